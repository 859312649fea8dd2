#pragma once

// Small readers for the two picture formats the resources use, just enough to check what the
// loader and the launcher will rely on. Each reader reports the first thing it finds wrong.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kolra::resources::testing {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::uint32_t readLe(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// An indexed picture, row 0 at the top.
struct IndexedImage {
  std::string error;  // empty when the file was read
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;  // width * height, top row first
  std::vector<bool> transparent;      // icons only: the AND mask, top row first

  std::uint8_t index(int x, int y) const {
    return indices[static_cast<std::size_t>(y * width + x)];
  }
  Rgb colour(int x, int y) const { return palette[index(x, y)]; }
};

namespace detail {

// Reads an info header of 40 bytes at `at`, then its colour table and its bottom-up rows.
// `rows` is the number of colour rows (an icon's header counts the mask rows as well).
inline void readDib(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t pixelsAt,
                    int rows, IndexedImage& image) {
  if (bytes.size() < at + 40) {
    image.error = "info header cut short";
    return;
  }
  if (readLe(bytes, at, 4) != 40) {
    image.error = "info header is not 40 bytes";
    return;
  }
  image.width = static_cast<std::int32_t>(readLe(bytes, at + 4, 4));
  if (readLe(bytes, at + 12, 2) != 1) {
    image.error = "planes is not 1";
    return;
  }
  image.bitsPerPixel = static_cast<int>(readLe(bytes, at + 14, 2));
  if (readLe(bytes, at + 16, 4) != 0) {
    image.error = "compressed";
    return;
  }
  if (image.bitsPerPixel != 4 && image.bitsPerPixel != 8) {
    image.error = "not 4 or 8 bits per pixel";
    return;
  }
  std::uint32_t colours = readLe(bytes, at + 32, 4);
  if (colours == 0) colours = 1u << image.bitsPerPixel;
  if (colours > (1u << image.bitsPerPixel)) {
    image.error = "more colours than the pixels can index";
    return;
  }
  const std::size_t tableAt = at + 40;
  if (pixelsAt == 0) pixelsAt = tableAt + 4 * colours;
  if (pixelsAt < tableAt + 4 * colours) {
    image.error = "pixels overlap the colour table";
    return;
  }
  if (image.width <= 0 || rows <= 0) {
    image.error = "empty or top-down picture";
    return;
  }
  image.height = rows;
  const std::size_t stride =
      (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.bitsPerPixel) + 31) /
      32 * 4;
  if (bytes.size() < pixelsAt + stride * static_cast<std::size_t>(rows)) {
    image.error = "pixel rows cut short";
    return;
  }
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::size_t e = tableAt + 4 * i;
    image.palette.push_back({bytes[e + 2], bytes[e + 1], bytes[e]});
  }
  for (int y = 0; y < rows; ++y) {
    const std::size_t row = pixelsAt + stride * static_cast<std::size_t>(rows - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t value = 0;
      if (image.bitsPerPixel == 8) {
        value = bytes[row + static_cast<std::size_t>(x)];
      } else {
        const std::uint8_t pair = bytes[row + static_cast<std::size_t>(x / 2)];
        value = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
      }
      if (value >= colours) {
        image.error = "pixel indexes past the colour table";
        return;
      }
      image.indices.push_back(value);
    }
  }
}

}  // namespace detail

// A whole BMP file: file header, 40-byte info header, colour table and rows.
inline IndexedImage readBmp(std::span<const std::uint8_t> bytes) {
  IndexedImage image;
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
    image.error = "no BM file header";
    return image;
  }
  if (readLe(bytes, 2, 4) != bytes.size()) {
    image.error = "file size field does not match";
    return image;
  }
  const std::size_t pixelsAt = readLe(bytes, 10, 4);
  if (bytes.size() < 54) {
    image.error = "info header cut short";
    return image;
  }
  const auto height = static_cast<std::int32_t>(readLe(bytes, 22, 4));
  detail::readDib(bytes, 14, pixelsAt, height, image);
  return image;
}

