#include "host/screen/pacing/pacer.h"

// Pacing walks one loop. A host reports what the program drew since it last yielded;
// Pacer::idle charges it (Pacer::charge: calls × perCall + pixels × perPixel, divided by the
// speed factor) to `due_`, the real time at which the emulated machine would have finished.
// It then serves the screen's hooks when they are due (input, frames, the speed keys, which
// reach faster/slower/togglePause) and, while the machine is paused or more than kWaitSlice
// ahead of real time, sleeps on the injected Clock until the hooks' next service time, or
// until `due_` where that comes more than kFrameReach before it. A close request
// (PacerHooks::interrupted) ends any wait, so that the program can take it. A machine that falls
// behind real time is let off all but kMaxBacklog, so it never races to make up for a blocked or
// slow stretch.

#include <algorithm>
#include <cmath>

namespace kolra::screen {

Pacer::Pacer(Clock& clock, Calibration calibration, SpeedSetting start)
    : clock_(clock),
      calibration_(calibration),
      unlimited_(start.unlimited),
      startFactor_(std::clamp(start.factor, kMinSpeed, kMaxSpeed)),
      factor_(startFactor_),
      due_(clock.now()) {}

SpeedSetting Pacer::speed() const {
  return {unlimited_, factor_};
}

void Pacer::setLevel(int level) {
  level_ = level;
  factor_ = std::clamp(startFactor_ * std::pow(kSpeedStep, level_), kMinSpeed, kMaxSpeed);
}

void Pacer::faster() {
  if (unlimited_ || factor_ >= kMaxSpeed) return;
  setLevel(level_ + 1);
}

void Pacer::slower() {
  if (unlimited_) {
    // Leaving "max" starts from the fastest limited speed.
    unlimited_ = false;
    startFactor_ = kMaxSpeed;
    setLevel(0);
    due_ = clock_.now();
    return;
  }
  if (factor_ <= kMinSpeed) return;
  setLevel(level_ - 1);
}

void Pacer::togglePause() {
  paused_ = !paused_;
  // The paused stretch is not owed to the machine, nor does it make up for it.
  if (!paused_) due_ = clock_.now();
}

Time emulatedCost(const Work& work, Calibration calibration, double factor) {
  double cost = (static_cast<double>(work.calls) * calibration.perCall.count() +
                 static_cast<double>(work.pixels) * calibration.perPixel.count()) /
                factor;
  // A yield never owes more than an hour, which keeps the conversion in range.
  cost = std::min(cost, 3.6e12);
  return Time{static_cast<Time::rep>(cost)};
}

void Pacer::charge(const Work& work) {
  if (unlimited_) return;
  due_ += emulatedCost(work, calibration_, factor_);
}

void Pacer::idle(const Work& work, PacerHooks& hooks) {
  Time now = clock_.now();
  due_ = std::max(due_, now - kMaxBacklog);
  charge(work);
  bool waiting = false;
  for (;;) {
    if (now >= nextService_) nextService_ = hooks.service(now);
    if (hooks.interrupted()) return;
    if (paused_) {
      clock_.sleepUntil(nextService_);
      now = clock_.now();
      continue;
    }
    if (unlimited_) return;
    Time lead = due_ - now;
    if (lead <= Time::zero() || (!waiting && lead <= kWaitSlice)) return;
    waiting = true;
    clock_.sleepUntil(nextService_ <= due_ + kFrameReach ? nextService_ : due_);
    now = clock_.now();
  }
}

}  // namespace kolra::screen
