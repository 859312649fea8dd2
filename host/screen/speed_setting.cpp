/*
 * Turns a setting's text into a SpeedSetting or a one-line refusal: null gives the default, then
 * "max" is tried in any letter case, then a number that must fill the whole text and lie in range.
 */
#include "host/screen/speed_setting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kolra::screen {

SpeedParseResult parseSpeedSetting(const char* text) {
  if (text == nullptr) return {SpeedSetting{}, {}};
  auto refuse = [text] {
    // The value is echoed, cut short and with control characters blanked, so that the
    // message stays one line whatever the setting holds.
    std::string shown(text, std::min<std::size_t>(std::strlen(text), 40));
    for (char& c : shown) {
      if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "KOLRA_SPEED=\"%s\": expected a speed factor from %g to %g, or \"max\"",
                  shown.c_str(), kMinSpeed, kMaxSpeed);
    return SpeedParseResult{std::nullopt, line};
  };
  const char* end = text + std::strlen(text);
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  if (end - text == 3 && lower(text[0]) == 'm' && lower(text[1]) == 'a' && lower(text[2]) == 'x') {
    return {SpeedSetting{true, 1.0}, {}};
  }
  double factor = 0;
  auto [stop, error] = std::from_chars(text, end, factor);
  // from_chars stops at the first byte it cannot use, so "2x" leaves stop short of end and is
  // refused. It does accept "nan", which would slip past both range comparisons, hence isfinite.
  if (text == end || error != std::errc{} || stop != end || !std::isfinite(factor) ||
      factor < kMinSpeed || factor > kMaxSpeed) {
    return refuse();
  }
  return {SpeedSetting{false, factor}, {}};
}

}  // namespace kolra::screen
