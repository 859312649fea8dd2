/*
 * Checks the short text shown for a speed: a pause hides everything else, the maximum hides the
 * factor, and a plain factor is rounded.
 */
#include "host/screen/pacing/speed_label.h"

#include <gtest/gtest.h>

namespace kolra::screen {
namespace {

TEST(SpeedLabelTest, ShowsTheFactorBriefly) {
  struct Case {
    SpeedSetting speed;
    bool paused;
    const char* label;
  };
  // 1.0 / 1.5 is 0.666..., shown as x0.67; 9.999 rounds up to x10.
  const Case cases[] = {
      {{false, 1.0}, false, "x1"},     {{false, 1.5}, false, "x1.5"},
      {{false, 2.25}, false, "x2.25"}, {{false, 1.0 / 1.5}, false, "x0.67"},
      {{false, 0.01}, false, "x0.01"}, {{false, 11.39}, false, "x11"},
      {{false, 1000}, false, "x1000"}, {{false, 9.999}, false, "x10"},
      {{true, 1.0}, false, "MAX"},     {{false, 2.0}, true, "PAUSE"},
      {{true, 1.0}, true, "PAUSE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(speedLabel(c.speed, c.paused), c.label) << c.speed.factor;
  }
}

}  // namespace
}  // namespace kolra::screen
