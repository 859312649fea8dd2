#pragma once

// What the front-end targets share: a headless screen that runs a check after every step, and
// the input turned into a schedule of events between steps.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "host/screen/headless/headless_screen.h"

namespace kolra::fuzz {

// The most steps one input may ask for, so that every input runs in a few milliseconds.
inline constexpr std::int64_t kMaxSteps = 4000;

class CheckedScreen : public screen::HeadlessScreen {
 public:
  CheckedScreen(screen::HeadlessOptions options, std::function<void()> check)
      : HeadlessScreen(options), check_(std::move(check)) {}

  void idle(const screen::Work& work) override {
    HeadlessScreen::idle(work);
    check_();
  }

 private:
  std::function<void()> check_;
};

// Reads "advance" and event operations from the input: each event is scheduled after the
// steps advanced so far. Returns the number of steps the run lasts.
template <typename ScheduleOne>
std::int64_t scheduleFromInput(FuzzedDataProvider& input, ScheduleOne scheduleOne) {
  std::int64_t step = 0;
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      step += input.ConsumeIntegralInRange<int>(0, 300);
      if (step > kMaxSteps) step = kMaxSteps;
    } else {
      scheduleOne(step);
    }
  }
  return step + input.ConsumeIntegralInRange<int>(0, 50);
}

inline screen::Key keyFromInput(FuzzedDataProvider& input) {
  // The keys the hosts deliver: named keys, letters and digits, and the rest.
  static constexpr screen::Key kNamed[] = {
      screen::Key::tab,   screen::Key::enter, screen::Key::escape, screen::Key::space,
      screen::Key::left,  screen::Key::right, screen::Key::up,     screen::Key::down,
      screen::Key::f1,    screen::Key::f2,    screen::Key::f3,     screen::Key::f4,
      screen::Key::f5,    screen::Key::f6,    screen::Key::f7,     screen::Key::f8,
      screen::Key::f9,    screen::Key::f10,   screen::Key::f11,    screen::Key::f12,
      screen::Key::pause, screen::Key::other, screen::Key::none};
  if (input.ConsumeBool()) return input.PickValueInArray(kNamed);
  const char c = input.ConsumeBool() ? static_cast<char>(input.ConsumeIntegralInRange('a', 'z'))
                                     : static_cast<char>(input.ConsumeIntegralInRange('0', '9'));
  return static_cast<screen::Key>(c);
}

inline screen::Modifiers modifiersFromInput(FuzzedDataProvider& input) {
  const auto bits = input.ConsumeIntegral<std::uint8_t>();
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

}  // namespace kolra::fuzz
