#pragma once

// The clip writer the screen's recording key records with.

#include "host/screen/capture/recorder.h"

namespace kolra::app {

// H.264 in MP4 (VideoFile), which browsers and phones play, encoded in the caller's thread as
// the frames come; the reason of a failure comes without the path, which the recorder's own
// message names.
screen::ClipStarter mp4ClipStarter();

}  // namespace kolra::app
