#include "host/screen/screenshot.h"

// What a screenshot is called and who hears of a failure, on every system; where it goes and
// how it is put there are the system's own (screenshot.cpp, screenshot_windows.cpp).

#include <cstdio>
#include <utility>

namespace kolra::screen {

std::string screenshotName(const std::tm& local, int attempt, std::string_view extension) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = std::string("kolra-") + stamp;
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name.append(extension);
}

Screenshots::Screenshots(PictureWriter writer, Complaint complain, UserPlaces places)
    : writer_(std::move(writer)), complain_(std::move(complain)), places_(std::move(places)) {}

ScreenshotResult Screenshots::save(const Frame& frame, std::time_t when) const {
  ScreenshotResult result = attempt(frame, when);
  if (!result.saved && complain_) complain_(result.error);
  return result;
}

}  // namespace kolra::screen
