// What a present costs on the SDL screen: a whole frame, and a typical frame's changed areas,
// copied into the window's surface (SDL's dummy driver, so the display server's own copy is
// not measured). The typical frames are real: each build runs its first pattern of a family
// on a headless screen for 20,000 steps, and the areas of the next steps are kept, as many
// steps as one 60 Hz refresh holds at the default speed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/headless/headless_screen.h"
#include "host/screen/sdl/area_copy.h"
#include "host/screen/sdl/sdl_screen.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

using kolra::screen::Area;
using kolra::screen::Frame;
using kolra::screen::FrameSource;
using kolra::screen::HeadlessOptions;
using kolra::screen::HeadlessScreen;
using kolra::screen::InputEvent;
using kolra::screen::Key;

// A frame kept with copies of its pixels, shown again and again.
class KeptFrame final : public FrameSource {
 public:
  void keep(const Frame& frame, bool whole) {
    frame_ = frame;
    frame_.whole = whole;
    if (frame.bar != nullptr)
      bar_.assign(frame.bar, frame.bar + std::size_t(frame.width) * std::size_t(frame.barRows));
    const std::size_t rest = std::size_t(frame.width) * std::size_t(frame.height - frame.barRows);
    if (frame.pixels != nullptr) pixels_.assign(frame.pixels, frame.pixels + rest);
    if (frame.indices != nullptr) {
      indices_.assign(frame.indices, frame.indices + rest);
      palette_.assign(frame.palette, frame.palette + 256);
    }
    areas_.assign(frame.changed.begin(), frame.changed.end());
    frame_.bar = bar_.empty() ? nullptr : bar_.data();
    frame_.pixels = pixels_.empty() ? nullptr : pixels_.data();
    frame_.indices = indices_.empty() ? nullptr : indices_.data();
    frame_.palette = palette_.empty() ? nullptr : palette_.data();
    frame_.changed = areas_;
  }
  Frame currentFrame() override { return frame_; }
  std::size_t areaCount() const { return areas_.size(); }
  std::int64_t changedPixels() const {
    std::int64_t total = 0;
    for (const Area& area : areas_)
      total += std::int64_t{area.width} * area.height;
    return total;
  }

 private:
  Frame frame_;
  std::vector<std::uint32_t> bar_;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint32_t> palette_;
  std::vector<Area> areas_;
};

// Keeps the frame of the steps after `from`, up to `to`.
class Recorder final : public HeadlessScreen {
 public:
  Recorder(HeadlessOptions options, std::int64_t from, std::int64_t to, KeptFrame& kept)
      : HeadlessScreen(options), from_(from), to_(to), kept_(kept) {}
  void idle(const kolra::screen::Work& work) override {
    HeadlessScreen::idle(work);
    if ((idleCount() == from_ || idleCount() == to_) && frameSource() != nullptr) {
      const Frame frame = frameSource()->currentFrame();
      if (idleCount() == to_) kept_.keep(frame, false);
    }
  }

 private:
  std::int64_t from_;
  std::int64_t to_;
  KeptFrame& kept_;
};

// KOLRA_BENCH_SMOKE set (CI runs each benchmark once): a short run-up is enough.
const std::int64_t kWarmUp = std::getenv("KOLRA_BENCH_SMOKE") != nullptr ? 2000 : 20000;

std::function<InputEvent()> press(Key key) {
  return [key] {
    InputEvent event;
    event.type = InputEvent::Type::keyDown;
    event.key = key;
    return event;
  };
}

void recordWindowed(Key family, std::int64_t steps, KeptFrame& kept) {
  HeadlessOptions options;
  options.steps = kWarmUp + steps + 1;
  Recorder screen(options, kWarmUp, kWarmUp + steps, kept);
  if (family != Key::f4) screen.schedule(0, press(family));
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  kolra::windowed::runWindowed(system);
}

void recordFullScreen(Key family, std::int64_t steps, KeptFrame& kept) {
  HeadlessOptions options;
  options.steps = kWarmUp + steps + 1;
  options.ending = kolra::screen::Ending::pressEscape;
  options.fullScreenWidth = 1280;
  options.fullScreenHeight = 800;
  Recorder screen(options, kWarmUp, kWarmUp + steps, kept);
  if (family != Key::f4) screen.schedule(0, press(family));
  kolra::dos::Machine machine(screen);
  kolra::fullscreen::runFullScreenProgram(machine);
}

