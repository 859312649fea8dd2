// What the display shows is the host's picture, pixel for pixel: both builds run on the SDL
// screen against a private Xvfb server; at checkpoints the program stops yielding work, as a
// paused one does, the screen presents what is due, and the window is read back from the
// server and compared with the frame the screen last took, whose pixels are the host's own.
// A missed changed area shows up as a difference. Without Xvfb the tests skip.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/sdl/sdl_screen.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "tests/support/x_session.h"
#include "windowed/windowed.h"

// Last: its macros would rename names in the headers above.
#include <X11/Xlib.h>

namespace kolra::screen {
namespace {

using namespace std::chrono_literals;

// Passes every call on to the SDL screen, keeps the last frame it took, and at the steps the
// test names stops the program there to compare the display with that frame.
class CheckingScreen final : public Screen, private FrameSource {
 public:
  using Check = std::function<void(CheckingScreen&)>;
  explicit CheckingScreen(SpeedSetting speed) : sdl_(speed) {}

  // At idle `step`: `events` reach the program first, then `check` runs at the next yield.
  void at(std::int64_t step, std::vector<InputEvent> events, Check check = {}) {
    plan_[step] = Planned{std::move(events), std::move(check)};
  }
  void endAt(std::int64_t step) { end_ = step; }

  // Lets the screen show all that is due while the program does nothing.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + 150ms;
    while (std::chrono::steady_clock::now() < until) {
      sdl_.idle(Work{});
      InputEvent event;
      while (sdl_.pollEvent(event))
        held_.push_back(event);
      std::this_thread::sleep_for(2ms);
    }
  }
  const Frame& lastFrame() const { return last_; }
  SdlScreen& sdl() { return sdl_; }
  std::int64_t steps() const { return idles_; }

  bool connect() override { return sdl_.connect(); }
  std::string_view failureReason() const override { return sdl_.failureReason(); }
  bool openWindow(int width, int height, std::string_view title) override {
    return sdl_.openWindow(width, height, title);
  }
  bool openFullScreen(int& width, int& height) override {
    return sdl_.openFullScreen(width, height);
  }
  void close() override { sdl_.close(); }
  void setTitle(std::string_view title) override { sdl_.setTitle(title); }
  void setFrameSource(FrameSource* source) override {
    source_ = source;
    sdl_.setFrameSource(source ? this : nullptr);
  }
  bool pollEvent(InputEvent& event) override {
    if (!held_.empty()) {
      event = held_.front();
      held_.erase(held_.begin());
      return true;
    }
    return sdl_.pollEvent(event);
  }
  InputEvent waitEvent() override {
    InputEvent event;
    if (pollEvent(event)) return event;
    return sdl_.waitEvent();
  }
  void idle(const Work& work) override {
    sdl_.idle(work);
    ++idles_;
    if (auto due = plan_.find(idles_); due != plan_.end()) {
      for (const InputEvent& event : due->second.events)
        held_.push_back(event);
      if (due->second.check) pendingCheck_ = std::move(due->second.check);
      plan_.erase(due);
    } else if (pendingCheck_) {
      Check check = std::move(pendingCheck_);
      pendingCheck_ = {};
      check(*this);
    }
    if (idles_ == end_) held_.push_back(ending());
  }
  InputEvent ending() const {
    InputEvent event;
    event.type = InputEvent::Type::close;
    return event;
  }

 private:
  struct Planned {
    std::vector<InputEvent> events;
    Check check;
  };
  Frame currentFrame() override {
    last_ = source_->currentFrame();
    return last_;
  }

  SdlScreen sdl_;
  FrameSource* source_ = nullptr;
  Frame last_;
  std::map<std::int64_t, Planned> plan_;
  Check pendingCheck_;
  std::vector<InputEvent> held_;
  std::int64_t idles_ = 0;
  std::int64_t end_ = -1;
};

InputEvent key(Key which) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = which;
  return event;
}

