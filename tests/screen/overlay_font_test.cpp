/*
 * Checks the overlay font without a display by calling its functions directly. The first test
 * gathers the texts in a set and looks up a glyph for each character but the blank; the others
 * compare cell positions and box geometry with worked values. The tests share no state.
 */
#include "host/screen/sdl/overlay_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "host/screen/capture/recorder.h"
#include "host/screen/capture/screenshot.h"
#include "host/screen/pacing/speed_label.h"

namespace kolra::screen {
namespace {

TEST(OverlayFontTest, EveryLabelTheScreenCanShowHasGlyphs) {
  std::set<std::string> labels = {speedLabel({true, 1.0}, false), speedLabel({}, true),
                                  std::string(kSavedNotice),      std::string(kNotSavedNotice),
                                  std::string(kRecordingNotice),  std::string(kNotRecordedNotice)};
  // Speeds grow by 7 % a step, so small and large factors are sampled alike. This needs a
  // kMinSpeed above zero, or the loop would never end.
  for (double factor = kMinSpeed; factor <= kMaxSpeed; factor *= 1.07) {
    labels.insert(speedLabel({false, factor}, false));
  }
  for (const std::string& label : labels) {
    for (char character : label) {
      if (character == ' ') continue;  // a blank cell between words
      EXPECT_TRUE(overlayGlyph(character).has_value()) << "'" << character << "' of " << label;
    }
  }
}

TEST(OverlayFontTest, LaysCharactersOutOneCellApart) {
  std::set<std::pair<int, int>> lit;
  // '1' takes columns 0 to 2 and column 3 stays blank, so the second cell starts at 4 and its dot
  // lights 4 + 1 = 5. The width is 3 + 1 + 3 = 7, with no gap after the last character.
  int width = forEachOverlayCell("1.", [&](int column, int row) { lit.insert({column, row}); });
  EXPECT_EQ(width, 7);
  std::set<std::pair<int, int>> expected = {
      {1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 4}, {1, 4}, {2, 4},  // '1'
      {5, 4},                                                          // '.'
  };
  EXPECT_EQ(lit, expected);
  // Empty text must give 0, not the -1 that taking off a last gap would leave.
  EXPECT_EQ(forEachOverlayCell("", [](int, int) {}), 0);
}

// The label lies over the program's picture, below whatever bar the host shows above it.
TEST(OverlayFontTest, TheLabelBoxStartsBelowTheHostsBar) {
  for (int pictureTop : {0, 36, 72}) {
    for (int outputHeight : {100, 516, 1080}) {
      const OverlayBox box = overlayBox(pictureTop, outputHeight, "x1.5");
      EXPECT_GT(box.top, pictureTop) << pictureTop << " " << outputHeight;
      EXPECT_GT(box.left, 0);
      EXPECT_EQ(box.height, (kGlyphHeight + 2) * box.cell);
    }
  }
  EXPECT_EQ(overlayBox(36, 516, "x1.5").top, overlayBox(0, 516, "x1.5").top + 36)
      << "the same corner of the picture, whatever the bar's height";
}

}  // namespace
}  // namespace kolra::screen
