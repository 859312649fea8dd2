#pragma once

// Windows' own words for one of its error codes (GetLastError), on one line, for the messages
// of the Windows build.

#include <string>

namespace kolra::os {

std::string systemReason(unsigned long code);

}  // namespace kolra::os
