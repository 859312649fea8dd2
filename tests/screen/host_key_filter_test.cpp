#include "host/screen/pacing/host_key_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolra::screen {
namespace {

TEST(HostKeyFilterTest, KeepsTheScreensKeysFromTheProgram) {
  using Type = InputEvent::Type;
  auto key = [](Type type, Key k, bool ctrl = false, bool alt = false, bool shift = false) {
    InputEvent event;
    event.type = type;
    event.key = k;
    event.modifiers = {shift, ctrl, alt};
    return event;
  };
  struct Step {
    InputEvent event;
    bool repeat;
    HostKeyAction expected;
  };
  const Type down = Type::keyDown;
  const Type up = Type::keyUp;
  const Step steps[] = {
      // Ctrl+F11 and Ctrl+F12, with their releases, belong to the screen; repeats repeat.
      {key(down, Key::f11, true), false, HostKeyAction::slower},
      {key(down, Key::f11, true), true, HostKeyAction::slower},
      {key(up, Key::f11, true), false, HostKeyAction::swallow},
      {key(down, Key::f12, true, false, true), false, HostKeyAction::faster},
      // Ctrl let go before F12: the release is still the screen's, and so are repeats.
      {key(down, Key::f12), true, HostKeyAction::swallow},
      {key(up, Key::f12), false, HostKeyAction::swallow},
      // Plain and other combinations go to the program.
      {key(down, Key::f11), false, HostKeyAction::none},
      {key(up, Key::f11), false, HostKeyAction::none},
      {key(down, Key::f12, true, true), false, HostKeyAction::none},
      {key(up, Key::f12, true, true), false, HostKeyAction::none},
      {key(down, Key::f5), false, HostKeyAction::none},
      {key(down, Key::f5, true, true), false, HostKeyAction::none},
      {key(down, Key::enter), false, HostKeyAction::none},
      {key(down, Key::enter, true, true), false, HostKeyAction::none},
      {key(down, Key::pause), false, HostKeyAction::none},
      {key(up, Key::pause), false, HostKeyAction::none},
      // Alt+Pause toggles once per press, however long it is held.
      {key(down, Key::pause, false, true), false, HostKeyAction::togglePause},
      {key(down, Key::pause, false, true), true, HostKeyAction::swallow},
      {key(up, Key::pause, false, true), false, HostKeyAction::swallow},
      {key(down, Key::pause, true, true), false, HostKeyAction::togglePause},
      {key(up, Key::pause), false, HostKeyAction::swallow},
      // Ctrl+F5 saves the picture and Alt+Enter switches the window, once per press.
      {key(down, Key::f5, true), false, HostKeyAction::screenshot},
      {key(down, Key::f5, true), true, HostKeyAction::swallow},
      {key(up, Key::f5, true), false, HostKeyAction::swallow},
      // Ctrl+Shift+F5 starts or stops a recording, once per press; Ctrl+Alt+Shift+F5 is the
      // program's.
      {key(down, Key::f5, true, false, true), false, HostKeyAction::record},
      {key(down, Key::f5, true, false, true), true, HostKeyAction::swallow},
      {key(down, Key::f5, true), true, HostKeyAction::swallow},
      {key(up, Key::f5, true, false, true), false, HostKeyAction::swallow},
      {key(down, Key::f5, true, true, true), false, HostKeyAction::none},
      {key(up, Key::f5, true, true, true), false, HostKeyAction::none},
      // Shift let go while F5 is held after Ctrl+Shift+F5: the release is still the screen's.
      {key(down, Key::f5, true, false, true), false, HostKeyAction::record},
      {key(up, Key::f5), false, HostKeyAction::swallow},
      {key(down, Key::enter, false, true), false, HostKeyAction::coverDisplay},
      {key(down, Key::enter, false, true), true, HostKeyAction::swallow},
      {key(up, Key::enter), false, HostKeyAction::swallow},
      // F11 held as the program's key, then Ctrl pressed: its repeats and its release stay
      // the program's, and the speed does not change.
      {key(down, Key::f11), false, HostKeyAction::none},
      {key(down, Key::f11), true, HostKeyAction::none},
      {key(down, Key::f11, true), true, HostKeyAction::none},
      {key(up, Key::f11, true), false, HostKeyAction::none},
      // A screen key whose release never came (the window lost it) does not take the next
      // fresh press: a plain one is the program's, with its release; Alt+Pause toggles again.
      {key(down, Key::f12, true), false, HostKeyAction::faster},
      {key(down, Key::f12), false, HostKeyAction::none},
      {key(up, Key::f12), false, HostKeyAction::none},
      {key(down, Key::pause, false, true), false, HostKeyAction::togglePause},
      {key(down, Key::pause, false, true), false, HostKeyAction::togglePause},
      {key(up, Key::pause), false, HostKeyAction::swallow},
      // Events that are not keys pass.
      {InputEvent{Type::click, Key::none, {}, 3, 4}, false, HostKeyAction::none},
      {InputEvent{Type::close, Key::none, {}}, false, HostKeyAction::none},
      {InputEvent{Type::resize, Key::none, {}, 0, 0, 640, 480}, false, HostKeyAction::none},
  };
  HostKeyFilter filter;
  int index = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(filter.classify(step.event, step.repeat), step.expected) << "step " << index;
    ++index;
  }
}

TEST(HostKeyFilterTest, AFullScreenSurfaceLeavesAltEnterToTheProgram) {
  HostKeyFilter filter;
  filter.setWindowed(false);
  InputEvent press{InputEvent::Type::keyDown, Key::enter, {false, false, true}};
  InputEvent release{InputEvent::Type::keyUp, Key::enter, {false, false, true}};
  EXPECT_EQ(filter.classify(press), HostKeyAction::none);
  EXPECT_EQ(filter.classify(release), HostKeyAction::none);
  InputEvent screenshot{InputEvent::Type::keyDown, Key::f5, {false, true, false}};
  EXPECT_EQ(filter.classify(screenshot), HostKeyAction::screenshot) << "the screen's in both";
}

}  // namespace
}  // namespace kolra::screen
