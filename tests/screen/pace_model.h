#pragma once

// Runs the engine's families on an in-memory surface that charges calls and pixels exactly as
// the hosts do (one call per pixel, rectangle or ellipse, plus the pixels the rasteriser
// wrote), so the emulated time of a colour period can be worked out without a display.

#include <chrono>
#include <cstdint>

#include "engine/engine.h"
#include "engine/windowed_oval_family.h"
#include "engine/windowed_pixel_family.h"
#include "engine/windowed_rect_family.h"
#include "fullscreen/families.h"
#include "fullscreen/starting_values.h"
#include "host/raster/framebuffer.h"
#include "host/raster/raster.h"
#include "host/screen/pacing/pacer.h"
#include "windowed/starting_values.h"

namespace kolra::screen::pace {

class CountingSurface final : public DrawingSurface {
 public:
  CountingSurface(Build build, int width, int height)
      : rule_(build == Build::windowed ? raster::BoxRule::excludeRightBottom
                                       : raster::BoxRule::includeBoth),
        picture_(width, height),
        // The windowed origin is the client's centre; the DOS program puts it one pixel up
        // and left of that.
        originX_(build == Build::windowed ? width / 2 : width / 2 - 1),
        originY_(build == Build::windowed ? height / 2 : height / 2 - 1) {}

  void plotPixel(Int16 x, Int16 y) override {
    charge(raster::setPixel(picture_, x.value() + originX_, y.value() + originY_, colour_));
  }
  void drawRectangle(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    charge(raster::frameRectangle(picture_, box(x1, y1, x2, y2), rule_, colour_));
  }
  void drawEllipse(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override {
    charge(raster::frameEllipse(picture_, box(x1, y1, x2, y2), rule_, colour_));
  }
  Int16 getColourIndex() override { return index_; }
  void setColourIndex(Int16 index) override { index_ = index; }
  void replacePen(std::uint32_t colour) override { colour_ = colour; }

  Work work;

 private:
  raster::Box box(Int16 x1, Int16 y1, Int16 x2, Int16 y2) const {
    return {x1.value() + originX_, y1.value() + originY_, x2.value() + originX_,
            y2.value() + originY_};
  }
  void charge(int pixels) {
    ++work.calls;
    work.pixels += static_cast<std::uint64_t>(pixels);
  }

  raster::BoxRule rule_;
  raster::RgbFramebuffer picture_;
  int originX_;
  int originY_;
  std::uint32_t colour_ = 0;
  Int16 index_ = 15;
};

enum class Family { pixel, rect, oval };

// Steps from one regular colour change to the next with each build's starting periods.
constexpr int stepsPerPeriod(Build build, Family family) {
  if (build == Build::windowed) {
    return family == Family::pixel ? 1562 : family == Family::rect ? 152 : 74;
  }
  return family == Family::pixel ? 2562 : family == Family::rect ? 53 : 74;
}

// The work of `periods` colour periods of one pattern from the build's starting state.
inline Work runPeriods(Build build, Family family, int pattern, int width, int height,
                       int periods) {
  CountingSurface surface(build, width, height);
  Engine engine(build, surface);
  AnimationState& s = engine.state;
  if (build == Build::windowed) {
    windowed::storeStartingValues(s);
  } else {
    fullscreen::storeStartingValues(s);
    s.numColours = 16;
  }
  s.halfWidth = width / 2;
  s.halfHeight = height / 2;
  s.patternIndex = pattern;
  const int steps = stepsPerPeriod(build, family) * periods;
  for (int i = 0; i < steps; ++i) {
    if (build == Build::windowed) {
      if (family == Family::pixel) stepPixel(engine, pattern);
      if (family == Family::rect) stepRect(engine, pattern);
      if (family == Family::oval) stepOval(engine, pattern);
    } else {
      if (family == Family::pixel) fullscreen::stepPixel(engine);
      if (family == Family::rect) fullscreen::stepRect(engine);
      if (family == Family::oval) fullscreen::stepOval(engine);
    }
  }
  return surface.work;
}

// Emulated seconds between two regular colour changes, averaged over `periods`.
inline double secondsPerColourChange(const Work& work, int periods,
                                     Calibration calibration = kPeriodMachine) {
  double nanoseconds = static_cast<double>(work.calls) * calibration.perCall.count() +
                       static_cast<double>(work.pixels) * calibration.perPixel.count();
  return nanoseconds / periods * 1e-9;
}

}  // namespace kolra::screen::pace
