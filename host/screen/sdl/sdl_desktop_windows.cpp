// What the SDL screen needs of the Windows desktop: the display is always there once SDL's
// video starts, a window program has no standard error worth holding back, and the icon and
// covering the display are SDL's own calls as on any other system.

#include <SDL.h>

#include <string>

#include "host/screen/sdl/sdl_desktop.h"

namespace kolra::screen {

namespace {

void dropLogLine(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

bool startVideo(std::string& failure) {
  SDL_LogSetOutputFunction(dropLogLine, nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  failure = std::string("the desktop gave no display: ") + SDL_GetError();
  return false;
}

HeldStandardError::HeldStandardError() = default;
HeldStandardError::~HeldStandardError() = default;
void HeldStandardError::release(bool) {}

// Windows takes its window's icons from the executable's own resource; SDL's is the first.
void applyWindowIcons(SDL_Window* window, const std::vector<WindowIcon>& icons) {
  setFirstWindowIcon(window, icons);
}

bool coverDisplay(SDL_Window* window, bool cover) {
  if (window == nullptr) return false;
  return SDL_SetWindowFullscreen(window, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

}  // namespace kolra::screen
