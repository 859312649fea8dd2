#pragma once

// The keys that belong to the screen rather than to the program: Ctrl+F11 slower, Ctrl+F12
// faster, Alt+Pause pauses and resumes.

#include "host/screen/screen.h"

namespace kolra::screen {

enum class HostKeyAction { none, slower, faster, togglePause, swallow };

// Sorts input into the screen's own keys and the program's. A key's repeats and release go
// where its press went, whatever the modifiers are by then, so the program never sees half a
// key. `repeat` marks an auto-repeated press: speed keys repeat, pausing does not.
class HostKeyFilter {
 public:
  // `none` means the event goes to the program; anything else means the screen keeps it.
  HostKeyAction classify(const InputEvent& event, bool repeat = false);

 private:
  bool held_[3] = {false, false, false};  // each host key pressed as a screen key
};

}  // namespace kolra::screen
