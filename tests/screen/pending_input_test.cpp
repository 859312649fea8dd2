/*
 * Checks which input a paused machine hands over and which it keeps for later. Events go in
 * through add(), which also works the pacer's pause key, and come out through take(), which looks
 * at whether the pacer is paused. One run per build shows that Esc gets through in only one of
 * them.
 */
#include "host/screen/pacing/pending_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolra::screen {
namespace {

// Time stands still, since nothing here depends on waiting.
class StillClock final : public Clock {
 public:
  Time now() override { return Time{std::chrono::seconds{1}}; }
  void sleepUntil(Time) override {}
};

InputEvent keyDown(Key key, Modifiers held = {}) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = key;
  event.modifiers = held;
  return event;
}

// A paused machine takes only what ends the program: a close in either build, and Esc in the
// full-screen build, whose only way out it is. What else came waits for the resume, in order.
TEST(PendingInputTest, APauseLetsThroughOnlyWhatEndsTheProgram) {
  for (bool fullScreen : {false, true}) {
    StillClock clock;
    Pacer pacer(clock);
    PendingInput input(pacer);
    input.setWindowed(!fullScreen);
    input.setFullScreen(fullScreen);
    // The pause key takes effect within add() and is not queued: it is absent from what take()
    // returns after the resume.
    EXPECT_EQ(input.add(keyDown(Key::pause, {false, false, true}), false),
              HostKeyAction::togglePause);
    ASSERT_TRUE(pacer.paused());
    InputEvent resize;
    resize.type = InputEvent::Type::resize;
    resize.width = 300;
    resize.height = 200;
    input.add(keyDown(Key::f5), false);
    input.add(resize, false);
    // A resize counts as waiting even while the pause holds it back, and stops counting once
    // taken.
    EXPECT_TRUE(input.resizeWaiting());
    input.add(keyDown(Key::escape), false);
    InputEvent taken;
    if (fullScreen) {
      EXPECT_TRUE(input.closeWaiting()) << "Esc ends the pacer's wait";
      // Esc was added last but overtakes F5 and the resize, which stay queued.
      ASSERT_TRUE(input.take(taken));
      EXPECT_EQ(taken, keyDown(Key::escape));
    } else {
      EXPECT_FALSE(input.closeWaiting()) << "Esc is the program's key like any other";
      EXPECT_FALSE(input.take(taken));
      InputEvent close;
      close.type = InputEvent::Type::close;
      input.add(close, false);
      EXPECT_TRUE(input.closeWaiting());
      ASSERT_TRUE(input.take(taken));
      EXPECT_EQ(taken.type, InputEvent::Type::close);
    }
    pacer.togglePause();
    std::vector<InputEvent> rest;
    while (input.take(taken))
      rest.push_back(taken);
    std::vector<InputEvent> expected{keyDown(Key::f5), resize};
    // In the windowed build Esc was held back, so it comes last; in the full-screen build it has
    // already been taken.
    if (!fullScreen) expected.push_back(keyDown(Key::escape));
    EXPECT_EQ(rest, expected) << "resumed, the program hears of the rest in order";
    EXPECT_FALSE(input.resizeWaiting());
  }
}

}  // namespace
}  // namespace kolra::screen
