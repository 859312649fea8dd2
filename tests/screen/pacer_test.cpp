/*
 * Drives the pacer with a hand-moved clock and a scripted screen, so that waits, frames and speed
 * changes come out as exact times. Each test passes drawn work to idle(), which turns it into time
 * owed, serves the screen through the hooks and sleeps on the clock when the program is too far
 * ahead. The tests then compare due(), the recorded sleeps and the recorded services. The clock
 * and hooks are created before the pacer, which works with the same clock that the test advances.
 */
#include "host/screen/pacing/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kolra::screen {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Time passes only when the pacer sleeps or a test moves it on.
class FakeClock final : public Clock {
 public:
  Time now() override { return now_; }
  // Records the target even when it has already passed, so a needless sleep shows up too; the time
  // itself never runs backwards.
  void sleepUntil(Time until) override {
    sleeps.push_back(until);
    if (until > now_) now_ = until;
  }
  void advance(Time by) { now_ += by; }

  std::vector<Time> sleeps;

 private:
  Time now_{milliseconds{1000}};  // not zero, so that a stray zero shows up
};

// Serves every `interval` and records when; `onService` lets a test press keys meanwhile.
class FakeHooks final : public PacerHooks {
 public:
  explicit FakeHooks(Time interval = milliseconds{16}) : interval_(interval) {}
  Time service(Time now) override {
    // The time is recorded before the callback runs, so inside onService a size of 1 means the
    // first service.
    services.push_back(now);
    if (onService) onService(now);
    return now + interval_;
  }
  // Stays true once a test sets it, until the test clears it.
  bool interrupted() override { return closing; }

  std::vector<Time> services;
  std::function<void(Time)> onService;
  bool closing = false;

 private:
  Time interval_;
};

// 1 µs a call and 10 ns a pixel keep the sums easy: 2 calls and 100 pixels cost 2000 + 1000 = 3000
// ns, which speed 2 halves and speed 0.5 doubles.
constexpr Calibration kSimple{nanoseconds{1000}, nanoseconds{10}};

TEST(PacerTest, ChargesEachCallAndEachPixelDividedBySpeed) {
  struct Case {
    Work work;
    double speed;
    Time owed;
  };
  const Case cases[] = {
      {{0, 0}, 1.0, nanoseconds{0}},      {{1, 0}, 1.0, nanoseconds{1000}},
      {{0, 1}, 1.0, nanoseconds{10}},     {{2, 100}, 1.0, nanoseconds{3000}},
      {{2, 100}, 2.0, nanoseconds{1500}}, {{2, 100}, 0.5, nanoseconds{6000}},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    FakeHooks hooks;
    Pacer pacer(clock, kSimple, SpeedSetting{false, c.speed});
    Time start = clock.now();
    pacer.idle(c.work, hooks);
    EXPECT_EQ(pacer.due() - start, c.owed)
        << c.work.calls << " calls, " << c.work.pixels << " pixels at speed " << c.speed;
    EXPECT_TRUE(clock.sleeps.empty()) << "a lead shorter than a wait slice does not wait";
  }
}

TEST(PacerTest, WaitsOnlyOnceAheadByMoreThanASliceAndThenUntilCaughtUp) {
  FakeClock clock;
  // A frame interval this long keeps the next service from splitting the single sleep expected
  // below.
  FakeHooks hooks(milliseconds{100});
  Pacer pacer(clock, kSimple);
  Time start = clock.now();
  // Calls of a microsecond each: three quarters of a slice, and a quarter.
  const auto microseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(Pacer::kWaitSlice);
  // From here on `microseconds` is the slice's length as a count and hides the duration type of
  // that name. A call costs 1 µs, so the count is also the number of calls that fill a slice.
  const Work threeQuarters{static_cast<std::uint64_t>(microseconds.count() * 3 / 4), 0};
  const Time quarter = Pacer::kWaitSlice / 4;

  pacer.idle(threeQuarters, hooks);
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(clock.now(), start);

  pacer.idle(threeQuarters, hooks);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  // Both portions together are owed, 3 + 3 quarters from the start: the first was carried over,
  // not dropped for being too small to wait for.
  EXPECT_EQ(clock.sleeps[0], start + 6 * quarter);
  EXPECT_EQ(clock.now(), pacer.due());

  // Time this machine spends computing counts against what the emulated one owes.
  clock.advance(2 * quarter);
  // Five quarters of new work less the two quarters just spent computing leave a lead of three.
  pacer.idle(Work{static_cast<std::uint64_t>(microseconds.count() * 5 / 4), 0}, hooks);
  ASSERT_EQ(clock.sleeps.size(), 1u) << "three quarters of a slice ahead: no wait yet";
  EXPECT_EQ(pacer.due() - clock.now(), 3 * quarter);
}

