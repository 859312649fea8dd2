/*
 * Checks the screen that runs a program without a display. Its clock is the number of idle calls:
 * events are scheduled for a step as functions that make them, and polling hands over those whose
 * step has been reached. After the configured number of steps an ending follows, either a close or
 * an Escape press and release. The delivery tests schedule, poll and idle by turns; the others
 * cover waiting, surface sizes, work counters and the keys the screen keeps for itself.
 */
#include "host/screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kolra::screen {
namespace {

InputEvent key(Key k, InputEvent::Type type = InputEvent::Type::keyDown) {
  InputEvent event;
  event.type = type;
  event.key = k;
  return event;
}

// Drains what pollEvent has now.
std::vector<InputEvent> pollAll(HeadlessScreen& screen) {
  std::vector<InputEvent> events;
  InputEvent event;
  while (screen.pollEvent(event))
    events.push_back(event);
  return events;
}

TEST(HeadlessScreenTest, EventsArriveAfterTheirStepInScheduledOrder) {
  HeadlessScreen screen({.steps = 10});
  // Scheduled out of step order; equal steps keep the order they were scheduled in.
  screen.schedule(2, [] { return key(Key::f2); });
  // Step 0 is due before the first idle, so the first poll already finds this one.
  screen.schedule(0, [] { return key(Key::f1); });
  screen.schedule(2, [] { return key(Key::f3); });
  screen.schedule(1, [] { return key(Key::f4); });

  EXPECT_EQ(pollAll(screen), (std::vector<InputEvent>{key(Key::f1)}));
  screen.idle({});
  EXPECT_EQ(pollAll(screen), (std::vector<InputEvent>{key(Key::f4)}));
  screen.idle({});
  EXPECT_EQ(pollAll(screen), (std::vector<InputEvent>{key(Key::f2), key(Key::f3)}));
  screen.idle({});
  EXPECT_TRUE(pollAll(screen).empty());
}

// A host leaves the poll out while inputMayWait is false, so it must be false only when a
// poll would take nothing: through scheduling before and during the run, events made while
// delivered that schedule more, the ending, and waiting.
TEST(HeadlessScreenTest, InputMayWaitIsFalseOnlyWhenAPollWouldTakeNothing) {
  for (const Ending ending : {Ending::closeWindow, Ending::pressEscape}) {
    HeadlessScreen screen({.steps = 6, .ending = ending});
    screen.schedule(2, [] { return key(Key::f1); });
    // This function schedules more while its own event is being delivered. The one for step 2 must
    // still come in the same drain, right after f2.
    screen.schedule(2, [&screen] {
      screen.schedule(2, [] { return key(Key::f3); });  // still due now
      screen.schedule(4, [] { return key(Key::f4); });
      return key(Key::f2);
    });
    // The ending does not cancel later events: this one is still expected at step 9.
    screen.schedule(9, [] { return key(Key::f5); });  // after the ending
    std::vector<std::pair<int, Key>> keys;            // the step each key came after
    int endings = 0;
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      // Scheduled once step 1 has been reached, so it is due at the very next poll.
      if (step == 1) screen.schedule(1, [] { return key(Key::f6); });
      for (;;) {
        const bool mayWait = screen.inputMayWait();
        InputEvent event;
        const bool taken = screen.pollEvent(event);
        // The first check is the rule a host depends on: false promises an empty poll. The second
        // is stricter and also refuses a true with nothing to take.
        EXPECT_TRUE(mayWait || !taken);
        EXPECT_EQ(mayWait, taken) << "the headless screen knows exactly";
        if (!taken) break;
        // The Escape press and its release are both counted, hence two endings for pressEscape and
        // one for closeWindow.
        if (event.key == Key::escape || event.type == InputEvent::Type::close) {
          ++endings;
          if (event.type == InputEvent::Type::keyUp) {
            EXPECT_EQ(step, 6);
          }
        } else {
          keys.emplace_back(step, event.key);
        }
      }
      screen.idle({});
    }
    EXPECT_EQ(
        keys,
        (std::vector<std::pair<int, Key>>{
            {1, Key::f6}, {2, Key::f1}, {2, Key::f2}, {2, Key::f3}, {4, Key::f4}, {9, Key::f5}}));
    EXPECT_EQ(endings, ending == Ending::pressEscape ? 2 : 1);
    EXPECT_FALSE(screen.inputMayWait());
    // With everything taken, waiting yields the ending once more, and this must leave nothing
    // behind for a poll.
    screen.waitEvent();  // the ending again
    EXPECT_FALSE(screen.inputMayWait());
  }
}

