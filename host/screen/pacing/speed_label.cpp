/*
 * Turns a speed into label text: pause outranks max, which outranks the factor.
 */
#include "host/screen/pacing/speed_label.h"

#include <cstdio>

namespace kolra::screen {

std::string speedLabel(const SpeedSetting& speed, bool paused) {
  if (paused) return "PAUSE";
  if (speed.unlimited) return "MAX";
  char text[32];
  if (speed.factor >= 10) {
    std::snprintf(text, sizeof text, "x%.0f", speed.factor);
    return text;
  }
  std::snprintf(text, sizeof text, "x%.2f", speed.factor);
  std::string label = text;
  // The point stops the loop before whole-number zeros: 9.999 prints as x10.00 and ends as x10.
  while (label.back() == '0')
    label.pop_back();
  if (label.back() == '.') label.pop_back();
  return label;
}

}  // namespace kolra::screen
