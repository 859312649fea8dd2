#include "engine/windowed_pixel_family.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/recording_surface.h"
#include "windowed/starting_values.h"

namespace kolra {
namespace {

using testing::Call;
using testing::pixel;
using testing::RecordingSurface;

// The first colour a fresh generator gives the windowed build: red 107, green 41, blue 214.
constexpr std::uint32_t kFirstColour = 107u | 41u << 8 | 214u << 16;

// A windowed engine on a recording surface, with a surface large enough that no sweep
// wraps unless a test asks for it.
struct Rig {
  Rig() {
    surface.windowed = true;
    windowed::storeStartingValues(engine.state);
    engine.state.halfWidth = 320;
    engine.state.halfHeight = 240;
  }
  AnimationState& state() { return engine.state; }

  RecordingSurface surface;
  Engine engine{Build::windowed, surface};
};

using Points = std::vector<std::pair<int, int>>;

std::vector<Call> pixels(const Points& points, std::uint32_t colour = 0) {
  std::vector<Call> calls;
  for (auto [x, y] : points)
    calls.push_back(pixel(x, y, colour));
  return calls;
}

TEST(PixelPatternTable, RowsOneToSevenInOrder) {
  const Drawer drawers[] = {diamonds, crystals, weaver, stria, symmetric, synchro, mantra};
  for (int row = 0; row < 7; ++row) {
    EXPECT_EQ(kPixelPatternTable[row].index, row + 1);
    EXPECT_EQ(kPixelPatternTable[row].drawer, drawers[row]) << "row " << row;
  }
}

TEST(StepPixel, FirstStepHandsDiamondsThePointOneOne) {
  Rig rig;
  stepPixel(rig.engine, 1);
  EXPECT_EQ(rig.surface.figures(),
            pixels({{1, 1}, {1, 1}, {1, -1}, {1, -1}, {-1, -1}, {-1, -1}, {-1, 1}, {-1, 1}}));
  EXPECT_EQ(rig.state().tick, 1);
  EXPECT_EQ(rig.surface.pensReplaced, 0);
}

// The sweep point as the drawer sees it, read from its first pixel: with spread 0 every
// drawer's first pixel is (x, y).
TEST(StepPixel, SweepSeenByTheDrawers) {
  struct Case {
    const char* name;
    int pattern, halfWidth, halfHeight, startX;
    std::vector<int> xs, ys;
  };
  const Case cases[] = {
      // One pixel per step: -halfWidth up to halfWidth + 1, then -halfWidth again.
      {"Diamonds", 1, 2, 1, 0, {1, 2, 3, -2, -1, 0, 1}, {1, 2, -1, 0, 1, 2, -1}},
      {"Stria", 4, 2, 1, 0, {1, 2, 3, -2, -1, 0, 1}, {1, 2, -1, 0, 1, 2, -1}},
      {"Synchro", 6, 2, 1, 0, {1, 2, 3, -2, -1, 0, 1}, {1, 2, -1, 0, 1, 2, -1}},
      // Halves of 0: x and y alternate between 1 and 0.
      {"Diamonds, halves 0", 1, 0, 0, 0, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}},
      {"Synchro, halves 0", 6, 0, 0, 0, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}},
      // Two pixels per step: -halfWidth + 1 up to at most halfWidth + 2.
      {"Crystals", 2, 3, 100, 0, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, 4, 5, 6, 7}},
      {"Weaver", 3, 3, 100, 0, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, 4, 5, 6, 7}},
      {"Symmetric", 5, 3, 100, 0, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, 4, 5, 6, 7}},
      {"Mantra", 7, 3, 100, 0, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, 4, 5, 6, 7}},
      {"Weaver, odd start reaches halfWidth + 2",
       3,
       3,
       100,
       1,
       {3, 5, -2, 0, 2, 4},
       {1, 2, 3, 4, 5, 6}},
      // Left far outside by another family or a larger window: wraps on the first step.
      {"Diamonds after shrink", 1, 3, 100, 500, {-3, -2, -1}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.state().halfWidth = c.halfWidth;
    rig.state().halfHeight = c.halfHeight;
    rig.state().x = c.startX;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      rig.surface.calls.clear();
      stepPixel(rig.engine, c.pattern);
      ASSERT_FALSE(rig.surface.calls.empty()) << c.name;
      EXPECT_EQ(rig.surface.calls.front().x1, c.xs[i]) << c.name << " step " << i + 1;
      EXPECT_EQ(rig.surface.calls.front().y1, c.ys[i]) << c.name << " step " << i + 1;
    }
  }
}

