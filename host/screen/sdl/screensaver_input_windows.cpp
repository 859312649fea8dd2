#include <SDL.h>

#include <cstdlib>

#include "host/screen/sdl/screensaver_input.h"

// SDL hands every event to the watch as it is queued; the watch turns the first that means
// "the user is back" into a quit event, which the screen takes as its close request. The
// pointer's first position is where it was when the screen opened (SDL reports it once the
// window has the pointer), so the window appearing under it ends nothing.

namespace kolra::screen {

namespace {

struct Watch {
  int movement = 0;
  bool seen = false;
  int x = 0;
  int y = 0;
  bool ended = false;
};
Watch watch;

void end() {
  if (watch.ended) return;
  watch.ended = true;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

int onEvent(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
      end();
      break;
    case SDL_MOUSEMOTION:
      if (!watch.seen) {
        watch.seen = true;
        watch.x = event->motion.x;
        watch.y = event->motion.y;
      } else if (std::abs(event->motion.x - watch.x) > watch.movement ||
                 std::abs(event->motion.y - watch.y) > watch.movement) {
        end();
      }
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

void endScreensaver() {
  end();
}

void endOnUserInput(int movement) {
  watch = Watch{movement};
  SDL_AddEventWatch(onEvent, nullptr);
}

}  // namespace kolra::screen
