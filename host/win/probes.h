#pragma once

// What tests and the render tool read back about a running platform, and the input they make
// for it, apart from the calls the program itself makes (system.h). Nothing here changes what
// the program sees, but for postCommand, which posts as a menu would.

#include <optional>

#include "host/raster/framebuffer.h"
#include "host/screen/screen.h"
#include "host/win/menu_layout.h"
#include "host/win/system.h"

namespace kolra::win {

class Inspector {
 public:
  explicit Inspector(System& system) : system_(system) {}

  // The window on the screen, the one the probes below mean by "main".
  HWND mainWindow() const;
  // The resize event of the whole window surface that gives the main window's client that
  // size.
  screen::InputEvent resizeEventForClient(int clientWidth, int clientHeight) const;
  // A click at the centre of menu button 1..9 (from the left) in the layout the click will
  // meet: that of the last resize still queued, else the current one.
  std::optional<screen::InputEvent> menuClickEvent(int button) const;
  // Posts WM_COMMAND with any id to the main window, as a menu would.
  void postCommand(UINT id);

  int clientWidth(HWND window) const;
  int clientHeight(HWND window) const;
  // The client picture (0x00RRGGBB) of a window, empty for no window; and that of the last
  // window destroyed, which outlives the program.
  const raster::RgbFramebuffer& clientPicture(HWND window) const;
  const raster::RgbFramebuffer& lastClientPicture() const;
  MenuBarLayout menuBarLayout(HWND window) const;
  // The device context record, for tests of what a selection left in force.
  std::optional<DeviceContext> deviceContext(HDC dc) const;

  // Counts the tests check: pens the program created and has not deleted, and the like.
  int livePens() const;
  int liveBitmaps() const;
  int liveMenus() const;
  int registeredClasses() const;

 private:
  System& system_;
};

}  // namespace kolra::win
