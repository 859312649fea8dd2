// The windowed Oval family.
//
// stepOval moves x on by two with sweepOval, moves phase on by one and wraps it at halfWidth,
// counts tick towards ovalPeriod (calling pickColour when it runs out), and then lets
// runPatternTable call the drawer of the selected row of kOvalPatternTable. Each drawer first
// makes its own state changes, some of them extra colour changes at fixed tick values, and
// then issues its ellipses through the per-figure functions that the full-screen family calls
// too, all from the state as it stands after those changes.

#include "engine/windowed_oval_family.h"

#include "engine/counters.h"
#include "engine/figures.h"

namespace kolra {

void sweepOval(AnimationState& state) {
  // The wrap looks at x after the first of its two increments.
  const Int16 halfway = state.x + 1;
  state.x += 2;
  if (halfway > state.halfWidth) state.x = -state.halfWidth;
}

void stepOval(Engine& engine, Int16 patternIndex) {
  AnimationState& s = engine.state;
  sweepOval(s);
  advanceAndWrap(s.phase, s.halfWidth, 0);
  if (advanceAndWrap(s.tick, s.ovalPeriod, 0)) engine.pickColour();
  runPatternTable(kOvalPatternTable, engine, patternIndex);
}

void spatialColourChanges(Engine& engine) {
  // Separate tests, not a chain: each threshold is checked whatever the others gave.
  if (engine.state.tick == 28) engine.pickColour();
  if (engine.state.tick == 64) engine.pickColour();
  if (engine.state.tick == 84) engine.pickColour();
  if (engine.state.tick == 124) engine.pickColour();
}

void orbitsEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  switch (n) {
    case 1:
      out.drawEllipse(-s.x, -s.x, s.x, 40 - s.phase - s.tick);
      break;
    case 2:
      out.drawEllipse(-s.x, s.tick + s.phase - 40, s.x, s.x);
      break;
    case 3:
      out.drawEllipse(-(s.x + s.spread + 40), -s.x, s.x + s.spread + 40, s.x);
      break;
    case 4:
      mirroredEllipse(engine, -(s.x + s.spread + s.tick + 60), -(s.x + s.spread + s.tick + 60));
      break;
    case 5:
      mirroredEllipse(engine, -(s.x + s.tick), -(s.x + s.tick));
      break;
  }
}

void enlaceEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      mirroredEllipse(engine, -(s.x + s.spread), s.x + s.spread);
      break;
    case 2:
      engine.surface.drawEllipse(30 - s.phase - s.x, 80 - s.tick - s.x, s.x + s.phase - 30,
                                 s.x + s.tick - 80);
      break;
  }
}

void digenesisEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  switch (n) {
    case 1:
      out.drawEllipse(s.phase - s.x, s.phase - s.x, s.x - s.phase, s.x - s.phase);
      break;
    case 2:
      out.drawEllipse(s.spread - s.x + 64, 32 - s.x, s.x - s.spread - 64, s.x - 32);
      break;
    case 3:
      out.drawEllipse(32 - s.x, s.spread - s.x + 64, s.x - 32, s.x - s.spread - 64);
      break;
  }
}

void efflorescenceEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  switch (n) {
    case 1:
      mirroredEllipse(engine, -s.x, -s.x);
      break;
    case 2:
      mirroredEllipse(engine, -(s.x + s.phase), -(s.tick + s.phase + 16));
      break;
    case 3:
      mirroredEllipse(engine, -(s.tick + s.spread + 16), -(s.x + s.spread));
      break;
  }
}

void starBurstEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  switch (n) {
    case 1:
      mirroredEllipse(engine, -(s.x + s.spread), s.x + s.spread);
      break;
    case 2:
      out.drawEllipse(-s.x, s.x + 30, s.x, -(s.x + 30));
      break;
    case 3:
      out.drawEllipse(-(s.x + 200), s.x, s.x + 200, -s.x);
      break;
  }
}

void spatialEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  switch (n) {
    case 1:
      out.drawEllipse(-s.x, -(s.tick + 2), s.x, -(s.x + s.tick));
      break;
    case 2:
      out.drawEllipse(-s.x, 2 - s.tick, s.x, s.x + s.tick);
      break;
    case 3:
      out.drawEllipse(s.x + s.spread, s.tick + s.phase + s.spread + 2, -(s.x + s.spread),
                      s.x + s.tick + s.phase - s.spread);
      break;
  }
}

void sonanceEllipse(Engine& engine, int n) {
  const AnimationState& s = engine.state;
  DrawingSurface& out = engine.surface;
  switch (n) {
    case 1:
      out.drawEllipse(s.x + s.tick, s.x, -(s.x + s.tick), -s.x);
      break;
    case 2:
      mirroredEllipse(engine, s.x + s.spread, s.x + s.spread + 30);
      break;
    case 3:
      out.drawEllipse(s.x - 200, s.x, 200 - s.x, -s.x);
      break;
  }
}

void orbits(Engine& engine) {
  // Neither change is wrapped here; the step's own tests bring the values back.
  engine.state.x -= 1;
  engine.state.phase += 1;
  drawFigures(engine, orbitsEllipse, kOrbitsEllipses);
}

void enlace(Engine& engine) {
  if (engine.state.tick == 40) {
    engine.state.phase += 4;
    engine.pickColour();
  }
  drawFigures(engine, enlaceEllipse, kEnlaceEllipses);
}

void digenesis(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 100) {
    advanceAndWrap(s.phase, s.halfWidth, 0);
    engine.pickColour();
  }
  drawFigures(engine, digenesisEllipse, kDigenesisEllipses);
}

void efflorescence(Engine& engine) {
  // tick is 0 right after the step's own colour change, so that step picks twice and draws
  // with the second colour.
  if (engine.state.tick == 0) engine.pickColour();
  drawFigures(engine, efflorescenceEllipse, kEfflorescenceEllipses);
}

void starBurst(Engine& engine) {
  drawFigures(engine, starBurstEllipse, kStarBurstEllipses);
}

void spatial(Engine& engine) {
  spatialColourChanges(engine);
  drawFigures(engine, spatialEllipse, kSpatialEllipses);
}

void sonance(Engine& engine) {
  drawFigures(engine, sonanceEllipse, kSonanceEllipses);
}

}  // namespace kolra
