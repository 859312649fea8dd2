#pragma once

// The records behind the System's handles, grouped by the area that owns them. Private to
// host/win; the probes in probes.h read them for tests and the render tool.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/raster/changed_areas.h"
#include "host/raster/framebuffer.h"
#include "host/win/direct_pixels.h"
#include "host/win/handle_table.h"
#include "host/win/resource_formats.h"
#include "host/win/system.h"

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
  raster::ChangedAreas changes;   // of the client, since it was last handed to the screen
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

struct System::State {
  // Tasks: the running instances and the data of each.
  struct Instance {
    void* data = nullptr;
  };
  struct Tasks {
    HandleTable<Instance> instances;
    HINSTANCE current;  // the instance whose code runs now
    bool connected = false;
  } tasks;

  // Classes and windows. The main window is the one on the screen.
  struct Windows {
    std::vector<std::unique_ptr<WindowClass>> classes;  // the atom is the place in line
    HandleTable<Window> records;
    HWND main;
    raster::RgbFramebuffer lastClientPicture;  // that of the last window destroyed
    // Set whenever a window becomes invalid, cleared once no visible window is: while it is
    // clear, peekMessage yields without looking at any window.
    bool paintMayWait = false;
  } windows;

  // The message queue. The key state as of the message last taken from the queue, which
  // accelerators and key translation judge a key by; and the modifiers of the latest screen
  // input, with which every queued entry is stamped, so keys that arrive together keep their
  // own state.
  struct MessageQueue {
    std::deque<Queued> entries;
    screen::Modifiers heldModifiers;
    screen::Modifiers inputModifiers;
  } queue;

  // Menus and accelerator tables.
  struct Menus {
    HandleTable<Menu> records;
    HandleTable<std::vector<AcceleratorEntry>> acceleratorTables;
  } menus;

  // The stock GDI objects (the objects themselves are the System's, beside the caches of the
  // drawing calls: system.h), and the direct pixels handed out, one for each device context
  // asked for, which every change of origin, client or window puts out of force.
  struct Gdi {
    HGDIOBJ stockWhiteBrush;
    HGDIOBJ stockBlackBrush;
    HGDIOBJ stockNullBrush;
    HGDIOBJ stockBlackPen;
    std::vector<std::unique_ptr<DirectPixels>> direct;
  } gdi;

  // Frame composition: the menu bar as last composed and what it was composed for, the
  // areas of the frame handed to the screen, and the menu item shown pressed and for how
  // many more frames.
  struct Frame {
    struct BarKey {
      HWND window;
      int width = -1;
      int height = -1;
      int pressedButton = -1;
      friend bool operator==(const BarKey&, const BarKey&) = default;
    };
    raster::RgbFramebuffer bar;
    BarKey barKey;
    bool barStale = true;   // a menu or one of its bitmaps changed
    int clientHeight = -1;  // of the last frame
    std::vector<screen::Area> areas;
    int pressedButton = -1;
    int pressedFramesLeft = 0;
    bool pressedHeld = false;  // the mouse is still down on it
    // A frame for a surface size the program has not heard of yet (frameForSurface).
    raster::RgbFramebuffer surfaceBar;
    raster::RgbFramebuffer surfacePicture;
  } frame;
};

}  // namespace kolra::win
