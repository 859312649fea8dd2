#pragma once

// What the Windows programs need of the real system beside the screen, apart from the
// windowing stand-in, whose names are the system's own.

#include <string>

namespace kolra::app {

// The program's own file name, lower case: "kolra.exe", "kolra.scr".
std::string programFileName();

// One line on standard error and in a message box, for a window program has no console.
void showError(const std::string& title, const std::string& line);

}  // namespace kolra::app
