#include "host/screen/sdl/shared_image.h"

// Where there is no X server (Windows), no image of the screen's own is made: frames go
// through SDL's own window surface.

namespace kolra::screen {

struct SharedImage::X {};

std::unique_ptr<SharedImage> SharedImage::open(SDL_Window*, int, int) {
  return nullptr;
}

SharedImage::SharedImage(std::unique_ptr<X> x) : x_(std::move(x)) {}

SharedImage::~SharedImage() = default;

bool SharedImage::resize(int, int) {
  return false;
}

bool SharedImage::show(std::span<const Area>) {
  return false;
}

}  // namespace kolra::screen
