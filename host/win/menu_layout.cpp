/*
 * Buttons are placed in one pass, a row's height being settled only when the row ends; hit testing
 * then scans the finished boxes in menu order.
 */
#include "host/win/menu_layout.h"

#include <algorithm>

namespace kolra::win {

MenuBarLayout layoutMenuBar(int windowWidth, std::span<const MenuItemSize> items) {
  MenuBarLayout layout;
  int x = 0;
  int rowTop = 0;
  int rowHeight = 0;
  std::size_t rowStart = 0;
  // Every button of a row is as tall as the row, as the bar is drawn in whole rows.
  auto endRow = [&] {
    for (std::size_t i = rowStart; i < layout.items.size(); ++i)
      layout.items[i].bottom = rowTop + rowHeight;
  };
  for (const MenuItemSize& item : items) {
    const int width = std::max(item.width, 0) + 2 * kMenuItemMargin;
    const int height = std::max(item.height, 0) + 2 * kMenuItemMargin;
    // At window width 50, two 24-pixel buttons end at 48 and a third wraps; one ending exactly at
    // 50 would stay.
    if (layout.items.size() > rowStart && x + width > windowWidth) {
      endRow();
      rowStart = layout.items.size();
      rowTop += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    // The bottom is provisional until endRow stretches it to the row's height.
    layout.items.push_back({x, rowTop, x + width, rowTop + height});
    x += width;
    rowHeight = std::max(rowHeight, height);
  }
  // No later button closes the last row.
  endRow();
  layout.height = rowTop + rowHeight;
  return layout;
}

std::optional<int> hitTestMenuBar(const MenuBarLayout& layout, int x, int y) {
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const MenuItemBox& box = layout.items[i];
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace kolra::win