// The edge of the rule: a lead of exactly one slice runs on, a lead of a little more waits.
TEST(PacerTest, ALeadOfExactlyOneSliceDoesNotWait) {
  const auto calls = static_cast<std::uint64_t>(
      std::chrono::duration_cast<nanoseconds>(Pacer::kWaitSlice).count() / kSimple.perCall.count());
  // One pixel more than a full slice is 10 ns too far ahead and waits. One call fewer with 99
  // pixels is 1000 - 990 = 10 ns short of the slice and runs on.
  const struct {
    Work work;
    bool waits;
  } cases[] = {{{calls, 0}, false}, {{calls, 1}, true}, {{calls - 1, 99}, false}};
  for (const auto& c : cases) {
    FakeClock clock;
    FakeHooks hooks(milliseconds{100});
    Pacer pacer(clock, kSimple);
    const Time start = clock.now();
    pacer.idle(c.work, hooks);
    EXPECT_EQ(!clock.sleeps.empty(), c.waits)
        << c.work.calls << " calls, " << c.work.pixels << " pixels: a lead of "
        << (pacer.due() - start).count() << " ns";
  }
}

TEST(PacerTest, ServesTheScreenWhileWaiting) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  Time start = clock.now();

  pacer.idle(Work{50'000, 0}, hooks);  // 50 ms of drawing

  // The next service would be at 64 ms, past the 50 ms owed, so the last sleep ends at the due
  // time and not at a frame.
  std::vector<Time> expected = {start, start + milliseconds{16}, start + milliseconds{32},
                                start + milliseconds{48}};
  EXPECT_EQ(hooks.services, expected);
  EXPECT_EQ(clock.now(), start + milliseconds{50});
}

TEST(PacerTest, WakesOncePerFrameAndStillKeepsThePace) {
  // A program that steps on: each step draws 100 calls (100 µs of the emulated machine) and
  // takes this machine 5 µs. The screen wants a frame every 16 ms.
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  const Time start = clock.now();
  std::uint64_t steps = 0;
  // Only 5 µs of each 100 µs step pass by themselves; the rest of the second has to come from the
  // pacer's sleeps.
  while (clock.now() < start + std::chrono::seconds{1}) {
    pacer.idle(Work{100, 0}, hooks);
    clock.advance(microseconds{5});
    ++steps;
  }
  // Each wait ends at a frame: 1 s holds 62 of them.
  EXPECT_GE(clock.sleeps.size(), 60u);
  EXPECT_LE(clock.sleeps.size(), 63u);
  // A wake-up belongs to a frame if a service was recorded at exactly that time.
  const auto offFrame = std::count_if(clock.sleeps.begin(), clock.sleeps.end(), [&](Time wake) {
    return std::find(hooks.services.begin(), hooks.services.end(), wake) == hooks.services.end();
  });
  EXPECT_EQ(offFrame, 0) << "wake-ups between frames";
  // The emulated second is the real one, give or take a wait slice.
  const Time emulated = microseconds{100} * static_cast<Time::rep>(steps);
  // Keeping pace means about 10,000 steps of 100 µs in the second.
  EXPECT_NEAR(std::chrono::duration<double>(emulated).count(), 1.0,
              std::chrono::duration<double>(Pacer::kWaitSlice).count());
}

TEST(PacerTest, ServesTheScreenAtItsOwnPaceEvenWhenNotWaiting) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  // Empty work owes nothing, so no wait ever triggers a service here. The last call comes at 39
  // ms, before the one due at 48.
  for (int i = 0; i < 40; ++i) {
    pacer.idle(Work{}, hooks);
    clock.advance(milliseconds{1});
  }
  EXPECT_EQ(hooks.services.size(), 3u) << "at 0, 16 and 32 ms of 40";
}

