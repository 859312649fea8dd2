#include "host/os/screenshot_name.h"

// What a picture is called, on every system; how it takes the name is the system's own
// (screenshot_name.cpp, and the screenshot key's own code on Windows).

#include <cstdio>

namespace kolra::os {

std::string screenshotName(const std::tm& local, int attempt, std::string_view extension) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = std::string("kolra-") + stamp;
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name.append(extension);
}

}  // namespace kolra::os
