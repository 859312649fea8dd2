// The rasteriser: clipped one-pixel outlines in a framebuffer.
//
// Every figure starts in coveredPixels, which turns a box of two corners in either order and
// a BoxRule into the pixels covered: left, top, width and height, in 64 bits so that no
// corner of int can overflow. Nothing is written before it is clipped, and clipping happens
// per row, so a figure costs what is visible of it, however far its corners lie.
//
// frameRectangle writes the first and last row with fillSpan and the two side columns row
// by row, only on the visible rows.
//
// frameEllipse finds the visible rows of the box and hands them to outlineRows. Inside the
// ellipse each row is one span centred in the box, and EllipseRows::inset gives how far that
// span stays from either side of the box, by exact integer arithmetic. The outline of a row
// is the part of its span that the row above or below does not cover, plus the span's two
// ends, so it follows from the insets of the row and its two neighbours alone. The lower
// half mirrors the upper half: outlineRows walks upper-half rows only, clips each row's one
// or two spans once, and writes them with writeSpan into the row and its mirror image.

#include "host/raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kolra::raster {
namespace {

// Products of two 64-bit values; 128 bits hold every product the ellipse needs.
__extension__ typedef unsigned __int128 Wide;

// Below this width and height, and this area, every product of the ellipse test fits in
// 64 bits.
constexpr std::int64_t kNarrowSide = std::int64_t{1} << 32;
constexpr std::uint64_t kNarrowArea = std::uint64_t{1} << 32;

struct PixelBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;  // 0 when nothing is covered
  std::int64_t height = 0;
};

PixelBox coveredPixels(Box box, BoxRule rule) {
  const std::int64_t x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
  PixelBox pixels{std::min(x1, x2), std::min(y1, y2), x1 < x2 ? x2 - x1 : x1 - x2,
                  y1 < y2 ? y2 - y1 : y1 - y2};
  if (rule == BoxRule::includeBoth) {
    ++pixels.width;
    ++pixels.height;
  }
  return pixels;
}

// Columns of the framebuffer, first..last; empty when first > last.
struct Span {
  std::int64_t first, last;
  std::int64_t length() const { return first <= last ? last - first + 1 : 0; }
};

Span clip(Span span, std::int64_t width) {
  return {std::max<std::int64_t>(span.first, 0), std::min(span.last, width - 1)};
}

// Most outline spans are a few pixels long, too short for a library fill or a vectorised
// loop to pay for its set-up: those are written four pixels at a time and then one by one,
// with no loop the compiler would turn into such a call.
template <class Pixel>
void writeSpan(Pixel* row, Span span, Pixel colour) {
  if (span.length() > 16) {
    std::fill(row + span.first, row + span.last + 1, colour);
    return;
  }
  std::int64_t x = span.first;
  for (; x + 3 <= span.last; x += 4) {
    row[x] = colour;
    row[x + 1] = colour;
    row[x + 2] = colour;
    row[x + 3] = colour;
  }
  if (x <= span.last) row[x++] = colour;
  if (x <= span.last) row[x++] = colour;
  if (x <= span.last) row[x] = colour;
}

// Writes columns first..last of row y (which must be on the framebuffer), clipped to its
// width; returns the number of pixels written. For the long rows of rectangles.
template <class Pixel>
int fillSpan(Framebuffer<Pixel>& target, std::int64_t y, Span span, Pixel colour) {
  span = clip(span, target.width());
  if (span.length() == 0) return 0;
  Pixel* row = target.row(static_cast<int>(y));
  std::fill(row + span.first, row + span.last + 1, colour);
  return static_cast<int>(span.length());
}

// The inside of the ellipse inscribed in a box of width w and height h, row by row. With
// u = 2c + 1 - w for column c and v = 2j + 1 - h for row j (twice the distance of the pixel
// centre from the box centre), a pixel is inside when u²h² + v²w² <= w²h², or when it lies
// in the middle row or column of the box (|v| <= 1 or |u| <= 1; two of them for an even
// size). Pixel centres alone would leave a flat or thin ellipse short of its box, since
// such an ellipse ends between pixel centres; the middle row and column are where the
// ellipse touches the box, so with them every ellipse reaches all four sides. Either way
// the inside of a row is one span centred in the box.
//
// Product is the unsigned type that holds every product of the test: 64 bits while
// w * h < 2^32, which covers every box whose corners are logical coordinates, else 128.
template <class Product>
class EllipseRows {
  // Steps the previous row's span may grow by before the root is the quicker start.
  static constexpr int kIncrementalSteps = 3;

