#pragma once

// A window that another program created and owns, as a screensaver daemon creates one for
// kolra to draw on. SDL draws into it; this watches it over a display connection of its own,
// so that its size changes and its end reach the screen however SDL treats a window it did
// not create. Only the SDL screen uses it.

#include <string>

// Xlib's Display, by Xlib's own name, so that this header needs no Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace kolra::screen {

class ForeignWindow {
 public:
  ForeignWindow() = default;
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  // Connects to the display of DISPLAY, checks that window `id` exists there and starts
  // watching its size and its end. False, with `failure` saying why, when it cannot.
  bool watch(unsigned long id, std::string& failure);
  // Takes in what the display said about the window since the last call; never waits.
  void poll();

  unsigned long id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The window was destroyed, or a request about it failed as one on a destroyed window.
  bool gone() const;
  // Whether the window is mapped: an unmapped window shows nothing drawn into it.
  bool mapped() const { return mapped_; }
  // Parts of the window were uncovered since the last call and need drawing again.
  bool takeExposed();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long id_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool exposed_ = false;
  bool mapped_ = false;
};

}  // namespace kolra::screen
