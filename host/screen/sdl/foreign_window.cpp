// A window of another program's, as a screensaver daemon hands one over.
//
// SdlScreen::adoptWindow reaches the X display through SDL and has a ForeignWindow watch the window
// over a connection of its own: watch() selects the window's structure and exposure events there,
// which fails for an id that names no window, and reads its size. From then on SDL draws into the
// window (openSurface adopts it with SDL_CreateWindowFrom) and SdlScreen::pollForeign, called
// whenever the screen pumps its input, turns what the watch saw into the screen's terms: an
// unmapped window is shown nothing, as a minimised one; a new size becomes a resize, which ends the
// program's mode so that it starts again at that size; a destroyed window becomes a close request,
// which ends the program (an ending signal does so for every SDL screen, in pump()). Requests that
// fail because the window is gone, SDL's own included, come to onXError instead of ending the
// process, and nothing is drawn to the window after that.

#include "host/screen/sdl/foreign_window.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

#include "host/os/ending_signals.h"
#include "host/os/shown_text.h"
#include "host/screen/sdl/sdl_screen.h"

namespace kolra::screen {

namespace {

// Xlib reports failed requests through one handler for the whole process, whichever
// connection made them, so what it has learnt about the watched window is kept here.
unsigned long watchedWindow = 0;
bool watchedWindowGone = false;
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  if (watchedWindow != 0 && error->resourceid == watchedWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    watchedWindowGone = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

std::string windowName(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

ForeignWindow::~ForeignWindow() {
  if (display_ == nullptr) return;
  // Another handler put in place after ours (SDL restores its own when it ends) stays.
  XErrorHandler current = XSetErrorHandler(previousHandler);
  if (current != onXError) XSetErrorHandler(current);
  watchedWindow = 0;
  XCloseDisplay(display_);
}

bool ForeignWindow::watch(unsigned long id, std::string& failure) {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    failure = "cannot reach the display of window " + windowName(id) + " (is DISPLAY set?)";
    return false;
  }
  id_ = id;
  watchedWindow = id;
  watchedWindowGone = false;
  previousHandler = XSetErrorHandler(onXError);
  // Selected before the size is read, so that no change can fall between the two.
  XSelectInput(display_, id, StructureNotifyMask | ExposureMask);
  XWindowAttributes attributes{};
  Status found = XGetWindowAttributes(display_, id, &attributes);
  if (found == 0 || watchedWindowGone) {
    failure =
        "no window " + windowName(id) + " on display " + os::shownText(DisplayString(display_));
    return false;
  }
  // A window that only takes input has no pixels; drawing to it would fail as a request.
  if (attributes.c_class == InputOnly) {
    failure = "window " + windowName(id) + " takes input only and cannot be drawn on";
    return false;
  }
  width_ = attributes.width;
  height_ = attributes.height;
  mapped_ = attributes.map_state != IsUnmapped;
  return true;
}

void ForeignWindow::poll() {
  if (display_ == nullptr) return;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == id_) {
      width_ = event.xconfigure.width;
      height_ = event.xconfigure.height;
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == id_) {
      watchedWindowGone = true;
    } else if (event.type == MapNotify && event.xmap.window == id_) {
      mapped_ = true;
      exposed_ = true;
    } else if (event.type == UnmapNotify && event.xunmap.window == id_) {
      mapped_ = false;
    } else if (event.type == Expose) {
      exposed_ = true;
    }
  }
}

bool ForeignWindow::gone() const {
  return display_ != nullptr && watchedWindow == id_ && watchedWindowGone;
}

bool ForeignWindow::takeExposed() {
  bool exposed = exposed_;
  exposed_ = false;
  return exposed;
}

bool SdlScreen::adoptWindow(unsigned long id) {
  // A window id is an X display's.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Frames go to the window through X's own image requests, whatever the user's own setting:
  // an OpenGL context on another program's window is drawn to by the driver's own threads,
  // which crash the process when the window is destroyed under them.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  const char* display = SDL_getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    failure_ = "DISPLAY is not set: no X display to find window " + windowName(id) + " on";
    return false;
  }
  return connect() && watchForeignWindow(id);
}

bool SdlScreen::windowGone() const {
  // A daemon ending its screensaver may destroy the window right after the signal; that end
  // was asked for.
  return foreign_ != nullptr && foreign_->gone() && os::pendingEndingSignal() == 0;
}

}  // namespace kolra::screen
