// kolra as a screensaver daemon runs it: started with the id of a window it did not create in
// XSCREENSAVER_WINDOW, on a private Xvfb server. Each test looks at the window's pixels as the
// X server holds them; without Xvfb they skip.

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "host/dos/palette.h"
#include "tests/support/x_session.h"

namespace kolra::testing {
namespace {

using namespace std::chrono_literals;

std::map<std::string, std::string> kolraEnvironment(const XSession& x, const std::string& window) {
  // The pace is the default one. The leak checker stays on: the sanitizer build of kolra
  // carries the suppressions for the X and SDL libraries
  // (host/screen/sdl/display_library_leaks.supp).
  return {{"DISPLAY", x.name()},
          {"XSCREENSAVER_WINDOW", window},
          {"WAYLAND_DISPLAY", ""},
          {"KOLRA_SPEED", ""}};
}

// Why the picture is not one the full-screen build draws in 16 colours, or empty: a fault
// of each kind is named with the first pixel that shows it.
std::string figureFault(const Picture& picture, bool symmetric) {
  const dos::Palette& palette = dos::sixteenColourPalette();
  const std::set<std::uint32_t> colours(palette.begin(), palette.begin() + 16);
  if (picture.width == 0) return "no picture";
  long lit = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t colour = picture.at(x, y);
      if (!colours.contains(colour)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is #%06x, not a palette colour", x, y,
                      colour);
        return text;
      }
      if (colour != 0) ++lit;
    }
  }
  if (lit == 0) return "every pixel is black";
  if (!symmetric) return {};
  // The build's origin is one pixel up and left of the centre; the first Pixel pattern plots
  // each point mirrored across both axes through it.
  const int originX = picture.width / 2 - 1;
  const int originY = picture.height / 2 - 1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int mirrorX = 2 * originX - x;
      int mirrorY = 2 * originY - y;
      bool across = mirrorX >= 0 && mirrorX < picture.width;
      bool down = mirrorY >= 0 && mirrorY < picture.height;
      if ((across && picture.at(mirrorX, y) != picture.at(x, y)) ||
          (down && picture.at(x, mirrorY) != picture.at(x, y))) {
        return "not symmetric about (" + std::to_string(originX) + ", " + std::to_string(originY) +
               "): pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return {};
}

long litPixels(const Picture& picture) {
  return std::count_if(picture.pixels.begin(), picture.pixels.end(),
                       [](std::uint32_t colour) { return colour != 0; });
}

