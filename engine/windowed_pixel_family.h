#pragma once

#include "engine/counters.h"
#include "engine/engine.h"
#include "engine/pattern_table.h"

namespace kolra {

// One step of the windowed Pixel family: sweep, colour period, then the drawer of the row
// whose index equals patternIndex.
void stepPixel(Engine& engine, Int16 patternIndex);

// The first three stages of a Pixel step, shared by both builds: the horizontal and vertical
// sweeps (each wraps when the value before the increment is past its half-size) and the colour
// period (pickColour, phase + 1 and tick = 0 when tick before the increment is past
// pixelPeriod). stepPixel is this followed by the table scan. Inline, since each build's
// step begins with it.
inline void advancePixelCounters(Engine& engine) {
  AnimationState& s = engine.state;
  advanceAndWrap(s.x, s.halfWidth, -s.halfWidth);
  advanceAndWrap(s.y, s.halfHeight, -s.halfHeight);
  if (advanceAndWrap(s.tick, s.pixelPeriod, 0)) {
    engine.pickColour();
    ++s.phase;
  }
}

// The drawers of the windowed Pixel family. Each makes its state changes first and then
// plots its pixels in a fixed order. Diamonds, Weaver, Stria, Synchro and Mantra are the
// same in both builds, so the full-screen family puts these very functions in its own table.
void diamonds(Engine& engine);
void crystals(Engine& engine);
void weaver(Engine& engine);
void stria(Engine& engine);
void symmetric(Engine& engine);
void synchro(Engine& engine);
void mantra(Engine& engine);

// The twenty pixels of Crystals without its state changes. The full-screen Crystals changes
// the state differently but plots exactly these.
void crystalsPixels(Engine& engine);

inline constexpr PatternTable kPixelPatternTable{{
    {1, diamonds},
    {2, crystals},
    {3, weaver},
    {4, stria},
    {5, symmetric},
    {6, synchro},
    {7, mantra},
}};

}  // namespace kolra
