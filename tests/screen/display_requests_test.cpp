#include "host/screen/sdl/display_requests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kolra::screen {
namespace {

// Whether every pixel of `area` lies in one of `rectangles`.
bool covered(const Area& area, const std::vector<Area>& rectangles) {
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      bool inside = false;
      for (const Area& r : rectangles)
        inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
      if (!inside) return false;
    }
  return true;
}

long pixelsOf(const std::vector<Area>& rectangles) {
  long total = 0;
  for (const Area& r : rectangles)
    total += static_cast<long>(r.width) * r.height;
  return total;
}

TEST(JoinForDisplayTest, JoinsAreasWhereTheBoxAroundThemCostsLessThanARequest) {
  struct Case {
    const char* what;
    std::vector<Area> areas;
    long requestPixels;
    std::vector<Area> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 4096, {}},
      {"empty areas are left out", {{5, 5, 0, 8}, {9, 9, 4, 0}}, 4096, {}},
      {"one area as it is", {{8, 16, 4, 8}}, 4096, {{8, 16, 4, 8}}},
      {"two tiles side by side", {{0, 0, 4, 8}, {4, 0, 4, 8}}, 1, {{0, 0, 8, 8}}},
      {"a gap of 8 x 8 pixels joined at 65", {{0, 0, 4, 8}, {12, 0, 4, 8}}, 65, {{0, 0, 16, 8}}},
      {"but not at 64", {{0, 0, 4, 8}, {12, 0, 4, 8}}, 64, {{0, 0, 4, 8}, {12, 0, 4, 8}}},
      {"far corners kept apart",
       {{0, 0, 4, 8}, {600, 400, 4, 8}},
       4096,
       {{0, 0, 4, 8}, {600, 400, 4, 8}}},
      // The first two join, and the box around them is then worth joining to the third.
      {"a grown box joins again",
       {{0, 0, 40, 8}, {0, 8, 40, 8}, {40, 0, 4, 16}},
       1,
       {{0, 0, 44, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Area> out = {{1, 2, 3, 4}};  // replaced, not added to
    joinForDisplay(c.areas, c.requestPixels, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(JoinForDisplayTest, CoversEveryAreaOfARealisticFrameWithFewerRequests) {
  // The tiles of an ellipse's outline, as an Oval frame marks them.
  std::vector<Area> areas;
  for (int i = 0; i < 200; ++i) {
    const double t = i * 0.0314159;
    const int x = (320 + static_cast<int>(300 * std::cos(t))) & ~3;
    const int y = (240 + static_cast<int>(200 * std::sin(t))) & ~7;
    areas.push_back({x, y, 4, 8});
  }
  std::vector<Area> out;
  joinForDisplay(areas, kRequestPixels, out);
  for (const Area& area : areas)
    EXPECT_TRUE(covered(area, out)) << area.x << "," << area.y;
  EXPECT_LT(out.size(), areas.size() / 4);
  // Each join saved a request for fewer extra pixels than it costs.
  const long requestsSaved = static_cast<long>(areas.size() - out.size());
  EXPECT_LT(pixelsOf(out) - 200 * 32, requestsSaved * kRequestPixels);
}

}  // namespace
}  // namespace kolra::screen
