#pragma once

// The engine context: one animation state, its colour source and the surface it draws on.
// Steps and drawers take it instead of reaching for globals, so tests can run many engines.

#include "engine/animation_state.h"
#include "engine/colour_source.h"
#include "engine/drawing_surface.h"

namespace kolra {

enum class Build { windowed, fullScreen };

struct Engine {
  Engine(Build build, DrawingSurface& surface) : build(build), surface(surface) {}

  // The build's colour change. Windowed: three draws, each mod 255, give green, red and blue
  // in that order; penColour takes the colour and the surface replaces its pen. Full-screen:
  // setColourIndex(nextRandom() mod numColours).
  void pickColour();
  Int16 nextRandom() { return random.nextRandom(); }

  Build build;
  DrawingSurface& surface;
  AnimationState state{};
  ColourSource random{};
};

}  // namespace kolra
