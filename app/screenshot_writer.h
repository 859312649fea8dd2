#pragma once

// The PNG writer the screen's screenshot key saves pictures with.

#include "host/screen/capture/screenshot.h"

namespace kolra::app {

// Writes a PNG completely or not at all (PngFile); the reason of a failure comes without the
// path, which the screenshot's own message names.
screen::PictureWriter pngPictureWriter();

}  // namespace kolra::app
