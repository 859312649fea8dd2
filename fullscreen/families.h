#pragma once

// The full-screen build's three families. Each step takes no pattern argument: it compares
// every row of its table with AnimationState::patternIndex itself. Drawers that issue the
// same figures as their windowed twins reuse the engine's figures; the rows below name the
// drawers each table holds.

#include "engine/counters.h"
#include "engine/engine.h"
#include "engine/figures.h"
#include "engine/pattern_table.h"
#include "engine/windowed_oval_family.h"
#include "engine/windowed_pixel_family.h"
#include "engine/windowed_rect_family.h"

namespace kolra::fullscreen {

void stepPixel(Engine& engine);
void stepRect(Engine& engine);
void stepOval(Engine& engine);

// Moves the palette index by `by`; the library turns an index past either end of the palette
// into the highest one.
inline void shiftColourIndex(Engine& engine, int by) {
  engine.surface.setColourIndex(engine.surface.getColourIndex() + by);
}

// Pixel: Crystals and Symmetric differ from the windowed drawers; the other five are the
// engine's own.
void crystals(Engine& engine);
void symmetric(Engine& engine);

// Rect: every drawer differs, if only by the colour-index steps between its rectangles.
void dolmen(Engine& engine);
void dueling(Engine& engine);
void edge(Engine& engine);
void kilter(Engine& engine);
void press(Engine& engine);
void doors(Engine& engine);
void dimensions(Engine& engine);

// Oval: Star Burst is the engine's own; the others change phase or the colour index.
void orbits(Engine& engine);
void enlace(Engine& engine);
void digenesis(Engine& engine);
void efflorescence(Engine& engine);
void spatial(Engine& engine);
void sonance(Engine& engine);

inline constexpr PatternTable kPixelPatternTable{{
    {1, kolra::diamonds},
    {2, kolra::fullscreen::crystals},
    {3, kolra::weaver},
    {4, kolra::stria},
    {5, kolra::fullscreen::symmetric},
    {6, kolra::synchro},
    {7, kolra::mantra},
}};

inline constexpr PatternTable kRectPatternTable{{
    {1, kolra::fullscreen::dolmen},
    {2, kolra::fullscreen::dueling},
    {3, kolra::fullscreen::edge},
    {4, kolra::fullscreen::kilter},
    {5, kolra::fullscreen::press},
    {6, kolra::fullscreen::doors},
    {7, kolra::fullscreen::dimensions},
}};

inline constexpr PatternTable kOvalPatternTable{{
    {1, kolra::fullscreen::orbits},
    {2, kolra::fullscreen::enlace},
    {3, kolra::fullscreen::digenesis},
    {4, kolra::fullscreen::efflorescence},
    {5, kolra::starBurst},
    {6, kolra::fullscreen::spatial},
    {7, kolra::fullscreen::sonance},
}};

}  // namespace kolra::fullscreen