TEST(HeadlessScreenTest, NothingIsDroppedHoweverManyEventsFallOnOneStep) {
  HeadlessScreen screen({.steps = 5});
  // The keys run through the alphabet, so event 27 is a 'b' and a swapped or lost neighbour shows.
  for (int i = 0; i < 5000; ++i)
    screen.schedule(3, [i] { return key(static_cast<Key>('a' + i % 26)); });
  for (int i = 0; i < 3; ++i)
    screen.idle({});
  const std::vector<InputEvent> events = pollAll(screen);
  ASSERT_EQ(events.size(), 5000u);
  for (int i = 0; i < 5000; ++i)
    EXPECT_EQ(events[i].key, static_cast<Key>('a' + i % 26));
}

// The scheduled function runs once, at the poll that delivers its event, and not when it is
// scheduled or while an earlier step is polled.
TEST(HeadlessScreenTest, EventsAreMadeWhenDelivered) {
  HeadlessScreen screen({.steps = 5});
  int made = 0;
  screen.schedule(1, [&made] {
    ++made;
    return key(Key::space);
  });
  EXPECT_TRUE(pollAll(screen).empty());
  EXPECT_EQ(made, 0);
  screen.idle({});
  EXPECT_EQ(pollAll(screen).size(), 1u);
  EXPECT_EQ(made, 1);
}

TEST(HeadlessScreenTest, EndingFollowsTheEventsOfTheLastStepOnce) {
  struct Case {
    Ending ending;
    std::vector<InputEvent> expected;
  };
  InputEvent close;
  close.type = InputEvent::Type::close;
  const Case cases[] = {
      {Ending::closeWindow, {key(Key::f9), close}},
      {Ending::pressEscape,
       {key(Key::f9), key(Key::escape), key(Key::escape, InputEvent::Type::keyUp)}},
  };
  for (const Case& c : cases) {
    HeadlessScreen screen({.steps = 2, .ending = c.ending});
    screen.schedule(2, [] { return key(Key::f9); });
    EXPECT_TRUE(pollAll(screen).empty());
    screen.idle({});
    EXPECT_TRUE(pollAll(screen).empty());
    EXPECT_FALSE(screen.endingDelivered());
    screen.idle({});
    // The second idle reached the last step: f9 comes first, then the ending in the same drain.
    EXPECT_EQ(pollAll(screen), c.expected);
    EXPECT_TRUE(screen.endingDelivered());
    screen.idle({});
    EXPECT_TRUE(pollAll(screen).empty()) << "the ending comes once";
  }
}

// With no idle the clock stays at 0, so the event for step 1 is not handed out, while the one for
// step 0 still precedes the close.
TEST(HeadlessScreenTest, ZeroStepsEndsAtTheFirstPoll) {
  HeadlessScreen screen({.steps = 0});
  screen.schedule(0, [] { return key(Key::f1); });
  screen.schedule(1, [] { return key(Key::f2); });
  InputEvent close;
  close.type = InputEvent::Type::close;
  EXPECT_EQ(pollAll(screen), (std::vector<InputEvent>{key(Key::f1), close}));
}

TEST(HeadlessScreenTest, WaitEventNeverBlocks) {
  HeadlessScreen screen({.steps = 100, .ending = Ending::pressEscape});
  // No idle is called here, so the wait itself has to skip ahead to step 50.
  screen.schedule(50, [] { return key(Key::f5); });
  // A waiting program lets time pass: the next scheduled event, then the ending, then the
  // ending again.
  EXPECT_EQ(screen.waitEvent(), key(Key::f5));
  EXPECT_EQ(screen.waitEvent(), key(Key::escape));
  EXPECT_EQ(screen.waitEvent(), key(Key::escape, InputEvent::Type::keyUp));
  EXPECT_EQ(screen.waitEvent(), key(Key::escape));
}

