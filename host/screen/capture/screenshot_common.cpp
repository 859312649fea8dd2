#include "host/screen/capture/screenshot.h"

// Who hears of a failure, on every system; where a screenshot goes and how it is put there
// are the system's own (screenshot.cpp, screenshot_windows.cpp).

#include <utility>

namespace kolra::screen {

Screenshots::Screenshots(PictureWriter writer, Complaint complain, UserPlaces places)
    : writer_(std::move(writer)), complain_(std::move(complain)), places_(std::move(places)) {}

ScreenshotResult Screenshots::save(const Frame& frame, std::time_t when) const {
  ScreenshotResult result = attempt(frame, when);
  if (!result.saved && complain_) complain_(result.error);
  return result;
}

}  // namespace kolra::screen
