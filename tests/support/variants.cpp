#include "tests/support/variants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/dos/trace.h"
#include "host/screen/headless/headless_screen.h"
#include "host/win/trace.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace kolra::bench {
namespace {

using screen::InputEvent;
using screen::Key;

const char* familyName(Family family) {
  switch (family) {
    case Family::pixel:
      return "pixel";
    case Family::rect:
      return "rect";
    default:
      return "oval";
  }
}

int runUpSpread() {
  return smokeRun() ? kHugeSpread / 10 : kHugeSpread;
}

// The steps before the variant's own: Doors raising spread, and room for the full-screen
// build, which applies queued keys one per pass of its family loop.
std::int64_t runUpSteps(const Variant& variant) {
  return (variant.hugeSpread ? runUpSpread() : 0) + 8;
}

// The headless screen, telling the hooks when the variant's steps begin and end. Every
// step of either build yields here exactly once, so this is kept to one test a step.
class StepScreen final : public screen::HeadlessScreen {
 public:
  StepScreen(screen::HeadlessOptions options, std::int64_t first, StepHooks* hooks)
      : HeadlessScreen(options),
        first_(first),
        last_(options.steps),
        next_(hooks != nullptr ? first : -1),
        hooks_(hooks) {}

  void idle(const screen::Work& work) override {
    HeadlessScreen::idle(work);
    if (idleCount() == next_) [[unlikely]]
      tellHooks();
  }

 private:
  [[gnu::noinline]] void tellHooks() {
    if (idleCount() == first_) hooks_->variantStarts(totalWork());
    if (idleCount() == last_) hooks_->variantEnds(totalWork());
    next_ = idleCount() < last_ ? last_ : -1;
  }

  std::int64_t first_, last_;
  std::int64_t next_;  // the yield at which the hooks hear next, or -1
  StepHooks* hooks_;
};

void pressKey(screen::HeadlessScreen& screen, std::int64_t step, Key key) {
  for (const InputEvent::Type type : {InputEvent::Type::keyDown, InputEvent::Type::keyUp}) {
    InputEvent event;
    event.type = type;
    event.key = key;
    screen.schedule(step, [event] { return event; });
  }
}

// F4, F5 and F6 select the families in both builds; F2 is the next pattern, from 7 to 1.
void scheduleRunUp(screen::HeadlessScreen& screen, const Variant& variant) {
  int pattern = 1;
  std::int64_t step = 0;
  if (variant.hugeSpread) {
    pressKey(screen, 0, Key::f5);
    for (; pattern < 6; ++pattern)
      pressKey(screen, 0, Key::f2);
    step = runUpSpread();
  }
  const Key select = variant.family == Family::pixel  ? Key::f4
                     : variant.family == Family::rect ? Key::f5
                                                      : Key::f6;
  pressKey(screen, step, select);
  for (; pattern != variant.pattern; pattern = pattern % 7 + 1)
    pressKey(screen, step, Key::f2);
}

}  // namespace

std::string Variant::name() const {
  std::string text = std::string(fullScreen ? "fullscreen/" : "windowed/") + familyName(family) +
                     "/" + std::to_string(pattern) + "/" + std::to_string(width) + "x" +
                     std::to_string(height);
  if (hugeSpread) text += "/spread" + std::to_string(kHugeSpread);
  return text;
}

std::vector<Variant> allVariants(int width, int height, bool hugeSpread) {
  std::vector<Variant> variants;
  for (const bool fullScreen : {false, true})
    for (const Family family : {Family::pixel, Family::rect, Family::oval})
      for (int pattern = 1; pattern <= 7; ++pattern)
        variants.push_back({fullScreen, family, pattern, width, height, hugeSpread});
  return variants;
}

bool smokeRun() {
  return std::getenv("KOLRA_BENCH_SMOKE") != nullptr;
}

int runProgram(const Variant& variant, std::int64_t steps, std::FILE* trace, StepHooks* hooks) {
  const std::int64_t runUp = runUpSteps(variant);
  if (variant.fullScreen) {
    StepScreen screen({.steps = runUp + steps,
                       .ending = screen::Ending::pressEscape,
                       .fullScreenWidth = variant.width,
                       .fullScreenHeight = variant.height},
                      runUp, hooks);
    std::optional<dos::TraceWriter> writer;
    if (trace != nullptr) writer.emplace(trace);
    dos::Machine machine(screen, {.numColours = 16, .trace = writer ? &*writer : nullptr});
    scheduleRunUp(screen, variant);
    return fullscreen::runFullScreenProgram(machine);
  }
  StepScreen screen({.steps = runUp + steps, .ending = screen::Ending::closeWindow}, runUp, hooks);
  std::optional<win::TraceWriter> writer;
  if (trace != nullptr) writer.emplace(trace);
  win::System system(screen, resources::embeddedResources(),
                     {.defaultClientWidth = variant.width,
                      .defaultClientHeight = variant.height,
                      .trace = writer ? &*writer : nullptr});
  scheduleRunUp(screen, variant);
  return windowed::runWindowed(system);
}

namespace {

// Where the trace stood when the variant's own steps began and when they ended, so that a
// replay holds the calls of exactly the steps the whole path is measured over, not those of
// the steps the program takes after them on its way to the end.
class TraceMark final : public StepHooks {
 public:
  TraceMark(std::FILE* out, const std::size_t& size) : out_(out), size_(size) {}
  void variantStarts(const screen::Work&) override {
    std::fflush(out_);
    start = size_;
  }
  void variantEnds(const screen::Work&) override {
    std::fflush(out_);
    end = size_;
  }
  std::size_t start = 0;
  std::size_t end = 0;

 private:
  std::FILE* out_;
  const std::size_t& size_;
};

}  // namespace

std::vector<Call> recordCalls(const Variant& variant, std::int64_t steps) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) std::abort();
  TraceMark mark(out, size);
  runProgram(variant, steps, out, &mark);
  std::fclose(out);
  if (mark.end < mark.start || mark.end > size) std::abort();
  text[mark.end] = '\0';
  std::vector<Call> calls;
  // Lines are "title TEXT", "pixel X Y COLOUR" or "rect|ellipse X1 Y1 X2 Y2 COLOUR".
  for (char* line = text + mark.start; *line != '\0';) {
    char* end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
    char kind[16] = {};
    char colour[16] = {};
    Call call;
    const int fields = std::sscanf(line, "%15s %d %d %d %d %15s", kind, &call.x1, &call.y1,
                                   &call.x2, &call.y2, colour);
    const auto colourOf = [&variant](const char* field) -> std::uint32_t {
      if (variant.fullScreen) return static_cast<std::uint32_t>(std::strtoul(field, nullptr, 10));
      // #rrggbb back to 0x00BBGGRR.
      const auto rgb = static_cast<std::uint32_t>(std::strtoul(field + 1, nullptr, 16));
      return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
    };
    if (std::strcmp(kind, "pixel") == 0 && fields >= 3) {
      char pixelColour[16] = {};
      std::sscanf(line, "%*s %*d %*d %15s", pixelColour);
      call = {Call::Kind::pixel, call.x1, call.y1, 0, 0, colourOf(pixelColour)};
      calls.push_back(call);
    } else if ((std::strcmp(kind, "rect") == 0 || std::strcmp(kind, "ellipse") == 0) &&
               fields == 6) {
      call.kind = kind[0] == 'r' ? Call::Kind::rect : Call::Kind::ellipse;
      call.colour = colourOf(colour);
      calls.push_back(call);
    }
    if (end == nullptr) break;
    line = end + 1;
  }
  std::free(text);
  return calls;
}

}  // namespace kolra::bench
