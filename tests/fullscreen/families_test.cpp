// The full-screen families: what each drawer of this build does differently from its
// windowed twin, the colour-index steps between figures with the library's clamp, and the
// phase rules of the three steps.

#include "fullscreen/families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fullscreen/starting_values.h"
#include "tests/support/recording_surface.h"

namespace kolra::fullscreen {
namespace {

using testing::Call;
using testing::pixel;
using testing::RecordingSurface;
using testing::rect;

// An engine with this build's starting values on a 640 × 480 mode.
struct FullScreenEngine {
  explicit FullScreenEngine(int numColours = 16) : surface(numColours) {
    AnimationState& s = engine.state;
    s.halfWidth = 320;
    s.halfHeight = 240;
    s.numColours = numColours;
    storeStartingValues(s);
  }
  RecordingSurface surface;
  Engine engine{Build::fullScreen, surface};
  AnimationState& state = engine.state;
};

std::vector<int> figureColours(const RecordingSurface& surface) {
  std::vector<int> colours;
  for (const Call& call : surface.figures())
    colours.push_back(static_cast<int>(call.colour));
  return colours;
}

// The figures a surface recorded, without their colours: the builds colour them differently.
std::vector<Call> shapesOf(const RecordingSurface& surface) {
  std::vector<Call> shapes = surface.figures();
  for (Call& c : shapes)
    c.colour = 0;
  return shapes;
}

TEST(FullScreenPixel, SymmetricShiftsItsCopiesAlongXOnly) {
  FullScreenEngine f;
  f.state.x = 4;
  f.state.y = 3;
  f.state.spread = 2;
  fullscreen::symmetric(f.engine);
  EXPECT_EQ(f.state.x, 5);
  EXPECT_EQ(f.surface.figures(),
            (std::vector<Call>{pixel(5, 3), pixel(7, 3), pixel(5, -3), pixel(7, -3), pixel(-5, -3),
                               pixel(-3, -3), pixel(-5, 3), pixel(-3, 3)}));
}

TEST(FullScreenPixel, CrystalsLeavesPhaseToTheStepUntilItPassesHalfHeight) {
  FullScreenEngine f;
  f.state.patternIndex = 2;
  f.state.halfHeight = 2;
  f.state.pixelPeriod = 0;  // a colour change on every second step
  f.surface.recordColourIndexCalls = true;
  // The drawer's fourth pixel is (phase + x, y), so it shows the phase drawn with.
  const int expectedPhase[] = {0, 1, 1, 2, 2, 0, 0, 1};
  const int expectedColourCalls[] = {0, 1, 0, 1, 0, 2, 0, 1};
  for (int step = 0; step < 8; ++step) {
    f.surface.calls.clear();
    const Int16 yBefore = f.state.y;
    fullscreen::stepPixel(f.engine);
    const std::vector<Call> figures = f.surface.figures();
    ASSERT_EQ(figures.size(), 20u);
    EXPECT_EQ(figures[3].x1 - figures[0].x1, expectedPhase[step]) << "step " << step + 1;
    const auto colourCalls = static_cast<int>(f.surface.calls.size() - figures.size());
    EXPECT_EQ(colourCalls, expectedColourCalls[step]) << "step " << step + 1;
    // The block moves y on once more than the sweep does.
    if (expectedColourCalls[step] == 2) {
      EXPECT_EQ(figures[0].y1, (yBefore + 2).value());
    }
  }
}

TEST(FullScreenPixel, CrystalsEnteredWithPhaseAboveHalfHeightRunsItsBlockAtOnce) {
  FullScreenEngine f;
  f.state.phase = 241;
  f.state.patternIndex = 2;
  fullscreen::stepPixel(f.engine);
  EXPECT_EQ(f.state.phase, 0);
  EXPECT_EQ(f.state.y, 2);
  EXPECT_EQ(f.surface.colourIndex, 9) << "the first draw, 41 mod 16";
}

TEST(FullScreenPixel, TheOtherDrawersAreTheWindowedOnes) {
  for (int pattern : {1, 3, 4, 6, 7}) {
    FullScreenEngine windowed;
    FullScreenEngine full;
    for (FullScreenEngine* f : {&windowed, &full}) {
      f->state.spread = 3;
      f->state.phase = 7;
      f->state.tick = 250;  // Mantra's block runs
      f->state.patternIndex = pattern;
    }
    kolra::stepPixel(windowed.engine, pattern);
    fullscreen::stepPixel(full.engine);
    EXPECT_EQ(full.surface.calls, windowed.surface.calls) << "pattern " << pattern;
    EXPECT_FALSE(full.surface.calls.empty());
  }
}

TEST(FullScreenRect, DolmenDrawsItsLimitBeforeTheColourAndOffsetsBothAxes) {
  FullScreenEngine f;
  f.state.patternIndex = 1;
  f.state.x = 9;  // 10 after the sweep
  f.state.y = 19;
  f.state.spread = 2;
  f.surface.recordColourIndexCalls = true;
  fullscreen::stepRect(f.engine);
  // The start values run the block at once: the draws 41 and 18467 give the limit 41 mod 240
  // and the colour 18467 mod 16; the count goes to 1 and tick ends at -1.
  EXPECT_EQ(f.state.dolmenLimit, 41);
  EXPECT_EQ(f.state.dolmenCount, 1);
  EXPECT_EQ(f.state.phase, 0);
  EXPECT_EQ(f.state.tick, -1);
  const std::vector<Call> expected{
      {Call::Kind::setColourIndex, 3}, rect(11, 21, -11, -21, 3),  // tick + spread = 1
      {Call::Kind::setColourIndex, 4}, rect(8, 18, -8, -18, 4),    // tick - count = -2
      {Call::Kind::setColourIndex, 3}, rect(13, 23, -13, -23, 3),  // spread - tick = 3
      {Call::Kind::setColourIndex, 4}, rect(12, 22, -12, -22, 4),  // count - tick = 2
      {Call::Kind::setColourIndex, 3},
  };
  EXPECT_EQ(f.surface.calls, expected);
}

TEST(FullScreenRect, DolmenRedrawsPhaseModuloHalfHeightWhenTheCountPassesIt) {
  FullScreenEngine f;
  f.state.tick = 5;
  f.state.dolmenLimit = 0;
  f.state.dolmenCount = 1;
  f.state.phase = 0;
  fullscreen::dolmen(f.engine);
  EXPECT_EQ(f.state.dolmenLimit, 41 % 240);
  EXPECT_EQ(f.surface.colourIndex, 18467 % 16);
  EXPECT_EQ(f.state.dolmenCount, 0);
  EXPECT_EQ(f.state.phase, 6334 % 240);
}

TEST(FullScreenRect, DolmenWithoutAGraphicsModeStillTakesItsDrawsAndReturns) {
  FullScreenEngine f;
  f.state.halfWidth = 0;
  f.state.halfHeight = 0;
  f.state.tick = 5;
  f.state.dolmenCount = 1;
  fullscreen::dolmen(f.engine);
  EXPECT_EQ(f.state.dolmenLimit, 0);
  EXPECT_EQ(f.state.phase, 0);
  EXPECT_EQ(f.surface.colourIndex, 18467 % 16) << "the colour is the second draw";
  EXPECT_EQ(f.engine.nextRandom(), 26500) << "three draws were taken";
  EXPECT_EQ(f.surface.figures().size(), 4u);
}

TEST(FullScreenRect, DuelingAndEdgeHaveFiguresOfTheirOwn) {
  FullScreenEngine f;
  f.state.x = 10;
  f.state.y = 20;
  f.state.phase = 5;
  f.state.spread = 2;
  f.state.tick = 3;
  fullscreen::dueling(f.engine);
  EXPECT_EQ(f.state.x, 12);
  EXPECT_EQ(f.surface.figures(), (std::vector<Call>{rect(15, 18, -15, -18)}));

  f.surface.calls.clear();
  f.state.x = 10;
  fullscreen::edge(f.engine);
  EXPECT_EQ(f.surface.figures(), (std::vector<Call>{rect(7, 15, -7, -15), rect(13, 17, -13, -17),
                                                    rect(1, 17, -1, -17)}));
}

TEST(FullScreenRect, SharedRectanglesAreTheWindowedOnesInTheSameOrder) {
  for (int pattern : {4, 5, 6, 7}) {
    FullScreenEngine windowed;
    FullScreenEngine full;
    for (FullScreenEngine* f : {&windowed, &full}) {
      f->state.x = 30;
      f->state.y = -12;
      f->state.spread = 4;
      f->state.phase = 9;
      f->state.tick = 6;
      f->state.rectPeriod = 1000;
      f->state.patternIndex = pattern;
    }
    kolra::stepRect(windowed.engine, pattern);
    fullscreen::stepRect(full.engine);
    EXPECT_EQ(shapesOf(full.surface), shapesOf(windowed.surface)) << "pattern " << pattern;
    EXPECT_EQ(full.state.x, windowed.state.x);
    EXPECT_EQ(full.state.y, windowed.state.y);
    EXPECT_EQ(full.state.spread, windowed.state.spread);
  }
}

TEST(FullScreenRect, PhaseWrapsAbove160WhateverTheScreen) {
  FullScreenEngine f;
  f.state.patternIndex = 3;
  f.state.halfWidth = 50;  // a wrap at halfWidth would show long before 161
  for (int step = 1; step <= 53 * 162; ++step) {
    fullscreen::stepRect(f.engine);
    const int changes = step / 53;
    const int expected = changes <= 161 ? changes : changes - 162;
    ASSERT_EQ(f.state.phase, expected) << "step " << step;
  }
}

TEST(FullScreenOval, OrbitsPhaseClimbsEveryStepAndWrapsAtAColourChangePast100) {
  FullScreenEngine f;
  f.state.patternIndex = 1;
  std::vector<int> phaseAt(223);
  for (int step = 1; step <= 222; ++step) {
    fullscreen::stepOval(f.engine);
    phaseAt[static_cast<std::size_t>(step)] = f.state.phase.value();
  }
  for (int step = 1; step <= 73; ++step)
    EXPECT_EQ(phaseAt[step], step);
  EXPECT_EQ(phaseAt[74], 75);
  EXPECT_EQ(phaseAt[147], 148);
  EXPECT_EQ(phaseAt[148], 1);
  EXPECT_EQ(phaseAt[222], 76);
}

// Steps the Oval family and checks phase after each given step: {step, phase} in order.
void expectPhases(FullScreenEngine& f, int pattern,
                  const std::vector<std::pair<int, int>>& stepAndPhase) {
  int step = 0;
  for (const auto& [at, phase] : stepAndPhase) {
    while (step < at) {
      fullscreen::stepOval(f.engine);
      ++step;
    }
    EXPECT_EQ(f.state.phase, phase) << "pattern " << pattern << " step " << at;
  }
}

TEST(FullScreenOval, PhaseFromTheStartInTheOtherDrawers) {
  struct Case {
    int pattern;
    std::vector<std::pair<int, int>> stepAndPhase;
  };
  const Case cases[] = {
      // Digenesis: only the step's changes, since tick never reaches 100 with period 72.
      {3, {{1, 0}, {73, 0}, {74, 1}, {147, 1}, {148, 2}}},
      // Enlace: +4 at tick 40 as well.
      {2, {{39, 0}, {40, 4}, {73, 4}, {74, 5}, {113, 5}, {114, 9}, {148, 10}}},
      // Efflorescence and Spatial: a second advance at tick 0.
      {4, {{73, 0}, {74, 2}, {147, 2}, {148, 4}}},
      {6, {{73, 0}, {74, 2}, {147, 2}, {148, 4}}},
      // Star Burst and Sonance leave phase to the step.
      {5, {{73, 0}, {74, 1}, {148, 2}}},
  };
  for (const Case& c : cases) {
    FullScreenEngine f;
    f.state.patternIndex = c.pattern;
    expectPhases(f, c.pattern, c.stepAndPhase);
  }
}

// The step wraps phase past 100 whatever the screen; Digenesis and Spatial wrap their own
// advance past halfWidth, Efflorescence past 100. A narrow screen tells the limits apart.
TEST(FullScreenOval, DrawersWrapTheirPhaseAdvanceAtTheirOwnLimit) {
  struct Case {
    int pattern;
    int ovalPeriod;
    std::vector<std::pair<int, int>> stepAndPhase;
  };
  const Case cases[] = {
      // A change on every second step; the drawer's advance follows the step's at tick 0.
      {6, 0, {{2, 2}, {4, 4}, {6, 0}, {8, 2}}},
      {4, 0, {{2, 2}, {4, 4}, {20, 20}, {100, 100}, {102, 0}, {104, 2}}},
      // Digenesis advances at tick 100, the step at the change on the next step.
      {3, 99, {{100, 1}, {101, 2}, {201, 3}, {202, 4}, {302, 0}, {303, 1}}},
  };
  for (const Case& c : cases) {
    FullScreenEngine f;
    f.state.halfWidth = 3;
    f.state.ovalPeriod = c.ovalPeriod;
    f.state.patternIndex = c.pattern;
    expectPhases(f, c.pattern, c.stepAndPhase);
  }
}

TEST(FullScreenOval, EfflorescenceChoosesTwoColoursOnEachColourChange) {
  FullScreenEngine f;
  f.state.patternIndex = 4;
  f.surface.recordColourIndexCalls = true;
  for (int step = 1; step <= 148; ++step) {
    f.surface.calls.clear();
    fullscreen::stepOval(f.engine);
    const auto colourCalls = f.surface.calls.size() - f.surface.figures().size();
    EXPECT_EQ(colourCalls, (step == 74 || step == 148) ? 2u : 0u) << "step " << step;
  }
}

TEST(FullScreenOval, EnlacePhaseNeverPasses104AndThenStartsAgain) {
  FullScreenEngine f;
  f.state.patternIndex = 2;
  int highest = 0;
  bool backToZero = false;
  for (int step = 1; step <= 74 * 60; ++step) {
    const int before = f.state.phase.value();
    fullscreen::stepOval(f.engine);
    highest = std::max(highest, int{f.state.phase.value()});
    if (before == 104 && f.state.phase == 0) backToZero = true;
  }
  EXPECT_EQ(highest, 104);
  EXPECT_TRUE(backToZero);
}

TEST(FullScreenOval, EllipsesAreTheWindowedOnes) {
  for (int pattern = 1; pattern <= 7; ++pattern) {
    FullScreenEngine windowed;
    FullScreenEngine full;
    for (FullScreenEngine* f : {&windowed, &full}) {
      f->state.x = 30;
      f->state.spread = 4;
      f->state.phase = 9;
      f->state.tick = 6;
      f->state.ovalPeriod = 1000;
    }
    // Both steps advance x alike; the windowed one also moves phase, so it starts one lower.
    windowed.state.phase = 8;
    full.state.patternIndex = pattern;
    kolra::stepOval(windowed.engine, pattern);
    fullscreen::stepOval(full.engine);
    EXPECT_EQ(shapesOf(full.surface), shapesOf(windowed.surface)) << "pattern " << pattern;
  }
}

// The colour-index steps between figures. Each case starts right after a colour change to
// `start` and runs two steps of the pattern, with periods long enough that no further change
// comes; the figures' colours and the index left show where the clamp decides.
TEST(FullScreenColourIndex, StepsBetweenFiguresRelyOnTheClamp) {
  struct Case {
    const char* pattern;
    void (*step)(Engine&);
    int index;
    int numColours;
    int start;
    std::vector<int> first;
    int leftAfterFirst;
    std::vector<int> second;
    int leftAfterSecond;
  };
  const Case cases[] = {
      {"Dolmen", stepRect, 1, 16, 15, {15, 15, 14, 15}, 14, {14, 15, 14, 15}, 14},
      {"Kilter", stepRect, 4, 16, 15, {15, 15, 14}, 14, {14, 15, 14}, 14},
      {"Press", stepRect, 5, 16, 15, {15, 15}, 14, {14, 15}, 14},
      {"Dimensions", stepRect, 7, 16, 15, {15, 15, 15}, 14, {14, 15, 15}, 14},
      {"Doors", stepRect, 6, 16, 15, {15, 15, 15}, 13, {13, 14, 15}, 13},
      {"Doors", stepRect, 6, 16, 14, {14, 15, 15}, 13, {13, 14, 15}, 13},
      {"Dolmen", stepRect, 1, 16, 13, {13, 14, 13, 14}, 13, {13, 14, 13, 14}, 13},
      {"Kilter", stepRect, 4, 16, 13, {13, 14, 13}, 13, {13, 14, 13}, 13},
      {"Doors", stepRect, 6, 16, 13, {13, 14, 15}, 13, {13, 14, 15}, 13},
      {"Dolmen", stepRect, 1, 2, 1, {1, 1, 0, 1}, 0, {0, 1, 0, 1}, 0},
      {"Kilter", stepRect, 4, 2, 1, {1, 1, 0}, 0, {0, 1, 0}, 0},
      {"Press", stepRect, 5, 2, 1, {1, 1}, 0, {0, 1}, 0},
      {"Dimensions", stepRect, 7, 2, 1, {1, 1, 1}, 0, {0, 1, 1}, 0},
      {"Doors", stepRect, 6, 2, 0, {0, 1, 1}, 1, {1, 1, 1}, 1},
      {"Dueling", stepRect, 2, 16, 15, {15}, 15, {15}, 15},
      {"Edge", stepRect, 3, 16, 5, {5, 5, 5}, 5, {5, 5, 5}, 5},
      {"Orbits", stepOval, 1, 16, 15, {15, 15, 15, 15, 15}, 13, {13, 13, 14, 15, 15}, 13},
      {"Orbits", stepOval, 1, 16, 14, {14, 14, 15, 15, 15}, 13, {13, 13, 14, 15, 15}, 13},
      {"Orbits", stepOval, 1, 16, 0, {0, 0, 1, 2, 2}, 0, {0, 0, 1, 2, 2}, 0},
      {"Orbits", stepOval, 1, 2, 0, {0, 0, 1, 1, 1}, 1, {1, 1, 1, 1, 1}, 1},
      {"Digenesis", stepOval, 3, 16, 15, {15, 15, 15}, 13, {13, 14, 15}, 13},
      {"Spatial", stepOval, 6, 16, 15, {15, 15, 14}, 14, {15, 15, 14}, 14},
      {"Spatial", stepOval, 6, 16, 0, {1, 1, 0}, 0, {1, 1, 0}, 0},
      {"Spatial", stepOval, 6, 2, 1, {1, 1, 0}, 0, {1, 1, 0}, 0},
      {"Spatial", stepOval, 6, 2, 0, {1, 1, 0}, 0, {1, 1, 0}, 0},
      {"Sonance", stepOval, 7, 16, 15, {15, 15, 15}, 14, {14, 14, 15}, 14},
      {"Enlace", stepOval, 2, 16, 15, {15, 15}, 15, {15, 15}, 15},
      {"Star Burst", stepOval, 5, 16, 15, {15, 15, 15}, 15, {15, 15, 15}, 15},
  };
  for (const Case& c : cases) {
    FullScreenEngine f(c.numColours);
    f.state.patternIndex = c.index;
    f.state.tick = 1;  // clear of every tick test of the drawers
    f.state.rectPeriod = 1000;
    f.state.ovalPeriod = 1000;
    f.state.dolmenLimit = 1000;
    f.surface.colourIndex = c.start;
    c.step(f.engine);
    EXPECT_EQ(figureColours(f.surface), c.first) << c.pattern << " from " << c.start;
    EXPECT_EQ(f.surface.colourIndex, c.leftAfterFirst) << c.pattern << " from " << c.start;
    f.surface.calls.clear();
    c.step(f.engine);
    EXPECT_EQ(figureColours(f.surface), c.second) << c.pattern << " from " << c.start;
    EXPECT_EQ(f.surface.colourIndex, c.leftAfterSecond) << c.pattern << " from " << c.start;
  }
}

}  // namespace
}  // namespace kolra::fullscreen
