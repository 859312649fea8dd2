#pragma once

// Time as the pacer sees it: an injected clock, so that pacing runs under tests without a
// display and without real time passing.

#include <chrono>

namespace kolra::screen {

// Nanoseconds since an arbitrary, fixed start.
using Time = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Time now() = 0;
  // Returns at `until` or soon after; returns at once when `until` has passed.
  virtual void sleepUntil(Time until) = 0;
};

// Real time from the monotonic clock; sleeping gives the processor away.
class SteadyClock final : public Clock {
 public:
  Time now() override;
  void sleepUntil(Time until) override;
};

}  // namespace kolra::screen