 public:
  EllipseRows(std::int64_t width, std::int64_t height)
      : width_(width),
        height_(height),
        widthSquared_(static_cast<Product>(width) * static_cast<Product>(width)),
        heightSquared_(static_cast<Product>(height) * static_cast<Product>(height)),
        aspect_(static_cast<double>(width) / static_cast<double>(height)) {}

  // How many columns the inside of row j leaves free on each side of the box. A row outside
  // the box is empty and gives the whole width; a row of the box holds at least its middle
  // pixels, so 2 * inset < w.
  std::int64_t inset(std::int64_t j) {
    if (j < 0 || j >= height_) return width_;
    const std::uint64_t v =
        static_cast<std::uint64_t>(j < height_ - 1 - j ? height_ - 1 - 2 * j : 2 * j + 1 - height_);
    if (v <= 1) return 0;  // the middle row
    // u is inside while u²h² <= w²(h² - v²). Since |v| <= h - 1, and v > 0 when h is even,
    // h² - v² is positive and below 2^64.
    const auto rest = static_cast<std::uint64_t>(heightSquared_ - static_cast<Product>(v) * v);
    const Product bound = widthSquared_ * rest;
    const auto fits = [&](std::int64_t u) {
      const Product uu = static_cast<Product>(u) * static_cast<Product>(u);
      return uu * heightSquared_ <= bound;
    };
    const auto grows = [&](std::int64_t u) { return u + 2 <= width_ - 1 && fits(u + 2); };
    // The largest u of the parity of w - 1. Rows are asked for towards the middle, where the
    // span only grows, so the previous row's u still fits and usually lies within a step or
    // two; else start from the floating-point root, which is as close, and let the exact
    // test decide in both directions.
    std::int64_t u = -1;
    bool found = false;
    if (v <= previousV_) {
      u = previousU_;
      for (int step = 0; step < kIncrementalSteps && grows(u); ++step)
        u += 2;
      found = !grows(u);
    }
    if (!found) {
      const double root = aspect_ * std::sqrt(static_cast<double>(rest));
      u = std::min<std::int64_t>(static_cast<std::int64_t>(root), width_ - 1);
      if (((u ^ (width_ - 1)) & 1) != 0) --u;
      while (u >= 0 && !fits(u))
        u -= 2;
      while (grows(u))
        u += 2;
    }
    previousV_ = v;
    previousU_ = u;
    u = std::max<std::int64_t>(u, (width_ - 1) & 1);  // the middle column
    return (width_ - 1 - u) / 2;
  }

 private:
  std::int64_t width_;
  std::int64_t height_;
  Product widthSquared_;
  Product heightSquared_;
  double aspect_;
  // The last row computed away from the middle, as |v| and its largest u (-1 for none).
  std::uint64_t previousV_ = 0;
  std::int64_t previousU_ = -1;
};

// Rows of the box: those of its upper half to compute, and those on the framebuffer.
struct RowRange {
  std::int64_t first, last;
  std::int64_t firstVisible, lastVisible;
  bool visible(std::int64_t j) const { return j >= firstVisible && j <= lastVisible; }
};

// Walks the upper-half rows, each with its neighbours' insets. A row's outline is its inside
// span [inset, w - 1 - inset] where a neighbour row leaves it open: [inset, open] and the
// mirror image of that, or the whole span when the two meet. The same columns, clipped once,
// go to the row and to its mirror image in the lower half, where those are on the
// framebuffer.
template <class Pixel, class Rows>
int outlineRows(Framebuffer<Pixel>& target, Rows ellipse, const PixelBox& box, const RowRange& rows,
                Pixel colour) {
  const std::int64_t lastRow = box.height - 1;
  std::int64_t written = 0;
  std::int64_t above = ellipse.inset(rows.first - 1);
  std::int64_t inset = ellipse.inset(rows.first);
  for (std::int64_t j = rows.first; j <= rows.last; ++j) {
    const std::int64_t below = ellipse.inset(j + 1);
    const std::int64_t mirrored = lastRow - j;
    const bool upper = rows.visible(j);
    const bool lower = mirrored != j && rows.visible(mirrored);
    if (upper || lower) {
      // Columns up to `open` lack a neighbour above or below, or end the span.
      const std::int64_t open = std::max(inset, std::max(above, below) - 1);
      const std::int64_t end = box.width - 1 - inset;
      const std::int64_t mirror = box.width - 1 - open;
      Span left{box.left + inset, box.left + open};
      Span right{box.left + mirror, box.left + end};
      if (mirror <= open + 1) {
        left.last = right.last;
        right = {1, 0};
      }
      left = clip(left, target.width());
      right = clip(right, target.width());
      const std::int64_t length = left.length() + right.length();
      const auto writeRow = [&](std::int64_t boxRow) {
        Pixel* row = target.row(static_cast<int>(box.top + boxRow));
        writeSpan(row, left, colour);
        writeSpan(row, right, colour);
        written += length;
      };
      if (length > 0 && upper) writeRow(j);
      if (length > 0 && lower) writeRow(mirrored);
    }
    above = inset;
    inset = below;
  }
  return static_cast<int>(written);
}

}  // namespace

