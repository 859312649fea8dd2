// The running program allocates nothing while it steps and shows frames: every allocation of
// its C++ code is counted (tests/support/counted_allocations.h), over a stretch of
// steps of each family of both builds, with the host asked for a frame after every step as a
// screen that shows each one would.

#include <gtest/gtest.h>

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/headless/headless_screen.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "tests/support/counted_allocations.h"
#include "windowed/windowed.h"

namespace kolra {
namespace {

using screen::InputEvent;
using screen::Key;

// Takes a frame after every step and counts the allocations of steps from … to.
class FramingScreen final : public screen::HeadlessScreen {
 public:
  FramingScreen(screen::HeadlessOptions options, std::int64_t from, std::int64_t to)
      : HeadlessScreen(options), from_(from), to_(to) {}
  void idle(const screen::Work& work) override {
    HeadlessScreen::idle(work);
    if (frameSource() != nullptr) {
      const screen::Frame frame = frameSource()->currentFrame();
      changedAreas_ += static_cast<long>(frame.changed.size());
    }
    if (idleCount() == from_) {
      changedAreas_ = 0;
      testing::startCountingAllocations();
    }
    if (idleCount() == to_) allocations_ = testing::stopCountingAllocations();
  }
  long changedAreas() const { return changedAreas_; }
  long allocations() const { return allocations_; }

 private:
  std::int64_t from_;
  std::int64_t to_;
  long changedAreas_ = 0;
  long allocations_ = -1;
};

void press(screen::HeadlessScreen& screen, std::int64_t step, Key key) {
  for (auto type : {InputEvent::Type::keyDown, InputEvent::Type::keyUp}) {
    InputEvent event;
    event.type = type;
    event.key = key;
    screen.schedule(step, [event] { return event; });
  }
}

struct Case {
  const char* name;
  bool fullScreen;
  Key family;
  Key pattern;  // none, or F2 pressed once more for the next pattern
};

constexpr Case kCases[] = {
    {"windowed Pixel", false, Key::f4, Key::none},   {"windowed Rect", false, Key::f5, Key::none},
    {"windowed Oval", false, Key::f6, Key::none},    {"windowed Mantra", false, Key::f8, Key::none},
    {"full-screen Pixel", true, Key::f4, Key::none}, {"full-screen Rect", true, Key::f5, Key::none},
    {"full-screen Oval", true, Key::f6, Key::f2},
};

TEST(RunningAllocationsTest, StepsAndFramesOfEveryFamilyAllocateNothing) {
  constexpr std::int64_t kFrom = 3000;
  constexpr std::int64_t kTo = 5000;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FramingScreen screen(
        {.steps = kTo + 10,
         .ending = c.fullScreen ? screen::Ending::pressEscape : screen::Ending::closeWindow},
        kFrom, kTo);
    press(screen, 1, c.family);
    if (c.pattern != Key::none) press(screen, 2, c.pattern);
    if (c.fullScreen) {
      dos::Machine machine(screen);
      fullscreen::runFullScreenProgram(machine);
    } else {
      win::System system(screen, resources::embeddedResources(), {});
      windowed::Program program(system);
      windowed::runWindowed(system, program);
    }
    EXPECT_GE(screen.idleCount(), kTo);
    EXPECT_GT(screen.changedAreas(), 0) << "the frames showed what the steps drew";
    EXPECT_EQ(screen.allocations(), 0);
  }
}

}  // namespace
}  // namespace kolra
