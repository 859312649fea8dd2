#pragma once

// Input that a real screen has taken from its display and the program has not yet: the
// screen's own keys (host_key_filter.h) act on the pacer at once, the rest wait in order. A
// paused machine takes no input but what ends the program, which also ends the pacer's waits:
// a close request, and in the full-screen build Esc, the program's only way out.

#include <deque>

#include "host/screen/pacing/host_key_filter.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/screen.h"

namespace kolra::screen {

class PendingInput {
 public:
  explicit PendingInput(Pacer& pacer) : pacer_(pacer) {}

  // Keeps the event for the program (none), applies the speed and pause keys to the pacer,
  // and says which of the screen's own keys it was, for the screen to show or carry out.
  HostKeyAction add(const InputEvent& event, bool repeat);
  // An event the program did not cause, such as the surface's size on opening.
  void push(const InputEvent& event) { events_.push_back(event); }
  // The oldest event the program may take now.
  bool take(InputEvent& event);
  // Whether something that ends the program waits (a close request, or Esc full-screen).
  bool closeWaiting() const;
  // Whether a new size waits for the program.
  bool resizeWaiting() const;
  bool empty() const { return events_.empty(); }
  // Whether the keys only a window has (Alt+Enter) are the screen's.
  void setWindowed(bool windowed) { hostKeys_.setWindowed(windowed); }
  // Whether the program is the full-screen build, which Esc ends even while paused.
  void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

 private:
  Pacer& pacer_;
  HostKeyFilter hostKeys_;
  std::deque<InputEvent> events_;
  bool fullScreen_ = false;
  bool endsTheProgram(const InputEvent& event) const;
};

}  // namespace kolra::screen
