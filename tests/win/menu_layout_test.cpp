#include "host/win/menu_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolra::win {
namespace {

// Nine buttons of 48 × 32 pictures, as the program's menu has; each takes 52 × 36.
const std::vector<MenuItemSize> kNine(9, MenuItemSize{48, 32});

TEST(LayoutMenuBarTest, OneRowWhenTheWindowIsWideEnough) {
  const MenuBarLayout layout = layoutMenuBar(640, kNine);
  EXPECT_EQ(layout.height, 36);
  ASSERT_EQ(layout.items.size(), 9u);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(layout.items[i], (MenuItemBox{52 * i, 0, 52 * (i + 1), 36})) << "button " << i + 1;
}

TEST(LayoutMenuBarTest, WrapsToFurtherRowsAsTheWindowNarrows) {
  struct Case {
    int width;
    int height;  // of the whole bar
    int perRow;  // buttons in each full row
  };
  const Case cases[] = {
      {468, 36, 9},   // exactly nine buttons wide
      {467, 72, 8},   // one pixel less: the ninth button starts a second row
      {200, 108, 3},  // 3 + 3 + 3
      {104, 180, 2},  // 2 + 2 + 2 + 2 + 1
      {10, 324, 1},   // narrower than one button: one per row, none lost
      {0, 324, 1},
  };
  for (const Case& c : cases) {
    const MenuBarLayout layout = layoutMenuBar(c.width, kNine);
    EXPECT_EQ(layout.height, c.height) << "width " << c.width;
    ASSERT_EQ(layout.items.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      const int row = i / c.perRow;
      const int column = i % c.perRow;
      EXPECT_EQ(layout.items[i],
                (MenuItemBox{52 * column, 36 * row, 52 * (column + 1), 36 * (row + 1)}))
          << "width " << c.width << " button " << i + 1;
    }
  }
}

TEST(LayoutMenuBarTest, RowsAreAsTallAsTheirTallestButton) {
  const std::vector<MenuItemSize> mixed{{10, 10}, {10, 30}, {100, 5}};
  const MenuBarLayout layout = layoutMenuBar(40, mixed);
  // Row 1: the first two (14 + 14 wide); row 2: the wide one on its own.
  ASSERT_EQ(layout.items.size(), 3u);
  EXPECT_EQ(layout.items[0], (MenuItemBox{0, 0, 14, 34}));
  EXPECT_EQ(layout.items[1], (MenuItemBox{14, 0, 28, 34}));
  EXPECT_EQ(layout.items[2], (MenuItemBox{0, 34, 104, 43}));
  EXPECT_EQ(layout.height, 43);
}

TEST(LayoutMenuBarTest, NoItemsNoBar) {
  const MenuBarLayout layout = layoutMenuBar(640, {});
  EXPECT_EQ(layout.height, 0);
  EXPECT_TRUE(layout.items.empty());
}

TEST(HitTestMenuBarTest, FindsTheButtonUnderThePointAndNothingOutside) {
  const MenuBarLayout layout = layoutMenuBar(200, kNine);  // three rows of three
  struct Case {
    int x, y;
    std::optional<int> button;
  };
  const Case cases[] = {
      {0, 0, 0},     {51, 35, 0},   {52, 0, 1},   {155, 35, 2},
      {0, 36, 3},    {155, 107, 8}, {156, 0, {}},  // right of the third column
      {10, 108, {}},                               // below the bar: the client
      {-1, 10, {}},  {10, -1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hitTestMenuBar(layout, c.x, c.y), c.button) << c.x << "," << c.y;
}

}  // namespace
}  // namespace kolra::win
