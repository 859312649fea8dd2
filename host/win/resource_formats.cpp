#include "host/win/resource_formats.h"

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

}  // namespace

std::optional<raster::RgbFramebuffer> parseBitmap(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return std::nullopt;
  if (bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint32_t pixelOffset = read32(bytes, 10);
  const std::uint32_t infoSize = read32(bytes, 14);
  if (infoSize < kInfoHeaderSize || infoSize > bytes.size() - kFileHeaderSize) return std::nullopt;
  const auto width = static_cast<std::int32_t>(read32(bytes, 18));
  const auto rawHeight = static_cast<std::int32_t>(read32(bytes, 22));
  const std::uint32_t planes = read16(bytes, 26);
  const std::uint32_t bitCount = read16(bytes, 28);
  const std::uint32_t compression = read32(bytes, 30);
  std::uint32_t coloursUsed = read32(bytes, 46);

  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return std::nullopt;
  const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!indexed && bitCount != 24 && bitCount != 32) return std::nullopt;
  // Bit fields are accepted for 32 bits only in the one layout that needs no masks applied:
  // blue, green, red, unused. The red, green and blue masks follow the first 40 bytes of the
  // header, whether a larger header holds them or they come after a 40-byte one.
  if (compression != kUncompressed) {
    constexpr std::size_t kMasksAt = kFileHeaderSize + kInfoHeaderSize;
    if (compression != kBitFields || bitCount != 32 || bytes.size() < kMasksAt + 12)
      return std::nullopt;
    if (read32(bytes, kMasksAt) != 0x00FF0000 || read32(bytes, kMasksAt + 4) != 0x0000FF00 ||
        read32(bytes, kMasksAt + 8) != 0x000000FF)
      return std::nullopt;
  }

  std::vector<std::uint32_t> palette;
  if (indexed) {
    const std::uint32_t maxColours = 1u << bitCount;
    if (coloursUsed == 0 || coloursUsed > maxColours) coloursUsed = maxColours;
    const std::size_t tableAt = kFileHeaderSize + infoSize;
    if (tableAt + std::size_t{coloursUsed} * 4 > bytes.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < coloursUsed; ++i) {
      const std::size_t at = tableAt + std::size_t{i} * 4;  // blue, green, red, reserved
      palette.push_back(std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                        bytes[at]);
    }
  }

  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const std::size_t rows = static_cast<std::size_t>(height);
  if (pixelOffset > bytes.size() || stride * rows > bytes.size() - pixelOffset) return std::nullopt;

  raster::RgbFramebuffer picture(width, static_cast<int>(height));
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t fileRow = topDown ? row : rows - 1 - row;
    const std::span<const std::uint8_t> line =
        bytes.subspan(pixelOffset + fileRow * stride, stride);
    std::uint32_t* out = picture.row(static_cast<int>(row));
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
  return picture;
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
