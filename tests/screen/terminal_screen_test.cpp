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
  for (int signal : os::endingSignals()) {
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
      for (int other : os::endingSignals())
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
