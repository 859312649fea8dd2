// Menus and accelerators.
//
// createMenu and appendMenu build a menu bar of bitmap items; createWindow attaches it to a
// window, and the menu then goes with the window. Where the buttons lie follows from the
// window's width and the items' bitmaps (menuBarLayout over layoutMenuBar in
// menu_layout.cpp), which gives the height of the bar above the client, the point a click
// hits and the boxes frame.cpp draws.
//
// translateAccelerator matches a key down against the table loadAccelerators made
// (resources.cpp): a virtual-key entry matches when the held Shift, Ctrl and Alt are exactly
// its own, a character entry by its character and Alt alone. A match sends WM_COMMAND
// straight to the window procedure, marked as coming from an accelerator.

#include "host/win/system_state.h"

namespace kolra::win {

const System::Menu* System::findMenu(HMENU menu) const {
  return state_->menus.records.find(menu.value);
}

HMENU System::createMenu() {
  return HMENU{state_->menus.records.add(std::make_unique<Menu>())};
}

BOOL System::appendMenu(HMENU menu, UINT flags, UINT id, HBITMAP bitmap) {
  Menu* record = state_->menus.records.find(menu.value);
  if (record == nullptr || (flags & MF_BITMAP) == 0) return 0;
  record->items.push_back(Menu::Item{id, bitmap});
  state_->frame.barStale = true;
  return 1;
}

BOOL System::destroyMenu(HMENU menu) {
  Menu* record = state_->menus.records.find(menu.value);
  if (record == nullptr) return 0;
  if (Window* owner = findWindow(record->owner)) owner->menu = {};
  state_->menus.records.remove(menu.value);
  state_->frame.barStale = true;
  return 1;
}

std::vector<MenuItemSize> System::menuItemSizes(const Menu* menu) const {
  std::vector<MenuItemSize> sizes;
  if (menu == nullptr) return sizes;
  for (const Menu::Item& item : menu->items) {
    const GdiObject* bitmap = findObject(item.bitmap);
    if (bitmap != nullptr && bitmap->kind == GdiObject::Kind::bitmap)
      sizes.push_back({bitmap->picture.width(), bitmap->picture.height()});
    else
      sizes.push_back({0, 0});
  }
  return sizes;
}

int System::menuBarHeightFor(HMENU menu, int width) const {
  const Menu* record = findMenu(menu);
  if (record == nullptr) return 0;
  return layoutMenuBar(width, menuItemSizes(record)).height;
}

MenuBarLayout System::menuBarLayout(const Window& window) const {
  const Menu* menu = findMenu(window.menu);
  if (menu == nullptr) return {};
  return layoutMenuBar(window.clientWidth, menuItemSizes(menu));
}

int System::translateAccelerator(HWND window, HACCEL accelerators, const MSG& message) {
  const std::vector<AcceleratorEntry>* table =
      state_->menus.acceleratorTables.find(accelerators.value);
  if (table == nullptr || !isWindow(window)) return 0;
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool character = message.message == WM_CHAR || message.message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  const screen::Modifiers& modifiers = state_->queue.heldModifiers;
  std::uint8_t held = 0;
  if (modifiers.shift) held |= FSHIFT;
  if (modifiers.ctrl) held |= FCONTROL;
  if (modifiers.alt) held |= FALT;
  for (const AcceleratorEntry& entry : *table) {
    const bool virtualEntry = (entry.flags & FVIRTKEY) != 0;
    if (entry.key != message.wParam) continue;
    if (virtualEntry) {
      if (!keyDown || (entry.flags & (FSHIFT | FCONTROL | FALT)) != held) continue;
    } else {
      // A character entry names the character itself; only Alt is part of the match.
      if (!character || ((entry.flags & FALT) != 0) != modifiers.alt) continue;
    }
    sendMessage(window, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}

}  // namespace kolra::win
