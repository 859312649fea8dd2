// The running program allocates nothing while it steps and shows frames: every allocation of
// the process is counted (operator new is replaced in this executable), over a stretch of
// steps of each family of both builds, with the host asked for a frame after every step as a
// screen that shows each one would.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/headless_screen.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Out of line, so that the compiler does not see the pair and warn of a mismatched free.
[[gnu::noinline]] void operator delete(void* block) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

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
      allocations = 0;
      changedAreas_ = 0;
      counting = true;
    }
    if (idleCount() == to_) counting = false;
  }
  long changedAreas() const { return changedAreas_; }

 private:
  std::int64_t from_;
  std::int64_t to_;
  long changedAreas_ = 0;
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
    EXPECT_EQ(allocations.load(), 0);
  }
}

}  // namespace
}  // namespace kolra
