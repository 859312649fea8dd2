/*
 * Looks straight into the System's window, queue, menu and object records and hands out what it
 * finds, with neutral results such as zero, an empty picture or no value when a handle matches no
 * window. The two event builders only compute input from the present layout; the caller has to
 * feed it to the screen. Posting a command is the one call that adds to the queue.
 */
#include "host/win/probes.h"

#include <algorithm>

#include "host/win/system_state.h"

namespace kolra::win {
namespace {

// Gives clientPicture something that outlives the call to refer to when there is no window.
const raster::RgbFramebuffer kNoPicture;

}  // namespace

HWND Inspector::mainWindow() const {
  return system_.state_->windows.main;
}

// Undoes the subtraction runHostAction makes for a resize: with a bar 40 high at width 640, a 640
// by 480 client needs an event of 640 by 520. The bar is measured at the new width because its
// height can depend on it.
screen::InputEvent Inspector::resizeEventForClient(int clientWidth, int clientHeight) const {
  const System::Window* record = system_.findWindow(mainWindow());
  screen::InputEvent event;
  event.type = screen::InputEvent::Type::resize;
  event.width = clientWidth;
  event.height = clientHeight + (record ? system_.menuBarHeightFor(record->menu, clientWidth) : 0);
  return event;
}

std::optional<screen::InputEvent> Inspector::menuClickEvent(int button) const {
  const HWND main = mainWindow();
  const System::Window* window = system_.findWindow(main);
  if (window == nullptr) return std::nullopt;
  int width = window->clientWidth;
  // Later entries overwrite earlier ones, so the last queued resize wins, clamped at zero as
  // runHostAction does.
  for (const System::Queued& item : system_.state_->queue.entries)
    if (item.kind == System::Queued::Kind::resize && item.message.hwnd == main)
      width = std::max(item.width, 0);
  const MenuBarLayout layout =
      layoutMenuBar(width, system_.menuItemSizes(system_.findMenu(window->menu)));
  // Buttons count from 1, boxes from 0.
  if (button < 1 || static_cast<std::size_t>(button) > layout.items.size()) return std::nullopt;
  const MenuItemBox& box = layout.items[static_cast<std::size_t>(button - 1)];
  screen::InputEvent event;
  event.type = screen::InputEvent::Type::click;
  event.x = (box.left + box.right) / 2;
  event.y = (box.top + box.bottom) / 2;
  return event;
}

// The command joins the end of the queue, behind input already taken. Its lParam of 0 differs from
// an accelerator's MAKELONG(0, 1).
void Inspector::postCommand(UINT id) {
  system_.postMessage(mainWindow(), WM_COMMAND, id, 0);
}

int Inspector::clientWidth(HWND window) const {
  const System::Window* record = system_.findWindow(window);
  return record ? record->clientWidth : 0;
}

int Inspector::clientHeight(HWND window) const {
  const System::Window* record = system_.findWindow(window);
  return record ? record->clientHeight : 0;
}

const raster::RgbFramebuffer& Inspector::clientPicture(HWND window) const {
  const System::Window* record = system_.findWindow(window);
  return record ? record->client : kNoPicture;
}

const raster::RgbFramebuffer& Inspector::lastClientPicture() const {
  return system_.state_->windows.lastClientPicture;
}

MenuBarLayout Inspector::menuBarLayout(HWND window) const {
  const System::Window* record = system_.findWindow(window);
  return record ? system_.menuBarLayout(*record) : MenuBarLayout{};
}

// The HDC carries its window's handle value, so the window lookup finds it. The result is a copy,
// which later selections leave unchanged.
std::optional<DeviceContext> Inspector::deviceContext(HDC dc) const {
  const System::Window* record = system_.findWindow(HWND{dc.value});
  if (record == nullptr) return std::nullopt;
  return record->dc;
}

int Inspector::livePens() const {
  int count = 0;
  system_.gdiObjects_.forEach([&count](std::uint16_t, const System::GdiObject& object) {
    // Stock pens are left out.
    count += object.kind == System::GdiObject::Kind::pen && !object.stock ? 1 : 0;
  });
  return count;
}

int Inspector::liveBitmaps() const {
  int count = 0;
  system_.gdiObjects_.forEach([&count](std::uint16_t, const System::GdiObject& object) {
    count += object.kind == System::GdiObject::Kind::bitmap ? 1 : 0;
  });
  return count;
}

int Inspector::liveMenus() const {
  return static_cast<int>(system_.state_->menus.records.size());
}

int Inspector::registeredClasses() const {
  return static_cast<int>(system_.state_->windows.classes.size());
}

}  // namespace kolra::win
