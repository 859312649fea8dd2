// What a step of each of the 42 variants costs through the whole path: the program's loop,
// the engine, the host stand-in and the rasteriser, on the headless screen, unthrottled. Each
// variant runs at 640 x 480 and 1920 x 1080, and at 640 x 480 after Doors has raised spread to
// about 20000. Beside each, the same drawing calls replayed through the rasteriser alone and
// through SDL2_gfx on a software surface of the same size.
//
// Names: path/<variant>, raster/<variant>, sdl2gfx/<variant>. A call is one step: the counter
// calls is the number of steps measured, draws/call the drawing calls made per step (for the
// Pixel family the pixels plotted, whether or not they land on the surface), pixels/call the
// visible pixels drawn per step as the rasteriser counts them, seen/call the same counted by a
// rule of their own (bench/visible_pixels.h) over the same steps' calls. Only the variant's own
// steps are timed and counted, not start-up or its run-up.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_main.h"
#include "bench/visible_pixels.h"
#include "host/raster/raster.h"
#include "tests/support/variants.h"
#ifdef KOLRA_BENCH_SDL_GFX
#include "bench/sdl_gfx_replay.h"
#endif

namespace kolra::bench {
namespace {

std::int64_t stepsOf(const Variant& variant) {
  // SDL2_gfx takes a good part of a second over each huge ellipse.
  std::int64_t steps = variant.family == Family::pixel                        ? 1000
                       : variant.family == Family::oval && variant.hugeSpread ? 8
                                                                              : 200;
  if (smokeRun()) steps = std::max<std::int64_t>(steps / 10, 1);
  return steps;
}

// Times and counts only the variant's own steps of each run.
class MeasuredSteps final : public StepHooks {
 public:
  MeasuredSteps(benchmark::State& state, std::string name)
      : state_(state), name_(std::move(name)) {}
  void variantStarts(const screen::Work& done) override {
    state_.ResumeTiming();
    startCallgrindPart();
    draws_ -= static_cast<std::int64_t>(done.calls);
    pixels_ -= static_cast<std::int64_t>(done.pixels);
  }
  void variantEnds(const screen::Work& done) override {
    reportToCallgrind(name_);
    state_.PauseTiming();
    draws_ += static_cast<std::int64_t>(done.calls);
    pixels_ += static_cast<std::int64_t>(done.pixels);
  }
  std::int64_t draws() const { return draws_; }
  std::int64_t pixels() const { return pixels_; }

