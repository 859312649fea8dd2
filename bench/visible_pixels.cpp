#include "bench/visible_pixels.h"

#include <algorithm>
#include <cstdint>

namespace kolra::bench {
namespace {

__extension__ typedef unsigned __int128 Wide;

struct Covered {
  std::int64_t left, top, width, height;
};

Covered covered(const Call& call, bool bothCorners) {
  const std::int64_t x1 = call.x1, y1 = call.y1, x2 = call.x2, y2 = call.y2;
  Covered box{std::min(x1, x2), std::min(y1, y2), x1 < x2 ? x2 - x1 : x1 - x2,
              y1 < y2 ? y2 - y1 : y1 - y2};
  if (bothCorners) {
    ++box.width;
    ++box.height;
  }
  return box;
}

// Columns first..last; the count of those that also lie in a..b.
std::int64_t overlap(std::int64_t first, std::int64_t last, std::int64_t a, std::int64_t b) {
  return std::max<std::int64_t>(0, std::min(last, b) - std::max(first, a) + 1);
}

class Ellipse {
 public:
  Ellipse(std::int64_t width, std::int64_t height) : w_(width), h_(height) {}

  // The test itself, pixel by pixel; pixels beyond the box are not inside.
  bool inside(std::int64_t c, std::int64_t j) const {
    if (c < 0 || c >= w_ || j < 0 || j >= h_) return false;
    const std::int64_t u = c < w_ - 1 - c ? w_ - 1 - 2 * c : 2 * c + 1 - w_;
    const std::int64_t v = j < h_ - 1 - j ? h_ - 1 - 2 * j : 2 * j + 1 - h_;
    if (u <= 1 || v <= 1) return true;
    const Wide w = static_cast<Wide>(w_), h = static_cast<Wide>(h_);
    const Wide uu = static_cast<Wide>(u), vv = static_cast<Wide>(v);
    return uu * uu * h * h + vv * vv * w * w <= w * w * h * h;
  }

  // The first inside column of row j, or the width for a row with none. Moving towards the
  // middle column only lowers u², so the inside pixels of a row run from the middle out, and
  // a search over the left half finds where they start.
  std::int64_t firstInside(std::int64_t j) const {
    const std::int64_t middle = (w_ - 1) / 2;
    if (!inside(middle, j)) return w_;
    std::int64_t low = 0, high = middle;  // inside(high, j)
    while (low < high) {
      const std::int64_t mid = low + (high - low) / 2;
      if (inside(mid, j))
        high = mid;
      else
        low = mid + 1;
    }
    return low;
  }

 private:
  std::int64_t w_, h_;
};

}  // namespace

std::int64_t visiblePixels(const Call& call, int width, int height, bool bothCorners) {
  if (call.kind == Call::Kind::pixel)
    return call.x1 >= 0 && call.x1 < width && call.y1 >= 0 && call.y1 < height ? 1 : 0;
  if (bothCorners && call.kind == Call::Kind::ellipse && (call.x1 == call.x2 || call.y1 == call.y2))
    return 0;
  const Covered box = covered(call, bothCorners);
  if (box.width <= 0 || box.height <= 0) return 0;
  const std::int64_t w = box.width, h = box.height;
  // The surface's columns and rows in box coordinates.
  const std::int64_t a = -box.left, b = width - 1 - box.left;
  const std::int64_t firstRow = std::max<std::int64_t>(0, -box.top);
  const std::int64_t lastRow = std::min(h - 1, height - 1 - box.top);
  std::int64_t count = 0;
  if (call.kind == Call::Kind::rect) {
    for (std::int64_t j = firstRow; j <= lastRow; ++j) {
      if (j == 0 || j == h - 1)
        count += overlap(0, w - 1, a, b);
      else
        count += overlap(0, 0, a, b) + (w > 1 ? overlap(w - 1, w - 1, a, b) : 0);
    }
    return count;
  }
  const Ellipse ellipse(w, h);
  if (firstRow > lastRow) return 0;
  std::int64_t above = ellipse.firstInside(firstRow - 1);
  std::int64_t here = ellipse.firstInside(firstRow);
  for (std::int64_t j = firstRow; j <= lastRow; ++j) {
    const std::int64_t below = ellipse.firstInside(j + 1);
    if (here < w) {
      // Inside pixels whose four neighbours are all inside: within the row's span but not at
      // its ends, and within the spans of the rows above and below.
      const std::int64_t inner = std::max({here + 1, above, below});
      count += overlap(here, w - 1 - here, a, b) - overlap(inner, w - 1 - inner, a, b);
    }
    above = here;
    here = below;
  }
  return count;
}

}  // namespace kolra::bench
