// The terminal screen.
//
// The full-screen program asks for a graphics mode (openFullScreen), which a terminal never
// has, and then polls and waits for keys. pollEvent switches standard input to raw mode on
// first use (enterRawMode), drains whatever bytes are waiting (readInput) into the
// TerminalKeyDecoder and hands out the next complete key; when an ESC or an unfinished
// sequence is left over it waits a few milliseconds for the rest, which a terminal sends in
// the same write, and then takes a lone ESC as the Esc key and an unfinished sequence as no
// key. Once the input has ended, pollEvent reports one close, and waitEvent, which blocks on
// standard input until a key comes, reports a close on every call, so the program can still
// finish wherever it is waiting. close and the destructor put the terminal's own mode back
// (restoreMode).

#include "host/screen/terminal/terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <array>

#include "host/os/ending_signals.h"

namespace kolra::screen {
namespace {

// How long the rest of an escape sequence may take to arrive after its ESC: a terminal sends
// a sequence in one write, so anything later is a separate press of Esc.
constexpr int kSequenceWaitMs = 30;

// The mode to put back when a signal ends the process while the terminal is raw. A process
// has one standard input, so one saved mode serves every screen.
termios modeToRestore;

void restoreTerminal() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &modeToRestore);
}

void restoreOnEndingSignals(const termios& mode) {
  {
    os::EndingSignalsHeld held;
    modeToRestore = mode;
  }
  os::addSignalCleanup(restoreTerminal);
  os::endCleanlyOnSignals();
}

void forgetEndingSignals() {
  os::removeSignalCleanup(restoreTerminal);
}

}  // namespace

TerminalScreen::TerminalScreen(SpeedSetting speed) : pacer_(clock_, kPeriodMachine, speed) {}

TerminalScreen::~TerminalScreen() {
  restoreMode();
}

bool TerminalScreen::interrupted() {
  if (!decoder_.empty() || endOfInput_) return true;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0;
}

bool TerminalScreen::available() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool TerminalScreen::openWindow(int, int, std::string_view) {
  failure_ = "a terminal has no windows";
  return false;
}

bool TerminalScreen::openFullScreen(int& width, int& height) {
  width = 0;
  height = 0;
  failure_ = "a terminal has no graphics mode";
  return false;
}

void TerminalScreen::close() {
  restoreMode();
}

void TerminalScreen::enterRawMode() {
  if (raw_ || !available()) return;
  if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  // Bytes as they are typed, no echo, no signals from Ctrl+C (it is a key like any other);
  // output processing stays, so messages still print line by line.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ended by a signal, the process puts the terminal back first: a shell left without echo
  // and line editing is unusable.
  restoreOnEndingSignals(saved_);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
    raw_ = true;
  else
    forgetEndingSignals();
}

void TerminalScreen::restoreMode() {
  if (!raw_) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  forgetEndingSignals();
  raw_ = false;
}

bool TerminalScreen::readInput(int timeoutMs) {
  if (endOfInput_) return false;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  std::array<char, 64> buffer;
  const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
  if (n <= 0) {
    endOfInput_ = true;
    return false;
  }
  decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  return true;
}

bool TerminalScreen::pollEvent(InputEvent& event) {
  enterRawMode();
  while (readInput(0)) {
  }
  if (decoder_.next(event, false)) return true;
  if (!decoder_.empty()) {
    // An ESC or a sequence begun: the rest is already on its way.
    while (readInput(kSequenceWaitMs)) {
      if (decoder_.next(event, false)) return true;
    }
    if (decoder_.next(event, true)) return true;
  }
  // Once the input has ended and every key before it is handed out, a program that only
  // polls (the full-screen family loop) must learn of it too, or it would step on for ever.
  if (endOfInput_ && !closeReported_) {
    closeReported_ = true;
    event = {};
    event.type = InputEvent::Type::close;
    return true;
  }
  return false;
}

InputEvent TerminalScreen::waitEvent() {
  InputEvent event;
  while (!pollEvent(event)) {
    if (endOfInput_) {
      // Nothing will ever come: the terminal is gone, which ends the program as a close would.
      event = {};
      event.type = InputEvent::Type::close;
      return event;
    }
    readInput(-1);
    if (decoder_.next(event, false)) return event;
  }
  return event;
}

}  // namespace kolra::screen