template <class Pixel>
int setPixel(Framebuffer<Pixel>& target, int x, int y, Pixel colour) {
  if (!target.contains(x, y)) return 0;
  target.at(x, y) = colour;
  return 1;
}

template <class Pixel>
int frameRectangle(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour) {
  const PixelBox pixels = coveredPixels(box, rule);
  if (pixels.width <= 0 || pixels.height <= 0) return 0;
  const std::int64_t right = pixels.left + pixels.width - 1;
  const std::int64_t bottom = pixels.top + pixels.height - 1;
  const std::int64_t lastRow = target.height() - 1;

  int written = 0;
  if (pixels.top >= 0 && pixels.top <= lastRow)
    written += fillSpan(target, pixels.top, {pixels.left, right}, colour);
  if (bottom != pixels.top && bottom >= 0 && bottom <= lastRow)
    written += fillSpan(target, bottom, {pixels.left, right}, colour);

  const bool leftShows = pixels.left >= 0 && pixels.left < target.width();
  const bool rightShows = right != pixels.left && right >= 0 && right < target.width();
  if (!leftShows && !rightShows) return written;
  const std::int64_t firstSide = std::max<std::int64_t>(pixels.top + 1, 0);
  const std::int64_t lastSide = std::min(bottom - 1, lastRow);
  for (std::int64_t y = firstSide; y <= lastSide; ++y) {
    Pixel* row = target.row(static_cast<int>(y));
    if (leftShows) row[pixels.left] = colour;
    if (rightShows) row[right] = colour;
  }
  if (firstSide <= lastSide)
    written += static_cast<int>(lastSide - firstSide + 1) * (int{leftShows} + int{rightShows});
  return written;
}

template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour) {
  // The DOS library draws no ellipse for a flat box, although its rule covers a line.
  if (rule == BoxRule::includeBoth && (box.x1 == box.x2 || box.y1 == box.y2)) return 0;
  const PixelBox pixels = coveredPixels(box, rule);
  if (pixels.width <= 0 || pixels.height <= 0) return 0;
  if (pixels.left >= target.width() || pixels.left + pixels.width <= 0) return 0;

  // Box rows on the framebuffer, and the rows of the upper half that they or their mirror
  // images cover. Both parts reach the middle row when the visible rows cross it, so
  // together they form one run.
  const std::int64_t firstVisible = std::max<std::int64_t>(0, -pixels.top);
  const std::int64_t lastVisible =
      std::min<std::int64_t>(pixels.height - 1, target.height() - 1 - pixels.top);
  if (firstVisible > lastVisible) return 0;
  const std::int64_t lastRow = pixels.height - 1;
  const std::int64_t middle = lastRow / 2;
  std::int64_t first = middle + 1;
  std::int64_t last = -1;
  if (firstVisible <= middle) {
    first = firstVisible;
    last = std::min(lastVisible, middle);
  }
  if (lastRow - lastVisible <= middle) {
    first = std::min(first, lastRow - lastVisible);
    last = std::max(last, std::min(lastRow - firstVisible, middle));
  }

  const bool narrow =
      pixels.width < kNarrowSide && pixels.height < kNarrowSide &&
      static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(pixels.height) <
          kNarrowArea;
  const RowRange rows{first, last, firstVisible, lastVisible};
  return narrow ? outlineRows(target, EllipseRows<std::uint64_t>(pixels.width, pixels.height),
                              pixels, rows, colour)
                : outlineRows(target, EllipseRows<Wide>(pixels.width, pixels.height), pixels, rows,
                              colour);
}

template int setPixel(Framebuffer<std::uint32_t>&, int, int, std::uint32_t);
template int setPixel(Framebuffer<std::uint8_t>&, int, int, std::uint8_t);
template int frameRectangle(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
template int frameRectangle(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);
template int frameEllipse(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
template int frameEllipse(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);

}  // namespace kolra::raster
