#include "host/screen/pacing/speed_setting.h"

#include "host/os/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kolra::screen {

namespace {

// The whole text as a plain decimal number. strtod alone would also take leading blanks, a
// plus sign and hexadecimal; the floating-point from_chars is not in every C++ library this
// builds with (emscripten's has none).
bool readDecimal(const char* text, double& value) {
  const char* digits = text[0] == '-' ? text + 1 : text;
  if (!std::isdigit(static_cast<unsigned char>(digits[0])) && digits[0] != '.') return false;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  char* stop = nullptr;
  errno = 0;
  value = std::strtod(text, &stop);
  return stop != text && *stop == '\0' && errno != ERANGE;
}

}  // namespace

SpeedParseResult parseSpeedSetting(const char* text) {
  if (text == nullptr) return {SpeedSetting{}, {}};
  auto refuse = [text] {
    // The value is echoed cut short, so that the message stays one line whatever the setting
    // holds.
    char range[80];
    std::snprintf(range, sizeof range, "\": expected a speed factor from %g to %g, or \"max\"",
                  kMinSpeed, kMaxSpeed);
    return SpeedParseResult{std::nullopt, "KOLRA_SPEED=\"" + os::shownText(text, 40) + range};
  };
  const char* end = text + std::strlen(text);
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  if (end - text == 3 && lower(text[0]) == 'm' && lower(text[1]) == 'a' && lower(text[2]) == 'x') {
    return {SpeedSetting{true, 1.0}, {}};
  }
  double factor = 0;
  if (!readDecimal(text, factor) || !std::isfinite(factor) || factor < kMinSpeed ||
      factor > kMaxSpeed) {
    return refuse();
  }
  return {SpeedSetting{false, factor}, {}};
}

}  // namespace kolra::screen