// An ICO file that holds exactly one image.
inline IndexedImage readSingleIcon(std::span<const std::uint8_t> bytes) {
  IndexedImage image;
  if (bytes.size() < 22 || readLe(bytes, 0, 2) != 0 || readLe(bytes, 2, 2) != 1) {
    image.error = "no icon directory";
    return image;
  }
  if (readLe(bytes, 4, 2) != 1) {
    image.error = "not exactly one image";
    return image;
  }
  const int entryWidth = bytes[6] == 0 ? 256 : bytes[6];
  const int entryHeight = bytes[7] == 0 ? 256 : bytes[7];
  const std::uint32_t entryColours = bytes[8];
  const std::uint32_t entryBits = readLe(bytes, 12, 2);
  const std::uint32_t imageSize = readLe(bytes, 14, 4);
  const std::uint32_t imageAt = readLe(bytes, 18, 4);
  if (static_cast<std::size_t>(imageAt) + imageSize != bytes.size()) {
    image.error = "image does not end the file";
    return image;
  }
  const auto doubledHeight = static_cast<std::int32_t>(readLe(bytes, imageAt + 8, 4));
  if (doubledHeight != 2 * entryHeight) {
    image.error = "info header height is not twice the icon's";
    return image;
  }
  detail::readDib(bytes.first(bytes.size()), imageAt, 0, entryHeight, image);
  if (!image.error.empty()) return image;
  if (image.width != entryWidth || entryBits != static_cast<std::uint32_t>(image.bitsPerPixel) ||
      entryColours != image.palette.size()) {
    image.error = "directory entry disagrees with the image";
    return image;
  }
  // The AND mask follows the colour rows: one bit a pixel, rows padded to 4 bytes.
  const std::size_t colourStride =
      (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.bitsPerPixel) + 31) /
      32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
  const std::size_t maskAt = imageAt + 40 + 4 * image.palette.size() +
                             colourStride * static_cast<std::size_t>(image.height);
  if (maskAt + maskStride * static_cast<std::size_t>(image.height) != bytes.size()) {
    image.error = "AND mask missing or the image has trailing bytes";
    return image;
  }
  for (int y = 0; y < image.height; ++y) {
    const std::size_t row = maskAt + maskStride * static_cast<std::size_t>(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      image.transparent.push_back((bytes[row + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) &
                                  1);
    }
  }
  return image;
}

inline bool isLightGrey(Rgb c) {
  return c.r == c.g && c.g == c.b && c.r >= 0xA0 && c.r <= 0xE0;
}

// Broad colour names, for checking that a picture holds what its description promises.
enum class Hue {
  black,
  lightGrey,
  grey,
  red,
  yellow,
  green,
  cyan,
  blue,
  magenta,
  lightBlue,
  other
};

inline Hue hueOf(Rgb c) {
  const int r = c.r, g = c.g, b = c.b;
  if (r < 24 && g < 24 && b < 24) return Hue::black;
  if (r == g && g == b) return isLightGrey(c) ? Hue::lightGrey : Hue::grey;
  if (b >= 200 && r >= 64 && g > r && b > g) return Hue::lightBlue;
  if (r >= 128 && g <= 64 && b <= 64) return Hue::red;
  if (r >= 200 && g >= 200 && b <= 64) return Hue::yellow;
  if (g >= 128 && r <= 64 && b <= 64) return Hue::green;
  if (g >= 128 && b >= 128 && r <= 64 && g - b < 48 && b - g < 48) return Hue::cyan;
  if (r >= 128 && b >= 128 && g <= 64 && r - b <= 64 && b - r <= 64) return Hue::magenta;
  if (b >= 128 && b - r > 64 && g <= 110) return Hue::blue;
  return Hue::other;
}

}  // namespace kolra::resources::testing
