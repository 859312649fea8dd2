#pragma once

// What the Windows programs need of the real system beside the screen, apart from the
// windowing stand-in, whose names are the system's own.

#include <string>
#include <vector>

namespace kolra::app {

// The program's own file name, lower case: "kolra.exe", "kolra.scr".
std::string programFileName();

// One line on standard error and in a message box, for a window program has no console.
void showError(const std::string& title, const std::string& line);

// While it lives, every monitor but the primary one, which the full-screen build covers, is
// covered by a black window of its own with the pointer hidden: a screensaver's figures on
// one monitor, the others dark. A key, a click or the pointer moving more than `movement`
// pixels on those windows ends the screensaver as on the main one.
class OtherMonitorsBlanked {
 public:
  explicit OtherMonitorsBlanked(int movement);
  ~OtherMonitorsBlanked();
  OtherMonitorsBlanked(const OtherMonitorsBlanked&) = delete;
  OtherMonitorsBlanked& operator=(const OtherMonitorsBlanked&) = delete;
  int count() const { return static_cast<int>(windows_.size()); }

 private:
  std::vector<void*> windows_;
};

}  // namespace kolra::app
