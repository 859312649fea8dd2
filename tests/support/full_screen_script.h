#pragma once

// Scripts for the headless screen in the full-screen build's tests: a screen of a given size
// that ends with Esc after `steps` steps, and key presses as the keyboard would send them.

#include <cstdint>
#include <functional>

#include "host/screen/headless/headless_screen.h"

namespace kolra::testing {

inline screen::HeadlessOptions fullScreenRun(std::int64_t steps, bool graphics = true,
                                             int width = 640, int height = 480) {
  screen::HeadlessOptions options;
  options.steps = steps;
  options.ending = screen::Ending::pressEscape;
  options.graphics = graphics;
  options.fullScreenWidth = width;
  options.fullScreenHeight = height;
  return options;
}

inline std::function<screen::InputEvent()> press(screen::Key key,
                                                 screen::Modifiers modifiers = {}) {
  return [=] {
    screen::InputEvent event;
    event.type = screen::InputEvent::Type::keyDown;
    event.key = key;
    event.modifiers = modifiers;
    return event;
  };
}

}  // namespace kolra::testing
