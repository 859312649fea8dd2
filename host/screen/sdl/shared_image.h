#pragma once

// Frames for an X11 window through an image in shared memory that the screen copies the
// changed areas into and the X server shows from. One request a frame, whatever the number
// of areas: they go to the server as the clip of a single put of the box around them, so the
// server copies exactly the changed pixels, and the screen does not wait for the server to
// finish (the server has long done so by the next frame; pixels written meanwhile belong to
// areas the next frame shows again). Where the display, the window's visual or shared memory
// do not allow it, open() gives nothing and frames go through SDL's own window surface.

#include <memory>
#include <span>

#include "host/screen/screen.h"

struct SDL_Window;
struct SDL_Surface;

namespace kolra::screen {

class SharedImage {
 public:
  // For `window`, at its size in pixels; nullptr where it cannot be made.
  static std::unique_ptr<SharedImage> open(SDL_Window* window, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  // The image as a surface in SDL_PIXELFORMAT_RGB888 to copy frames into; it keeps what was
  // copied until the image is made anew.
  SDL_Surface* surface() const { return surface_; }
  // The image anew at another size, holding nothing yet; false when that failed.
  bool resize(int width, int height);
  // Asks the server to show `areas` of the image (clipped to it), in one request, without
  // waiting for it. False when the connection has failed.
  bool show(std::span<const Area> areas);

 private:
  struct X;
  explicit SharedImage(std::unique_ptr<X> x);
  bool make(int width, int height);
  void release();

  std::unique_ptr<X> x_;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace kolra::screen
