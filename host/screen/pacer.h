#pragma once

// The emulated machine's clock. The program has no timer and steps as fast as it is called;
// a real screen keeps it at the pace of the period machine it was written for by charging
// every drawing call to an emulated clock and, at the program's yield points, waiting until
// real time has caught up. Pure logic over an injected clock, so it runs under tests without
// a display and without real time passing.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/screen/screen.h"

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

// What one drawing call and one pixel it touches cost the emulated machine. The default is
// a 386-class PC at about 25 MHz with a 16-colour VGA: entering the windowing platform or the
// graphics library and clipping costs some 8 µs a call, which dominates a one-pixel call; each
// pixel of an outline is a read-modify-write through the adapter's planes, about 1 µs, which
// dominates a large rectangle or ellipse. With it, each family changes colour a few times a
// second on a 640 × 480 surface (figures in bench/PACE.md).
struct Calibration {
  std::chrono::nanoseconds perCall{0};
  std::chrono::nanoseconds perPixel{0};
};
inline constexpr Calibration kPeriodMachine{std::chrono::nanoseconds{8000},
                                            std::chrono::nanoseconds{1000}};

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

// The short label the screen shows after a speed key: "x1.5", "x0.44", "x12", "MAX",
// "PAUSE". Uses only the characters 0-9 . x A E M P S U X.
std::string speedLabel(const SpeedSetting& speed, bool paused);

// What the screen does while the emulated machine waits.
class PacerHooks {
 public:
  virtual ~PacerHooks() = default;
  // Takes pending input and presents a frame when one is due; may change the pacer's speed
  // or pause it. Returns when it next wants to be called.
  virtual Time service(Time now) = 0;
  // True while a close request waits to be delivered: a paused or waiting machine lets the
  // program run on so that it can take it.
  virtual bool interrupted() = 0;
};

class Pacer {
 public:
  // The machine waits only once it is this far ahead of real time, and then until real time
  // catches up, so it sleeps in slices of this length instead of once per step.
  static constexpr Time kWaitSlice = std::chrono::milliseconds{4};
  // When real time runs ahead (the program was blocked, or this machine is slower than the
  // emulated one), at most this much is made up by running without waiting.
  static constexpr Time kMaxBacklog = std::chrono::milliseconds{20};

  explicit Pacer(Clock& clock, Calibration calibration = kPeriodMachine,
                 SpeedSetting start = SpeedSetting{});

  // A yield point of the program after `work`: charges it to the emulated clock, calls the
  // hooks when they are due and waits while the machine is ahead of real time or paused.
  void idle(const Work& work, PacerHooks& hooks);

  // The real time at which the work charged so far is done.
  Time due() const { return due_; }

  // Speed keys. Each step multiplies or divides the factor by kSpeedStep within the limits;
  // slower from "max" gives kMaxSpeed.
  void faster();
  void slower();
  void togglePause();
  bool paused() const { return paused_; }
  SpeedSetting speed() const;

 private:
  void charge(const Work& work);
  void setLevel(int level);

  Clock& clock_;
  Calibration calibration_;
  bool unlimited_;
  double startFactor_;
  int level_ = 0;  // factor = startFactor_ * kSpeedStep^level_, within the limits
  double factor_;  // that factor, worked out once per speed key
  bool paused_ = false;
  Time due_;
  Time nextService_{Time::min()};
};

// The keys that belong to the screen rather than to the program: Ctrl+F11 slower, Ctrl+F12
// faster, Alt+Pause pauses and resumes.
enum class HostKeyAction { none, slower, faster, togglePause, swallow };

// Sorts input into the screen's own keys and the program's. A key's repeats and release go
// where its press went, whatever the modifiers are by then, so the program never sees half a
// key. `repeat` marks an auto-repeated press: speed keys repeat, pausing does not.
class HostKeyFilter {
 public:
  // `none` means the event goes to the program; anything else means the screen keeps it.
  HostKeyAction classify(const InputEvent& event, bool repeat = false);

 private:
  bool held_[3] = {false, false, false};  // F11, F12, Pause pressed as a screen key
};

}  // namespace kolra::screen
