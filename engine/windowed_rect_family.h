#pragma once

// The windowed Rect family: its step, its pattern table and its seven drawers, plus the
// rectangles that the full-screen Rect family shares.
//
// Shared figures. Kilter, Press, Doors and Dimensions issue the same rectangles in both builds;
// the full-screen build only interleaves colour-index changes between them. So each of those
// patterns exposes its rectangles one at a time as `<pattern>Rectangle(engine, n)`, n counting
// from 1 to the pattern's `k<Pattern>Rectangles`, each drawn from the state as it stands when
// called (no state changes inside). A drawer makes its own state changes first and then calls
// the figures in order 1..n; the windowed drawer does exactly that and nothing else. An n
// outside 1..count draws nothing. Dolmen, Dueling and Edge draw other rectangles in the
// full-screen build, so they have no shared figures.
//
// sweepRect is the sweep of both builds' steps (x, then y), which differ only in the colour
// period that follows it.

#include "engine/engine.h"
#include "engine/pattern_table.h"

namespace kolra {

// One step of the windowed Rect family: sweep, colour period (which also moves phase), then
// the drawer of every row of kRectPatternTable whose index equals patternIndex.
void stepRect(Engine& engine, Int16 patternIndex);

// The horizontal and vertical sweep: each value moves on by 1 and, when the value before the
// increment was beyond its half-size, starts again at minus that half-size.
void sweepRect(AnimationState& state);

inline constexpr int kKilterRectangles = 3;
inline constexpr int kPressRectangles = 2;
inline constexpr int kDoorsRectangles = 3;
inline constexpr int kDimensionsRectangles = 3;

void kilterRectangle(Engine& engine, int n);
void pressRectangle(Engine& engine, int n);
void doorsRectangle(Engine& engine, int n);
void dimensionsRectangle(Engine& engine, int n);

// The windowed drawers, reached through kRectPatternTable.
void dolmen(Engine& engine);
void dueling(Engine& engine);
void edge(Engine& engine);
void kilter(Engine& engine);
void press(Engine& engine);
void doors(Engine& engine);
void dimensions(Engine& engine);

inline constexpr PatternTable kRectPatternTable{{
    {1, dolmen},
    {2, dueling},
    {3, edge},
    {4, kilter},
    {5, press},
    {6, doors},
    {7, dimensions},
}};

}  // namespace kolra
