#pragma once

// A device context as a plain record: what the drawing calls read (gdi.cpp).

#include "host/win/win.h"

namespace kolra::win {

struct DeviceContext {
  int originX = 0;  // the viewport origin: logical (0, 0) lies at this device pixel
  int originY = 0;
  HGDIOBJ pen;
  HGDIOBJ brush;
};

}  // namespace kolra::win
