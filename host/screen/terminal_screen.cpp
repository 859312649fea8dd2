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

#include "host/screen/terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <array>

#include "host/screen/ending_signals.h"

namespace kolra::screen {
namespace {

constexpr char kEsc = 0x1B;
// How long the rest of an escape sequence may take to arrive after its ESC: a terminal sends
// a sequence in one write, so anything later is a separate press of Esc.
constexpr int kSequenceWaitMs = 30;

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
Modifiers modifiersFromParameter(int parameter) {
  Modifiers m;
  if (parameter > 1) {
    const int bits = parameter - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

InputEvent keyDown(Key key, Modifiers modifiers = {}) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

// The key of the final letter of an SS3 or CSI sequence, or none.
Key keyOfFinal(char c) {
  switch (c) {
    case 'A':
      return Key::up;
    case 'B':
      return Key::down;
    case 'C':
      return Key::right;
    case 'D':
      return Key::left;
    case 'P':
      return Key::f1;
    case 'Q':
      return Key::f2;
    case 'R':
      return Key::f3;
    case 'S':
      return Key::f4;
    default:
      return Key::none;
  }
}

// The key of ESC [ n ~.
Key keyOfNumber(int n) {
  switch (n) {
    case 11:
      return Key::f1;
    case 12:
      return Key::f2;
    case 13:
      return Key::f3;
    case 14:
      return Key::f4;
    case 15:
      return Key::f5;
    case 17:
      return Key::f6;
    case 18:
      return Key::f7;
    case 19:
      return Key::f8;
    case 20:
      return Key::f9;
    case 21:
      return Key::f10;
    case 23:
      return Key::f11;
    case 24:
      return Key::f12;
    default:
      return Key::none;
  }
}

// A single byte that is a key by itself; none for bytes that are not.
bool plainKey(char c, InputEvent& event) {
  const auto u = static_cast<unsigned char>(c);
  if (c == ' ')
    event = keyDown(Key::space);
  else if (c == '\t')
    event = keyDown(Key::tab);
  else if (c == '\r' || c == '\n')
    event = keyDown(Key::enter);
  else if (c >= 'a' && c <= 'z')
    event = keyDown(static_cast<Key>(u));
  else if (c >= 'A' && c <= 'Z')
    event = keyDown(static_cast<Key>(u - 'A' + 'a'), {true, false, false});
  else if (c >= '0' && c <= '9')
    event = keyDown(static_cast<Key>(u));
  else if (u >= 1 && u <= 26)
    event = keyDown(static_cast<Key>(u - 1 + 'a'), {false, true, false});
  else
    return false;
  return true;
}

// The mode to put back when a signal ends the process while the terminal is raw. A process
// has one standard input, so one saved mode serves every screen.
termios modeToRestore;

void restoreTerminal() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &modeToRestore);
}

void restoreOnEndingSignals(const termios& mode) {
  {
    EndingSignalsHeld held;
    modeToRestore = mode;
  }
  addSignalCleanup(restoreTerminal);
  endCleanlyOnSignals();
}

void forgetEndingSignals() {
  removeSignalCleanup(restoreTerminal);
}

}  // namespace

bool TerminalKeyDecoder::next(InputEvent& event, bool final) {
  while (!pending_.empty()) {
    const std::string& p = pending_;
    if (p[0] != kEsc) {
      const bool known = plainKey(p[0], event);
      pending_.erase(0, 1);
      if (known) return true;
      continue;
    }
    if (p.size() == 1) {
      if (!final) return false;
      pending_.clear();
      event = keyDown(Key::escape);
      return true;
    }
    if (p[1] != '[' && p[1] != 'O') {
      // ESC then a key: the key with Alt. ESC ESC is Alt+Esc.
      InputEvent inner;
      if (p[1] == kEsc) {
        inner = keyDown(Key::escape);
      } else if (!plainKey(p[1], inner)) {
        pending_.erase(0, 2);
        continue;
      }
      inner.modifiers.alt = true;
      pending_.erase(0, 2);
      event = inner;
      return true;
    }
    // CSI or SS3: parameters (digits and ';') up to a final byte; the linux console also sends
    // ESC [ [ A … E for F1 … F5.
    std::size_t i = 2;
    if (p[1] == '[' && p.size() > 2 && p[2] == '[') {
      if (p.size() < 4 || p[3] == kEsc) {
        // A new ESC starts a new key: what came before it was cut short.
        if (p.size() < 4 && !final) return false;
        pending_.erase(0, 3);
        continue;
      }
      const char f = p[3];
      pending_.erase(0, 4);
      if (f >= 'A' && f <= 'E') {
        event = keyDown(static_cast<Key>(static_cast<int>(Key::f1) + (f - 'A')));
        return true;
      }
      continue;
    }
    std::array<int, 2> params{0, 0};
    std::size_t count = 0;
    bool any = false;
    while (i < p.size() && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) {
      if (p[i] == ';') {
        if (count < params.size()) ++count;
      } else if (count < params.size() && params[count] < 1000) {
        params[count] = params[count] * 10 + (p[i] - '0');
        any = true;
      }
      ++i;
    }
    if (i == p.size() || p[i] == kEsc) {
      if (i == p.size() && !final) return false;
      // No more is coming, or a new ESC starts a new key. ESC with just '[' or 'O' was Alt
      // with that key; anything longer is a sequence cut short and no key at all. Neither is
      // Esc, which would end the program.
      InputEvent inner;
      const bool alone = i == 2 && plainKey(p[1], inner);
      pending_.erase(0, i);
      if (!alone) continue;
      inner.modifiers.alt = true;
      event = inner;
      return true;
    }
    const char finalByte = p[i];
    pending_.erase(0, i + 1);
    Key key = Key::none;
    int modifierParameter = count >= 1 ? params[1] : 0;
    if (finalByte == '~') {
      key = keyOfNumber(params[0]);
    } else {
      key = keyOfFinal(finalByte);
      // SS3 with a single parameter (ESC O 2 P) carries the modifiers in it.
      if (count == 0 && any) modifierParameter = params[0];
    }
    if (key == Key::none) continue;
    event = keyDown(key, modifiersFromParameter(modifierParameter));
    return true;
  }
  return false;
}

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
