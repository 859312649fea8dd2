// kolra on a real X display (a private Xvfb server, no window manager): the window's icon, and
// what pausing leaves alive: a resize while paused, and Esc in the full-screen build. Keys
// reach the window as a window manager would forward them. Without Xvfb the tests skip.

#include <gtest/gtest.h>
#include <unistd.h>

// After GoogleTest, whose names the X headers' macros (None, Status) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/win/resource_formats.h"
#include "resources/embedded_resources.h"
#include "tests/screensaver/x_session.h"

namespace kolra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Child;
using testing::XSession;

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    session_.emplace(800, 600);
    if (!session_->ready()) GTEST_SKIP() << session_->failure();
    display_ = XOpenDisplay(session_->name().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    child_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
    session_.reset();
    if (!output_.empty()) std::remove(output_.c_str());
  }

  void start(const std::string& program) {
    output_ =
        (fs::temp_directory_path() / ("kolra-desktop-test-" + std::to_string(::getpid()) + ".out"))
            .string();
    // The display libraries keep allocations past exit that the leak checker cannot tell
    // from ours.
    child_ = std::make_unique<Child>(
        std::vector<std::string>{program},
        std::map<std::string, std::string>{{"DISPLAY", session_->name()},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"ASAN_OPTIONS", "detect_leaks=0"}},
        output_);
    ASSERT_TRUE(child_->started());
  }

  // The top-level window titled `title`, once it is shown.
  Window waitForWindow(const std::string& title) {
    for (int tries = 0; tries < 200; ++tries) {
      Window root = DefaultRootWindow(display_);
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display_, root, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
          char* name = nullptr;
          XWindowAttributes attributes{};
          if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
            const bool match = title == name &&
                               XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                               attributes.map_state == IsViewable;
            XFree(name);
            if (match) {
              const Window found = children[i];
              XFree(children);
              return found;
            }
          }
        }
        if (children != nullptr) XFree(children);
      }
      std::this_thread::sleep_for(25ms);
    }
    return 0;
  }

  // A key pressed and released with Alt held or not, sent to the window as its events.
  void press(Window window, KeySym key, bool alt = false) {
    const KeyCode altCode = XKeysymToKeycode(display_, XK_Alt_L);
    auto send = [&](KeyCode code, bool down, unsigned state) {
      XKeyEvent event{};
      event.type = down ? KeyPress : KeyRelease;
      event.display = display_;
      event.window = window;
      event.root = DefaultRootWindow(display_);
      event.time = CurrentTime;
      event.same_screen = True;
      event.keycode = code;
      event.state = state;
      XSendEvent(display_, window, True, down ? KeyPressMask : KeyReleaseMask,
                 reinterpret_cast<XEvent*>(&event));
    };
    if (alt) send(altCode, true, 0);
    send(XKeysymToKeycode(display_, key), true, alt ? Mod1Mask : 0);
    send(XKeysymToKeycode(display_, key), false, alt ? Mod1Mask : 0);
    if (alt) send(altCode, false, Mod1Mask);
    XSync(display_, False);
  }

  // The window's picture once it stops changing, as it does while paused; false when it
  // went on changing for three seconds.
  bool settled(Window window, testing::Picture& picture) {
    picture = session_->capture(window);
    for (int tries = 0; tries < 30; ++tries) {
      std::this_thread::sleep_for(100ms);
      testing::Picture again = session_->capture(window);
      const bool still = again.pixels == picture.pixels;
      picture = std::move(again);
      if (still) return true;
    }
    return false;
  }

  std::optional<XSession> session_;
  Display* display_ = nullptr;
  std::unique_ptr<Child> child_;
  std::string output_;
};