void present(benchmark::State& state, KeptFrame& kept, int width, int height) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  kolra::screen::SdlScreen screen;
  if (!screen.connect() || !screen.openWindow(width, height, "bench")) {
    state.SkipWithError("no dummy display");
    return;
  }
  screen.setFrameSource(&kept);
  screen.idle(kolra::screen::Work{});  // shows the first frame, whole whatever it says
  const std::uint64_t before = screen.presented().pixels;
  for (auto _ : state)
    screen.presentNow();
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(screen.presented().pixels - before) /
                         static_cast<double>(state.iterations()));
  state.counters["areas"] = static_cast<double>(kept.areaCount());
  screen.close();
}

void BM_PresentWholeFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0x00336699);
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels = pixels.data();
  KeptFrame kept;
  kept.keep(frame, true);
  present(state, kept, width, height);
}
BENCHMARK(BM_PresentWholeFrame)->Args({640, 480})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

// Arguments: the build (0 windowed at 640 × 480, 1 full screen at 1280 × 800), the family key
// and the steps one refresh holds at the default speed.
void BM_PresentTypicalFrame(benchmark::State& state) {
  const bool fullScreen = state.range(0) == 1;
  const Key family = static_cast<Key>(state.range(1));
  const std::int64_t steps = state.range(2);
  KeptFrame kept;
  if (fullScreen)
    recordFullScreen(family, steps, kept);
  else
    recordWindowed(family, steps, kept);
  const Frame frame = kept.currentFrame();
  present(state, kept, frame.width, frame.height);
}
BENCHMARK(BM_PresentTypicalFrame)
    ->ArgNames({"fullscreen", "family", "steps"})
    ->Args({0, static_cast<int>(Key::f4), 230})
    ->Args({0, static_cast<int>(Key::f5), 6})
    ->Args({0, static_cast<int>(Key::f6), 7})
    ->Args({1, static_cast<int>(Key::f4), 150})
    ->Args({1, static_cast<int>(Key::f5), 7})
    ->Args({1, static_cast<int>(Key::f6), 5})
    ->Unit(benchmark::kMicrosecond);

// Drops `bytes` at `start` from every cache, as a frame's interval of drawing, sleeping and
// other processes does to the pixels the copy reads and writes.
void evict(const void* start, std::size_t bytes) {
#if defined(__x86_64__) || defined(__i386__)
  const auto* at = static_cast<const char*>(start);
  for (std::size_t offset = 0; offset < bytes; offset += 64)
    _mm_clflush(at + offset);
  _mm_mfence();
#else
  static std::vector<char> other(std::size_t{64} << 20);
  for (std::size_t offset = 0; offset < other.size(); offset += 64)
    other[offset] = static_cast<char>(other[offset] + 1);
  benchmark::DoNotOptimize(other.data());
  (void)start;
  (void)bytes;
#endif
}

// The copy of a full-screen Oval frame's areas (its first pattern, the 10 steps of one frame
// at the default speed) from memory: the palette picture and the target out of every cache
// before each copy, as in the running program. Argument 0 copies the areas row by row as
// they come; 1 is copyAreas, which asks for the rows ahead while it converts.
void BM_CopyOvalAreasFromMemory(benchmark::State& state) {
  KeptFrame kept;
  recordFullScreen(Key::f6, 10, kept);
  const Frame frame = kept.currentFrame();
  const std::ptrdiff_t pitch = std::ptrdiff_t{frame.width} * 4;
  std::vector<std::uint32_t> target(std::size_t(frame.width) * std::size_t(frame.height));
  std::vector<Area> copied;
  copied.reserve(kept.areaCount());
  const bool ahead = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    evict(frame.indices, std::size_t(frame.width) * std::size_t(frame.height));
    evict(target.data(), target.size() * sizeof target[0]);
    copied.clear();
    state.ResumeTiming();
    if (ahead) {
      copyAreas(frame, frame.changed, frame.width, frame.height, target.data(), pitch, copied);
    } else {
      for (const Area& area : frame.changed)
        for (int y = area.y; y < area.y + area.height; ++y)
          frame.copyRow(area.x, y, area.width,
                        target.data() + std::ptrdiff_t{y} * frame.width + area.x);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(kept.changedPixels());
  state.counters["areas"] = static_cast<double>(kept.areaCount());
}
BENCHMARK(BM_CopyOvalAreasFromMemory)
    ->ArgName("ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