InputEvent keyUp(Key which) {
  InputEvent event = key(which);
  event.type = InputEvent::Type::keyUp;
  return event;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    session_ = std::make_unique<testing::XSession>(1280, 800);
    if (!session_->ready()) GTEST_SKIP() << session_->failure();
    ::setenv("DISPLAY", session_->name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    ::unsetenv("SDL_RENDER_DRIVER");
    display_ = XOpenDisplay(session_->name().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // The program's window: the one mapped top-level window of the server.
  unsigned long programWindow() {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable)
          found = children[i];
      }
      XFree(children);
    }
    return found;
  }

  // The window as the server shows it, pixel for pixel against the last frame taken.
  void expectDisplayShowsTheFrame(CheckingScreen& screen, const std::string& when) {
    screen.settle();
    const unsigned long window = programWindow();
    ASSERT_NE(window, 0u) << when;
    const Frame& frame = screen.lastFrame();
    const testing::Picture shown = session_->capture(window);
    ASSERT_EQ(shown.width, frame.width) << when;
    ASSERT_EQ(shown.height, frame.height) << when;
    int differing = 0;
    int lit = 0;
    std::string first;
    for (int y = frame.barRows; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        lit += frame.colour(x, y) != 0 ? 1 : 0;
    EXPECT_GT(lit, 1000) << when << ": the figures are there to be compared";
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (shown.at(x, y) == frame.colour(x, y)) continue;
        if (differing++ == 0)
          first = std::to_string(x) + ", " + std::to_string(y) + ": shown " +
                  std::to_string(shown.at(x, y)) + ", picture " +
                  std::to_string(frame.colour(x, y));
      }
    }
    EXPECT_EQ(differing, 0) << when << " after " << screen.steps() << " steps; first at " << first;
    ++checks_;
  }

  void resize(int width, int height) {
    XResizeWindow(display_, programWindow(), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(display_, False);
    std::this_thread::sleep_for(50ms);  // the server sends the new size to SDL
  }

  std::unique_ptr<testing::XSession> session_;
  Display* display_ = nullptr;
  int checks_ = 0;
};

// The windowed build, through the window's surface (the default) and through SDL's software
// renderer, which a user may choose: after a run, after a resize, after switching family.
class WindowedDisplayTest : public DisplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowedDisplayTest, ShowsTheClientAndMenuBarExactly) {
  if (GetParam()) ::setenv("SDL_RENDER_DRIVER", "software", 1);
  CheckingScreen screen(SpeedSetting{false, 50});
  screen.at(20000, {}, [this](CheckingScreen& s) { expectDisplayShowsTheFrame(s, "a run"); });
  std::uint64_t wholeBefore = 0;
  screen.at(20010, {}, [&](CheckingScreen& s) {
    wholeBefore = s.sdl().presented().wholeFrames;
    resize(500, 300);
  });
  screen.at(30000, {}, [&](CheckingScreen& s) {
    expectDisplayShowsTheFrame(s, "a resize");
    EXPECT_GT(s.sdl().presented().wholeFrames, wholeBefore) << "a resize shows the whole picture";
  });
  screen.at(30010, {key(Key::f6), keyUp(Key::f6)});
  screen.at(32000, {}, [this](CheckingScreen& s) { expectDisplayShowsTheFrame(s, "ovals"); });
  screen.endAt(32010);

  win::System system(screen, resources::embeddedResources(), {});
  EXPECT_EQ(windowed::runWindowed(system), 0);
  EXPECT_EQ(checks_, 3);
  EXPECT_GT(screen.sdl().presented().frames, screen.sdl().presented().wholeFrames)
      << "most frames show only what changed";
}

INSTANTIATE_TEST_SUITE_P(Presenting, WindowedDisplayTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "SoftwareRenderer" : "WindowSurface";
                         });

// The full-screen build in 256 colours: the Rect family steps the palette index between its
// rectangles, so one frame holds many palette colours.
TEST_F(DisplayTest, FullScreenShowsThePalettePictureExactly) {
  CheckingScreen screen(SpeedSetting{false, 50});
  screen.at(1, {key(Key::f5), keyUp(Key::f5)});
  screen.at(3000, {}, [this](CheckingScreen& s) { expectDisplayShowsTheFrame(s, "rectangles"); });
  screen.at(3010, {key(Key::f6), keyUp(Key::f6)});
  screen.at(5000, {}, [this](CheckingScreen& s) { expectDisplayShowsTheFrame(s, "ovals"); });
  screen.at(5010, {key(Key::escape), keyUp(Key::escape)});

  dos::Machine machine(screen, {.numColours = 256});
  fullscreen::runFullScreenProgram(machine);
  EXPECT_EQ(checks_, 2);
  EXPECT_GT(screen.sdl().presented().frames, screen.sdl().presented().wholeFrames);
}

}  // namespace
}  // namespace kolra::screen
