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
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/win/resource_formats.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "tests/support/x_session.h"
#ifdef KOLRA_VIDEO_TESTS
#include <algorithm>
#include <cstdlib>

#include "tests/support/clip_reader.h"
#endif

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

  void start(const std::string& program, std::map<std::string, std::string> more = {}) {
    output_ =
        (fs::temp_directory_path() / ("kolra-desktop-test-" + std::to_string(::getpid()) + ".out"))
            .string();
    // The display libraries keep allocations past exit that the leak checker cannot tell
    // from ours.
    std::map<std::string, std::string> changes{
        {"DISPLAY", session_->name()}, {"WAYLAND_DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    changes.merge(more);
    child_ = std::make_unique<Child>(std::vector<std::string>{program}, changes, output_);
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
    if (alt)
      pressWith(window, key, {XK_Alt_L}, Mod1Mask);
    else
      pressWith(window, key, {}, 0);
  }

  // A key pressed and released while `held` modifiers (`state` their mask) are down.
  void pressWith(Window window, KeySym key, const std::vector<KeySym>& held, unsigned state) {
    auto send = [&](KeySym sym, bool down, unsigned mask) {
      XKeyEvent event{};
      event.type = down ? KeyPress : KeyRelease;
      event.display = display_;
      event.window = window;
      event.root = DefaultRootWindow(display_);
      event.time = CurrentTime;
      event.same_screen = True;
      event.keycode = XKeysymToKeycode(display_, sym);
      event.state = mask;
      XSendEvent(display_, window, True, down ? KeyPressMask : KeyReleaseMask,
                 reinterpret_cast<XEvent*>(&event));
    };
    for (KeySym modifier : held)
      send(modifier, true, 0);
    send(key, true, state);
    send(key, false, state);
    for (KeySym modifier : held)
      send(modifier, false, state);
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
  // The executable's own icon first, then the larger sizes, each whole.
  std::vector<unsigned long> sizes;
  for (std::size_t at = 0; at + 2 <= values.size();) {
    sizes.push_back(values[at]);
    EXPECT_EQ(values[at], values[at + 1]) << "a square icon";
    at += 2 + values[at] * values[at + 1];
    EXPECT_LE(at, values.size()) << "an icon cut short";
  }
  EXPECT_EQ(sizes, (std::vector<unsigned long>{32, 48, 64, 128}));
  ASSERT_GE(values.size(), 2u + static_cast<std::size_t>(icon->width() * icon->height()));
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

// Whether (x, y) of a picture whose program part starts at row `top` lies where the pause's
// label may be: its top left corner, which a comparison of pictures leaves out.
bool underLabel(int x, int y, int top) {
  return x < 200 && y >= top && y < top + 80;
}

// Waits for the window to show a picture of width × height whose pixel (x, y) is `colour`.
testing::Picture waitForPicture(XSession& session, Window window, int width, int height, int x,
                                int y, std::uint32_t colour) {
  testing::Picture picture;
  for (int tries = 0; tries < 30; ++tries) {
    std::this_thread::sleep_for(100ms);
    picture = session.capture(window);
    if (picture.width == width && picture.height == height && picture.at(x, y) == colour) break;
  }
  return picture;
}

// Paused, the window still follows a resize: the menu bar is laid out for the new width at
// once, the paused picture stays whole and centred, pixel for pixel where it fits and shrunk
// to fit where it does not; the program hears of the size on resume.
TEST_F(DesktopTest, APausedWindowKeepsItsPictureWholeAndCentredInANewSize) {
  start(KOLRA);
  const Window window = waitForWindow("Travendel");
  ASSERT_NE(window, 0u) << child_->output();
  std::this_thread::sleep_for(1500ms);  // past the first colour change
  press(window, XK_Pause, true);
  testing::Picture before;
  ASSERT_TRUE(settled(window, before)) << "the picture goes on changing: not paused";
  ASSERT_EQ(before.width, 640);
  const int bar = 36;  // one row of nine buttons at 640 pixels
  int lit = 0;
  for (int y = bar; y < before.height; ++y)
    for (int x = 0; x < 640; ++x)
      lit += !underLabel(x, y, bar) && before.at(x, y) != 0;
  ASSERT_GT(lit, 100) << "nothing drawn to compare";

  // Larger: the picture at its own size in the middle of the space below the bar.
  XMoveResizeWindow(display_, window, 0, 0, 760, 560);  // all of it on the screen
  XSync(display_, False);
  testing::Picture grown = waitForPicture(*session_, window, 760, 560, 759, 2, 0xC0C0C0u);
  ASSERT_EQ(grown.width, 760);
  ASSERT_EQ(grown.height, 560);
  const int left = (760 - 640) / 2;
  const int top = bar + (560 - bar - 480) / 2;
  int wrong = 0;
  for (int y = bar; y < 560; ++y)
    for (int x = 0; x < 760; ++x) {
      if (underLabel(x, y, bar)) continue;
      const bool inside = x >= left && x < left + 640 && y >= top && y < top + 480;
      if (inside && underLabel(x - left, y - top + bar, bar)) continue;
      const std::uint32_t want = inside ? before.at(x - left, y - top + bar) : 0u;
      wrong += grown.at(x, y) != want;
    }
  EXPECT_EQ(wrong, 0) << "pixels not where the centred picture puts them";

  // Narrower: nine buttons of 52 pixels, five a row at 300, make two rows of bar; the picture
  // shrinks to the window's width, centred in the height left.
  XResizeWindow(display_, window, 300, 500);
  XSync(display_, False);
  testing::Picture paused = waitForPicture(*session_, window, 300, 500, 299, bar + 2, 0xC0C0C0u);
  ASSERT_EQ(paused.width, 300);
  ASSERT_EQ(paused.height, 500);
  EXPECT_EQ(paused.at(299, 2), 0xC0C0C0u) << "the bar's ground reaches the new right edge";
  EXPECT_EQ(paused.at(299, bar + 2), 0xC0C0C0u) << "a second row of buttons";
  int buttonPixels = 0;
  for (int y = bar; y < 2 * bar; ++y)
    for (int x = 0; x < 300; ++x)
      buttonPixels += paused.at(x, y) != 0xC0C0C0u;
  EXPECT_GT(buttonPixels, 4 * 48 * 32 / 4) << "buttons six to nine in the second row";
  const screen::Area place = win::pausedPlacement(640, 480, 300, 500 - 2 * bar);
  ASSERT_EQ(place.width, 300);
  wrong = 0;
  int shownLit = 0;
  for (int y = 2 * bar; y < 500; ++y)
    for (int x = 0; x < 300; ++x) {
      if (underLabel(x, y, 2 * bar)) continue;
      const int py = y - 2 * bar - place.y;
      const bool inside = py >= 0 && py < place.height;
      const int fromX = x * 640 / place.width;
      const int fromY = bar + (inside ? py * 480 / place.height : 0);
      if (inside && underLabel(fromX, fromY, bar)) continue;
      const std::uint32_t want = inside ? before.at(fromX, fromY) : 0u;
      wrong += paused.at(x, y) != want;
      shownLit += paused.at(x, y) != 0;
    }
  EXPECT_EQ(wrong, 0) << "pixels not where the shrunk, centred picture puts them";
  EXPECT_GT(shownLit, 20);

  press(window, XK_Pause, true);
  int changed = 0;
  for (int tries = 0; tries < 30 && changed < shownLit / 2; ++tries) {
    std::this_thread::sleep_for(100ms);
    const testing::Picture resumed = session_->capture(window);
    changed = 0;
    for (int y = 2 * bar; y < 500; ++y)
      for (int x = 0; x < 300; ++x)
        changed += resumed.at(x, y) != paused.at(x, y);
  }
  EXPECT_GE(changed, shownLit / 2) << "resumed, the program took the size and started on black";
  EXPECT_FALSE(child_->wait(0ms)) << child_->output();
}

// A window that another program destroys ends either build with one line of its own and
// status 1, also while paused, when nothing is drawn that could fail; none of the X library's
// text reaches standard error.
// A renderer of the user's choice that needs another visual makes SDL replace the window's X
// window; that is not the window's end: the program goes on in the new one, which is then the
// one whose end ends it.
TEST_F(DesktopTest, AWindowDestroyedFromOutsideEndsEitherBuildWithOneLine) {
  const struct {
    const char* what;
    const char* program;
    const char* title;
    bool paused;
    std::map<std::string, std::string> environment;
  } cases[] = {
      {"windowed", KOLRA, "Travendel", false, {}},
      {"windowed, paused", KOLRA, "Travendel", true, {}},
      {"full-screen", KOLRA_FULLSCREEN, "Kolra", false, {}},
      {"windowed, OpenGL renderer", KOLRA, "Travendel", false, {{"SDL_RENDER_DRIVER", "opengl"}}},
      {"windowed, accelerated surface",
       KOLRA,
       "Travendel",
       false,
       {{"SDL_FRAMEBUFFER_ACCELERATION", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.program, c.environment);
    const Window window = waitForWindow(c.title);
    ASSERT_NE(window, 0u) << child_->output();
    EXPECT_FALSE(child_->wait(c.environment.empty() ? 300ms : 1500ms))
        << "ended by itself: " << child_->output();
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

#ifdef KOLRA_VIDEO_TESTS
namespace kolra {
namespace {

// The clips in `folder` named as the recording key names them.
std::vector<fs::path> clipsIn(const fs::path& folder) {
  std::vector<fs::path> clips;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.path().filename().string().starts_with("kolra-") &&
        entry.path().extension() == ".mp4")
      clips.push_back(entry.path());
  std::sort(clips.begin(), clips.end());
  return clips;
}

// Ctrl+Shift+F5 twice leaves a playable clip in the videos folder that lasts as long as the
// time between the presses; a SIGTERM while recording still leaves a complete clip.
TEST_F(DesktopTest, TheRecordingKeyLeavesAClipAsLongAsTheRecording) {
  const fs::path home =
      fs::temp_directory_path() / ("kolra-desktop-home-" + std::to_string(::getpid()));
  fs::create_directories(home);
  struct Remove {
    fs::path path;
    ~Remove() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } remove{home};
  start(KOLRA, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}});
  const Window window = waitForWindow("Travendel");
  ASSERT_NE(window, 0u) << child_->output();
  std::this_thread::sleep_for(500ms);
  const std::vector<KeySym> held = {XK_Control_L, XK_Shift_L};
  const unsigned state = ControlMask | ShiftMask;
  const auto started = std::chrono::steady_clock::now();
  pressWith(window, XK_F5, held, state);
  std::this_thread::sleep_for(2s);
  const auto stopped = std::chrono::steady_clock::now();
  pressWith(window, XK_F5, held, state);
  const fs::path videos = home / "Videos";
  for (int tries = 0; tries < 200 && clipsIn(videos).empty(); ++tries)
    std::this_thread::sleep_for(50ms);
  std::vector<fs::path> clips = clipsIn(videos);
  ASSERT_EQ(clips.size(), 1u) << child_->output();
  const testing::Clip clip = testing::readClip(clips[0]);
  ASSERT_EQ(clip.error, "");
  EXPECT_EQ(clip.codec, "h264");
  EXPECT_EQ(clip.width, 640);
  EXPECT_EQ(clip.height, 480);
  ASSERT_GT(clip.fps, 0);
  EXPECT_LE(clip.fps, 60);
  const double seconds = std::chrono::duration<double>(stopped - started).count();
  EXPECT_NEAR(static_cast<double>(clip.frames.size()), seconds * clip.fps, 2.0)
      << seconds << " s at " << clip.fps << " frames a second";

  // Recording again, then a stop signal: the program ends and the clip is complete.
  pressWith(window, XK_F5, held, state);
  std::this_thread::sleep_for(1s);
  ::kill(child_->pid(), SIGTERM);
  const std::optional<int> status = child_->wait(10s);
  ASSERT_TRUE(status) << "SIGTERM did not end the program";
  EXPECT_EQ(*status, -SIGTERM) << "it ends by the signal once the clip is finished";
  clips = clipsIn(videos);
  ASSERT_EQ(clips.size(), 2u) << child_->output();
  const testing::Clip second = testing::readClip(clips[1]);
  ASSERT_EQ(second.error, "");
  EXPECT_GE(second.frames.size(), static_cast<std::size_t>(0.8 * second.fps));
  std::size_t hidden = 0;
  for (const auto& entry : fs::directory_iterator(videos))
    hidden += entry.path().filename().string().starts_with(".");
  EXPECT_EQ(hidden, 0u) << "a hidden file was left behind";
  EXPECT_EQ(child_->output().find("cannot record"), std::string::npos) << child_->output();
}

// The label over the picture while recording (REC, or the pause's) is on the display only:
// paused, the clip's last frame is the screenshot's picture in the corner where the window
// shows the label.
TEST_F(DesktopTest, TheLabelIsNeverInTheClip) {
  const fs::path home =
      fs::temp_directory_path() / ("kolra-desktop-label-" + std::to_string(::getpid()));
  fs::create_directories(home);
  struct Remove {
    fs::path path;
    ~Remove() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } remove{home};
  start(KOLRA, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}});
  const Window window = waitForWindow("Travendel");
  ASSERT_NE(window, 0u) << child_->output();
  press(window, XK_F6);
  press(window, XK_F2);
  std::this_thread::sleep_for(1500ms);
  const std::vector<KeySym> held = {XK_Control_L, XK_Shift_L};
  pressWith(window, XK_F5, held, ControlMask | ShiftMask);
  std::this_thread::sleep_for(700ms);
  press(window, XK_Pause, true);
  testing::Picture shown;
  ASSERT_TRUE(settled(window, shown)) << "the picture goes on changing: not paused";
  pressWith(window, XK_F5, {XK_Control_L}, ControlMask);  // the screenshot
  std::this_thread::sleep_for(300ms);
  pressWith(window, XK_F5, held, ControlMask | ShiftMask);
  std::vector<fs::path> clips;
  std::vector<fs::path> pictures;
  for (int tries = 0; tries < 200 && (clips.empty() || pictures.empty()); ++tries) {
    std::this_thread::sleep_for(50ms);
    clips = clipsIn(home / "Videos");
    pictures.clear();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home / "Pictures", ignored))
      if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  ASSERT_EQ(clips.size(), 1u) << child_->output();
  ASSERT_EQ(pictures.size(), 1u) << child_->output();
  const testing::Clip clip = testing::readClip(clips[0]);
  const testing::Clip still = testing::readClip(pictures[0]);
  ASSERT_FALSE(clip.frames.empty());
  ASSERT_EQ(still.frames.size(), 1u);
  ASSERT_EQ(clip.width, still.width);
  const int top = shown.height - still.height;  // the menu bar
  ASSERT_GT(top, 0);
  auto luma = [](std::uint32_t p) {
    return (66 * int((p >> 16) & 0xFF) + 129 * int((p >> 8) & 0xFF) + 25 * int(p & 0xFF)) >> 8;
  };
  // The label's corner: its margin, then a few glyphs.
  double clipOff = 0;
  double shownOff = 0;
  int samples = 0;
  for (int y = 8; y < 36; ++y)
    for (int x = 8; x < 60; ++x) {
      const int exact = luma(still.frames[0][static_cast<std::size_t>(y) * still.width + x]);
      clipOff +=
          std::abs(luma(clip.frames.back()[static_cast<std::size_t>(y) * clip.width + x]) - exact);
      shownOff += std::abs(luma(shown.at(x, top + y)) - exact);
      ++samples;
    }
  std::printf("label corner, mean luma difference from the screenshot: display %.1f, clip %.1f\n",
              shownOff / samples, clipOff / samples);
  EXPECT_GT(shownOff / samples, 20.0) << "no label on the display to keep out of the clip";
  EXPECT_LT(clipOff / samples, 8.0) << "the clip's corner is not the picture";
}

}  // namespace
}  // namespace kolra
#endif
