#pragma once

// The 42 variants of the program (two builds, three families, seven patterns each) run
// headless the way kolra-render runs them, and the drawing calls one of them makes, so that
// the benchmarks replay what the program really draws and the steps suite counts what it
// allocates.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/screen/screen.h"

namespace kolra::bench {

enum class Family { pixel, rect, oval };

struct Variant {
  bool fullScreen = false;
  Family family = Family::pixel;
  int pattern = 1;  // 1 to 7
  int width = 640;
  int height = 480;
  // Doors (Rect pattern 6) runs first until spread is about kHugeSpread.
  bool hugeSpread = false;

  std::string name() const;  // e.g. "windowed/oval/3/640x480" or ".../spread20000"
};

inline constexpr int kHugeSpread = 20000;

// KOLRA_BENCH_SMOKE set: the runs are cut short (a tenth of the steps, spread raised only to
// about 2000), so that CI can run every benchmark once in little time.
bool smokeRun();

// Every variant of both builds at one size.
std::vector<Variant> allVariants(int width, int height, bool hugeSpread);

// Told when the variant's own steps begin (after the run-up) and when the last of them ends,
// with the work the run has done so far: the drawing calls it made (for the Pixel family, the
// pixels it plotted) and the pixels they drew on the surface.
class StepHooks {
 public:
  virtual ~StepHooks() = default;
  virtual void variantStarts(const screen::Work& /*done*/) {}
  virtual void variantEnds(const screen::Work& /*done*/) {}
};

// Runs the whole program on the headless screen: the run-up that selects the variant (and
// raises spread), then `steps` steps of it, then the ordinary ending. With `trace`, every
// drawing call is written there as kolra-render writes it. Returns the exit status.
int runProgram(const Variant& variant, std::int64_t steps, std::FILE* trace = nullptr,
               StepHooks* hooks = nullptr);

// One drawing call in the program's logical coordinates; colour as the trace gives it
// (0x00BBGGRR windowed, a palette index full-screen).
struct Call {
  enum class Kind { pixel, rect, ellipse };
  Kind kind = Kind::pixel;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint32_t colour = 0;
};

// The calls of `steps` steps of the variant, after its run-up.
std::vector<Call> recordCalls(const Variant& variant, std::int64_t steps);

// Where logical (0, 0) lies on the device: the centre of the windowed client, one pixel up
// and to the left of it in the full-screen build.
inline int originX(const Variant& v) {
  return v.fullScreen ? v.width / 2 - 1 : v.width / 2;
}
inline int originY(const Variant& v) {
  return v.fullScreen ? v.height / 2 - 1 : v.height / 2;
}

}  // namespace kolra::bench
