// The full-screen Oval family. Every ellipse is the engine's; this build moves phase only at
// colour changes (wrapping at 100), gives several drawers phase changes of their own, and
// steps the palette index between ellipses, relying on the library to turn an index past
// either end of the palette into the highest one.

#include "fullscreen/families.h"

namespace kolra::fullscreen {
void stepOval(Engine& engine) {
  AnimationState& s = engine.state;
  sweepOval(s);
  if (advanceAndWrap(s.tick, s.ovalPeriod, 0)) {
    engine.pickColour();
    advanceAndWrap(s.phase, 100, 0);
  }
  runPatternTable(kOvalPatternTable, engine, s.patternIndex);
}

void orbits(Engine& engine) {
  engine.state.x -= 1;
  engine.state.phase += 1;
  orbitsEllipse(engine, 1);
  orbitsEllipse(engine, 2);
  shiftColourIndex(engine, +1);
  orbitsEllipse(engine, 3);
  shiftColourIndex(engine, +1);
  orbitsEllipse(engine, 4);
  orbitsEllipse(engine, 5);
  shiftColourIndex(engine, -2);
}

void enlace(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 40) {
    s.phase += 4;
    if (s.phase > 120) s.phase = 0;
    engine.pickColour();
  }
  enlaceEllipse(engine, 1);
  enlaceEllipse(engine, 2);
}

void digenesis(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 100) {
    engine.pickColour();
    advanceAndWrap(s.phase, s.halfWidth, 0);
  }
  digenesisEllipse(engine, 1);
  shiftColourIndex(engine, +1);
  digenesisEllipse(engine, 2);
  shiftColourIndex(engine, +1);
  digenesisEllipse(engine, 3);
  shiftColourIndex(engine, -2);
}

void efflorescence(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 0) {
    engine.pickColour();
    advanceAndWrap(s.phase, 100, 0);
  }
  drawFigures(engine, efflorescenceEllipse, kEfflorescenceEllipses);
}

void spatial(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 0) advanceAndWrap(s.phase, s.halfWidth, 0);
  spatialColourChanges(engine);
  shiftColourIndex(engine, +1);
  spatialEllipse(engine, 1);
  spatialEllipse(engine, 2);
  shiftColourIndex(engine, -1);
  spatialEllipse(engine, 3);
}

void sonance(Engine& engine) {
  sonanceEllipse(engine, 1);
  sonanceEllipse(engine, 2);
  shiftColourIndex(engine, +1);
  sonanceEllipse(engine, 3);
  shiftColourIndex(engine, -1);
}

}  // namespace kolra::fullscreen
