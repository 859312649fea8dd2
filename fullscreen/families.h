#pragma once

// The full-screen build's three families. Each step takes no pattern argument: it compares
// every row of its table with AnimationState::patternIndex itself. Drawers that issue the
// same figures as their windowed twins reuse the engine's figures; the rows below name the
// drawers each table holds.

#include "engine/engine.h"
#include "engine/oval_family.h"
#include "engine/pattern_table.h"
#include "engine/pixel_family.h"
#include "engine/rect_family.h"

namespace kolra::fullscreen {

void stepPixel(Engine& engine);
void stepRect(Engine& engine);
void stepOval(Engine& engine);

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
    {2, crystals},
    {3, kolra::weaver},
    {4, kolra::stria},
    {5, symmetric},
    {6, kolra::synchro},
    {7, kolra::mantra},
}};

inline constexpr PatternTable kRectPatternTable{{
    {1, dolmen},
    {2, dueling},
    {3, edge},
    {4, kilter},
    {5, press},
    {6, doors},
    {7, dimensions},
}};

inline constexpr PatternTable kOvalPatternTable{{
    {1, orbits},
    {2, enlace},
    {3, digenesis},
    {4, efflorescence},
    {5, kolra::starBurst},
    {6, spatial},
    {7, sonance},
}};

}  // namespace kolra::fullscreen