TEST(PacerTest, MakesUpOnlyABoundedBacklog) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{1000});
  Pacer pacer(clock, kSimple);
  clock.advance(std::chrono::seconds{1});  // the program was blocked for a second
  Time unblocked = clock.now();

  pacer.idle(Work{30'000, 0}, hooks);  // 30 ms of drawing

  // Of the second lost, only kMaxBacklog may be caught up by running ahead. With the 10 ms wait
  // named below that is 20 ms, so due() lands at unblocked - 20 + 30 ms.
  Time expected = unblocked - Pacer::kMaxBacklog + milliseconds{30};
  EXPECT_EQ(pacer.due(), expected);
  ASSERT_EQ(clock.sleeps.size(), 1u) << "the 10 ms beyond the backlog are waited for";
  EXPECT_EQ(clock.sleeps[0], expected);
}

TEST(PacerTest, SpeedKeysStepByOneAndAHalfWithinTheLimits) {
  FakeClock clock;
  struct Case {
    double start;
    int steps;  // positive: faster, negative: slower
    double expected;
  };
  // Steps multiply or divide by 1.5: two down from 2.0 give 2.0 / 2.25, about 0.89. A step that
  // would cross a limit stops on it, as 800 × 1.5 = 1200 does.
  const Case cases[] = {
      {1.0, 1, 1.5},
      {1.0, 2, 2.25},
      {1.0, -1, 1.0 / 1.5},
      {1.0, 3, 3.375},
      {2.0, -2, 2.0 / 2.25},
      {kMaxSpeed, 1, kMaxSpeed},
      {kMinSpeed, -1, kMinSpeed},
      {800.0, 1, kMaxSpeed},
      {800.0, 5, kMaxSpeed},
      {0.012, -3, kMinSpeed},
  };
  for (const Case& c : cases) {
    Pacer pacer(clock, kSimple, SpeedSetting{false, c.start});
    // Only one of the two loops runs, depending on the sign of `steps`.
    for (int i = 0; i < c.steps; ++i)
      pacer.faster();
    for (int i = 0; i > c.steps; --i)
      pacer.slower();
    EXPECT_NEAR(pacer.speed().factor, c.expected, 1e-9) << c.start << " by " << c.steps;
    EXPECT_FALSE(pacer.speed().unlimited);
  }
}

TEST(PacerTest, ComingBackFromALimitRetracesTheSameSpeeds) {
  FakeClock clock;
  Pacer pacer(clock, kSimple, SpeedSetting{false, 800.0});
  for (int i = 0; i < 4; ++i)
    pacer.faster();  // stops at the limit after one step
  pacer.slower();
  // Dividing the limit itself by 1.5 would miss 800, so the pacer has to come back to the speed it
  // left.
  EXPECT_NEAR(pacer.speed().factor, 800.0, 1e-9);
  for (int i = 0; i < 20; ++i)
    pacer.faster();
  for (int i = 0; i < 20; ++i)
    pacer.slower();
  // Of the 20 presses up only the first counts. The first press down returns to 800 and the other
  // 19 divide it, down to about 0.36.
  EXPECT_NEAR(pacer.speed().factor, 800.0 / std::pow(1.5, 19), 1e-9);
}

TEST(PacerTest, FasterWorkCostsLessRealTime) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{1000});
  Pacer pacer(clock, kSimple);
  Time start = clock.now();
  pacer.faster();
  pacer.faster();  // × 2.25
  pacer.idle(Work{9000, 0}, hooks);
  // 9000 calls are 9 ms at normal speed, and 9 / 2.25 = 4.
  EXPECT_EQ(pacer.due() - start, milliseconds{4});
}

