#include "host/win/resource_formats.h"

#include <algorithm>

namespace kolra::win {
namespace {

std::uint32_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
// Larger than any picture a menu or icon needs, small enough that a damaged header cannot
// ask for gigabytes.
constexpr std::int64_t kMaxSide = 16384;

// A device-independent bitmap: the info header at `infoAt`, its colour table right after it,
// and `rows` rows of pixels at `pixelsAt` (0: right after the colour table). An icon's header
// counts its mask rows as well, so the caller says how many rows of colour there are.
struct Dib {
  raster::RgbFramebuffer picture;
  std::size_t end = 0;  // the first byte after the colour rows
};

std::optional<Dib> parseDib(std::span<const std::uint8_t> bytes, std::size_t infoAt,
                            std::size_t pixelsAt, std::optional<std::int64_t> rows) {
  if (infoAt > bytes.size() || bytes.size() - infoAt < kInfoHeaderSize) return std::nullopt;
  const std::span<const std::uint8_t> info = bytes.subspan(infoAt);
  const std::uint32_t infoSize = read32(info, 0);
  if (infoSize < kInfoHeaderSize || infoSize > info.size()) return std::nullopt;
  const auto width = static_cast<std::int32_t>(read32(info, 4));
  const auto rawHeight = static_cast<std::int32_t>(read32(info, 8));
  const std::uint32_t planes = read16(info, 12);
  const std::uint32_t bitCount = read16(info, 14);
  const std::uint32_t compression = read32(info, 16);
  std::uint32_t coloursUsed = read32(info, 32);

  const bool topDown = rawHeight < 0;
  const std::int64_t height =
      rows ? *rows : (topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight);
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return std::nullopt;
  const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!indexed && bitCount != 24 && bitCount != 32) return std::nullopt;
  // Bit fields are accepted for 32 bits only in the one layout that needs no masks applied:
  // blue, green, red, unused. The red, green and blue masks follow the first 40 bytes of the
  // header, whether a larger header holds them or they come after a 40-byte one.
  std::size_t tableAt = infoAt + infoSize;
  if (compression != kUncompressed) {
    const std::size_t masksAt = infoAt + kInfoHeaderSize;
    if (compression != kBitFields || bitCount != 32 || bytes.size() < masksAt + 12)
      return std::nullopt;
    if (read32(bytes, masksAt) != 0x00FF0000 || read32(bytes, masksAt + 4) != 0x0000FF00 ||
        read32(bytes, masksAt + 8) != 0x000000FF)
      return std::nullopt;
    tableAt = std::max(tableAt, masksAt + 12);
  }

  std::vector<std::uint32_t> palette;
  if (indexed) {
    const std::uint32_t maxColours = 1u << bitCount;
    if (coloursUsed == 0 || coloursUsed > maxColours) coloursUsed = maxColours;
    if (tableAt + std::size_t{coloursUsed} * 4 > bytes.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < coloursUsed; ++i) {
      const std::size_t at = tableAt + std::size_t{i} * 4;  // blue, green, red, reserved
      palette.push_back(std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                        bytes[at]);
    }
  }
  if (pixelsAt == 0) pixelsAt = tableAt + palette.size() * 4;

  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const auto rowCount = static_cast<std::size_t>(height);
  if (pixelsAt > bytes.size() || stride * rowCount > bytes.size() - pixelsAt) return std::nullopt;

  Dib dib{raster::RgbFramebuffer(width, static_cast<int>(height)), pixelsAt + stride * rowCount};
  for (std::size_t row = 0; row < rowCount; ++row) {
    const std::size_t fileRow = topDown ? row : rowCount - 1 - row;
    const std::span<const std::uint8_t> line = bytes.subspan(pixelsAt + fileRow * stride, stride);
    std::uint32_t* out = dib.picture.row(static_cast<int>(row));
    for (std::int32_t x = 0; x < width; ++x) {
      const auto column = static_cast<std::size_t>(x);
      std::uint32_t pixel = 0;
      if (indexed) {
        const std::size_t bit = column * bitCount;
        const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
        const std::uint32_t index = (line[bit / 8] >> shift) & ((1u << bitCount) - 1);
        // An index past a short colour table shows black rather than reading past it.
        pixel = index < palette.size() ? palette[index] : 0;
      } else {
        const std::size_t at = column * (bitCount / 8);
        pixel = std::uint32_t{line[at + 2]} << 16 | std::uint32_t{line[at + 1]} << 8 | line[at];
      }
      out[x] = pixel;
    }
  }
  return dib;
}

}  // namespace

