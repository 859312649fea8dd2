#pragma once

// The PNG encoding itself, apart from how a file is made and put in place (png_file.cpp on
// POSIX systems, png_file_windows.cpp on Windows), so that both systems write the same bytes.

#include <string>

#include "app/png_file.h"

namespace kolra::app {

// Writes the whole PNG of a width × height picture to `descriptor`; on failure `why` says what
// went wrong (the system's reason for a failed write, libpng's for anything else).
bool writePng(int descriptor, int width, int height, const RowFiller& rows, std::string& why);

}  // namespace kolra::app
