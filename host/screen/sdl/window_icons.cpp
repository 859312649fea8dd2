// The part of the window's icons that SDL does the same way on every desktop: the first icon,
// set as the window's own. What more a desktop offers is in its sdl_desktop file.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "host/screen/sdl/sdl_desktop.h"

namespace kolra::screen {

bool wholeIcon(const WindowIcon& icon) {
  return icon.width > 0 && icon.height > 0 &&
         icon.pixels.size() == static_cast<std::size_t>(icon.width) * icon.height;
}

bool setFirstWindowIcon(SDL_Window* window, const std::vector<WindowIcon>& icons) {
  if (window == nullptr || icons.empty() || !wholeIcon(icons.front())) return false;
  const WindowIcon& icon = icons.front();
  // The surface only borrows the pixels; SDL copies them into the window's property.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace kolra::screen
