/*
 * Steps the oval family on a recording surface and checks motion, colour changes and ellipses. A
 * step moves x, phase and tick, picks a colour when the tick runs out, and then calls the
 * pattern's drawer, which may move phase or pick again before its figures appear. Each case starts
 * with a fresh OvalEngine, so its first colours are known. The last test calls the figure
 * functions directly and compares them with a whole step.
 */
#include "engine/windowed_oval_family.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/recording_surface.h"

namespace kolra {
namespace {

using testing::Call;
using testing::ellipse;
using testing::RecordingSurface;

// A fresh generator's first two colours, 0x00BBGGRR: draws 41, 18467, 6334 and then 26500,
// 19169, 15724 (the first of each three is green, the second red, the third blue).
constexpr std::uint32_t kFirstColour = 0xd6296b;
// Modulo 255, 26500 leaves 235 (0xeb), 19169 leaves 44 (0x2c) and 15724 leaves 169 (0xa9).
constexpr std::uint32_t kSecondColour = 0xa9eb2c;

// Values from before a step. Cases name just the fields they change, and designated initialisers
// must follow the declaration order here.
struct StartState {
  int halfWidth = 320;
  int ovalPeriod = 72;
  int x = 0, phase = 0, tick = 0, spread = 0;
};

// Owns the surface and the engine that draws on it. The engine is constructed from the surface, so
// the surface must stay declared first: it is then built earlier and destroyed later.
struct OvalEngine {
  explicit OvalEngine(const StartState& start) {
    surface.windowed = true;
    AnimationState& s = engine.state;
    s.halfWidth = start.halfWidth;
    s.halfHeight = 240;
    s.ovalPeriod = start.ovalPeriod;
    s.x = start.x;
    s.phase = start.phase;
    s.tick = start.tick;
    s.spread = start.spread;
  }
  RecordingSurface surface;
  Engine engine{Build::windowed, surface};
};

TEST(OvalFamily, SweepAndPhaseSequences) {
  struct Case {
    const char* name;
    int pattern;
    int halfWidth;
    std::vector<int> xs;
    std::vector<int> phases;
  };
  // If x has reached halfWidth it restarts at -halfWidth, otherwise it grows by 2; the test uses
  // the old x, so with halfWidth 3 it runs 2, 4, -3. Phase restarts at 0 only once the old value
  // is above halfWidth, hence 3, 4, 0. Orbits then takes 1 from x and adds 1 to phase: from x 3
  // the restart gives -3 and the drawer sees -4, and phase runs 2, 4, 1.
  const Case cases[] = {
      {"Star Burst, halfWidth 3", 5, 3, {2, 4, -3, -1, 1, 3, -3, -1}, {1, 2, 3, 4, 0, 1, 2, 3}},
      {"Orbits, halfWidth 3",
       1,
       3,
       {1, 2, 3, -4, -3, -2, -1, 0, 1, 2, 3, -4},
       {2, 4, 1, 3, 5, 1, 3, 5, 1, 3, 5, 1}},
      {"Star Burst, halfWidth 4", 5, 4, {2, 4, -4, -2, 0, 2, 4, -4}, {1, 2, 3, 4, 5, 0, 1, 2}},
      {"Sonance, halfWidth 0", 7, 0, {0, 0, 0, 0}, {1, 0, 1, 0}},
      {"Efflorescence, halfWidth 0", 4, 0, {0, 0, 0, 0}, {1, 0, 1, 0}},
      {"Orbits, halfWidth 0", 1, 0, {-1, 0, -1, 0, -1}, {2, 1, 1, 1, 1}},
      // A pattern without a drawer sweeps like patterns 2 to 7 and draws nothing.
      {"no drawer, halfWidth 3", 0, 3, {2, 4, -3, -1, 1, 3}, {1, 2, 3, 4, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvalEngine o({.halfWidth = c.halfWidth});
    std::vector<int> xs, phases;
    for (std::size_t step = 0; step < c.xs.size(); ++step) {
      stepOval(o.engine, c.pattern);
      xs.push_back(o.engine.state.x.value());
      phases.push_back(o.engine.state.phase.value());
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(o.surface.figures().empty(), c.pattern == 0);
  }
}

// Colour changes per step from tick 0: the step's own every ovalPeriod + 2 steps, plus those
// the drawers make at fixed tick values.
TEST(OvalFamily, ColourChangeSteps) {
  struct Case {
    const char* name;
    int pattern;
    int ovalPeriod;
    int steps;
    std::vector<int> changeSteps;  // a step appears once per pickColour it makes
  };
  // With period 72 the tick reaches 73 and the next step, the 74th, resets it and changes colour.
  // Spatial's tick values 84 and 124 therefore never occur at that period, but do at 124; likewise
  // Digenesis needs a period of at least 99 to reach tick 100. After a reset the fixed ticks count
  // anew: Enlace's 40 comes again at step 74 + 40 = 114.
  const Case cases[] = {
      {"Orbits", 1, 72, 150, {74, 148}},
      {"Digenesis, default period", 3, 72, 150, {74, 148}},
      {"Star Burst", 5, 72, 150, {74, 148}},
      {"Sonance", 7, 72, 150, {74, 148}},
      {"no drawer", 8, 72, 150, {74, 148}},
      {"Efflorescence picks twice", 4, 72, 150, {74, 74, 148, 148}},
      {"Spatial, default period", 6, 72, 150, {28, 64, 74, 102, 138, 148}},
      {"Spatial, period 124", 6, 124, 130, {28, 64, 84, 124, 126}},
      {"Enlace", 2, 72, 150, {40, 74, 114, 148}},
      {"Digenesis, period 100", 3, 100, 210, {100, 102, 202, 204}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvalEngine o({.ovalPeriod = c.ovalPeriod});
    std::vector<int> changeSteps;
    for (int step = 1; step <= c.steps; ++step) {
      const int pensBefore = o.surface.pensReplaced;
      stepOval(o.engine, c.pattern);
      // One entry per replaced pen, not per step, so a step that picks twice is listed twice.
      for (int pen = pensBefore; pen < o.surface.pensReplaced; ++pen)
        changeSteps.push_back(step);
      // The tick may pass the period by one before it is reset.
      ASSERT_LE(o.engine.state.tick, c.ovalPeriod + 1);
    }
    EXPECT_EQ(changeSteps, c.changeSteps);
  }
}

TEST(OvalFamily, EfflorescenceDrawsInTheSecondColourOfAChangeStep) {
  // Tick 73 is above the default period of 72, so this step resets it. The step and the drawer
  // each pick a colour, and both picks must precede the first ellipse.
  OvalEngine o({.tick = 73});
  stepOval(o.engine, 4);
  EXPECT_EQ(o.surface.pensReplaced, 2);
  for (const Call& figure : o.surface.figures())
    EXPECT_EQ(figure.colour, kSecondColour);
}

TEST(OvalFamily, ExtraPhaseMoves) {
  // Enlace adds 4 at tick 40, on top of the step's 1; Digenesis adds 1 at tick 100, with the
  // step's wrap test.
  struct Case {
    const char* name;
    int pattern;
    StartState start;
    int phaseAfter;
  };
  // With halfWidth 3 and phase 3, the step gives 4. Digenesis adds its 1 only after testing that 4
  // against halfWidth, so it ends at 0; Enlace adds 4 without a test and ends at 8.
  const Case cases[] = {
      {"Enlace at tick 40", 2, {.phase = 10, .tick = 39}, 15},
      {"Enlace elsewhere", 2, {.phase = 10, .tick = 38}, 11},
      {"Enlace has no wrap of its own", 2, {.halfWidth = 3, .phase = 3, .tick = 39}, 8},
      {"Digenesis at tick 100", 3, {.ovalPeriod = 100, .phase = 10, .tick = 99}, 12},
      {"Digenesis wraps past halfWidth",
       3,
       {.halfWidth = 3, .ovalPeriod = 100, .phase = 3, .tick = 99},
       0},
      {"Orbits adds 1 without a wrap", 1, {.halfWidth = 3, .phase = 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvalEngine o(c.start);
    stepOval(o.engine, c.pattern);
    EXPECT_EQ(o.engine.state.phase, c.phaseAfter);
  }
}

// {pattern, state before the step} -> the ellipses of that step. The default state has
// halfWidth 320, x 10, phase 3, tick 5 and spread 2, so the drawers see x 12, phase 4 and
// tick 6 (Orbits: x 11, phase 5).
TEST(OvalFamily, DrawerCalls) {
  // The fixed-tick cases keep this x, phase and spread and change the tick, so differences from
  // the plain case come from the tick and the drawer's extra work. Spatial's vertical edges, for
  // instance, move by 22 between tick 6 and tick 28: -8 becomes -30 and 18 becomes 40.
  constexpr StartState base{.x = 10, .phase = 3, .tick = 5, .spread = 2};
  struct Case {
    const char* name;
    int pattern;
    StartState start;
    std::vector<Call> calls;
  };
  // In the wrapping Star Burst case x goes from 32766 to 32768, which is -32768. Its negation is
  // -32768 again, so the second ellipse has the same left and right edge, while x + 30 = -32738
  // still negates to 32738.
  const Case cases[] = {
      {"Orbits",
       1,
       base,
       {ellipse(-11, -11, 11, 29), ellipse(-11, -29, 11, 11), ellipse(-53, -11, 53, 11),
        ellipse(-79, -79, 79, 79), ellipse(-17, -17, 17, 17)}},
      {"Enlace", 2, base, {ellipse(-14, 14, 14, -14), ellipse(14, 62, -14, -62)}},
      {"Enlace at tick 40, after its phase move and colour change",
       2,
       {.x = 10, .phase = 3, .tick = 39, .spread = 2},
       {ellipse(-14, 14, 14, -14, kFirstColour), ellipse(10, 28, -10, -28, kFirstColour)}},
      {"Digenesis",
       3,
       base,
       {ellipse(-8, -8, 8, 8), ellipse(54, 20, -54, -20), ellipse(20, 54, -20, -54)}},
      {"Digenesis at tick 100",
       3,
       {.ovalPeriod = 100, .x = 10, .phase = 3, .tick = 99, .spread = 2},
       {ellipse(-7, -7, 7, 7, kFirstColour), ellipse(54, 20, -54, -20, kFirstColour),
        ellipse(20, 54, -20, -54, kFirstColour)}},
      {"Efflorescence",
       4,
       base,
       {ellipse(-12, -12, 12, 12), ellipse(-16, -26, 16, 26), ellipse(-24, -14, 24, 14)}},
      {"Star Burst",
       5,
       base,
       {ellipse(-14, 14, 14, -14), ellipse(-12, 42, 12, -42), ellipse(-212, 12, 212, -12)}},
      {"Star Burst, x wrapping to -32768",
       5,
       {.halfWidth = 32767, .x = 32766, .spread = 2},
       {ellipse(32766, -32766, -32766, 32766), ellipse(-32768, -32738, -32768, 32738),
        ellipse(32568, -32768, -32568, -32768)}},
      {"Spatial",
       6,
       base,
       {ellipse(-12, -8, 12, -18), ellipse(-12, -4, 12, 18), ellipse(14, 14, -14, 20)}},
      {"Spatial at tick 28",
       6,
       {.x = 10, .phase = 3, .tick = 27, .spread = 2},
       {ellipse(-12, -30, 12, -40, kFirstColour), ellipse(-12, -26, 12, 40, kFirstColour),
        ellipse(14, 36, -14, 42, kFirstColour)}},
      {"Sonance",
       7,
       base,
       {ellipse(18, 12, -18, -12), ellipse(14, 44, -14, -44), ellipse(-188, 12, 188, -12)}},
      // x 0 gives flat boxes, passed on as they are.
      {"Efflorescence with x 0",
       4,
       {.x = -2, .tick = 5},
       {ellipse(0, 0, 0, 0), ellipse(-1, -23, 1, 23), ellipse(-22, 0, 22, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvalEngine o(c.start);
    stepOval(o.engine, c.pattern);
    EXPECT_EQ(o.surface.figures(), c.calls);
  }
}

// The per-figure functions draw one ellipse each and change nothing, so the full-screen
// family can interleave its colour steps between them.
TEST(OvalFamily, SharedFiguresMatchTheWindowedDrawers) {
  // Ties a pattern index to its figure function and to the number of ellipses that function can
  // draw.
  struct Pattern {
    int index;
    void (*figure)(Engine&, int);
    int count;
  };
  const Pattern patterns[] = {
      {1, orbitsEllipse, kOrbitsEllipses},       {2, enlaceEllipse, kEnlaceEllipses},
      {3, digenesisEllipse, kDigenesisEllipses}, {4, efflorescenceEllipse, kEfflorescenceEllipses},
      {5, starBurstEllipse, kStarBurstEllipses}, {6, spatialEllipse, kSpatialEllipses},
      {7, sonanceEllipse, kSonanceEllipses}};
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(::testing::Message() << "pattern " << p.index);
    OvalEngine o({.x = -31, .phase = 7, .tick = 12, .spread = 5});
    stepOval(o.engine, p.index);
    const std::vector<Call> fromDrawer = o.surface.figures();
    const AnimationState after = o.engine.state;
    // Leaves only the direct calls in the record. They run on the state the step left behind, so
    // they see the same x, phase and tick as the drawer did.
    o.surface.calls.clear();
    // Figures are numbered from 1. Going from 0 to count + 1 also shows that a number just outside
    // the range draws nothing, since an extra ellipse would break the comparison.
    for (int n = 0; n <= p.count + 1; ++n)
      p.figure(o.engine, n);
    EXPECT_EQ(o.surface.figures(), fromDrawer);
    EXPECT_EQ(o.engine.state.x, after.x);
    EXPECT_EQ(o.engine.state.phase, after.phase);
  }
}

}  // namespace
}  // namespace kolra