// The steps on which the colour changes, for a number of steps, with tick starting at
// startTick. Each change must also add one to phase and restart tick.
std::vector<int> colourChangeSteps(int pattern, int pixelPeriod, int startTick, int steps) {
  Rig rig;
  rig.state().pixelPeriod = pixelPeriod;
  rig.state().tick = startTick;
  std::vector<int> changes;
  for (int step = 1; step <= steps; ++step) {
    const int pensBefore = rig.surface.pensReplaced;
    const Int16 phaseBefore = rig.state().phase;
    stepPixel(rig.engine, pattern);
    if (rig.surface.pensReplaced != pensBefore) {
      changes.push_back(step);
      EXPECT_EQ(rig.state().phase, phaseBefore + 1) << "step " << step;
      EXPECT_EQ(rig.state().tick, 0) << "step " << step;
    }
  }
  return changes;
}

TEST(StepPixel, ColourChangesEveryPixelPeriodPlusTwoSteps) {
  struct Case {
    const char* name;
    int pattern, pixelPeriod, startTick, steps;
    std::vector<int> changes;
  };
  const Case cases[] = {
      {"start value 1560", 1, 1560, 0, 3124, {1562, 3124}},
      {"period 5", 3, 5, 0, 21, {7, 14, 21}},
      {"period 0: every second step", 5, 0, 0, 6, {2, 4, 6}},
      {"negative period: every step", 1, -1, 0, 4, {1, 2, 3, 4}},
      {"very negative period", 3, -30000, 0, 3, {1, 2, 3}},
      {"tick left high by another family", 1, 10, 5000, 13, {1, 13}},
      // A number outside 1 to 7 draws nothing but keeps the counters and colours going.
      {"pattern 0", 0, 5, 0, 14, {7, 14}},
      {"pattern 8", 8, 5, 0, 14, {7, 14}},
      {"pattern -1", -1, 0, 0, 4, {2, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourChangeSteps(c.pattern, c.pixelPeriod, c.startTick, c.steps), c.changes)
        << c.name;
  }
}

TEST(StepPixel, NothingVisibleBeforeTheFirstColourAtStep1562) {
  Rig rig;
  for (int step = 1; step <= 1561; ++step)
    stepPixel(rig.engine, 1);
  for (const Call& call : rig.surface.calls)
    ASSERT_EQ(call.colour, 0u);
  rig.surface.calls.clear();
  stepPixel(rig.engine, 1);
  ASSERT_EQ(rig.surface.calls.size(), 8u);
  for (const Call& call : rig.surface.calls)
    EXPECT_EQ(call.colour, kFirstColour);
  EXPECT_EQ(rig.state().penColour, kFirstColour);
}

TEST(StepPixel, OutsideOneToSevenPlotsNothing) {
  for (int pattern : {0, 8, -1, 32767}) {
    Rig rig;
    for (int i = 0; i < 5; ++i)
      stepPixel(rig.engine, pattern);
    EXPECT_TRUE(rig.surface.calls.empty()) << pattern;
    EXPECT_EQ(rig.state().x, 5) << pattern;
    EXPECT_EQ(rig.state().y, 5) << pattern;
    EXPECT_EQ(rig.state().tick, 5) << pattern;
  }
}

// Each drawer run once on the same state (x 10, y 20, spread 3, phase 4, tick 0), with every
// conditional block idle: the state changes and the pixels in order. The values are distinct
// enough that a swapped sign, operand or shift changes some pixel.
TEST(PixelDrawers, CallsInOrderForOneState) {
  struct Case {
    const char* name;
    Drawer drawer;
    int xAfter, phaseAfter;
    Points points;
  };
  const Case cases[] = {
      {"Diamonds",
       diamonds,
       10,
       4,
       {{10, 20}, {13, 20}, {10, -20}, {7, -20}, {-10, -20}, {-7, -20}, {-10, 20}, {-13, 20}}},
      {"Crystals", crystals, 11, 5, {{11, 20},   {14, 20},   {15, 20},   {16, 20},  {6, 20},
                                     {11, -20},  {14, -20},  {15, -20},  {16, -20}, {6, -20},
                                     {-11, -20}, {-14, -20}, {-13, -20}, {-6, -20}, {-16, -20},
                                     {-11, 20},  {-14, 20},  {-13, 20},  {-6, 20},  {-16, 20}}},
      {"Weaver",
       weaver,
       11,
       4,
       {{11, 20}, {14, 20}, {11, -20}, {14, -20}, {-11, 20}, {-14, 20}, {-11, -20}, {-14, -20}}},
      {"Stria",
       stria,
       10,
       4,
       {{10, 20},
        {13, 20},
        {14, 20},
        {10, -20},
        {6, -20},
        {-10, -20},
        {-6, -20},
        {-10, 20},
        {-13, 20},
        {-14, 20}}},
      {"Symmetric",
       symmetric,
       11,
       4,
       {{11, 20}, {14, 23}, {11, -20}, {14, -17}, {-11, -20}, {-8, -17}, {-11, 20}, {-8, 23}}},
      {"Synchro",
       synchro,
       10,
       4,
       {{13, 23},
        {11, 20},
        {14, 20},
        {10, -20},
        {9, -20},
        {6, -20},
        {-13, -23},
        {-9, -20},
        {-6, -20},
        {-10, 20},
        {-11, 20},
        {-14, 20}}},
      {"Mantra", mantra, 11, 4, {{14, 23},   {12, 20},   {13, 20},   {15, 20},  {7, 20},
                                 {14, -23},  {12, -20},  {13, -20},  {15, -20}, {7, -20},
                                 {-14, -23}, {-12, -20}, {-13, -20}, {-7, -20}, {-15, -20},
                                 {-14, 23},  {-12, 20},  {-13, 20},  {-7, 20},  {-15, 20}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.state().x = 10;
    rig.state().y = 20;
    rig.state().spread = 3;
    rig.state().phase = 4;
    rig.state().tick = 0;
    rig.state().halfHeight = 100;
    c.drawer(rig.engine);
    EXPECT_EQ(rig.surface.figures(), pixels(c.points)) << c.name;
    EXPECT_EQ(rig.state().x, c.xAfter) << c.name;
    EXPECT_EQ(rig.state().y, 20) << c.name;
    EXPECT_EQ(rig.state().phase, c.phaseAfter) << c.name;
    EXPECT_EQ(rig.state().tick, 0) << c.name;
    EXPECT_EQ(rig.surface.pensReplaced, 0) << c.name;
  }
}

TEST(PixelDrawers, CrystalsPixelsAreCrystalsWithoutItsStateChanges) {
  Rig withChanges, pixelsOnly;
  for (Rig* rig : {&withChanges, &pixelsOnly}) {
    rig->state().x = 10;
    rig->state().y = 20;
    rig->state().spread = 3;
    rig->state().phase = 4;
  }
  crystals(withChanges.engine);
  pixelsOnly.state().x = 11;
  pixelsOnly.state().phase = 5;
  crystalsPixels(pixelsOnly.engine);
  EXPECT_EQ(pixelsOnly.surface.figures(), withChanges.surface.figures());
  EXPECT_EQ(pixelsOnly.state().x, 11);
  EXPECT_EQ(pixelsOnly.state().phase, 5);
}

// The conditional blocks at and just past their thresholds. When a block changes colour it
// does so before the first pixel, so every pixel of the step has the new colour.
TEST(PixelDrawers, ConditionalBlocks) {
  struct Case {
    const char* name;
    Drawer drawer;
    int phase, tick, halfHeight;
    bool colourChanges;
    int yAfter, phaseAfter;
  };
  const Case cases[] = {
      // Crystals tests phase before its increment against halfHeight.
      {"Crystals, phase at halfHeight", crystals, 4, 0, 4, false, 20, 5},
      {"Crystals, phase past halfHeight", crystals, 5, 0, 4, true, 21, 0},
      {"Crystals, halfHeight 0", crystals, 1, 0, 0, true, 21, 0},
      {"Stria, phase 100", stria, 100, 0, 100, false, 20, 100},
      {"Stria, phase 101", stria, 101, 0, 100, true, 20, 0},
      {"Stria, phase left at 32767", stria, 32767, 0, 100, true, 20, 0},
      {"Stria, negative phase", stria, -5, 0, 100, false, 20, -5},
      {"Synchro, phase 100", synchro, 100, 0, 100, false, 20, 100},
      {"Synchro, phase 101", synchro, 101, 0, 100, true, 20, 0},
      // Mantra runs its block on tick above 200 and resets phase past halfHeight.
      {"Mantra, tick 200", mantra, 4, 200, 100, false, 20, 4},
      {"Mantra, tick 201", mantra, 4, 201, 100, true, 21, 5},
      {"Mantra, tick 201, phase at halfHeight", mantra, 100, 201, 100, true, 21, 101},
      {"Mantra, tick 201, phase past halfHeight", mantra, 101, 201, 100, true, 21, 0},
      {"Mantra, tick 200, phase past halfHeight", mantra, 500, 200, 100, false, 20, 500},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.state().x = 10;
    rig.state().y = 20;
    rig.state().spread = 3;
    rig.state().phase = c.phase;
    rig.state().tick = c.tick;
    rig.state().halfHeight = c.halfHeight;
    rig.surface.recordPenCalls = true;
    c.drawer(rig.engine);

    EXPECT_EQ(rig.state().y, c.yAfter) << c.name;
    EXPECT_EQ(rig.state().phase, c.phaseAfter) << c.name;
    EXPECT_EQ(rig.state().tick, c.tick) << c.name << ": drawers never touch tick";
    ASSERT_FALSE(rig.surface.calls.empty()) << c.name;
    const std::uint32_t colour = c.colourChanges ? kFirstColour : 0u;
    EXPECT_EQ(rig.surface.calls.front().kind,
              c.colourChanges ? Call::Kind::replacePen : Call::Kind::pixel)
        << c.name << ": the colour changes before the first pixel";
    EXPECT_EQ(rig.surface.pensReplaced, c.colourChanges ? 1 : 0) << c.name;
    for (const Call& call : rig.surface.figures())
      ASSERT_EQ(call.colour, colour) << c.name;
  }
}

TEST(PixelDrawers, ConditionalBlocksDrawWithTheStateTheyLeave) {
  // Crystals past its threshold: y moved on and phase 0, so the phase copies fall on x.
  Rig rig;
  rig.state().x = 10;
  rig.state().y = 20;
  rig.state().spread = 3;
  rig.state().phase = 5;
  rig.state().halfHeight = 4;
  crystals(rig.engine);
  const std::vector<Call> figures = rig.surface.figures();
  ASSERT_EQ(figures.size(), 20u);
  EXPECT_EQ(figures[0], pixel(11, 21, kFirstColour));
  EXPECT_EQ(figures[3], pixel(11, 21, kFirstColour));
  EXPECT_EQ(figures[4], pixel(11, 21, kFirstColour));
  EXPECT_EQ(figures[19], pixel(-11, 21, kFirstColour));

  // Stria past its threshold: phase 0, so its phase copies fall on the mirror points.
  Rig stria101;
  stria101.state().x = 10;
  stria101.state().y = 20;
  stria101.state().phase = 101;
  stria(stria101.engine);
  const std::vector<Call> striaFigures = stria101.surface.figures();
  ASSERT_EQ(striaFigures.size(), 10u);
  EXPECT_EQ(striaFigures[2], pixel(10, 20, kFirstColour));
  EXPECT_EQ(striaFigures[9], pixel(-10, 20, kFirstColour));
}

TEST(StepPixel, CrystalsPhaseCycleTakesHalfHeightPlusTwoSteps) {
  Rig rig;
  rig.state().halfHeight = 3;
  rig.state().pixelPeriod = 1000;  // no colour change by the step in this run
  std::vector<int> phases, colourSteps, ys;
  for (int step = 1; step <= 10; ++step) {
    const int pens = rig.surface.pensReplaced;
    stepPixel(rig.engine, 2);
    phases.push_back(rig.state().phase.value());
    ys.push_back(rig.state().y.value());
    if (rig.surface.pensReplaced != pens) colourSteps.push_back(step);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(colourSteps, (std::vector<int>{5, 10}));
  // The step's sweep wraps past halfHeight; the block adds one more on steps 5 and 10.
  EXPECT_EQ(ys, (std::vector<int>{1, 2, 3, 4, -2, -1, 0, 1, 2, 4}));
}

TEST(StepPixel, StriaAndSynchroChangeColourTwiceWhenTheStepMakesPhase101) {
  for (int pattern : {4, 6}) {
    Rig rig;
    rig.state().pixelPeriod = 0;
    rig.state().tick = 1;
    rig.state().phase = 100;
    stepPixel(rig.engine, pattern);
    EXPECT_EQ(rig.surface.pensReplaced, 2) << pattern;
    EXPECT_EQ(rig.state().phase, 0) << pattern;
    EXPECT_EQ(rig.state().tick, 0) << pattern;
  }
}

TEST(StepPixel, StriaPhaseCopiesMoveOnePixelPerColourChange) {
  Rig rig;
  rig.state().pixelPeriod = 0;  // a colour change every second step
  std::vector<int> offsets;     // phase + x minus x, from the third pixel
  for (int step = 1; step <= 6; ++step) {
    rig.surface.calls.clear();
    stepPixel(rig.engine, 4);
    const std::vector<Call> figures = rig.surface.figures();
    offsets.push_back(figures[2].x1 - figures[0].x1);
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST(StepPixel, MantraChangesColourOnEveryStepWithTickAbove200) {
  struct Case {
    int pixelPeriod, steps, expectedColours, yAfter;
  };
  const Case cases[] = {
      // 1361 drawer changes (tick 201 to 1561) plus the step's own at step 1562; y moves two
      // per step on those 1361 steps and one on the others, wrapping at halfHeight 10000.
      {1560, 1562, 1362, 1562 + 1361},
      // Below 200 the block never runs: only the step's changes.
      {150, 1520, 10, 1520},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.state().pixelPeriod = c.pixelPeriod;
    rig.state().halfHeight = 10000;
    rig.state().phase = 7;
    for (int step = 0; step < c.steps; ++step)
      stepPixel(rig.engine, 7);
    EXPECT_EQ(rig.surface.pensReplaced, c.expectedColours) << c.pixelPeriod;
    EXPECT_EQ(rig.state().y, c.yAfter) << c.pixelPeriod;
    if (c.pixelPeriod < 200) {
      EXPECT_EQ(rig.state().phase, 7 + c.expectedColours) << "phase never reset";
    }
  }
}

}  // namespace
}  // namespace kolra