// The longest run of one lit colour along a row: outline rectangles make long ones, the
// first Pixel pattern's diagonal sweeps do not.
int longestRun(const Picture& picture) {
  int longest = 0;
  for (int y = 0; y < picture.height; ++y) {
    int run = 0;
    for (int x = 0; x < picture.width; ++x) {
      bool continues = x > 0 && picture.at(x, y) == picture.at(x - 1, y);
      run = picture.at(x, y) == 0 ? 0 : continues ? run + 1 : 1;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// The window's picture between two of kolra's frames: kolra is stopped while it is read, so
// no frame is half shown. A picture is read again until it has no fault or `limit` has
// passed, so that a slow start (the sanitizers, a loaded machine), a restart under way or a
// frame caught in the middle does not count against it; what is returned is the last one.
Picture settledCapture(XSession& x, unsigned long window, pid_t kolra, bool symmetric,
                       std::chrono::milliseconds limit = 10s) {
  Picture picture;
  for (auto until = std::chrono::steady_clock::now() + limit;;) {
    ::kill(kolra, SIGSTOP);
    std::this_thread::sleep_for(50ms);
    picture = x.capture(window);
    ::kill(kolra, SIGCONT);
    if (figureFault(picture, symmetric).empty() || std::chrono::steady_clock::now() >= until)
      return picture;
    std::this_thread::sleep_for(100ms);
  }
}

class ScreensaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    x_ = std::make_unique<XSession>(800, 600);
    if (!x_->ready()) GTEST_SKIP() << x_->failure();
  }
  void TearDown() override {
    for (const std::string& file : outputs_)
      std::remove(file.c_str());
  }
  // Where a child's output goes, named for this process too: suites run at the same time on
  // one machine share the folder.
  std::string outputFile(const char* name) {
    outputs_.push_back(::testing::TempDir() + "kolra-screensaver-" + std::to_string(::getpid()) +
                       "-" + name + ".txt");
    return outputs_.back();
  }
  std::unique_ptr<XSession> x_;
  std::vector<std::string> outputs_;
};

TEST_F(ScreensaverTest, DrawsTheFullScreenFiguresInTheWindowAndRestartsAtANewSize) {
  unsigned long window = x_->createWindow(400, 300);
  Child kolra({KOLRA_EXECUTABLE, "--root"}, kolraEnvironment(*x_, hexId(window)),
              outputFile("figures"));
  ASSERT_TRUE(kolra.started());
  std::this_thread::sleep_for(1000ms);
  ASSERT_FALSE(kolra.wait(0ms)) << kolra.output();

  Picture first = settledCapture(*x_, window, kolra.pid(), true);
  EXPECT_EQ(figureFault(first, true), "");
  EXPECT_EQ(first.width, 400);
  EXPECT_LT(longestRun(first), 20) << "the Pixel family starts";

  // The program starts again in a mode of the new size: its figures are centred there.
  x_->resizeWindow(window, 600, 400);
  std::this_thread::sleep_for(1000ms);
  Picture resized = settledCapture(*x_, window, kolra.pid(), true);
  EXPECT_EQ(resized.width, 600);
  EXPECT_EQ(figureFault(resized, true), "");

  // The server keeps nothing of a window while it is unmapped: shown again, it gets the
  // whole picture again, not only what changed since.
  x_->setMapped(window, false);
  std::this_thread::sleep_for(300ms);
  x_->setMapped(window, true);
  std::this_thread::sleep_for(300ms);
  Picture shownAgain = settledCapture(*x_, window, kolra.pid(), true);
  EXPECT_EQ(figureFault(shownAgain, true), "");
  EXPECT_GE(litPixels(shownAgain), litPixels(resized) * 9 / 10);

  // The daemon's SIGTERM ends it as the daemon expects: by that signal, after giving back.
  ASSERT_EQ(::kill(kolra.pid(), SIGTERM), 0);
  EXPECT_EQ(kolra.wait(5s), -SIGTERM) << kolra.output();
  EXPECT_FALSE(kolra.leftChildren());
  EXPECT_EQ(kolra.output(), "");
}

TEST_F(ScreensaverTest, PreviewSizedWindowsShowFiguresAndEveryEndingSignalEndsThemByIt) {
  const struct {
    int signal;
    int width;
    int height;
  } cases[] = {{SIGTERM, 320, 200}, {SIGINT, 200, 150}, {SIGHUP, 200, 150}, {SIGUSR1, 200, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    unsigned long window = x_->createWindow(c.width, c.height);
    Child kolra({KOLRA_EXECUTABLE}, kolraEnvironment(*x_, hexId(window)), outputFile("preview"));
    ASSERT_TRUE(kolra.started());
    std::this_thread::sleep_for(1000ms);
    Picture picture = settledCapture(*x_, window, kolra.pid(), true);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(figureFault(picture, true), "");
    ASSERT_EQ(::kill(kolra.pid(), c.signal), 0);
    EXPECT_EQ(kolra.wait(5s), -c.signal) << kolra.output();
    EXPECT_FALSE(kolra.leftChildren());
    EXPECT_EQ(kolra.output(), "");
    x_->destroyWindow(window);
  }
}

TEST_F(ScreensaverTest, TheStartingFamilyOfTheSettingsReachesTheProgram) {
  unsigned long window = x_->createWindow(400, 300);
  Child kolra({KOLRA_EXECUTABLE, "--root", "--family", "rect", "--speed", "2"},
              kolraEnvironment(*x_, hexId(window)), outputFile("family"));
  ASSERT_TRUE(kolra.started());
  std::this_thread::sleep_for(1000ms);
  Picture picture = settledCapture(*x_, window, kolra.pid(), false);
  EXPECT_EQ(figureFault(picture, false), "");
  EXPECT_GE(longestRun(picture), 20) << "outline rectangles";
  ::kill(kolra.pid(), SIGTERM);
  EXPECT_EQ(kolra.wait(5s), -SIGTERM) << kolra.output();
}

TEST_F(ScreensaverTest, AVanishedWindowEndsItWithALineAndStatusZero) {
  unsigned long window = x_->createWindow(300, 200);
  Child kolra({KOLRA_EXECUTABLE}, kolraEnvironment(*x_, hexId(window)), outputFile("vanish"));
  ASSERT_TRUE(kolra.started());
  // Drawing first, so that the window goes while kolra is using it.
  EXPECT_EQ(figureFault(settledCapture(*x_, window, kolra.pid(), false), false), "");
  x_->destroyWindow(window);
  EXPECT_EQ(kolra.wait(5s), 0) << kolra.output();
  std::string output = kolra.output();
  EXPECT_NE(output.find("went away"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST_F(ScreensaverTest, BadWindowIdsAndOptionsAreRefusedWithOneLine) {
  unsigned long gone = x_->createWindow(50, 50);
  x_->destroyWindow(gone);
  unsigned long window = x_->createWindow(50, 50);
  unsigned long inputOnly = x_->createInputOnlyWindow(50, 50);
  const struct {
    std::string id;
    std::vector<std::string> arguments;
    int status;
    const char* said;
    bool display = true;  // DISPLAY names the test server
  } cases[] = {
      {"banana", {}, 1, "not a window id"},
      {"0x", {}, 1, "not a window id"},
      {"", {}, 1, "XSCREENSAVER_WINDOW=\"\" is not a window id"},  // set, but empty
      {hexId(gone), {}, 1, "no window"},
      {"0x7ffffff", {}, 1, "no window"},
      {hexId(inputOnly), {}, 1, "cannot be drawn on"},
      {hexId(window), {"--family", "square"}, 2, "square"},
      {hexId(window), {"--speed"}, 2, "--speed"},
      {hexId(window), {"--window-id", "0x7ffffff"}, 1, "no window"},
      {hexId(window), {}, 1, "DISPLAY is not set", false},
      {hexId(window), {"--window-id", "abc"}, 1, "\"abc\" is not a window id"},
      {hexId(window), {"-window-id", "0"}, 1, "\"0\" is not a window id"},
  };
  for (const auto& c : cases) {
    // Child takes an empty value for "unset"; env sets it empty.
    std::vector<std::string> argv = {KOLRA_EXECUTABLE};
    if (c.id.empty()) argv = {"env", "XSCREENSAVER_WINDOW=", KOLRA_EXECUTABLE};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::map<std::string, std::string> environment = kolraEnvironment(*x_, c.id);
    if (!c.display) environment["DISPLAY"] = "";
    Child kolra(argv, environment, outputFile("refused"));
    ASSERT_TRUE(kolra.started());
    EXPECT_EQ(kolra.wait(10s), c.status) << c.id << " " << kolra.output();
    std::string output = kolra.output();
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.rfind("kolra: ", 0), 0u) << output;
  }
}

// The real daemon, where it is installed, with kolra as its one program: activated, the screen
// shows kolra's figures; deactivated, kolra is gone. The daemon runs no programs for root, so
// a test run as root runs it as nobody, with a copy of kolra that nobody can reach.
TEST_F(ScreensaverTest, TheRealDaemonRunsItWhileActiveAndEndsItAfter) {
  namespace fs = std::filesystem;
  if (!haveProgram("xscreensaver") || !haveProgram("xscreensaver-command"))
    GTEST_SKIP() << "the screensaver daemon is not installed (Debian package xscreensaver)";
  std::vector<std::string> asUser;
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() == 0) {
    if (nobody == nullptr || !haveProgram("setpriv"))
      GTEST_SKIP() << "running as root, without user nobody or setpriv to run the daemon as";
    asUser = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
              "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
  }

  std::string folderTemplate = (fs::temp_directory_path() / "kolra-daemon-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folderTemplate.data()), nullptr);
  const fs::path folder = folderTemplate;
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{folder};
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const fs::path program = folder / "kolra";
  fs::copy_file(KOLRA_EXECUTABLE, program);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  const fs::path home = folder / "home";
  fs::create_directory(home);
  std::ofstream(home / ".xscreensaver") << "timeout: 0:30:00\n"
                                           "lock: False\n"
                                           "fade: False\n"
                                           "unfade: False\n"
                                           "splash: False\n"
                                           "mode: one\n"
                                           "selected: 0\n"
                                           "programs: "
                                        << program.string() << " --root\n";
  if (!asUser.empty()) {
    for (const fs::path& path : {home, home / ".xscreensaver"})
      ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  const std::map<std::string, std::string> environment = {{"DISPLAY", x_->name()},
                                                          {"HOME", home.string()},
                                                          {"XSCREENSAVER_WINDOW", ""},
                                                          {"WAYLAND_DISPLAY", ""},
                                                          {"KOLRA_SPEED", ""}};
  auto command = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), asUser.begin(), asUser.end());
    return argv;
  };
  auto run = [&](const std::string& verb) {
    Child client(command({"xscreensaver-command", verb}), environment,
                 (folder / "command.txt").string());
    return client.wait(10s);
  };
  auto waitFor = [](auto condition, std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms))
      if (condition()) return true;
    return condition();
  };

  Child daemon(command({"xscreensaver", "-no-splash"}), environment,
               (folder / "daemon.txt").string());
  ASSERT_TRUE(daemon.started());
  ASSERT_TRUE(waitFor([&] { return run("-time") == 0; }, 10s)) << daemon.output();
  ASSERT_EQ(run("-activate"), 0);
  // One kolra, and the same one for a second, before it is looked at: a daemon that starts
  // its display hack over while it sets up would leave none, or another, by then.
  pid_t kolra = 0;
  auto since = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor(
      [&] {
        const std::vector<pid_t> running = processesRunning(program.string());
        const auto now = std::chrono::steady_clock::now();
        if (running.size() != 1 || running[0] != kolra) {
          kolra = running.size() == 1 ? running[0] : 0;
          since = now;
          return false;
        }
        return now - since >= 1000ms;
      },
      15s))
      << "kolra processes: " << processesRunning(program.string()).size() << "\n"
      << daemon.output();
  Picture screen = settledCapture(*x_, x_->root(), kolra, true);
  EXPECT_EQ(figureFault(screen, true), "") << daemon.output();

  ASSERT_EQ(run("-deactivate"), 0);
  EXPECT_TRUE(waitFor([&] { return processesRunning(program.string()).empty(); }, 5s))
      << daemon.output();
  run("-exit");
  EXPECT_TRUE(daemon.wait(10s)) << daemon.output();
}

}  // namespace
}  // namespace kolra::testing
