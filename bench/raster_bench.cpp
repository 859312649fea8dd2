// Per-call cost of the rasteriser's outlines on a 640 x 480 colour framebuffer: figures that
// just fit the surface against figures whose corners lie at logical ±32767 round the
// surface's centre, to show that clipping costs what is visible, not the figure's size.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/raster/raster.h"

namespace {

using kolra::raster::Box;
using kolra::raster::BoxRule;
using kolra::raster::RgbFramebuffer;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kCentreX = kWidth / 2, kCentreY = kHeight / 2;

// The figure that just fits the surface, and the one with logical corners at ±32767.
constexpr Box kFitting{0, 0, kWidth, kHeight};
constexpr Box kHuge{kCentreX - 32767, kCentreY - 32767, kCentreX + 32767, kCentreY + 32767};
// A huge ellipse whose right end crosses the surface, so that part of it is drawn.
constexpr Box kHugeCrossing{kCentreX - 65535, kCentreY - 32767, kCentreX + 200, kCentreY + 32767};

template <class Pixel, int (*draw)(kolra::raster::Framebuffer<Pixel>&, Box, BoxRule, Pixel)>
void drawFigure(benchmark::State& state, Box box, BoxRule rule) {
  kolra::raster::Framebuffer<Pixel> target(kWidth, kHeight);
  Pixel colour = 7;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    pixels += draw(target, box, rule, colour);
    ++colour;
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels/call"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

template <int (*draw)(RgbFramebuffer&, Box, BoxRule, std::uint32_t)>
void drawFigure(benchmark::State& state, Box box, BoxRule rule) {
  drawFigure<std::uint32_t, draw>(state, box, rule);
}

void rectangleFitting(benchmark::State& state) {
  drawFigure<kolra::raster::frameRectangle>(state, kFitting, BoxRule::excludeRightBottom);
}
void rectangleHuge(benchmark::State& state) {
  drawFigure<kolra::raster::frameRectangle>(state, kHuge, BoxRule::excludeRightBottom);
}
void ellipseFitting(benchmark::State& state) {
  drawFigure<kolra::raster::frameEllipse>(state, kFitting, BoxRule::excludeRightBottom);
}
void ellipseFittingIncludeBoth(benchmark::State& state) {
  drawFigure<kolra::raster::frameEllipse>(state, {0, 0, kWidth - 1, kHeight - 1},
                                          BoxRule::includeBoth);
}
void ellipseHuge(benchmark::State& state) {
  drawFigure<kolra::raster::frameEllipse>(state, kHuge, BoxRule::excludeRightBottom);
}
void ellipseHugeCrossing(benchmark::State& state) {
  drawFigure<kolra::raster::frameEllipse>(state, kHugeCrossing, BoxRule::excludeRightBottom);
}
void ellipseSmall(benchmark::State& state) {
  drawFigure<kolra::raster::frameEllipse>(state, {300, 220, 340, 260}, BoxRule::excludeRightBottom);
}
// The full-screen build's palette-index framebuffer.
void ellipseFittingIndex(benchmark::State& state) {
  drawFigure<std::uint8_t, kolra::raster::frameEllipse>(state, {0, 0, kWidth - 1, kHeight - 1},
                                                        BoxRule::includeBoth);
}
void pixel(benchmark::State& state) {
  RgbFramebuffer target(kWidth, kHeight);
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kolra::raster::setPixel(target, x, 100, 0x00FFFFFFu));
    x = (x + 7) % kWidth;
  }
}

BENCHMARK(rectangleFitting);
BENCHMARK(rectangleHuge);
BENCHMARK(ellipseFitting);
BENCHMARK(ellipseFittingIncludeBoth);
BENCHMARK(ellipseHuge);
BENCHMARK(ellipseHugeCrossing);
BENCHMARK(ellipseSmall);
BENCHMARK(ellipseFittingIndex);
BENCHMARK(pixel);

}  // namespace
