// What one figure costs the rasteriser, replayed from the program's own drawing calls, against
// the plain midpoint walk (bench/midpoint.h) and SDL2_gfx on a software surface of the same
// size. The figures come from real runs of the Oval, Rect and Pixel patterns, sorted by what
// shows of them: ellipses wholly on the surface, ellipses crossing its edges, and, after
// Doors has raised spread to about 20000, huge ellipses whose outline misses the surface and
// huge ones of which a part shows; rectangles at both spreads; pixels. Windowed runs draw on a
// colour framebuffer with the right and bottom edges excluded, full-screen runs on a palette
// framebuffer with both included.
//
// Names: figures/<kind>/<drawer>/<build>/<size>. One iteration draws every figure of the kind
// once (the counter calls); pixels/call is what the drawer wrote. bench/callgrind.sh turns
// each into instructions per call and per pixel.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/midpoint.h"
#include "host/raster/raster.h"
#include "tests/support/variants.h"
#ifdef KOLRA_BENCH_SDL_GFX
#include "bench/sdl_gfx_replay.h"
#endif

namespace kolra::bench {
namespace {

using raster::Box;
using raster::BoxRule;

enum class Kind {
  ovalOnSurface,
  ovalCrossing,
  ovalHugeMissing,
  ovalHugeVisible,
  rect,
  rectHuge,
  pixel
};
constexpr Kind kKinds[] = {Kind::ovalOnSurface,
                           Kind::ovalCrossing,
                           Kind::ovalHugeMissing,
                           Kind::ovalHugeVisible,
                           Kind::rect,
                           Kind::rectHuge,
                           Kind::pixel};

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::ovalOnSurface:
      return "ovalOnSurface";
    case Kind::ovalCrossing:
      return "ovalCrossing";
    case Kind::ovalHugeMissing:
      return "ovalHugeMissing";
    case Kind::ovalHugeVisible:
      return "ovalHugeVisible";
    case Kind::rect:
      return "rect";
    case Kind::rectHuge:
      return "rectHuge";
    default:
      return "pixel";
  }
}

// A figure in device coordinates.
struct Figure {
  Call::Kind kind;
  Box box;  // pixel: (x1, y1)
  std::uint32_t colour;
};

struct Setting {
  bool fullScreen;
  int width, height;
  std::string name() const {
    return std::string(fullScreen ? "fullscreen/" : "windowed/") + std::to_string(width) + "x" +
           std::to_string(height);
  }
};

BoxRule ruleOf(const Setting& setting) {
  return setting.fullScreen ? BoxRule::includeBoth : BoxRule::excludeRightBottom;
}

// The figures of one kind, from runs of every pattern of the family it comes from.
std::vector<Figure> collectFigures(Kind kind, const Setting& setting) {
  const bool huge =
      kind == Kind::ovalHugeMissing || kind == Kind::ovalHugeVisible || kind == Kind::rectHuge;
  const Family family = kind == Kind::rect || kind == Kind::rectHuge ? Family::rect
                        : kind == Kind::pixel                        ? Family::pixel
                                                                     : Family::oval;
  const std::int64_t steps = huge ? 40 : family == Family::pixel ? 200 : 300;
  raster::IndexFramebuffer probe(setting.width, setting.height);
  std::vector<Figure> figures;
  for (int pattern = 1; pattern <= 7; ++pattern) {
    const Variant variant{setting.fullScreen, family, pattern, setting.width, setting.height, huge};
    for (const Call& call : recordCalls(variant, steps)) {
      const int ox = originX(variant), oy = originY(variant);
      const Box box{call.x1 + ox, call.y1 + oy, call.x2 + ox, call.y2 + oy};
      // Each kind takes only its own figures: ellipses of the Oval runs, rectangles of the
      // Rect runs, pixels of the Pixel runs.
      bool wanted = false;
      if (call.kind == Call::Kind::ellipse && family == Family::oval) {
        const bool onSurface = std::min(box.x1, box.x2) >= 0 && std::min(box.y1, box.y2) >= 0 &&
                               std::max(box.x1, box.x2) < setting.width &&
                               std::max(box.y1, box.y2) < setting.height;
        const bool shows = raster::frameEllipse(probe, box, ruleOf(setting), std::uint8_t{1}) > 0;
        wanted = kind == Kind::ovalOnSurface     ? onSurface
                 : kind == Kind::ovalCrossing    ? !onSurface && shows
                 : kind == Kind::ovalHugeMissing ? !shows
                                                 : shows;
      } else if (call.kind == Call::Kind::rect) {
        wanted = family == Family::rect;
      } else if (call.kind == Call::Kind::pixel) {
        wanted = family == Family::pixel;
      }
      if (wanted) figures.push_back({call.kind, box, call.colour});
    }
  }
  // An even sample, so that every drawer gets through the set in reasonable time: SDL2_gfx
  // takes a millisecond over an ordinary ellipse and seconds over a huge one.
  const std::size_t most = smokeRun() ? (huge ? 3 : 40) : (huge ? 24 : 400);
  if (figures.size() <= most) return figures;
  std::vector<Figure> sample;
  for (std::size_t i = 0; i < most; ++i)
    sample.push_back(figures[i * figures.size() / most]);
  return sample;
}

