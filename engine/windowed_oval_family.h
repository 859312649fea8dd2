#pragma once

// The windowed Oval family: its step, its pattern table and its seven drawers, plus the
// ellipses that the full-screen Oval family shares.
//
// Shared figures. All seven patterns issue the same ellipses in both builds; the full-screen
// build only makes other state changes and interleaves colour-index changes between them. So
// each pattern exposes its ellipses one at a time as `<pattern>Ellipse(engine, n)`, n counting
// from 1 to the pattern's `k<Pattern>Ellipses`, each drawn from the state as it stands when
// called (no state changes inside). A drawer makes its own state changes first and then calls
// the figures in order 1..n; the windowed drawer does exactly that after its own changes. An n
// outside 1..count draws nothing.
//
// sweepOval is the x sweep of both builds' steps; spatialColourChanges is Spatial's four
// colour tests, which both builds make.

#include "engine/engine.h"
#include "engine/pattern_table.h"

namespace kolra {

// One step of the windowed Oval family: x sweep, phase, colour period, then the drawer of
// every row of kOvalPatternTable whose index equals patternIndex.
void stepOval(Engine& engine, Int16 patternIndex);

// x moves on by 2; when the value after the first of the two increments is beyond halfWidth,
// x starts again at -halfWidth.
void sweepOval(AnimationState& state);

// Spatial's colour changes: pickColour when tick is 28, 64, 84 or 124, four separate tests.
void spatialColourChanges(Engine& engine);

inline constexpr int kOrbitsEllipses = 5;
inline constexpr int kEnlaceEllipses = 2;
inline constexpr int kDigenesisEllipses = 3;
inline constexpr int kEfflorescenceEllipses = 3;
inline constexpr int kStarBurstEllipses = 3;
inline constexpr int kSpatialEllipses = 3;
inline constexpr int kSonanceEllipses = 3;

void orbitsEllipse(Engine& engine, int n);
void enlaceEllipse(Engine& engine, int n);
void digenesisEllipse(Engine& engine, int n);
void efflorescenceEllipse(Engine& engine, int n);
void starBurstEllipse(Engine& engine, int n);
void spatialEllipse(Engine& engine, int n);
void sonanceEllipse(Engine& engine, int n);

// The windowed drawers, reached through kOvalPatternTable.
void orbits(Engine& engine);
void enlace(Engine& engine);
void digenesis(Engine& engine);
void efflorescence(Engine& engine);
void starBurst(Engine& engine);
void spatial(Engine& engine);
void sonance(Engine& engine);

inline constexpr PatternTable kOvalPatternTable{{
    {1, orbits},
    {2, enlace},
    {3, digenesis},
    {4, efflorescence},
    {5, starBurst},
    {6, spatial},
    {7, sonance},
}};

}  // namespace kolra
