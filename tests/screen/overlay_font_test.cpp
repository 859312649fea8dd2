#include "host/screen/sdl/overlay_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/screen/speed_label.h"

namespace kolra::screen {
namespace {

TEST(OverlayFontTest, EveryLabelTheScreenCanShowHasGlyphs) {
  std::set<std::string> labels = {speedLabel({true, 1.0}, false), speedLabel({}, true)};
  for (double factor = kMinSpeed; factor <= kMaxSpeed; factor *= 1.07) {
    labels.insert(speedLabel({false, factor}, false));
  }
  for (const std::string& label : labels) {
    for (char character : label) {
      EXPECT_TRUE(overlayGlyph(character).has_value()) << "'" << character << "' of " << label;
    }
  }
}

TEST(OverlayFontTest, LaysCharactersOutOneCellApart) {
  std::set<std::pair<int, int>> lit;
  int width = forEachOverlayCell("1.", [&](int column, int row) { lit.insert({column, row}); });
  EXPECT_EQ(width, 7);
  std::set<std::pair<int, int>> expected = {
      {1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 4}, {1, 4}, {2, 4},  // '1'
      {5, 4},                                                          // '.'
  };
  EXPECT_EQ(lit, expected);
  EXPECT_EQ(forEachOverlayCell("", [](int, int) {}), 0);
}

}  // namespace
}  // namespace kolra::screen
