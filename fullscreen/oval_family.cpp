// The full-screen Oval family. Every ellipse is the engine's; this build moves phase only at
// colour changes (wrapping at 100), gives several drawers phase changes of their own, and
// steps the palette index between ellipses, relying on the library to turn an index past
// either end of the palette into the highest one.

#include "fullscreen/families.h"

namespace kolra::fullscreen {
namespace {

void shiftColourIndex(Engine& engine, int by) {
  engine.surface.setColourIndex(engine.surface.getColourIndex() + by);
}

// phase moves on by one and starts again at 0 when the value before was beyond limit.
void advancePhase(AnimationState& s, Int16 limit) {
  const Int16 p = s.phase;
  s.phase = p + 1;
  if (p > limit) s.phase = 0;
}

}  // namespace

void stepOval(Engine& engine) {
  AnimationState& s = engine.state;
  sweepOval(s);
  const Int16 t = s.tick;
  s.tick = t + 1;
  if (t > s.ovalPeriod) {
    engine.pickColour();
    advancePhase(s, 100);
    s.tick = 0;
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
    advancePhase(s, s.halfWidth);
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
    advancePhase(s, 100);
  }
  for (int n = 1; n <= kEfflorescenceEllipses; ++n)
    efflorescenceEllipse(engine, n);
}

void spatial(Engine& engine) {
  AnimationState& s = engine.state;
  if (s.tick == 0) advancePhase(s, s.halfWidth);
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
