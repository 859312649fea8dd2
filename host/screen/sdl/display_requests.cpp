#include "host/screen/sdl/display_requests.h"

// Greedy: each area joins the rectangle whose joining adds the fewest pixels, when that is
// fewer than a request costs; the grown rectangle may then be worth joining to another, and
// is tried again. The rectangles stay few, since any two near enough are one, so the search
// over them costs little beside the copy.

#include <algorithm>

namespace kolra::screen {

namespace {

long pixelsOf(const Area& area) {
  return static_cast<long>(area.width) * area.height;
}

Area around(const Area& a, const Area& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return Area{left, top, right - left, bottom - top};
}

}  // namespace

void joinForDisplay(std::span<const Area> areas, long requestPixels, std::vector<Area>& out) {
  if (out.capacity() < areas.size()) out.reserve(std::max<std::size_t>(areas.size(), 4096));
  out.clear();
  for (const Area& area : areas) {
    if (area.width <= 0 || area.height <= 0) continue;
    Area current = area;
    for (;;) {
      std::size_t best = out.size();
      long bestExtra = requestPixels;
      const long own = pixelsOf(current);
      for (std::size_t i = 0; i < out.size(); ++i) {
        const long extra = pixelsOf(around(out[i], current)) - pixelsOf(out[i]) - own;
        if (extra < bestExtra) {
          bestExtra = extra;
          best = i;
        }
      }
      if (best == out.size()) {
        out.push_back(current);
        break;
      }
      current = around(out[best], current);
      out[best] = out.back();
      out.pop_back();
    }
  }
}

}  // namespace kolra::screen