std::optional<raster::RgbFramebuffer> parseBitmap(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return std::nullopt;
  if (bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  std::optional<Dib> dib = parseDib(bytes, kFileHeaderSize, read32(bytes, 10), std::nullopt);
  if (!dib) return std::nullopt;
  return std::move(dib->picture);
}

std::optional<raster::RgbFramebuffer> parseIcon(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kDirectorySize = 6;
  constexpr std::size_t kEntrySize = 16;
  if (bytes.size() < kDirectorySize || read16(bytes, 0) != 0 || read16(bytes, 2) != 1)
    return std::nullopt;
  const std::size_t count = read16(bytes, 4);
  if (count == 0 || bytes.size() < kDirectorySize + count * kEntrySize) return std::nullopt;
  // The largest image, and of two of one size the one with more colours.
  std::optional<raster::RgbFramebuffer> best;
  std::uint32_t bestBits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectorySize + i * kEntrySize;
    const std::uint32_t size = read32(bytes, entry + 8);
    const std::uint32_t at = read32(bytes, entry + 12);
    if (at > bytes.size() || size > bytes.size() - at) continue;
    const std::span<const std::uint8_t> image = bytes.subspan(at, size);
    // An image stored as PNG is not one of ours; only bitmaps with their mask are read.
    if (image.size() < kInfoHeaderSize) continue;
    const auto doubledHeight = static_cast<std::int32_t>(read32(image, 8));
    if (doubledHeight <= 0 || doubledHeight % 2 != 0) continue;
    const std::int64_t rows = doubledHeight / 2;
    std::optional<Dib> dib = parseDib(image, 0, 0, rows);
    if (!dib) continue;
    raster::RgbFramebuffer& picture = dib->picture;
    // The AND mask follows the colour rows, bottom row first: one bit a pixel, rows padded
    // to 4 bytes; a set bit leaves the pixel transparent.
    const std::size_t maskStride = (static_cast<std::size_t>(picture.width()) + 31) / 32 * 4;
    const auto maskRows = static_cast<std::size_t>(rows);
    if (dib->end > image.size() || maskStride * maskRows > image.size() - dib->end) continue;
    for (int y = 0; y < picture.height(); ++y) {
      const std::size_t row = dib->end + maskStride * (maskRows - 1 - static_cast<std::size_t>(y));
      std::uint32_t* out = picture.row(y);
      for (int x = 0; x < picture.width(); ++x) {
        const bool clear = (image[row + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
        out[x] = clear ? 0 : (out[x] | 0xFF000000u);
      }
    }
    const std::uint32_t bits = read16(image, 14);
    const bool larger =
        !best || picture.width() * picture.height() > best->width() * best->height();
    const bool sameSize =
        best && picture.width() * picture.height() == best->width() * best->height();
    if (larger || (sameSize && bits > bestBits)) {
      best = std::move(picture);
      bestBits = bits;
    }
  }
  return best;
}

std::vector<AcceleratorEntry> parseAccelerators(std::span<const std::uint8_t> bytes) {
  std::vector<AcceleratorEntry> entries;
  constexpr std::size_t kEntrySize = 5;
  for (std::size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
    AcceleratorEntry entry{bytes[at], static_cast<std::uint16_t>(read16(bytes, at + 1)),
                           static_cast<std::uint16_t>(read16(bytes, at + 3))};
    entries.push_back(entry);
    if (entry.flags & 0x80) break;
  }
  return entries;
}

}  // namespace kolra::win
