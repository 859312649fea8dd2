#include "host/screen/pacing/paced_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolra::screen {
namespace {

using std::chrono::milliseconds;

// Real time that moves only when told to, and counts how often it was read.
class ManualClock final : public Clock {
 public:
  Time now() override {
    ++reads;
    return at;
  }
  void sleepUntil(Time until) override { at = std::max(at, until); }

  Time at{std::chrono::seconds{10}};
  int reads = 0;
};

// A paced screen whose display is a list of events, and whose own keys are only noted.
class ScriptedScreen final : private OwnClock<ManualClock>, public PacedScreen {
 public:
  explicit ScriptedScreen(PaceOptions options) : PacedScreen(ownClock_, SpeedSetting{}, options) {}

  bool connect() override { return true; }
  bool openWindow(int, int, std::string_view) override { return true; }
  bool openFullScreen(int&, int&) override { return true; }
  void close() override {}
  void setTitle(std::string_view) override {}
  InputEvent waitEvent() override { return {}; }

  ManualClock& clock() { return ownClock_; }
  void later(Time by) { ownClock_.at += by; }
  bool label() { return labelWanted(ownClock_.at); }
  bool stale() const { return stale_; }
  void shown() { stale_ = false; }
  bool paused() const { return pacer_.paused(); }

  std::vector<InputEvent> display;  // what the next pump takes
  int pumps = 0;
  std::vector<std::string> keys;  // the screen's own keys it was handed

 private:
  Time service(Time now) override { return now + milliseconds{16}; }
  void takeInput() override {
    ++pumps;
    for (const InputEvent& event : display)
      queue(event, false);
    display.clear();
  }
  void screenshotKey(Time) override { keys.push_back("screenshot"); }
  void recordKey(Time) override { keys.push_back("record"); }
  void coverDisplayKey() override { keys.push_back("cover"); }
};

InputEvent keyDown(Key key, Modifiers held = {}) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = key;
  event.modifiers = held;
  return event;
}

constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};
constexpr Modifiers kCtrlShift{true, true, false};

// Presses `key` on the display and lets the program poll once, which takes it.
bool pressAndPoll(ScriptedScreen& screen, Key key, Modifiers held, InputEvent& taken) {
  screen.display.push_back(keyDown(key, held));
  screen.later(milliseconds{20});
  bool any = false;
  for (int i = 0; i < 8; ++i)
    any = screen.pollEvent(taken) || any;
  return any;
}

// The program polls after every step: the display is asked at most once per interval, and a
// screen whose clock is costly to read reads it at every so many polls only.
TEST(PacedScreenTest, PollingAsksTheDisplayAtMostOncePerIntervalAndReadsTheClockSeldom) {
  struct Case {
    Time interval;
    int pollsPerRead;
  };
  for (const Case& c : {Case{milliseconds{16}, 1}, Case{milliseconds{1}, 8}}) {
    ScriptedScreen screen(
        PaceOptions{.pumpInterval = c.interval, .pollsPerClockRead = c.pollsPerRead});
    const int readsBefore = screen.clock().reads;
    InputEvent event;
    for (int i = 0; i < 64; ++i)
      EXPECT_FALSE(screen.pollEvent(event));
    EXPECT_EQ(screen.clock().reads - readsBefore, 64 / c.pollsPerRead) << c.pollsPerRead;
    EXPECT_EQ(screen.pumps, 1) << "no time passed after the first";

    screen.later(c.interval - Time{1});
    for (int i = 0; i < 64; ++i)
      screen.pollEvent(event);
    EXPECT_EQ(screen.pumps, 1) << "the interval is not up";
    screen.later(Time{1});
    for (int i = 0; i < c.pollsPerRead; ++i)
      screen.pollEvent(event);
    EXPECT_EQ(screen.pumps, 2);

    // What waits is handed out without asking the display or the clock.
    screen.display = {keyDown(Key::space), keyDown(Key::tab)};
    screen.later(c.interval);
    InputEvent first;
    bool got = false;
    for (int i = 0; i < c.pollsPerRead && !got; ++i)
      got = screen.pollEvent(first);
    ASSERT_TRUE(got);
    EXPECT_EQ(first.key, Key::space);
    const int reads = screen.clock().reads;
    InputEvent second;
    ASSERT_TRUE(screen.pollEvent(second));
    EXPECT_EQ(second.key, Key::tab);
    EXPECT_EQ(screen.clock().reads, reads) << "nothing read while input waits";
  }
}

