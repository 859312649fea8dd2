#include "host/dos/palette.h"

#include <gtest/gtest.h>

namespace kolra::dos {
namespace {

TEST(Palette, SixteenColoursUseFourLevelsWithBrownAtSix) {
  const Palette& p = sixteenColourPalette();
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(p[static_cast<std::size_t>(i)], expected[i]) << i;
}

TEST(Palette, DefaultSetStartsWithTheSixteenThenGreysThenHueRamps) {
  const Palette& p = defaultPalette256();
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(p[i], sixteenColourPalette()[i]) << i;
  EXPECT_EQ(p[16], 0x000000u);
  EXPECT_EQ(p[31], 0xFFFFFFu);
  for (std::size_t i = 17; i < 32; ++i) {
    const std::uint32_t level = p[i] & 0xFF;
    EXPECT_EQ(p[i], level << 16 | level << 8 | level) << "grey " << i;
    EXPECT_GT(level, p[i - 1] & 0xFF) << "greys ascend at " << i;
  }
  // The first ramp: full intensity, full saturation, from blue via magenta, red, yellow,
  // green and cyan.
  EXPECT_EQ(p[32], 0x0000FFu);
  EXPECT_EQ(p[36], 0xFF00FFu);
  EXPECT_EQ(p[40], 0xFF0000u);
  EXPECT_EQ(p[44], 0xFFFF00u);
  EXPECT_EQ(p[48], 0x00FF00u);
  EXPECT_EQ(p[52], 0x00FFFFu);
  // The last ramp is the darkest and least saturated, and the set ends in black.
  EXPECT_EQ(p[224], 0x2C2C41u);
  for (std::size_t i = 248; i < 256; ++i)
    EXPECT_EQ(p[i], 0u) << i;
}

TEST(Palette, ModesWithFewerColoursUseSensibleSets) {
  const Palette two = paletteFor(2);
  EXPECT_EQ(two[0], 0x000000u);
  EXPECT_EQ(two[1], 0xFFFFFFu);
  // Four: black, light cyan, light magenta and white, as the cyan-magenta set shows them.
  const Palette four = paletteFor(4);
  EXPECT_EQ(four[0], 0x000000u);
  EXPECT_EQ(four[1], 0x55FFFFu);
  EXPECT_EQ(four[2], 0xFF55FFu);
  EXPECT_EQ(four[3], 0xFFFFFFu);
  EXPECT_EQ(four[4], 0u);
  EXPECT_EQ(paletteFor(16), sixteenColourPalette());
  EXPECT_EQ(paletteFor(256), defaultPalette256());
  // An odd count takes the first entries of the set it fits in; the rest is black.
  const Palette eight = paletteFor(8);
  EXPECT_EQ(eight[6], 0xAA5500u);
  EXPECT_EQ(eight[8], 0u);
}

}  // namespace
}  // namespace kolra::dos
