#include <gtest/gtest.h>

#include "tests/screen/pace_model.h"

// The default calibration must keep every family watchable on a 640 × 480 surface: the
// regular colour change comes a few times a second, neither a strobing blur nor a stall.

namespace kolra::screen::pace {
namespace {

struct FamilyCase {
  Build build;
  Family family;
  const char* name;
};

constexpr FamilyCase kFamilies[] = {
    {Build::windowed, Family::pixel, "windowed Pixel"},
    {Build::windowed, Family::rect, "windowed Rect"},
    {Build::windowed, Family::oval, "windowed Oval"},
    {Build::fullScreen, Family::pixel, "full-screen Pixel"},
    {Build::fullScreen, Family::rect, "full-screen Rect"},
    {Build::fullScreen, Family::oval, "full-screen Oval"},
};

TEST(PaceCalibrationTest, EveryFamilyChangesColourAFewTimesASecondAt640By480) {
  constexpr int kPeriods = 3;
  for (const FamilyCase& c : kFamilies) {
    double total = 0;
    for (int pattern = 1; pattern <= 7; ++pattern) {
      Work work = runPeriods(c.build, c.family, pattern, 640, 480, kPeriods);
      double seconds = secondsPerColourChange(work, kPeriods);
      // No single pattern strobes faster than 20 changes a second or lingers past one.
      EXPECT_GT(seconds, 0.05) << c.name << " pattern " << pattern;
      EXPECT_LT(seconds, 1.0) << c.name << " pattern " << pattern;
      total += seconds;
    }
    double mean = total / 7;
    EXPECT_GE(mean, 0.1) << c.name << ": more than 10 colour changes a second";
    EXPECT_LE(mean, 0.5) << c.name << ": fewer than 2 colour changes a second";
  }
}

}  // namespace
}  // namespace kolra::screen::pace
