#pragma once

// Plain records of the platform stand-in: what task start-up reports, the System's options,
// and the records behind a GDI object's handle and a device context, which the drawing calls
// read and the probes hand to tests.

#include <string_view>

#include "host/raster/framebuffer.h"
#include "host/win/trace.h"
#include "host/win/vocabulary.h"

namespace kolra::win {

// What task start-up reports for WinMain.
struct TaskInfo {
  HINSTANCE instance;
  HINSTANCE previousInstance;  // another running instance of the program, or null
  std::string_view commandLine;
  int showCommand = 0;
};

struct SystemOptions {
  int defaultClientWidth = 640;
  int defaultClientHeight = 480;
  TraceWriter* trace = nullptr;
};

// A pen, brush or bitmap: the record behind a GDI object's handle (gdi.cpp).
struct GdiObjectRecord {
  enum class Kind { pen, brush, bitmap };
  Kind kind = Kind::pen;
  bool stock = false;
  COLORREF colour = 0;  // pens and brushes
  bool hollow = false;  // the null brush
  // The device contexts it is selected into, so that deleteObject knows without looking at
  // every window. A stock object keeps the 1 it starts with: it is never free to delete.
  int selections = 0;
  raster::RgbFramebuffer picture;  // bitmaps, 0x00RRGGBB
};

// A device context as a plain record: what the drawing calls read (gdi.cpp).
struct DeviceContext {
  int originX = 0;  // the viewport origin: logical (0, 0) lies at this device pixel
  int originY = 0;
  HGDIOBJ pen;
  HGDIOBJ brush;
};

}  // namespace kolra::win
