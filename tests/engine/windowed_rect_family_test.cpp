#include "engine/windowed_rect_family.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/recording_surface.h"
#include "windowed/starting_values.h"

namespace kolra {
namespace {

using testing::Call;
using testing::RecordingSurface;
using testing::rect;

// The first three colours of a fresh generator, 0x00BBGGRR, from its draws 41, 18467, 6334,
// then 15724, 11478, 29358 (Dolmen takes draws 4 and 5 in between).
constexpr std::uint32_t kFirstColour = 0xd6296b;  // red 107, green 41, blue 214

struct RectFamily : ::testing::Test {
  RectFamily() {
    surface.windowed = true;
    windowed::storeStartingValues(engine.state);
  }

  // How many draws the engine's generator has taken since the start.
  int drawsTaken() const {
    ColourSource fresh;
    for (int draws = 0; draws < 1000; ++draws) {
      if (fresh.randomState == engine.random.randomState) return draws;
      fresh.nextRandom();
    }
    return -1;
  }

  RecordingSurface surface;
  Engine engine{Build::windowed, surface};
};

TEST_F(RectFamily, SweepSequencesPerPattern) {
  struct Case {
    int pattern;
    std::vector<int> xs;
    std::vector<int> ys;
  };
  const Case cases[] = {
      {3, {1, 2, 3, 4, -3, -2, -1, 0, 1}, {1, 2, 3, -2, -1, 0, 1, 2, 3}},
      {4, {1, 2, 3, 4, -3, -2, -1, 0, 1}, {1, 2, 3, -2, -1, 0, 1, 2, 3}},
      {1, {1, 2, 3, 4, -3, -2, -1, 0, 1}, {1, 2, 3, -2, -1, 0, 1, 2, 3}},
      // A pattern outside 1 to 7 still sweeps but draws nothing.
      {0, {1, 2, 3, 4, -3, -2, -1, 0, 1}, {1, 2, 3, -2, -1, 0, 1, 2, 3}},
      {8, {1, 2, 3, 4, -3, -2, -1, 0, 1}, {1, 2, 3, -2, -1, 0, 1, 2, 3}},
      {2, {3, 6, -1, 2, 5, -1, 2, 5}, {1, 2, 3, -2, -1, 0, 1, 2}},
      {5, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, -2, -1, 0, 1}},
      {6, {2, 4, -2, 0, 2, 4, -2}, {1, 2, 3, -2, -1, 0, 1}},
      {7, {2, 4, -2, 0, 2, 4, -2}, {2, 4, -1, 1, 3, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern);
    RecordingSurface surface;
    Engine engine(Build::windowed, surface);
    engine.state.halfWidth = 3;
    engine.state.halfHeight = 2;
    engine.state.rectPeriod = 150;
    engine.state.dolmenLimit = 1000;  // keeps Dolmen's own colour change out of the way
    std::vector<int> xs, ys;
    for (std::size_t step = 0; step < c.xs.size(); ++step) {
      stepRect(engine, c.pattern);
      xs.push_back(engine.state.x.value());
      ys.push_back(engine.state.y.value());
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(ys, c.ys);
    const bool drawsSomething = c.pattern >= 1 && c.pattern <= 7;
    EXPECT_EQ(surface.figures().empty(), !drawsSomething);
  }
}

TEST_F(RectFamily, ColourCycleMovesPhaseAndWrapsItAtHalfWidth) {
  // Any of patterns 2 to 7, and a pattern without a drawer, keep the step's cycle.
  for (int pattern : {3, 9}) {
    SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
    RecordingSurface surface;
    surface.windowed = true;
    Engine engine(Build::windowed, surface);
    engine.state.halfWidth = 3;
    engine.state.halfHeight = 2;
    engine.state.rectPeriod = 150;
    std::vector<int> changeSteps, phases, ticksBeforeChange;
    int previousTick = 0;
    for (int step = 1; step <= 152 * 6; ++step) {
      const int pensBefore = surface.pensReplaced;
      stepRect(engine, pattern);
      if (surface.pensReplaced != pensBefore) {
        changeSteps.push_back(step);
        phases.push_back(engine.state.phase.value());
        ticksBeforeChange.push_back(previousTick);
        EXPECT_EQ(engine.state.tick, 0);
      } else {
        EXPECT_EQ(engine.state.tick, previousTick + 1);
      }
      previousTick = engine.state.tick.value();
    }
    EXPECT_EQ(changeSteps, (std::vector<int>{152, 304, 456, 608, 760, 912}));
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(ticksBeforeChange, std::vector<int>(6, 151));
    EXPECT_EQ(surface.pen, engine.state.penColour);
  }
}

TEST_F(RectFamily, ColourChangeComesBeforeTheRectanglesOfItsStep) {
  engine.state.halfWidth = 320;
  engine.state.halfHeight = 240;
  engine.state.tick = 151;
  engine.state.phase = 10;  // above halfWidth + 1 after a smaller window: goes to 0
  stepRect(engine, 4);
  EXPECT_EQ(engine.state.phase, 11);
  engine.state.halfWidth = 5;
  engine.state.tick = 151;
  stepRect(engine, 4);
  EXPECT_EQ(engine.state.phase, 0);
  ASSERT_EQ(surface.figures().size(), 6u);
  EXPECT_EQ(surface.figures()[0].colour, kFirstColour);
  EXPECT_NE(surface.figures()[3].colour, kFirstColour);
  EXPECT_EQ(surface.pensReplaced, 2);
}

// {pattern, state before the step} -> the rectangles of that step, with halfWidth 320,
// halfHeight 240 and rectPeriod 150. The states are chosen so that no two offsets coincide.
TEST_F(RectFamily, DrawerCalls) {
  struct Case {
    const char* name;
    int pattern;
    int x, y, tick, spread, phase;
    std::vector<Call> calls;
    int spreadAfter;
  };
  // Before the step: x 10, y 5, tick 7; the drawers see x 11, y 6, tick 8 (plus their own).
  const Case cases[] = {
      {"Dolmen",
       1,
       10,
       5,
       7,
       3,
       2,
       {rect(22, 6, -22, -6), rect(17, 6, -17, -6), rect(6, 6, -6, -6), rect(5, 6, -5, -6)},
       3},
      {"Dueling", 2, 10, 5, 7, 3, 2, {rect(12, 6, -12, -6), rect(6, 12, -6, -12)}, 3},
      {"Edge",
       2 + 1,
       10,
       5,
       7,
       3,
       2,
       {rect(3, 6, -3, -6), rect(19, 6, -19, -6), rect(5, 6, -5, -6)},
       3},
      {"Edge, tick equal to spread",
       3,
       10,
       5,
       4,
       5,
       2,
       {rect(6, 6, -6, -6), rect(16, 6, -16, -6), rect(0, 6, 0, -6)},
       5},
      {"Kilter",
       4,
       10,
       5,
       7,
       3,
       2,
       {rect(19, 14, -3, 2), rect(14, 9, -14, -9), rect(3, -2, -19, -14)},
       3},
      {"Kilter, tick 0 on a colour change: first and third coincide",
       4,
       10,
       5,
       151,
       3,
       2,
       {rect(11, 6, -11, -6, kFirstColour), rect(14, 9, -14, -9, kFirstColour),
        rect(11, 6, -11, -6, kFirstColour)},
       3},
      {"Press", 5, 10, 5, 7, 3, 2, {rect(-43, -6, 43, 6), rect(12, 46, -12, -46)}, 3},
      {"Doors",
       6,
       10,
       5,
       7,
       3,
       2,
       {rect(12, 6, -12, -6), rect(16, 10, -16, -10), rect(18, 12, -18, -12)},
       4},
      {"Doors, spread wraps past 32767",
       6,
       100,
       5,
       7,
       32767,
       2,
       {rect(102, 6, -102, -6), rect(-32666, -32762, 32666, 32762),
        rect(-32664, -32760, 32664, 32760)},
       -32768},
      {"Dimensions",
       7,
       10,
       5,
       7,
       3,
       2,
       {rect(12, 7, -12, -7), rect(35, 30, 5, 10), rect(-5, -10, -35, -30)},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface surface;
    surface.windowed = true;
    Engine engine(Build::windowed, surface);
    AnimationState& s = engine.state;
    s.halfWidth = 320;
    s.halfHeight = 240;
    s.rectPeriod = 150;
    s.dolmenLimit = 100;
    s.dolmenCount = 2;
    s.x = c.x;
    s.y = c.y;
    s.tick = c.tick;
    s.spread = c.spread;
    s.phase = c.phase;
    stepRect(engine, c.pattern);
    EXPECT_EQ(surface.figures(), c.calls);
    EXPECT_EQ(s.spread, c.spreadAfter);
  }
}

TEST_F(RectFamily, DoorsRaisesSpreadForTheNextPattern) {
  engine.state.halfWidth = 320;
  engine.state.halfHeight = 240;
  for (int step = 0; step < 5; ++step)
    stepRect(engine, 6);
  EXPECT_EQ(engine.state.spread, 5);
  surface.calls.clear();
  stepRect(engine, 4);  // Kilter's second rectangle is centred and offset by spread alone
  ASSERT_EQ(surface.figures().size(), 3u);
  const Int16 x = engine.state.x, y = engine.state.y;
  EXPECT_EQ(surface.figures()[1],
            rect((x + 5).value(), (y + 5).value(), (-(x + 5)).value(), (-(y + 5)).value()));
}

TEST_F(RectFamily, DolmenTicksAroundItsOwnColourChange) {
  AnimationState& s = engine.state;
  s.halfWidth = 100;
  s.halfHeight = 50;
  struct Expected {
    int tick, pensReplaced, dolmenLimit, dolmenCount, phase, draws;
    std::uint32_t colour;
  };
  const std::uint32_t secondColour = 0x21a903;  // draws 15724, 11478, 29358
  const Expected expected[] = {
      {1, 0, 1, 2, 0, 0, 0},
      // pickColour's three draws, then 26500 % 100 for the limit, then 19169 % 50 for phase,
      // as dolmenCount 2 exceeded phase 0.
      {-1, 1, 0, 0, 19, 5, kFirstColour},
      {0, 1, 0, 0, 19, 5, kFirstColour},
      // A limit of 0 falls due two steps after the change; 26962 % 100 is the new limit,
      // and dolmenCount 0 does not exceed phase 19, so phase is not drawn again.
      {-1, 2, 62, 1, 19, 9, secondColour},
  };
  int step = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(::testing::Message() << "step " << ++step);
    surface.calls.clear();
    stepRect(engine, 1);
    EXPECT_EQ(s.tick, e.tick);
    EXPECT_EQ(surface.pensReplaced, e.pensReplaced);
    EXPECT_EQ(s.dolmenLimit, e.dolmenLimit);
    EXPECT_EQ(s.dolmenCount, e.dolmenCount);
    EXPECT_EQ(s.phase, e.phase);
    EXPECT_EQ(drawsTaken(), e.draws);
    // The first rectangle's corner is x + tick + spread, with spread 0.
    const std::vector<Call> figures = surface.figures();
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[0].x1, (s.x + e.tick).value());
    EXPECT_EQ(figures[0].colour, e.colour);
  }
  // With the limit 62 the rectangles see 0 to 62, and the block runs again 64 steps later.
  for (int tick = 0; tick <= 62; ++tick) {
    stepRect(engine, 1);
    ASSERT_EQ(s.tick, tick);
  }
  EXPECT_EQ(surface.pensReplaced, 2);
  stepRect(engine, 1);
  EXPECT_EQ(s.tick, -1);
  EXPECT_EQ(surface.pensReplaced, 3);
}

TEST_F(RectFamily, DolmenBlockCases) {
  struct Case {
    const char* name;
    int halfWidth, halfHeight;
    int tickBefore, limit, count, phase;
    int tickAfter, limitAfter, countAfter, phaseAfter, pensReplaced, draws;
  };
  const Case cases[] = {
      // The step's change sets tick to 0, which does not exceed the limit.
      {"tick above rectPeriod: the step changes colour, the block does not run", 100, 50, 500, 1, 2,
       0, 0, 1, 2, 1, 1, 3},
      {"count not above phase: count rises, phase stays", 100, 50, 5, 1, 3, 7, -1, 0, 4, 7, 1, 4},
      // Remainders by a half-size of 0 are 0; the draws are taken all the same.
      {"zero half-sizes", 0, 0, 5, 1, 2, 0, -1, 0, 0, 0, 1, 5},
      {"zero halfWidth only", 0, 50, 5, 1, 2, 0, -1, 0, 0, 19, 1, 5},
      {"zero halfHeight only", 7, 0, 5, 1, 2, 0, -1, 5, 0, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface surface;
    surface.windowed = true;
    Engine engine(Build::windowed, surface);
    AnimationState& s = engine.state;
    s.rectPeriod = 150;
    s.halfWidth = c.halfWidth;
    s.halfHeight = c.halfHeight;
    s.tick = c.tickBefore - 1;  // the step adds 1
    s.dolmenLimit = c.limit;
    s.dolmenCount = c.count;
    s.phase = c.phase;
    stepRect(engine, 1);
    EXPECT_EQ(s.tick, c.tickAfter);
    EXPECT_EQ(s.dolmenLimit, c.limitAfter);
    EXPECT_EQ(s.dolmenCount, c.countAfter);
    EXPECT_EQ(s.phase, c.phaseAfter);
    EXPECT_EQ(surface.pensReplaced, c.pensReplaced);
    ColourSource expected;
    for (int draw = 0; draw < c.draws; ++draw)
      expected.nextRandom();
    EXPECT_EQ(engine.random.randomState, expected.randomState);
    EXPECT_EQ(surface.figures().size(), 4u);
  }
}

TEST_F(RectFamily, DolmenWithLimitAboveRectPeriodLeavesTheColourToTheStep) {
  AnimationState& s = engine.state;
  s.halfWidth = 320;
  s.halfHeight = 240;
  s.dolmenLimit = 200;
  s.dolmenCount = 2;
  std::vector<int> changeSteps;
  for (int step = 1; step <= 152 * 3; ++step) {
    const int pensBefore = surface.pensReplaced;
    stepRect(engine, 1);
    if (surface.pensReplaced != pensBefore) changeSteps.push_back(step);
    ASSERT_GE(s.tick, 0);
    ASSERT_LE(s.tick, 151);
  }
  EXPECT_EQ(changeSteps, (std::vector<int>{152, 304, 456}));
  EXPECT_EQ(drawsTaken(), 9);  // pickColour's three per change, none of Dolmen's own
  EXPECT_EQ(s.dolmenLimit, 200);
  EXPECT_EQ(s.dolmenCount, 2);
  EXPECT_EQ(s.phase, 3);
}

// The per-figure functions draw one rectangle each and change nothing, so the full-screen
// family can interleave its colour steps between them.
TEST_F(RectFamily, SharedFiguresMatchTheWindowedDrawers) {
  struct Pattern {
    int index;
    void (*figure)(Engine&, int);
    int count;
  };
  const Pattern patterns[] = {{4, kilterRectangle, kKilterRectangles},
                              {5, pressRectangle, kPressRectangles},
                              {6, doorsRectangle, kDoorsRectangles},
                              {7, dimensionsRectangle, kDimensionsRectangles}};
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(::testing::Message() << "pattern " << p.index);
    RecordingSurface surface;
    Engine engine(Build::windowed, surface);
    AnimationState& s = engine.state;
    s.halfWidth = 320;
    s.halfHeight = 240;
    s.rectPeriod = 150;
    s.x = 30;
    s.y = -9;
    s.tick = 4;
    s.spread = 6;
    s.phase = 3;
    stepRect(engine, p.index);
    const std::vector<Call> fromDrawer = surface.figures();
    const AnimationState after = s;
    surface.calls.clear();
    for (int n = 0; n <= p.count + 1; ++n)
      p.figure(engine, n);
    EXPECT_EQ(surface.figures(), fromDrawer);
    EXPECT_EQ(s.x, after.x);
    EXPECT_EQ(s.y, after.y);
    EXPECT_EQ(s.spread, after.spread);
  }
}

}  // namespace
}  // namespace kolra
