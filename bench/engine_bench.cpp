// What one animation step costs the engine itself, with a surface that draws nothing: the
// figure the emulated pace is set against (a period machine took a good fraction of a
// millisecond per step).

#include <benchmark/benchmark.h>

#include "engine/windowed_oval_family.h"
#include "engine/windowed_pixel_family.h"
#include "engine/windowed_rect_family.h"
#include "windowed/starting_values.h"

namespace {

class NullSurface final : public kolra::DrawingSurface {
 public:
  void plotPixel(kolra::Int16 x, kolra::Int16 y) override { sink(x, y); }
  void drawRectangle(kolra::Int16 x1, kolra::Int16 y1, kolra::Int16, kolra::Int16) override {
    sink(x1, y1);
  }
  void drawEllipse(kolra::Int16 x1, kolra::Int16 y1, kolra::Int16, kolra::Int16) override {
    sink(x1, y1);
  }
  kolra::Int16 getColourIndex() override { return 0; }
  void setColourIndex(kolra::Int16) override {}
  void replacePen(std::uint32_t) override {}

 private:
  void sink(kolra::Int16 x, kolra::Int16 y) { benchmark::DoNotOptimize(x.value() + y.value()); }
};

template <void (*Step)(kolra::Engine&, kolra::Int16)>
void windowedStep(benchmark::State& bench) {
  NullSurface surface;
  kolra::Engine engine(kolra::Build::windowed, surface);
  kolra::AnimationState& s = engine.state;
  kolra::windowed::storeStartingValues(s);
  s.halfWidth = 320;
  s.halfHeight = 240;
  const kolra::Int16 pattern = static_cast<int>(bench.range(0));
  for (auto _ : bench)
    Step(engine, pattern);
}

BENCHMARK(windowedStep<kolra::stepPixel>)->Name("stepPixel")->DenseRange(1, 7);
BENCHMARK(windowedStep<kolra::stepRect>)->Name("stepRect")->DenseRange(1, 7);
BENCHMARK(windowedStep<kolra::stepOval>)->Name("stepOval")->DenseRange(1, 7);

}  // namespace
