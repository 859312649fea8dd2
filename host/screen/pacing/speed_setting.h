#pragma once

// The emulated machine's speed relative to the period machine, and the KOLRA_SPEED setting
// that chooses it at start.

#include <optional>
#include <string>

namespace kolra::screen {

// Speed factors relative to the period machine: 2 runs it twice as fast.
inline constexpr double kMinSpeed = 0.01;
inline constexpr double kMaxSpeed = 1000.0;
inline constexpr double kSpeedStep = 1.5;

struct SpeedSetting {
  bool unlimited = false;  // "max": never wait
  double factor = 1.0;     // when limited: kMinSpeed ... kMaxSpeed
  friend bool operator==(const SpeedSetting&, const SpeedSetting&) = default;
};

struct SpeedParseResult {
  std::optional<SpeedSetting> setting;
  std::string error;  // one line for standard error when `setting` is empty
};

// The starting speed from the text of the KOLRA_SPEED environment setting: a decimal factor
// from kMinSpeed to kMaxSpeed, or "max". Unset (nullptr) gives the period machine's own
// speed; anything else, the empty text included, is refused with a one-line reason.
SpeedParseResult parseSpeedSetting(const char* text);

}  // namespace kolra::screen
