#include "host/screen/sdl/x_errors.h"

// Where there is no X library (Windows), there are no X reports to take: SDL says what goes
// wrong with the display, and a window closed by another program arrives as a close.

namespace kolra::screen {

void takeXErrors() {}

void watchOwnWindow(SDL_Window*) {}

void noteXEvent(const SDL_Event&) {}

bool ownWindowDestroyed() {
  return false;
}

void settleXErrors() {}

}  // namespace kolra::screen