// The screen's own keys never reach the program: the screenshot, recording and display keys
// go to the screen, the speed keys put the label up for kLabelTime. A label drawn on the frame
// makes the picture stale; one beside it does not.
TEST(PacedScreenTest, TheScreensKeysActAndTheSpeedKeysShowTheLabelForItsTime) {
  for (bool onFrame : {true, false}) {
    ScriptedScreen screen(PaceOptions{.labelOnFrame = onFrame});
    InputEvent taken;
    EXPECT_FALSE(pressAndPoll(screen, Key::f5, kCtrl, taken));
    EXPECT_FALSE(pressAndPoll(screen, Key::f5, kCtrlShift, taken));
    EXPECT_FALSE(pressAndPoll(screen, Key::enter, kAlt, taken));
    EXPECT_EQ(screen.keys, (std::vector<std::string>{"screenshot", "record", "cover"}));
    EXPECT_FALSE(screen.label());

    screen.shown();
    EXPECT_FALSE(pressAndPoll(screen, Key::f12, kCtrl, taken));
    EXPECT_TRUE(screen.label());
    EXPECT_EQ(screen.stale(), onFrame);
    screen.later(PacedScreen::kLabelTime - Time{1});
    EXPECT_TRUE(screen.label());
    screen.later(Time{1});
    EXPECT_FALSE(screen.label()) << "up for kLabelTime from the key";

    // The program's own keys reach it, and its answer may change the picture.
    screen.shown();
    ASSERT_TRUE(pressAndPoll(screen, Key::f12, {}, taken));
    EXPECT_EQ(taken.key, Key::f12);
    EXPECT_TRUE(screen.stale());
    EXPECT_FALSE(screen.label());
  }
}

// Drawing makes the picture stale; a yield without work does not; a new source does, and it
// goes to the display whole.
TEST(PacedScreenTest, OnlyDrawingOrANewSourceMakesThePictureStale) {
  ScriptedScreen screen(PaceOptions{});
  screen.shown();
  screen.idle(Work{});
  EXPECT_FALSE(screen.stale());
  screen.idle(Work{1, 0});
  EXPECT_TRUE(screen.stale());
  screen.shown();
  screen.setFrameSource(nullptr);
  EXPECT_TRUE(screen.stale());
}

// The pause's label: on the desktop it lasts as long as the pause, replacing a speed label
// still up, and the end of the pause says nothing; on the page the pause key shows it as a
// speed key does, for kLabelTime after either end of the pause.
TEST(PacedScreenTest, ThePausesLabelLastsThePauseOrAsASpeedKeysDoes) {
  for (bool asSpeedKey : {false, true}) {
    ScriptedScreen screen(PaceOptions{.pauseShowsLabel = asSpeedKey});
    InputEvent taken;
    pressAndPoll(screen, Key::f12, kCtrl, taken);
    pressAndPoll(screen, Key::pause, kAlt, taken);
    ASSERT_TRUE(screen.paused());
    screen.later(PacedScreen::kLabelTime * 3);
    EXPECT_TRUE(screen.label()) << "paused";
    pressAndPoll(screen, Key::pause, kAlt, taken);
    ASSERT_FALSE(screen.paused());
    EXPECT_EQ(screen.label(), asSpeedKey);
    screen.later(PacedScreen::kLabelTime);
    EXPECT_FALSE(screen.label());

    // A speed key and then a pause at once: the desktop's label goes with the pause.
    pressAndPoll(screen, Key::f11, kCtrl, taken);
    pressAndPoll(screen, Key::pause, kAlt, taken);
    pressAndPoll(screen, Key::pause, kAlt, taken);
    EXPECT_EQ(screen.label(), asSpeedKey) << "a speed label still up at the pause";
  }
}

}  // namespace
}  // namespace kolra::screen
