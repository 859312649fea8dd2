// The windowed build on the headless screen, driven by any sequence of keys, clicks, resizes
// and closes between steps. After every step the state must be one the program can be in, and
// after the close everything it made is given back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/front_end_fuzzing.h"
#include "fuzz/fuzz_check.h"
#include "host/win/probes.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

using kolra::screen::InputEvent;

// One event fixed before the run starts. A menu click is kept as a button number, since its
// position can only be worked out when its step comes.
struct Planned {
  std::int64_t step;
  InputEvent event;
  int menuButton;  // 1 to 9: a click on that button in the layout of the time; 0: `event`
};

// Choices 0 and 1 both give a key, so keys take two of the six choices. When menuButton comes back
// nonzero, the returned event is still a default one and the caller must not schedule it.
InputEvent plannedEvent(FuzzedDataProvider& input, int& menuButton) {
  InputEvent event;
  menuButton = 0;
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1:
      event.type = input.ConsumeBool() ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
      event.key = kolra::fuzz::keyFromInput(input);
      event.modifiers = kolra::fuzz::modifiersFromInput(input);
      break;
    case 2:
      menuButton = input.ConsumeIntegralInRange(1, 9);
      break;
    case 3:
      event.type = input.ConsumeBool() ? InputEvent::Type::click : InputEvent::Type::buttonDown;
      // The range runs past both ends of the largest client size, 400, so some clicks land outside
      // the window.
      event.x = input.ConsumeIntegralInRange(-10, 450);
      event.y = input.ConsumeIntegralInRange(-10, 450);
      break;
    case 4:
      event.type = InputEvent::Type::resize;
      event.width = input.ConsumeIntegralInRange(0, 400);
      event.height = input.ConsumeIntegralInRange(0, 400);
      break;
    default:
      event.type = InputEvent::Type::close;
      break;
  }
  return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange(1, 400);
  const int height = input.ConsumeIntegralInRange(1, 400);
  std::vector<Planned> plan;
  // The step passed in never decreases, so the plan is already in time order, and events that
  // share a step keep their input order.
  const std::int64_t steps = kolra::fuzz::scheduleFromInput(input, [&](std::int64_t step) {
    Planned planned{step, {}, 0};
    planned.event = plannedEvent(input, planned.menuButton);
    plan.push_back(planned);
  });

  // The screen needs the check before the platform, inspector and program can exist, so the check
  // reaches them through pointers filled in later. Program is set last, so testing it alone covers
  // the other two.
  kolra::windowed::Program* program = nullptr;
  kolra::win::System* system = nullptr;
  kolra::win::Inspector* inspect = nullptr;
  bool penMade = false;
  auto check = [&] {
    // Once the main window is destroyed, there is no running animation left to check.
    if (program == nullptr || !system->isWindow(program->mainWindow)) return;
    FUZZ_CHECK(program->animation.has_value());
    const kolra::AnimationState& state = program->animation->engine.state;
    FUZZ_CHECK(state.family == kolra::kWindowedPixel || state.family == kolra::kWindowedRect ||
               state.family == kolra::kWindowedOval);
    FUZZ_CHECK(state.patternIndex.value() >= 1 && state.patternIndex.value() <= 7);
    // No pen before the first colour change, then exactly one: each new one replaces the old.
    const int pens = inspect->livePens();
    FUZZ_CHECK(pens <= 1);
    // Tested before penMade is updated, so the step that makes the first pen passes. Pen counts of
    // 0, 1, 1 pass, while 0, 1, 0 fail at the third step.
    if (penMade) FUZZ_CHECK(pens == 1);
    penMade = penMade || pens == 1;
  };

  kolra::fuzz::CheckedScreen screen({.steps = steps}, check);
  kolra::win::System platform(
      screen, kolra::resources::embeddedResources(),
      {.defaultClientWidth = width, .defaultClientHeight = height, .trace = nullptr});
  kolra::win::Inspector inspector(platform);
  system = &platform;
  inspect = &inspector;
  for (const Planned& planned : plan) {
    if (planned.menuButton != 0) {
      // The button is looked up when the step arrives, after any earlier resize. If the inspector
      // has no click to offer, a default event goes in its place.
      screen.schedule(planned.step, [&inspector, button = planned.menuButton] {
        return inspector.menuClickEvent(button).value_or(InputEvent{});
      });
    } else {
      screen.schedule(planned.step, [event = planned.event] { return event; });
    }
  }
  // Counted before the program is constructed, so anything its constructor makes must also be
  // given back by the end.
  const int bitmapsBefore = inspector.liveBitmaps();
  const int menusBefore = inspector.liveMenus();
  kolra::windowed::Program instance(platform);
  program = &instance;
  const int status = kolra::windowed::runWindowed(platform, instance);
  FUZZ_CHECK(status == 0);
  FUZZ_CHECK(!platform.isWindow(instance.mainWindow));
  FUZZ_CHECK(inspector.liveBitmaps() == bitmapsBefore);
  FUZZ_CHECK(inspector.liveMenus() == menusBefore);
  FUZZ_CHECK(!screen.isOpen());
  return 0;
}
