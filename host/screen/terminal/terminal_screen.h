#pragma once

// A screen for the full-screen build on a terminal with no display at all: there is never a
// graphics mode to open, and the keys come from standard input, which is switched to raw mode
// while the screen reads it and restored when it is closed or destroyed.

#include <termios.h>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/screen.h"
#include "host/screen/terminal/terminal_keys.h"

namespace kolra::screen {

// Without a graphics mode nothing is drawn, but the program's drawing calls still cost the
// emulated machine their time, so the terminal keeps the same pace as a real screen and the
// process sleeps instead of spinning.
class TerminalScreen : public Screen, private PacerHooks {
 public:
  explicit TerminalScreen(SpeedSetting speed = SpeedSetting{});
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Whether standard input is a terminal this screen can read keys from.
  static bool available();

  bool connect() override { return true; }
  std::string_view failureReason() const override { return failure_; }
  bool openWindow(int width, int height, std::string_view title) override;
  bool openFullScreen(int& width, int& height) override;
  // Restores the terminal's own mode.
  void close() override;
  void setTitle(std::string_view) override {}
  void setFrameSource(FrameSource*) override {}
  bool pollEvent(InputEvent& event) override;
  InputEvent waitEvent() override;
  void idle(const Work& work) override { pacer_.idle(work, *this); }

 private:
  // While the machine waits, a key that arrives lets the program run on to take it.
  Time service(Time now) override { return now + std::chrono::milliseconds{20}; }
  bool interrupted() override;

  void enterRawMode();
  void restoreMode();
  // Reads what standard input holds, waiting at most timeoutMs (-1: until something comes).
  // False at end of input or on an error.
  bool readInput(int timeoutMs);

  SteadyClock clock_;
  Pacer pacer_;
  TerminalKeyDecoder decoder_;
  std::string failure_;
  termios saved_{};
  bool raw_ = false;
  bool endOfInput_ = false;
  bool closeReported_ = false;  // pollEvent has told of the end of input
};

}  // namespace kolra::screen