TEST_F(DesktopTest, TheWindowShowsTheProgramsIcon) {
  start(KOLRA);
  const Window window = waitForWindow("Travendel");
  ASSERT_NE(window, 0u) << child_->output();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display_, "_NET_WM_ICON", False);
  ASSERT_EQ(XGetWindowProperty(display_, window, property, 0, 1 << 16, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
  // Cardinals arrive as longs: width, height, then each pixel 0xAARRGGBB.
  std::vector<unsigned long> values(reinterpret_cast<unsigned long*>(data),
                                    reinterpret_cast<unsigned long*>(data) + count);
  XFree(data);
  const win::ResourceEntry* entry =
      win::findResource(resources::embeddedResources(), win::ResourceType::icon, "Kolra");
  ASSERT_NE(entry, nullptr);
  const std::optional<raster::RgbFramebuffer> icon = win::parseIcon(entry->bytes);
  ASSERT_TRUE(icon);
  ASSERT_EQ(values.size(), 2u + static_cast<std::size_t>(icon->width() * icon->height()));
  EXPECT_EQ(values[0], static_cast<unsigned long>(icon->width()));
  EXPECT_EQ(values[1], static_cast<unsigned long>(icon->height()));
  int differing = 0;
  for (int y = 0; y < icon->height(); ++y)
    for (int x = 0; x < icon->width(); ++x) {
      // Each value is a 32-bit cardinal held in a long.
      const unsigned long shown =
          values[2 + static_cast<std::size_t>(y * icon->width() + x)] & 0xFFFFFFFFul;
      const std::uint32_t want = icon->at(x, y);
      // A transparent pixel's colour is nobody's business.
      if ((want >> 24) == 0 ? (shown >> 24) != 0 : shown != want) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(DesktopTest, EscEndsThePausedFullScreenBuild) {
  start(KOLRA_FULLSCREEN);
  const Window window = waitForWindow("Kolra");
  ASSERT_NE(window, 0u) << child_->output();
  std::this_thread::sleep_for(300ms);
  press(window, XK_Pause, true);
  testing::Picture paused;
  ASSERT_TRUE(settled(window, paused)) << "the picture goes on changing: not paused";
  EXPECT_FALSE(child_->wait(0ms)) << "still running, paused";
  press(window, XK_Escape);
  const std::optional<int> status = child_->wait(5s);
  ASSERT_TRUE(status) << "Esc did not end the paused program";
  EXPECT_EQ(*status, 0) << child_->output();
}

// Paused, the window still follows a resize: the menu bar is laid out for the new width at
// once, the picture stays where it stood; the program hears of the size on resume.
TEST_F(DesktopTest, APausedWindowLaysOutItsMenuBarForANewSize) {
  start(KOLRA);
  const Window window = waitForWindow("Travendel");
  ASSERT_NE(window, 0u) << child_->output();
  std::this_thread::sleep_for(1500ms);  // past the first colour change
  press(window, XK_Pause, true);
  testing::Picture before;
  ASSERT_TRUE(settled(window, before)) << "the picture goes on changing: not paused";
  ASSERT_EQ(before.width, 640);
  const int bar = 36;  // one row of nine buttons at 640 pixels
  XResizeWindow(display_, window, 300, 500);
  XSync(display_, False);
  // Nine buttons of 52 pixels, five a row at 300: two rows of bar.
  testing::Picture paused;
  for (int tries = 0; tries < 30; ++tries) {
    std::this_thread::sleep_for(100ms);
    paused = session_->capture(window);
    if (paused.width == 300 && paused.height == 500 && paused.at(299, bar + 2) == 0xC0C0C0u) break;
  }
  ASSERT_EQ(paused.width, 300);
  ASSERT_EQ(paused.height, 500);
  EXPECT_EQ(paused.at(299, 2), 0xC0C0C0u) << "the bar's ground reaches the new right edge";
  EXPECT_EQ(paused.at(299, bar + 2), 0xC0C0C0u) << "a second row of buttons";
  int buttonPixels = 0;
  for (int y = bar; y < 2 * bar; ++y)
    for (int x = 0; x < 300; ++x)
      buttonPixels += paused.at(x, y) != 0xC0C0C0u;
  EXPECT_GT(buttonPixels, 4 * 48 * 32 / 4) << "buttons six to nine in the second row";
  int same = 0;
  int lit = 0;
  for (int y = 0; y < 500 - 2 * bar; ++y)
    for (int x = 0; x < 300; ++x) {
      const std::uint32_t now = paused.at(x, 2 * bar + y);
      same += now == before.at(x, bar + y);
      lit += now != 0;
    }
  EXPECT_EQ(same, 300 * (500 - 2 * bar)) << "the picture as it stood, at its place";
  EXPECT_GT(lit, 100);

  press(window, XK_Pause, true);
  int changed = 0;
  for (int tries = 0; tries < 30 && changed < lit / 2; ++tries) {
    std::this_thread::sleep_for(100ms);
    const testing::Picture resumed = session_->capture(window);
    changed = 0;
    for (int y = 2 * bar; y < 500; ++y)
      for (int x = 0; x < 300; ++x)
        changed += resumed.at(x, y) != paused.at(x, y);
  }
  EXPECT_GE(changed, lit / 2) << "resumed, the program took the size and started on black";
  EXPECT_FALSE(child_->wait(0ms)) << child_->output();
}

// A window that another program destroys ends either build with one line of its own and
// status 1, also while paused, when nothing is drawn that could fail; none of the X library's
// text reaches standard error.
TEST_F(DesktopTest, AWindowDestroyedFromOutsideEndsEitherBuildWithOneLine) {
  const struct {
    const char* what;
    const char* program;
    const char* title;
    bool paused;
  } cases[] = {
      {"windowed", KOLRA, "Travendel", false},
      {"windowed, paused", KOLRA, "Travendel", true},
      {"full-screen", KOLRA_FULLSCREEN, "Kolra", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.program);
    const Window window = waitForWindow(c.title);
    ASSERT_NE(window, 0u) << child_->output();
    std::this_thread::sleep_for(300ms);
    if (c.paused) {
      press(window, XK_Pause, true);
      testing::Picture paused;
      ASSERT_TRUE(settled(window, paused)) << "the picture goes on changing: not paused";
    }
    XDestroyWindow(display_, window);
    XSync(display_, False);
    const std::optional<int> status = child_->wait(5s);
    ASSERT_TRUE(status) << "still running without its window";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(child_->output(), "kolra: the window was destroyed\n");
    child_.reset();
  }
}

// A display server that goes away ends the program with one line naming the display.
TEST_F(DesktopTest, ALostDisplayEndsItWithOneLine) {
  start(KOLRA);
  ASSERT_NE(waitForWindow("Travendel"), 0u) << child_->output();
  const std::string name = session_->name();
  XCloseDisplay(display_);
  display_ = nullptr;
  session_.reset();  // the server ends
  const std::optional<int> status = child_->wait(5s);
  ASSERT_TRUE(status) << "still running without its display";
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(child_->output(), "kolra: lost the display " + name + "\n");
}

// Every signal whose default is to end the program ends it by that signal, after it gave the
// display back, and with nothing said.
TEST_F(DesktopTest, EveryEndingSignalEndsTheWindowedBuildByThatSignal) {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                     SIGXFSZ, SIGVTALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal));
    start(KOLRA);
    ASSERT_NE(waitForWindow("Travendel"), 0u) << child_->output();
    ::kill(child_->pid(), signal);
    const std::optional<int> status = child_->wait(5s);
    ASSERT_TRUE(status) << "still running after the signal";
    EXPECT_EQ(*status, -signal);
    EXPECT_EQ(child_->output(), "");
    child_.reset();
  }
}

}  // namespace
}  // namespace kolra