const std::vector<Figure>& figuresOf(Kind kind, const Setting& setting) {
  static std::map<std::string, std::vector<Figure>> cache;
  const std::string key = std::string(kindName(kind)) + setting.name();
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, collectFigures(kind, setting)).first;
  return found->second;
}

template <class Pixel>
int drawKolra(raster::Framebuffer<Pixel>& target, const Figure& figure, BoxRule rule) {
  const auto colour = static_cast<Pixel>(figure.colour);
  switch (figure.kind) {
    case Call::Kind::pixel:
      return raster::setPixel(target, figure.box.x1, figure.box.y1, colour);
    case Call::Kind::rect:
      return raster::frameRectangle(target, figure.box, rule, colour);
    default:
      return raster::frameEllipse(target, figure.box, rule, colour);
  }
}

template <class Pixel>
int drawMidpoint(raster::Framebuffer<Pixel>& target, const Figure& figure, BoxRule) {
  const auto colour = static_cast<Pixel>(figure.colour);
  switch (figure.kind) {
    case Call::Kind::pixel:
      return plotChecked(target, figure.box.x1, figure.box.y1, colour);
    case Call::Kind::rect:
      return checkedRectangle(target, figure.box, colour);
    default:
      return midpointEllipse(target, figure.box, colour);
  }
}

// The loop callgrind counts (bench/callgrind.sh collects only kolraMeasured* functions): each
// iteration draws every figure of the kind once.
template <class Target, class Draw>
[[gnu::noinline]] std::int64_t kolraMeasuredFigures(benchmark::State& state, Target& target,
                                                    const std::vector<Figure>& figures,
                                                    BoxRule rule, Draw draw) {
  std::int64_t pixels = 0;
  startCallgrindPart();
  for (auto _ : state) {
    for (const Figure& figure : figures)
      pixels += draw(target, figure, rule);
    benchmark::ClobberMemory();
  }
  return pixels;
}

enum class Drawer { kolra, midpoint, sdl2gfx };

void replay(benchmark::State& state, const std::string& name, Kind kind, Setting setting,
            Drawer drawer) {
  const std::vector<Figure>& figures = figuresOf(kind, setting);
  if (figures.empty()) {
    state.SkipWithError("no figures of this kind in the runs");
    return;
  }
  const BoxRule rule = ruleOf(setting);
  std::int64_t pixels = 0;
  if (drawer == Drawer::sdl2gfx) {
#ifdef KOLRA_BENCH_SDL_GFX
    SdlGfxTarget target(setting.width, setting.height);
    if (!target.ready()) {
      state.SkipWithError("no SDL software renderer");
      return;
    }
    pixels = kolraMeasuredFigures(
        state, target, figures, rule, [&setting](SdlGfxTarget& to, const Figure& f, BoxRule) {
          // Palette indices through the 16-colour set's levels are beside the point here.
          const std::uint32_t rgb = setting.fullScreen ? f.colour * 0x00111111u : f.colour;
          const Box& b = f.box;
          if (f.kind == Call::Kind::pixel)
            to.pixel(b.x1, b.y1, rgb);
          else if (f.kind == Call::Kind::rect)
            to.rectangle(b.x1, b.y1, b.x2, b.y2, rgb);
          else
            to.ellipse(b.x1, b.y1, b.x2, b.y2, rgb);
          return 0;
        });
#endif
  } else if (setting.fullScreen) {
    raster::IndexFramebuffer target(setting.width, setting.height);
    pixels = drawer == Drawer::kolra
                 ? kolraMeasuredFigures(state, target, figures, rule, drawKolra<std::uint8_t>)
                 : kolraMeasuredFigures(state, target, figures, rule, drawMidpoint<std::uint8_t>);
  } else {
    raster::RgbFramebuffer target(setting.width, setting.height);
    pixels = drawer == Drawer::kolra
                 ? kolraMeasuredFigures(state, target, figures, rule, drawKolra<std::uint32_t>)
                 : kolraMeasuredFigures(state, target, figures, rule, drawMidpoint<std::uint32_t>);
  }
  reportToCallgrind(name);
  const double calls = static_cast<double>(figures.size());
  state.counters["calls"] = calls;
  state.counters["pixels/call"] =
      benchmark::Counter(static_cast<double>(pixels) / calls, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}

void registerAll(benchmark::IterationCount iterations) {
  const Setting settings[] = {
      {false, 640, 480}, {false, 1920, 1080}, {true, 640, 480}, {true, 1920, 1080}};
  std::vector<Drawer> drawers = {Drawer::kolra, Drawer::midpoint};
#ifdef KOLRA_BENCH_SDL_GFX
  drawers.push_back(Drawer::sdl2gfx);
#endif
  for (const Kind kind : kKinds) {
    for (const Setting& setting : settings) {
      for (const Drawer drawer : drawers) {
        const char* drawerName = drawer == Drawer::kolra      ? "kolra"
                                 : drawer == Drawer::midpoint ? "midpoint"
                                                              : "sdl2gfx";
        const std::string name =
            std::string("figures/") + kindName(kind) + "/" + drawerName + "/" + setting.name();
        auto* bench = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
          replay(state, name, kind, setting, drawer);
        });
        if (iterations > 0) bench->Iterations(iterations);
      }
    }
  }
}

}  // namespace
}  // namespace kolra::bench

int main(int argc, char** argv) {
  return kolra::bench::benchmarkMain(argc, argv, kolra::bench::registerAll);
}
