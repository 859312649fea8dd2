#pragma once

// The records behind the System's handles. Private to host/win.

#include <string>
#include <vector>

#include "host/win/win.h"

namespace kolra::win {

struct System::WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HGDIOBJ background;
  HINSTANCE owner;
};

struct System::Window {
  HWND handle;
  WindowClass* windowClass = nullptr;
  HINSTANCE instance;
  std::string title;
  DWORD style = 0;
  HMENU menu;
  bool visible = false;
  bool invalid = false;  // the whole client waits for WM_PAINT
  bool destroying = false;
  int clientWidth = 0;
  int clientHeight = 0;
  raster::RgbFramebuffer client;  // 0x00RRGGBB
  DeviceContext dc;               // the window's own device context
};

struct System::Menu {
  struct Item {
    UINT id = 0;
    HBITMAP bitmap;
  };
  std::vector<Item> items;
  HWND owner;  // the window the menu is attached to, if any
};

struct System::GdiObject {
  enum class Kind { pen, brush, bitmap };
  Kind kind = Kind::pen;
  bool stock = false;
  COLORREF colour = 0;             // pens and brushes
  bool hollow = false;             // the null brush
  raster::RgbFramebuffer picture;  // bitmaps, 0x00RRGGBB
};

struct System::Queued {
  // A posted message, or a host action that runs when it reaches the head of the queue.
  enum class Kind { message, close, resize, click, buttonDown };
  Kind kind = Kind::message;
  MSG message;
  int width = 0;  // resize: the whole window surface
  int height = 0;
  // The modifiers held when the entry was queued; taking it makes them the key state.
  screen::Modifiers modifiers;
  int x = 0;  // click: the point on the window surface, judged when its turn comes
  int y = 0;
};

}  // namespace kolra::win
