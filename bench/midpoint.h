#pragma once

// The plain way to draw the same figures, kept as the yardstick for the rasteriser's cost:
// the midpoint ellipse walk from the box's centre and radii, and rectangle edges pixel by
// pixel, each pixel checked against the framebuffer on its own. It walks the whole figure,
// visible or not, and loses a pixel of even sizes, which is why the program does not use it.

#include <algorithm>
#include <cstdint>

#include "host/raster/framebuffer.h"
#include "host/raster/raster.h"

namespace kolra::bench {

template <class Pixel>
inline int plotChecked(raster::Framebuffer<Pixel>& target, std::int64_t x, std::int64_t y,
                       Pixel colour) {
  if (x < 0 || y < 0 || x >= target.width() || y >= target.height()) return 0;
  target.at(static_cast<int>(x), static_cast<int>(y)) = colour;
  return 1;
}

template <class Pixel>
int midpointEllipse(raster::Framebuffer<Pixel>& target, raster::Box box, Pixel colour) {
  const std::int64_t left = std::min(box.x1, box.x2), right = std::max(box.x1, box.x2);
  const std::int64_t top = std::min(box.y1, box.y2), bottom = std::max(box.y1, box.y2);
  const std::int64_t cx = (left + right) / 2, cy = (top + bottom) / 2;
  const std::int64_t rx = (right - left) / 2, ry = (bottom - top) / 2;
  const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
  int written = 0;
  const auto plot4 = [&](std::int64_t x, std::int64_t y) {
    written += plotChecked(target, cx + x, cy + y, colour);
    written += plotChecked(target, cx - x, cy + y, colour);
    written += plotChecked(target, cx + x, cy - y, colour);
    written += plotChecked(target, cx - x, cy - y, colour);
  };
  std::int64_t x = 0, y = ry;
  std::int64_t px = 0, py = 2 * rx2 * y;
  // Region 1, where the curve is flatter than 45 degrees; decisions scaled by 4.
  std::int64_t p = 4 * ry2 - 4 * rx2 * ry + rx2;
  plot4(x, y);
  while (px < py) {
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += 4 * (ry2 + px);
    } else {
      --y;
      py -= 2 * rx2;
      p += 4 * (ry2 + px - py);
    }
    plot4(x, y);
  }
  // Region 2, the steeper part.
  p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y > 0) {
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += 4 * (rx2 - py);
    } else {
      ++x;
      px += 2 * ry2;
      p += 4 * (rx2 - py + px);
    }
    plot4(x, y);
  }
  return written;
}

template <class Pixel>
int checkedRectangle(raster::Framebuffer<Pixel>& target, raster::Box box, Pixel colour) {
  const std::int64_t left = std::min(box.x1, box.x2), right = std::max(box.x1, box.x2) - 1;
  const std::int64_t top = std::min(box.y1, box.y2), bottom = std::max(box.y1, box.y2) - 1;
  int written = 0;
  for (std::int64_t x = left; x <= right; ++x) {
    written += plotChecked(target, x, top, colour);
    if (bottom != top) written += plotChecked(target, x, bottom, colour);
  }
  for (std::int64_t y = top + 1; y < bottom; ++y) {
    written += plotChecked(target, left, y, colour);
    if (right != left) written += plotChecked(target, right, y, colour);
  }
  return written;
}

}  // namespace kolra::bench
