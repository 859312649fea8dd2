#include "host/screen/capture/screenshot.h"

// What a screenshot refuses, who hears of a failure and the picture the writer is handed, on
// every system; where a screenshot goes and how it is put there are the system's own
// (screenshot.cpp, screenshot_windows.cpp).

#include <algorithm>
#include <utility>

namespace kolra::screen {

Screenshots::Screenshots(PictureWriter writer, Complaint complain, os::UserPlaces places)
    : writer_(std::move(writer)), complain_(std::move(complain)), places_(std::move(places)) {}

ScreenshotResult Screenshots::save(const Frame& frame, std::time_t when) const {
  ScreenshotResult result;
  if (frame.empty() || frame.height <= std::max(frame.barRows, 0))
    result.error = "cannot save the picture: nothing is shown";
  else
    result = attempt(frame, when);
  if (!result.saved && complain_) complain_(result.error);
  return result;
}

PictureRows Screenshots::pictureOf(const Frame& frame, std::vector<std::uint32_t>& colours) {
  const int top = std::max(frame.barRows, 0);
  colours.assign(static_cast<std::size_t>(frame.width), 0);
  return PictureRows{frame.width, frame.height - top,
                     [&frame, &colours, top](int y, std::span<std::uint8_t> rgb) {
                       frame.copyRow(0, top + y, frame.width, colours.data());
                       for (int x = 0; x < frame.width; ++x) {
                         rgb[3 * x] = static_cast<std::uint8_t>(colours[x] >> 16);
                         rgb[3 * x + 1] = static_cast<std::uint8_t>(colours[x] >> 8);
                         rgb[3 * x + 2] = static_cast<std::uint8_t>(colours[x]);
                       }
                     }};
}

}  // namespace kolra::screen
