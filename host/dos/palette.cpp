#include "host/dos/palette.h"

namespace kolra::dos {
namespace {

constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

// The DAC takes six bits per channel; the top bits are repeated below them so that 0x3F
// shows as 0xFF and 0x2A as 0xAA.
constexpr int dacToByte(int level) {
  return (level << 2) | (level >> 4);
}

constexpr std::uint32_t dac(int r, int g, int b) {
  return rgb(dacToByte(r), dacToByte(g), dacToByte(b));
}

constexpr Palette makeSixteen() {
  Palette p{};
  for (int i = 0; i < 16; ++i) {
    const int bright = (i & 8) ? 0x55 : 0;
    const int r = ((i & 4) ? 0xAA : 0) + bright;
    const int g = ((i & 2) ? 0xAA : 0) + bright;
    const int b = ((i & 1) ? 0xAA : 0) + bright;
    p[static_cast<std::size_t>(i)] = rgb(r, g, b);
  }
  p[6] = rgb(0xAA, 0x55, 0x00);  // brown: half green instead of full
  return p;
}

// One ramp of 24 hues from blue through magenta, red, yellow, green and cyan back towards
// blue, each channel taking one of five levels from v[0] (least) to v[4] (most).
constexpr void fillRamp(Palette& p, std::size_t first, const std::array<int, 5>& v) {
  std::size_t i = first;
  for (int s = 0; s < 4; ++s)
    p[i++] = dac(v[s], v[0], v[4]);  // blue → magenta
  for (int s = 4; s > 0; --s)
    p[i++] = dac(v[4], v[0], v[s]);  // magenta → red
  for (int s = 0; s < 4; ++s)
    p[i++] = dac(v[4], v[s], v[0]);  // red → yellow
  for (int s = 4; s > 0; --s)
    p[i++] = dac(v[s], v[4], v[0]);  // yellow → green
  for (int s = 0; s < 4; ++s)
    p[i++] = dac(v[0], v[4], v[s]);  // green → cyan
  for (int s = 4; s > 0; --s)
    p[i++] = dac(v[0], v[s], v[4]);  // cyan → blue
}

constexpr Palette makeDefault256() {
  Palette p = makeSixteen();
  constexpr std::array<int, 16> greys{0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                      0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (std::size_t i = 0; i < greys.size(); ++i)
    p[16 + i] = dac(greys[i], greys[i], greys[i]);
  // High, medium and low intensity, each at high, medium and low saturation.
  constexpr std::array<std::array<int, 5>, 9> ramps{{
      {0x00, 0x10, 0x1F, 0x2F, 0x3F},
      {0x1F, 0x27, 0x2F, 0x37, 0x3F},
      {0x2D, 0x31, 0x36, 0x3A, 0x3F},
      {0x00, 0x07, 0x0E, 0x15, 0x1C},
      {0x0E, 0x11, 0x15, 0x18, 0x1C},
      {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10},
      {0x08, 0x0A, 0x0C, 0x0E, 0x10},
      {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
  }};
  for (std::size_t r = 0; r < ramps.size(); ++r)
    fillRamp(p, 32 + 24 * r, ramps[r]);
  // 248 to 255 stay black.
  return p;
}

constexpr Palette kSixteen = makeSixteen();
constexpr Palette kDefault256 = makeDefault256();

}  // namespace

const Palette& sixteenColourPalette() {
  return kSixteen;
}
const Palette& defaultPalette256() {
  return kDefault256;
}

Palette paletteFor(int numColours) {
  Palette p{};
  if (numColours == 2) {
    p[1] = rgb(0xFF, 0xFF, 0xFF);
    return p;
  }
  if (numColours == 4) {
    p[1] = kSixteen[11];
    p[2] = kSixteen[13];
    p[3] = kSixteen[15];
    return p;
  }
  const Palette& source = numColours <= 16 ? kSixteen : kDefault256;
  for (int i = 0; i < numColours && i < kMaxColours; ++i)
    p[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
  return p;
}

}  // namespace kolra::dos
