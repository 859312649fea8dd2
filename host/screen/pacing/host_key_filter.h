#pragma once

// The keys that belong to the screen rather than to the program: Ctrl+F11 slower, Ctrl+F12
// faster, Alt+Pause pauses and resumes, Ctrl+F5 saves the picture shown, Ctrl+Shift+F5 starts
// and stops recording it (Ctrl+Alt with a function key switches consoles), and in a window
// Alt+Enter switches between the framed window and one covering the display.

#include "host/screen/screen.h"

namespace kolra::screen {

enum class HostKeyAction {
  none,
  slower,
  faster,
  togglePause,
  screenshot,
  record,
  coverDisplay,
  swallow
};

// Sorts input into the screen's own keys and the program's. A key's repeats and release go
// where its press went, whatever the modifiers are by then, so the program never sees half a
// key. `repeat` marks an auto-repeated press: speed keys repeat, pausing does not.
class HostKeyFilter {
 public:
  // `none` means the event goes to the program; anything else means the screen keeps it.
  HostKeyAction classify(const InputEvent& event, bool repeat = false);
  // Whether the keys that only a window has (Alt+Enter) are the screen's; a full-screen
  // surface leaves them to the program.
  void setWindowed(bool windowed) { windowed_ = windowed; }

 private:
  bool held_[6] = {};  // each host key pressed as a screen key
  bool windowed_ = true;
};

}  // namespace kolra::screen
