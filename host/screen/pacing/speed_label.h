#pragma once

// The short label a screen shows after a speed key.

#include <string>

#include "host/screen/pacing/speed_setting.h"

namespace kolra::screen {

// "x1.5", "x0.44", "x12", "MAX", "PAUSE". Uses only the characters 0-9 . x A E M P S U X,
// which the overlay font draws.
std::string speedLabel(const SpeedSetting& speed, bool paused);

}  // namespace kolra::screen