 private:
  benchmark::State& state_;
  std::string name_;
  std::int64_t draws_ = 0;
  std::int64_t pixels_ = 0;
};

// What the measured steps drew: drawing calls and visible pixels, over every iteration.
struct Drawn {
  std::int64_t draws = 0;
  std::int64_t pixels = 0;
};

[[gnu::noinline]] Drawn kolraMeasuredProgram(benchmark::State& state, const std::string& name,
                                             const Variant& variant, std::int64_t steps) {
  MeasuredSteps hooks(state, name);
  for (auto _ : state) {
    state.PauseTiming();
    runProgram(variant, steps, nullptr, &hooks);
    state.ResumeTiming();
  }
  return {hooks.draws(), hooks.pixels()};
}

const std::vector<Call>& callsOf(const Variant& variant) {
  static std::map<std::string, std::vector<Call>> cache;
  auto found = cache.find(variant.name());
  if (found == cache.end())
    found = cache.emplace(variant.name(), recordCalls(variant, stepsOf(variant))).first;
  return found->second;
}

template <class Pixel>
int drawCall(raster::Framebuffer<Pixel>& target, const Call& call, int ox, int oy,
             raster::BoxRule rule) {
  const auto colour = static_cast<Pixel>(call.colour);
  if (call.kind == Call::Kind::pixel)
    return raster::setPixel(target, call.x1 + ox, call.y1 + oy, colour);
  const raster::Box box{call.x1 + ox, call.y1 + oy, call.x2 + ox, call.y2 + oy};
  return call.kind == Call::Kind::rect ? raster::frameRectangle(target, box, rule, colour)
                                       : raster::frameEllipse(target, box, rule, colour);
}

template <class Target, class Draw>
[[gnu::noinline]] std::int64_t kolraMeasuredReplay(benchmark::State& state, const std::string& name,
                                                   Target& target, const std::vector<Call>& calls,
                                                   Draw draw) {
  std::int64_t pixels = 0;
  startCallgrindPart();
  for (auto _ : state) {
    for (const Call& call : calls)
      pixels += draw(target, call);
    benchmark::ClobberMemory();
  }
  reportToCallgrind(name);
  return pixels;
}

// The visible pixels of the calls, counted without the rasteriser.
std::int64_t seenPixels(const Variant& variant) {
  static std::map<std::string, std::int64_t> cache;
  auto found = cache.find(variant.name());
  if (found == cache.end()) {
    std::int64_t seen = 0;
    const int ox = originX(variant), oy = originY(variant);
    for (Call call : callsOf(variant)) {
      call.x1 += ox;
      call.y1 += oy;
      call.x2 += ox;
      call.y2 += oy;
      seen += visiblePixels(call, variant.width, variant.height, variant.fullScreen);
    }
    found = cache.emplace(variant.name(), seen).first;
  }
  return found->second;
}

enum class Route { path, raster, sdl2gfx };

void measure(benchmark::State& state, const std::string& name, Variant variant, Route route) {
  const std::int64_t steps = stepsOf(variant);
  std::int64_t pixels = 0;
  std::int64_t draws = 0;
  if (route == Route::path) {
    const Drawn drawn = kolraMeasuredProgram(state, name, variant, steps);
    draws = drawn.draws;
    pixels = drawn.pixels;
  } else {
    const std::vector<Call>& calls = callsOf(variant);
    const int ox = originX(variant), oy = originY(variant);
    if (route == Route::sdl2gfx) {
#ifdef KOLRA_BENCH_SDL_GFX
      SdlGfxTarget target(variant.width, variant.height);
      if (!target.ready()) {
        state.SkipWithError("no SDL software renderer");
        return;
      }
      kolraMeasuredReplay(state, name, target, calls, [&](SdlGfxTarget& to, const Call& c) {
        // Windowed colours are 0x00BBGGRR; palette indices get a grey of their own.
        const std::uint32_t rgb =
            variant.fullScreen
                ? c.colour * 0x00111111u
                : (c.colour >> 16 & 0xFFu) | (c.colour & 0xFF00u) | (c.colour & 0xFFu) << 16;
        if (c.kind == Call::Kind::pixel)
          to.pixel(c.x1 + ox, c.y1 + oy, rgb);
        else if (c.kind == Call::Kind::rect)
          to.rectangle(c.x1 + ox, c.y1 + oy, c.x2 + ox, c.y2 + oy, rgb);
        else
          to.ellipse(c.x1 + ox, c.y1 + oy, c.x2 + ox, c.y2 + oy, rgb);
        return 0;
      });
#endif
    } else if (variant.fullScreen) {
      raster::IndexFramebuffer target(variant.width, variant.height);
      pixels = kolraMeasuredReplay(state, name, target, calls, [&](auto& to, const Call& c) {
        return drawCall(to, c, ox, oy, raster::BoxRule::includeBoth);
      });
    } else {
      raster::RgbFramebuffer target(variant.width, variant.height);
      pixels = kolraMeasuredReplay(state, name, target, calls, [&](auto& to, const Call& c) {
        return drawCall(to, c, ox, oy, raster::BoxRule::excludeRightBottom);
      });
    }
    draws = static_cast<std::int64_t>(calls.size()) * state.iterations();
  }
  state.counters["calls"] = static_cast<double>(steps);
  state.counters["draws/call"] = benchmark::Counter(
      static_cast<double>(draws) / static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  // SDL2_gfx does not say what it drew.
  state.counters["pixels/call"] = benchmark::Counter(
      static_cast<double>(pixels) / static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["seen/call"] =
      static_cast<double>(seenPixels(variant)) / static_cast<double>(steps);
  state.SetItemsProcessed(state.iterations() * steps);
}

void registerAll(benchmark::IterationCount iterations) {
  std::vector<Variant> variants = allVariants(640, 480, false);
  for (const Variant& v : allVariants(1920, 1080, false))
    variants.push_back(v);
  for (const Variant& v : allVariants(640, 480, true))
    variants.push_back(v);
  std::vector<std::pair<Route, const char*>> routes = {{Route::path, "path/"},
                                                       {Route::raster, "raster/"}};
#ifdef KOLRA_BENCH_SDL_GFX
  routes.push_back({Route::sdl2gfx, "sdl2gfx/"});
#endif
  for (const Variant& variant : variants) {
    for (const auto& [way, prefix] : routes) {
      const std::string name = prefix + variant.name();
      const Route route = way;  // a copy the lambda can capture
      auto* bench = benchmark::RegisterBenchmark(
          name.c_str(), [=](benchmark::State& state) { measure(state, name, variant, route); });
      if (iterations > 0) bench->Iterations(iterations);
    }
  }
}

}  // namespace
}  // namespace kolra::bench

int main(int argc, char** argv) {
  return kolra::bench::benchmarkMain(argc, argv, kolra::bench::registerAll);
}
