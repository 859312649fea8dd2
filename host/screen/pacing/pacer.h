#pragma once

// The emulated machine's pace. The program has no timer and steps as fast as it is called;
// a real screen keeps it at the pace of the period machine it was written for by charging
// every drawing call to an emulated clock and, at the program's yield points, waiting until
// real time has caught up. Pure logic over an injected Clock (clock.h). The starting speed
// comes from speed_setting.h, the label a screen shows from speed_label.h, and the keys that
// change the speed are sorted out by host_key_filter.h.

#include <chrono>

#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/speed_setting.h"
#include "host/screen/screen.h"

namespace kolra::screen {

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

// What `work` costs the emulated machine at `factor` times the period machine's speed: the
// time the pacer charges for it.
Time emulatedCost(const Work& work, Calibration calibration, double factor);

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
  static constexpr Time kWaitSlice = std::chrono::milliseconds{8};
  // When real time runs ahead (the program was blocked, or this machine is slower than the
  // emulated one), at most this much is made up by running without waiting.
  static constexpr Time kMaxBacklog = std::chrono::milliseconds{20};
  // A wait that would end less than this before the screen's next service runs on to that
  // service: the machine then wakes once per frame, not two or three times, and the little it
  // falls behind meanwhile it makes up straight after the frame.
  static constexpr Time kFrameReach = std::chrono::milliseconds{10};
  static_assert(kFrameReach < kMaxBacklog, "what a wait runs on must be made up in full");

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

}  // namespace kolra::screen
