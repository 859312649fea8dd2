#pragma once

// Where the buttons of a bitmap menu bar lie in a window of a given width, and which button a
// point hits. Pure functions, so the layout can be pinned down without a window.
//
// Buttons run left to right in menu order, each a bitmap with a small margin. A button that
// would pass the right edge starts a new row, unless it is the first of its row, so a window
// narrower than one button still shows every button, one per row.

#include <optional>
#include <span>
#include <vector>

namespace kolra::win {

struct MenuItemSize {
  int width = 0;  // the bitmap's size; 0 × 0 for an item without a picture
  int height = 0;
};

struct MenuItemBox {
  int left = 0;
  int top = 0;
  int right = 0;  // exclusive
  int bottom = 0;
  friend bool operator==(const MenuItemBox&, const MenuItemBox&) = default;
};

struct MenuBarLayout {
  int height = 0;  // 0 for a window without a menu
  std::vector<MenuItemBox> items;
};

// Space around each bitmap inside its button.
inline constexpr int kMenuItemMargin = 2;

MenuBarLayout layoutMenuBar(int windowWidth, std::span<const MenuItemSize> items);

// The index of the button under (x, y) in window-surface pixels, if any.
std::optional<int> hitTestMenuBar(const MenuBarLayout& layout, int x, int y);

}  // namespace kolra::win
