#include "host/screen/pacer.h"

// Pacing walks one loop. A host reports what the program drew since it last yielded;
// Pacer::idle charges it (Pacer::charge: calls × perCall + pixels × perPixel, divided by the
// speed factor) to `due_`, the real time at which the emulated machine would have finished.
// It then serves the screen's hooks when they are due (input, frames, the speed keys, which
// reach faster/slower/togglePause) and, while the machine is paused or more than kWaitSlice
// ahead of real time, sleeps on the injected Clock until the next of `due_` and the hooks'
// next service time. A close request (PacerHooks::interrupted) ends any wait, so that the
// program can take it. A machine that falls behind real time is let off all but kMaxBacklog,
// so it never races to make up for a blocked or slow stretch.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace kolra::screen {

Time SteadyClock::now() {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleepUntil(Time until) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point{
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(until)});
}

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
  if (text == end || error != std::errc{} || stop != end || !std::isfinite(factor) ||
      factor < kMinSpeed || factor > kMaxSpeed) {
    return refuse();
  }
  return {SpeedSetting{false, factor}, {}};
}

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
  while (label.back() == '0')
    label.pop_back();
  if (label.back() == '.') label.pop_back();
  return label;
}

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

void Pacer::charge(const Work& work) {
  if (unlimited_) return;
  double cost = (static_cast<double>(work.calls) * calibration_.perCall.count() +
                 static_cast<double>(work.pixels) * calibration_.perPixel.count()) /
                factor_;
  // A yield never owes more than an hour, which keeps the conversion in range.
  cost = std::min(cost, 3.6e12);
  due_ += Time{static_cast<Time::rep>(cost)};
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
    clock_.sleepUntil(std::min(due_, nextService_));
    now = clock_.now();
  }
}

HostKeyAction HostKeyFilter::classify(const InputEvent& event, bool repeat) {
  int slot = event.key == Key::f11     ? 0
             : event.key == Key::f12   ? 1
             : event.key == Key::pause ? 2
                                       : -1;
  if (slot < 0) return HostKeyAction::none;
  if (event.type == InputEvent::Type::keyUp) {
    if (!held_[slot]) return HostKeyAction::none;
    held_[slot] = false;
    return HostKeyAction::swallow;
  }
  if (event.type != InputEvent::Type::keyDown) return HostKeyAction::none;
  const Modifiers& m = event.modifiers;
  bool screenKey = slot < 2 ? m.ctrl && !m.alt : m.alt;
  HostKeyAction action = slot == 0   ? HostKeyAction::slower
                         : slot == 1 ? HostKeyAction::faster
                                     : HostKeyAction::togglePause;
  if (repeat) {
    // A repeat stays with whoever took the press, whatever the modifiers are by now: holding
    // F11 and then pressing Ctrl does not turn the program's key into the screen's. Speed
    // keys repeat, pausing does not.
    if (!held_[slot]) return HostKeyAction::none;
    return slot < 2 && screenKey ? action : HostKeyAction::swallow;
  }
  // A fresh press belongs to whoever its modifiers say, even if an earlier release was lost.
  held_[slot] = screenKey;
  return screenKey ? action : HostKeyAction::none;
}

}  // namespace kolra::screen
