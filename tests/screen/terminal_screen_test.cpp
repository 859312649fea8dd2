#include "host/screen/terminal/terminal_screen.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos/machine.h"
#include "host/os/ending_signals.h"

namespace kolra::screen {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};

struct Pressed {
  Key key;
  Modifiers modifiers;
  friend bool operator==(const Pressed&, const Pressed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Pressed& p) {
  return out << "key " << static_cast<int>(p.key) << (p.modifiers.shift ? " shift" : "")
             << (p.modifiers.ctrl ? " ctrl" : "") << (p.modifiers.alt ? " alt" : "");
}

std::vector<Pressed> decodeAll(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<Pressed> keys;
  InputEvent event;
  while (decoder.next(event, true)) {
    EXPECT_EQ(event.type, InputEvent::Type::keyDown);
    keys.push_back({event.key, event.modifiers});
  }
  return keys;
}

TEST(TerminalKeyDecoder, DecodesTheSequencesOfCommonTerminals) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Pressed> keys;
  };
  const Case cases[] = {
      {"F1 to F4, SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {{Key::f1, kNone}, {Key::f2, kNone}, {Key::f3, kNone}, {Key::f4, kNone}}},
      {"F1 and F4, CSI numbers", "\x1b[11~\x1b[14~", {{Key::f1, kNone}, {Key::f4, kNone}}},
      {"F5 to F9",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~",
       {{Key::f5, kNone}, {Key::f6, kNone}, {Key::f7, kNone}, {Key::f8, kNone}, {Key::f9, kNone}}},
      {"F10 to F12",
       "\x1b[21~\x1b[23~\x1b[24~",
       {{Key::f10, kNone}, {Key::f11, kNone}, {Key::f12, kNone}}},
      {"linux console F1 and F5", "\x1b[[A\x1b[[E", {{Key::f1, kNone}, {Key::f5, kNone}}},
      {"arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOD",
       {{Key::up, kNone},
        {Key::down, kNone},
        {Key::right, kNone},
        {Key::left, kNone},
        {Key::left, kNone}}},
      {"modified function keys",
       "\x1b[1;2P\x1b[15;5~\x1b[20;3~",
       {{Key::f1, kShift}, {Key::f5, kCtrl}, {Key::f9, kAlt}}},
      {"modified arrows", "\x1b[1;5D\x1b[1;2C", {{Key::left, kCtrl}, {Key::right, kShift}}},
      {"modified function keys, SS3 with one parameter",
       "\x1bO2P\x1bO5S\x1bO3Q",
       {{Key::f1, kShift}, {Key::f4, kCtrl}, {Key::f2, kAlt}}},
      {"Esc alone at the end", "\x1b", {{Key::escape, kNone}}},
      {"Alt+letter and Alt+Esc", "\x1bx\x1b\x1b", {{Key('x'), kAlt}, {Key::escape, kAlt}}},
      {"Space, Tab, Enter",
       " \t\r\n",
       {{Key::space, kNone}, {Key::tab, kNone}, {Key::enter, kNone}, {Key::enter, kNone}}},
      {"letters and digits", "aZ7", {{Key('a'), kNone}, {Key('z'), kShift}, {Key('7'), kNone}}},
      {"control characters", "\x01\x1a", {{Key('a'), kCtrl}, {Key('z'), kCtrl}}},
      {"unknown bytes and sequences are skipped", "#\x7f\x1b[99~\x1b[Zq", {{Key('q'), kNone}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeyDecoder, WaitsForTheRestOfASequenceUnlessNoMoreIsComing) {
  TerminalKeyDecoder decoder;
  InputEvent event;
  decoder.feed("\x1b[1");
  EXPECT_FALSE(decoder.next(event, false)) << "half a sequence is not yet a key";
  decoder.feed("5~");
  ASSERT_TRUE(decoder.next(event, false));
  EXPECT_EQ(event.key, Key::f5);

  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next(event, false));
  ASSERT_TRUE(decoder.next(event, true)) << "nothing followed: the Esc key";
  EXPECT_EQ(event.key, Key::escape);
  EXPECT_TRUE(decoder.empty());
}

// Only a lone ESC is the Esc key, which ends the program. Alt with '[' or Shift+O sends the
// start of a sequence, and a sequence cut short by a slow line is not a key press at all.
TEST(TerminalKeyDecoder, AnUnfinishedSequenceIsNeverTakenForEsc) {
  constexpr Modifiers kShiftAlt{true, false, true};
  const std::pair<std::string, std::vector<Pressed>> cases[] = {
      {"\x1bO", {{Key('o'), kShiftAlt}}},
      {"\x1b[", {}},
      {"\x1b[15", {}},
      {"\x1b[1;5", {}},
      {"\x1b[[", {}},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(decodeAll(bytes), keys) << bytes.substr(1);
  }
}

// The bytes fed in two parts, keys taken as the screen takes them: those complete so far after
// each part, then the rest once no more is coming.
std::vector<Pressed> decodeSplit(const std::string& bytes, std::size_t at) {
  TerminalKeyDecoder decoder;
  std::vector<Pressed> keys;
  InputEvent event;
  decoder.feed(std::string_view(bytes).substr(0, at));
  while (decoder.next(event, false))
    keys.push_back({event.key, event.modifiers});
  decoder.feed(std::string_view(bytes).substr(at));
  while (decoder.next(event, false))
    keys.push_back({event.key, event.modifiers});
  while (decoder.next(event, true))
    keys.push_back({event.key, event.modifiers});
  return keys;
}

// An ESC that arrives while a sequence is still open is a new key, never that sequence's last
// byte: otherwise an Esc typed after a sequence cut short would be lost and never end the
// program. However the bytes are split between reads, the keys are the same.
TEST(TerminalKeyDecoder, ANewEscStartsANewKeyWhateverWasPending) {
  constexpr Modifiers kShiftAlt{true, false, true};
  const std::pair<std::string, std::vector<Pressed>> cases[] = {
      {"\x1b[1;\x1b", {{Key::escape, kNone}}},
      {"\x1b[\x1b", {{Key::escape, kNone}}},
      {"\x1b[15\x1b[15~", {{Key::f5, kNone}}},
      {"\x1b[[\x1b", {{Key::escape, kNone}}},
      {"\x1bO\x1b", {{Key('o'), kShiftAlt}, {Key::escape, kNone}}},
      {"\x1b[1;5\x1bOP\x1b", {{Key::f1, kNone}, {Key::escape, kNone}}},
      {"\x1b\x1b", {{Key::escape, kAlt}}},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(decodeAll(bytes), keys) << bytes.substr(1);
    for (std::size_t at = 0; at <= bytes.size(); ++at)
      EXPECT_EQ(decodeSplit(bytes, at), keys) << bytes.substr(1) << " split at " << at;
  }
}

TEST(TerminalScreen, HasNoGraphicsModeToOpen) {
  TerminalScreen screen;
  EXPECT_TRUE(screen.connect());
  int width = 1, height = 1;
  EXPECT_FALSE(screen.openFullScreen(width, height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_FALSE(screen.failureReason().empty());
}

// Standard input replaced by a pipe that holds `bytes` and is then closed, as a terminal that
// has gone away leaves it; the real standard input comes back at the end of the scope.
class PipedStandardInput {
 public:
  explicit PipedStandardInput(const std::string& bytes) {
    saved_ = ::dup(STDIN_FILENO);
    int ends[2];
    if (saved_ < 0 || ::pipe(ends) != 0) return;
    const bool written =
        ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(ends[1]);
    ok_ = written && ::dup2(ends[0], STDIN_FILENO) == STDIN_FILENO;
    ::close(ends[0]);
  }
  ~PipedStandardInput() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  bool ok() const { return ok_; }

 private:
  int saved_ = -1;
  bool ok_ = false;
};

// The family loop only polls, so the end of input has to show there as well, or a program
// whose terminal is gone would step on for ever without a key to end it.
TEST(TerminalScreen, TheEndOfInputArrivesAsACloseWhilePolling) {
  PipedStandardInput input("\x1b[15~");
  ASSERT_TRUE(input.ok());
  TerminalScreen screen;
  InputEvent event;
  ASSERT_TRUE(screen.pollEvent(event));
  EXPECT_EQ(event.key, Key::f5);
  bool closed = false;
  for (int poll = 0; poll < 10 && !closed; ++poll)
    closed = screen.pollEvent(event) && event.type == InputEvent::Type::close;
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.waitEvent().type, InputEvent::Type::close) << "and waiting never blocks";
}

TEST(TerminalScreen, TheDosMachineTurnsTheEndOfInputIntoEsc) {
  PipedStandardInput input("\x1b[15~");
  ASSERT_TRUE(input.ok());
  TerminalScreen screen;
  dos::Machine machine(screen);
  EXPECT_FALSE(machine.setVideoMode(dos::kMaxResolutionMode));
  EXPECT_EQ(machine.keyReady(), std::optional<std::uint16_t>(0x3F00));
  EXPECT_EQ(machine.readKey(), 0x3F00);
  std::optional<std::uint16_t> next;
  for (int poll = 0; poll < 10 && !next; ++poll)
    next = machine.keyReady();
  EXPECT_EQ(next, std::optional<std::uint16_t>(0x011B));
}

// A process ended by a signal while the terminal is raw puts the terminal's mode back first,
// then ends by that same signal: every signal whose default is to end the process.
TEST(TerminalScreen, ASignalThatEndsTheProcessRestoresTheTerminal) {
  for (int signal : endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slaveName = ::ptsname(master);
    termios before{};
    ASSERT_EQ(::tcgetattr(master, &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO) << "a new terminal echoes";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // As a program starts: whatever the test runner ignores, the program does not.
      for (int other : endingSignals())
        std::signal(other, SIG_DFL);
      const int slave = ::open(slaveName.c_str(), O_RDWR);
      if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0) ::_exit(10);
      TerminalScreen screen;
      InputEvent event;
      screen.pollEvent(event);  // switches the terminal to raw mode
      if (::write(ready[1], "r", 1) != 1) ::_exit(11);
      for (;;)
        ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
    ::close(ready[0]);
    termios during{};
    ASSERT_EQ(::tcgetattr(master, &during), 0);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON)) << "raw while the screen reads";

    ::kill(child, signal);
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 1000 && ended == 0; ++wait) {
      ended = ::waitpid(child, &status, WNOHANG);
      if (ended == 0) ::usleep(10000);
    }
    if (ended == 0) {
      ::kill(child, SIGKILL);  // a hang is a failure, and the next case still runs
      ::waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child) << "the child did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    termios after{};
    ASSERT_EQ(::tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << signal;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "signal " << signal;
    ::close(master);
  }
}

}  // namespace
}  // namespace kolra::screen
