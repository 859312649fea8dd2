/*
 * Runs parseSpeedSetting over accepted and refused texts: a result holds either a setting and an
 * empty error, or no setting and a one-line error naming KOLRA_SPEED.
 */
#include "host/screen/pacing/speed_setting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kolra::screen {
namespace {

TEST(SpeedSettingTest, ReadsFactorsAndMax) {
  struct Case {
    const char* text;
    SpeedSetting expected;
  };
  // Null, meaning unset, gives factor 1, while the empty string is refused in the next test. Both
  // limits, 0.01 and 1000, are accepted themselves.
  const Case cases[] = {
      {nullptr, {false, 1.0}}, {"1", {false, 1.0}},     {"2", {false, 2.0}},
      {"0.5", {false, 0.5}},   {"1.25", {false, 1.25}}, {"0.01", {false, kMinSpeed}},
      {"1000", {false, 1000}}, {"1e2", {false, 100.0}}, {"max", {true, 1.0}},
      {"MAX", {true, 1.0}},    {"007", {false, 7.0}},
  };
  for (const Case& c : cases) {
    SpeedParseResult result = parseSpeedSetting(c.text);
    // Stops the test here, since dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(result.setting.has_value())
        << (c.text ? c.text : "(unset)") << ": " << result.error;
    EXPECT_EQ(*result.setting, c.expected) << (c.text ? c.text : "(unset)");
    EXPECT_TRUE(result.error.empty());
  }
}

TEST(SpeedSettingTest, RefusesAnythingElseWithOneLine) {
  const char* bad[] = {"",     "abc", "0",   "-1",   "1000.5", "0.001", "inf",
                       "nan",  " 2",  "2 ",  "2x",   "+2",     "0x10",  "1,5",
                       "maxi", "ma",  "1e9", "-max", "2..",    "\t1",   "1\n2"};
  for (const char* text : bad) {
    SpeedParseResult result = parseSpeedSetting(text);
    EXPECT_FALSE(result.setting.has_value()) << '"' << text << '"';
    EXPECT_NE(result.error.find("KOLRA_SPEED"), std::string::npos) << result.error;
    // The error must quote the text unchanged unless it holds a tab or newline: "1\n2" quoted as
    // it stands would break the check below.
    if (std::strpbrk(text, "\t\n") == nullptr) {
      EXPECT_NE(result.error.find(text), std::string::npos) << result.error;
    }
    EXPECT_EQ(result.error.find_first_of("\t\n"), std::string::npos) << result.error;
  }
  // A long value is cut short rather than flooding the line.
  std::string longValue(500, '9');
  EXPECT_LT(parseSpeedSetting(longValue.c_str()).error.size(), 160u);
}

}  // namespace
}  // namespace kolra::screen
