// The pacer sits on the program's hottest path: the windowed build yields after every step
// and a Pixel step is tens of nanoseconds. These measure what a yield costs when nothing is
// due (the common case), at the default speed and at "max".

#include <benchmark/benchmark.h>

#include "host/screen/pacing/pacer.h"

namespace {

using kolra::screen::Pacer;
using kolra::screen::PacerHooks;
using kolra::screen::SpeedSetting;
using kolra::screen::SteadyClock;
using kolra::screen::Time;
using kolra::screen::Work;

// Never due again after the first call, so only the pacer's own work is measured.
class IdleHooks final : public PacerHooks {
 public:
  Time service(Time) override { return Time::max(); }
  bool interrupted() override { return false; }
};

void yieldAfterAPixelStep(benchmark::State& state, SpeedSetting speed) {
  SteadyClock clock;
  IdleHooks hooks;
  // So fast that the emulated machine never gets a slice ahead: the yield never sleeps.
  Pacer pacer(clock, {std::chrono::nanoseconds{0}, std::chrono::nanoseconds{0}}, speed);
  Work work{12, 12};
  for (auto _ : state) {
    pacer.idle(work, hooks);
    benchmark::DoNotOptimize(pacer.due());
  }
}

void BM_YieldAtDefaultSpeed(benchmark::State& state) {
  yieldAfterAPixelStep(state, SpeedSetting{});
}
BENCHMARK(BM_YieldAtDefaultSpeed);

void BM_YieldAtMax(benchmark::State& state) {
  yieldAfterAPixelStep(state, SpeedSetting{true, 1.0});
}
BENCHMARK(BM_YieldAtMax);

}  // namespace