TEST(HeadlessScreenTest, SurfacesOpenAsAsked) {
  HeadlessScreen screen({.steps = 1, .fullScreenWidth = 800, .fullScreenHeight = 600});
  EXPECT_TRUE(screen.connect());
  ASSERT_TRUE(screen.openWindow(320, 236, "Travendel"));
  EXPECT_EQ(screen.width(), 320);
  EXPECT_EQ(screen.height(), 236);
  EXPECT_EQ(screen.title(), "Travendel");
  int width = 0;
  int height = 0;
  ASSERT_TRUE(screen.openFullScreen(width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_TRUE(screen.isFullScreen());

  HeadlessScreen noGraphics({.steps = 1, .graphics = false});
  EXPECT_FALSE(noGraphics.openFullScreen(width, height));
  EXPECT_FALSE(noGraphics.failureReason().empty());
}

// Work adds up as calls 3 + 2 and pixels 10 + 5. The count goes on past the single configured
// step.
TEST(HeadlessScreenTest, IdleCountsStepsAndWork) {
  HeadlessScreen screen({.steps = 1});
  screen.idle({3, 10});
  screen.idle({2, 5});
  EXPECT_EQ(screen.idleCount(), 2);
  EXPECT_EQ(screen.totalWork().calls, 5u);
  EXPECT_EQ(screen.totalWork().pixels, 15u);
}

// A desktop screen keeps its own keys: the program gets the resize that Alt+Enter causes and
// nothing of Ctrl+F5 or the speed keys. Without screen keys (the render tool) every key is the
// program's.
TEST(HeadlessScreenTest, ScreenKeysNeverReachTheProgram) {
  auto press = [](HeadlessScreen& screen, Key k, Modifiers held) {
    for (auto type : {InputEvent::Type::keyDown, InputEvent::Type::keyUp}) {
      InputEvent event = key(k, type);
      event.modifiers = held;
      // Captured by value, since the local event is gone by the time a poll calls the function.
      screen.schedule(0, [event] { return event; });
    }
  };
  const Modifiers alt{false, false, true};
  const Modifiers ctrl{false, true, false};
  int saved = 0;
  // Takes the place of real saving: it counts and reports failure. As no frame source is set, it
  // must not be called at all.
  Screenshots screenshots([&saved](const std::string&, const PictureRows&, std::string& error) {
    ++saved;
    error = "only counted";
    return false;
  });
  for (bool screenKeys : {true, false}) {
    HeadlessScreen screen({.steps = 1,
                           .fullScreenWidth = 1024,
                           .fullScreenHeight = 768,
                           .screenKeys = screenKeys,
                           .screenshots = &screenshots});
    ASSERT_TRUE(screen.openWindow(640, 516, "Travendel"));
    press(screen, Key::enter, alt);
    press(screen, Key::f5, ctrl);
    press(screen, Key::f12, ctrl);
    press(screen, Key::enter, alt);
    const std::vector<InputEvent> events = pollAll(screen);
    // Four key combinations, each pressed and released, make 8 events. No idle was called, so the
    // ending is not among them.
    if (!screenKeys) {
      EXPECT_EQ(events.size(), 8u) << "every press and release";
      continue;
    }
    auto resize = [](int width, int height) {
      InputEvent event;
      event.type = InputEvent::Type::resize;
      event.width = width;
      event.height = height;
      return event;
    };
    // The first Alt+Enter grows the window from 640 by 516 to the full 1024 by 768, and the second
    // brings it back.
    EXPECT_EQ(events, (std::vector<InputEvent>{resize(1024, 768), resize(640, 516)}));
    EXPECT_EQ(screen.width(), 640);
    // A screenshot request is recorded even when it fails, with saved left false.
    ASSERT_EQ(screen.screenshotsTaken().size(), 1u);
    EXPECT_FALSE(screen.screenshotsTaken()[0].saved) << "no picture was shown";
  }
  EXPECT_EQ(saved, 0) << "nothing to save: no frame source";
}

}  // namespace
}  // namespace kolra::screen
