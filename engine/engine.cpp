// The engine of the animation, platform-neutral.
//
// A front end owns one Engine: its AnimationState, its ColourSource and the DrawingSurface it
// draws on. It fills the state with its build's starting values, feeds user commands through
// applyCommand (commands.cpp) and, between commands, calls the step of the selected family:
// stepPixel (windowed_pixel_family.cpp), stepRect or stepOval. A step advances the sweep
// values x and y, counts tick against the family's period and, when the period has run out,
// calls Engine::pickColour (below), which draws from ColourSource::nextRandom
// (colour_source.h) and hands the new colour to the surface. The step ends with runPatternTable,
// which calls the drawer of the selected pattern; drawers read and write the state and issue
// plotPixel, drawRectangle and drawEllipse on the surface. The window title comes from patternName
// (catalogue.cpp).

#include "engine/engine.h"

namespace kolra {

void Engine::pickColour() {
  if (build == Build::windowed) {
    // The first draw is green, the second red, the third blue; mod 255 keeps every channel
    // below 255, and nextRandom never returns a negative value.
    const Int16 green = nextRandom() % 255;
    const Int16 red = nextRandom() % 255;
    const Int16 blue = nextRandom() % 255;
    state.penColour = static_cast<std::uint32_t>(red.value()) |
                      static_cast<std::uint32_t>(green.value()) << 8 |
                      static_cast<std::uint32_t>(blue.value()) << 16;
    surface.replacePen(state.penColour);
  } else {
    // A surface always reports at least one colour; a 0 would give index 0 (see Int16's %).
    surface.setColourIndex(nextRandom() % state.numColours);
  }
}

}  // namespace kolra