TEST(PacerTest, PauseHoldsTheMachineWhileTheScreenGoesOn) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  Time start = clock.now();
  // The first service takes Alt+Pause; one at or after 100 ms takes it again.
  hooks.onService = [&](Time now) {
    // The pause begins inside idle(), from within a service, as a key taken there would do it. On
    // this first call the next check finds the pacer paused but the time still below 100 ms, so it
    // does not resume at once.
    if (hooks.services.size() == 1) pacer.togglePause();
    if (pacer.paused() && now >= start + milliseconds{100}) pacer.togglePause();
  };

  pacer.idle(Work{1000, 0}, hooks);

  EXPECT_FALSE(pacer.paused());
  // Services fall on multiples of 16 ms, and 112 is the first at or past 100.
  EXPECT_EQ(clock.now(), start + milliseconds{112}) << "returns at the service that resumed";
  EXPECT_EQ(hooks.services.size(), 8u) << "0, 16, ..., 112 ms: frames go on while paused";
  // The paused stretch is neither owed nor made up: the clock starts again from now.
  EXPECT_EQ(pacer.due(), clock.now());
  pacer.idle(Work{3000, 0}, hooks);
  // New work counts from the resume: 112 + 3 ms.
  EXPECT_EQ(pacer.due(), start + milliseconds{115});
}

TEST(PacerTest, ACloseRequestEndsAPauseForTheProgramToTakeIt) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  pacer.togglePause();
  hooks.onService = [&](Time) {
    if (hooks.services.size() == 3) hooks.closing = true;
  };
  // With no work owed, only the pause keeps idle() from returning, and the third service's close
  // request ends it.
  pacer.idle(Work{}, hooks);
  EXPECT_TRUE(pacer.paused()) << "still paused; only the close got through";
  EXPECT_EQ(hooks.services.size(), 3u);
}

TEST(PacerTest, ACloseRequestEndsAWait) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple);
  Time start = clock.now();
  hooks.onService = [&](Time now) { hooks.closing = now >= start + milliseconds{16}; };
  pacer.idle(Work{1'000'000, 0}, hooks);  // a whole second of drawing
  // The first service, at the start, is too early to close; the second, at 16 ms, gives up the
  // remaining 984 ms of the wait.
  EXPECT_EQ(clock.now(), start + milliseconds{16});
}

TEST(PacerTest, MaxNeverWaitsButStillServesTheScreen) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  // The factor of 1.0 plays no part while `unlimited` is set.
  Pacer pacer(clock, kSimple, SpeedSetting{true, 1.0});
  for (int i = 0; i < 100; ++i) {
    // At normal speed each round would owe 1 s for the calls and 10 ms for the pixels.
    pacer.idle(Work{1'000'000, 1'000'000}, hooks);
    clock.advance(milliseconds{1});
  }
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(hooks.services.size(), 7u) << "every 16 ms of the 100";
  pacer.faster();
  EXPECT_TRUE(pacer.speed().unlimited);
}

TEST(PacerTest, SlowerFromMaxGivesTheFastestLimitedSpeed) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{1000});
  Pacer pacer(clock, kSimple, SpeedSetting{true, 1.0});
  // Half a second at max with no work must not become backlog that shortens the next wait.
  clock.advance(milliseconds{500});
  pacer.slower();
  EXPECT_EQ(pacer.speed(), (SpeedSetting{false, kMaxSpeed}));
  Time start = clock.now();
  pacer.idle(Work{10'000'000, 0}, hooks);  // 10 s at the period machine's speed
  // 10 s of work in 10 ms is a speed of 1000, the value of kMaxSpeed.
  EXPECT_EQ(pacer.due() - start, milliseconds{10}) << "the time at max is not owed";
  pacer.slower();
  EXPECT_NEAR(pacer.speed().factor, kMaxSpeed / 1.5, 1e-9);
}

TEST(PacerTest, HugeWorkDoesNotOverflowTheClock) {
  FakeClock clock;
  FakeHooks hooks(milliseconds{16});
  Pacer pacer(clock, kSimple, SpeedSetting{false, kMinSpeed});
  // Closing at the second service ends a wait that would otherwise go on almost without end.
  hooks.onService = [&](Time) { hooks.closing = hooks.services.size() > 1; };
  Time start = clock.now();
  // The calls alone come to about 1.8e22 ns, far past the 9.2e18 a signed 64-bit count holds, and
  // the lowest speed stretches them further. A wrapped sum could put due() before the start.
  pacer.idle(Work{~std::uint64_t{0}, ~std::uint64_t{0}}, hooks);
  EXPECT_GT(pacer.due(), start);
}

}  // namespace
}  // namespace kolra::screen
