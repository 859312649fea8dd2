#pragma once

// What a terminal sends for a key press, as the terminal screen's key events.

#include <string>
#include <string_view>

#include "host/screen/screen.h"

namespace kolra::screen {

// Turns the bytes a terminal sends for key presses into key events. Escape sequences of the
// common terminals are understood (F1 … F12, the arrows, with the xterm modifier parameter),
// as are ESC followed by a key (Alt), control characters (Ctrl+letter), Space, Tab, Enter,
// letters (upper case as Shift) and digits. Bytes it cannot place are skipped.
class TerminalKeyDecoder {
 public:
  void feed(std::string_view bytes) { pending_.append(bytes); }
  // The next complete key, if the bytes so far hold one. With `final` set no more bytes are
  // coming: a lone ESC at the end is the Esc key, ESC [ and ESC O are Alt with that key, and a
  // longer unfinished sequence is dropped.
  bool next(InputEvent& event, bool final);
  bool empty() const { return pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace kolra::screen
