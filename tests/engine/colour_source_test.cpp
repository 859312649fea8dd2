/*
 * Checks the random numbers behind the colours, then the colours an Engine makes from them. The
 * first tests read a ColourSource directly; the later ones call pickColour and look at penColour
 * and at what RecordingSurface received. The windowed build spends three draws on a 24-bit pen,
 * while the full-screen build spends one on a palette index. Exact values are expected because a
 * fresh generator starts from the same state each time.
 */
#include "engine/colour_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/engine.h"
#include "tests/support/recording_surface.h"

namespace kolra {
namespace {

using testing::Call;
using testing::RecordingSurface;

TEST(ColourSource, FreshGeneratorDrawsTheFixedSequence) {
  ColourSource source;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int value : expected)
    EXPECT_EQ(source.nextRandom().value(), value);
}

TEST(ColourSource, DrawsStayInZeroTo32767AndReachBothEnds) {
  // Bits 16 to 30 of the state: never negative, and the full range is used.
  ColourSource source;
  // Each extreme starts at the opposite end of the range, so the final 0 and 32767 must come from
  // real draws.
  int lowest = 32767, highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const int value = source.nextRandom().value();
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32767);
}

TEST(PickColour, FirstWindowedColourIsRed107Green41Blue214) {
  RecordingSurface surface;
  surface.recordPenCalls = true;
  Engine engine(Build::windowed, surface);
  engine.pickColour();
  // The draws 41, 18467 and 6334 are taken modulo 255: 41 is green, 18467 - 72 * 255 = 107 is red
  // and 6334 - 24 * 255 = 214 is blue.
  const std::uint32_t expected = 107u | 41u << 8 | 214u << 16;
  EXPECT_EQ(engine.state.penColour, expected);
  ASSERT_EQ(surface.calls.size(), 1u);
  EXPECT_EQ(surface.calls[0].kind, Call::Kind::replacePen);
  EXPECT_EQ(surface.calls[0].colour, expected);
  // Three draws per colour: the next one is the fourth value of the sequence.
  EXPECT_EQ(engine.nextRandom().value(), 26500);
}

TEST(PickColour, WindowedChannelsCoverZeroTo254AndNever255) {
  RecordingSurface surface;
  Engine engine(Build::windowed, surface);
  std::array<int, 3> highest{};
  for (int i = 0; i < 20000; ++i) {
    engine.pickColour();
    const std::uint32_t colour = engine.state.penColour;
    ASSERT_EQ(colour >> 24, 0u) << "top byte must stay 0";
    for (int channel = 0; channel < 3; ++channel) {
      const int value = static_cast<int>(colour >> (8 * channel) & 0xFF);
      ASSERT_NE(value, 255) << "channel " << channel << " at draw " << i;
      highest[channel] = std::max(highest[channel], value);
    }
    ASSERT_EQ(surface.pen, colour) << "the surface's pen follows penColour";
  }
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_EQ(highest[channel], 254) << channel;
  // One pen per pickColour, even if a colour happens to repeat.
  EXPECT_EQ(surface.pensReplaced, 20000);
}

TEST(PickColour, FullScreenAsksForDrawModNumColours) {
  struct Case {
    int numColours;
    std::vector<int> firstIndices;  // 41, 18467, 6334, 26500 mod numColours
  };
  const Case cases[] = {
      {16, {9, 3, 14, 4}},
      {256, {41, 35, 190, 132}},
      {2, {1, 1, 0, 0}},
      {1, {0, 0, 0, 0}},
      // A surface never reports 0 colours, but a 0 must not divide: it asks for index 0.
      {0, {0, 0, 0, 0}},
  };
  // Each case gets its own Engine, so the sequence restarts at 41; with 16 colours, 18467 = 1154 *
  // 16 + 3 gives index 3.
  for (const Case& c : cases) {
    RecordingSurface surface(c.numColours);
    surface.recordColourIndexCalls = true;
    Engine engine(Build::fullScreen, surface);
    engine.state.numColours = c.numColours;
    for (std::size_t i = 0; i < c.firstIndices.size(); ++i)
      engine.pickColour();
    ASSERT_EQ(surface.calls.size(), c.firstIndices.size()) << c.numColours;
    for (std::size_t i = 0; i < c.firstIndices.size(); ++i) {
      EXPECT_EQ(surface.calls[i].kind, Call::Kind::setColourIndex);
      EXPECT_EQ(surface.calls[i].x1, c.firstIndices[i]) << c.numColours << " draw " << i;
    }
    EXPECT_EQ(surface.pensReplaced, 0) << "the full-screen build has no pen";
  }
}

TEST(PickColour, TwoEnginesDrawTheSameColoursIndependently) {
  RecordingSurface firstSurface, secondSurface;
  firstSurface.recordPenCalls = secondSurface.recordPenCalls = true;
  Engine first(Build::windowed, firstSurface);
  Engine second(Build::windowed, secondSurface);
  // All of the first engine's draws come before the second's; a shared generator would start the
  // second at draw 151 and the recorded calls would differ.
  for (int i = 0; i < 50; ++i)
    first.pickColour();
  for (int i = 0; i < 50; ++i)
    second.pickColour();
  EXPECT_EQ(firstSurface.calls, secondSurface.calls);
}

}  // namespace
}  // namespace kolra
