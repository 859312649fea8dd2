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
// frameEllipse picks the arithmetic (64-bit products for every box of 16-bit corners, else
// 128) and hands the box to outlineEllipse. Inside the ellipse each row is one span centred
// in the box, and EllipseRows gives how far that span stays from either side of the box
// (its inset), by exact integer arithmetic. missesSurface first decides in two exact tests
// whether any of the outline can lie on the surface, so a box beside the surface, or a
// curve round all of it, costs the same few instructions at any size. Otherwise rowsMeeting
// finds, from the insets of the surface's edge columns, the upper-half rows whose outline
// meets the surface's columns, and outlineRows walks only those (with their mirror images in
// the lower half): an OutlineWalk steps its Cursor from row to row with additions alone,
// takes each row's outline from its inset and the inset above it, and writes rows whose
// span lies within the surface without clipping. A figure thus costs what shows of it.
//
// The outline is symmetric in rows and columns, and where it is steeper than a diagonal a
// row holds a pixel or two of each quarter while a column holds several. So a large enough
// ellipse is walked in two parts (outlineLines): its flat rows by rows, and the rows between
// them by the same walk along the columns of the box (the transposed EllipseRows), clipped
// to those rows, which writes its runs down the columns. The two parts share no pixel, and
// each line costs about the same, so the steps saved are what is gained.
//
// With TileMarks, the walk also marks the tiles it wrote. It keeps the insets of a block of
// rows as it writes them and then marks each band of tile rows of either half: within a band
// the rows' outlines of a quarter form one run of columns, from the inset of the band's last
// row to the open end of its first, so two runs (one where they meet), clipped to the
// surface, hold exactly the band's written pixels; along columns, the bands are the columns
// of tiles and the runs go down them. The bands are marked out of line, by a BandMarker of
// their own once a block, so that the walk's loop keeps its registers; a walk without marks
// is compiled without any of it. The Cursor's steps are forced inline, since with both walks
// in one unit the compiler would otherwise leave them out of line and slow the plain walk
// down.

#include "host/raster/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kolra::raster {
namespace {

// Products of two 64-bit values; 128 bits hold every product the ellipse needs.
__extension__ typedef unsigned __int128 Wide;

// Below this width and height, and this area, every product of the ellipse test fits in
// 64 bits. Every box whose corners are 16-bit logical coordinates is below them.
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

// Columns or rows first..last; empty when first > last.
struct Span {
  std::int64_t first, last;
  std::int64_t length() const { return first <= last ? last - first + 1 : 0; }
};

Span clip(Span span, std::int64_t width) {
  return {std::max<std::int64_t>(span.first, 0), std::min(span.last, width - 1)};
}

Span intersect(Span a, Span b) {
  return {std::max(a.first, b.first), std::min(a.last, b.last)};
}

// Pixels in groups of two or four, stored at any pixel boundary.
typedef std::uint32_t TwoColours __attribute__((vector_size(8), aligned(4)));
typedef std::uint32_t FourColours __attribute__((vector_size(16), aligned(4)));

// The group's pixels from `at` on. Through the typedefs, which allow any pixel boundary; a
// type deduced from a group would not.
[[gnu::always_inline]] inline void store(std::uint32_t* at, TwoColours group) {
  *reinterpret_cast<TwoColours*>(at) = group;
}
[[gnu::always_inline]] inline void store(std::uint32_t* at, FourColours group) {
  *reinterpret_cast<FourColours*>(at) = group;
}

// Writes spans of the same 1..15 pixels from each start on, as a few stores of a group of
// pixels each: one group from either end, which overlap in the middle (the same colour
// written twice there) and between them hold the whole span; above eight, two groups from
// either end. Most outline spans are this short, and a loop costs a step and a test a pixel,
// a library fill or a vectorised loop more to set up than the span takes. The length is
// tested once for all the spans.
template <class... Starts>
[[gnu::always_inline]] inline void writeShortSpans(std::int64_t count, std::uint32_t colour,
                                                   Starts... starts) {
  if (count >= 4) {
    const FourColours four = {colour, colour, colour, colour};
    (store(starts, four), ...);
    (store(starts + count - 4, four), ...);
    if (count > 8) {
      (store(starts + 4, four), ...);
      (store(starts + count - 8, four), ...);
    }
  } else if (count >= 2) {
    const TwoColours two = {colour, colour};
    (store(starts, two), ...);
    (store(starts + count - 2, two), ...);
  } else {
    ((*starts = colour), ...);
  }
}
template <class... Starts>
[[gnu::always_inline]] inline void writeShortSpans(std::int64_t count, std::uint8_t colour,
                                                   Starts... starts) {
  const auto store = [](std::uint8_t* at, auto group) { std::memcpy(at, &group, sizeof group); };
  if (count >= 8) {
    const std::uint64_t eight = colour * std::uint64_t{0x0101010101010101};
    (store(starts, eight), ...);
    (store(starts + count - 8, eight), ...);
  } else if (count >= 4) {
    const std::uint32_t four = colour * std::uint32_t{0x01010101};
    (store(starts, four), ...);
    (store(starts + count - 4, four), ...);
  } else if (count >= 2) {
    const auto two = static_cast<std::uint16_t>(colour * 0x0101u);
    (store(starts, two), ...);
    (store(starts + count - 2, two), ...);
  } else {
    ((*starts = colour), ...);
  }
}

// Spans of the same count >= 1 pixels from each start on: long ones by the library's fill.
template <class Pixel, class... Starts>
[[gnu::always_inline]] inline void writeSpans(std::int64_t count, Pixel colour, Starts... starts) {
  if (count >= 16) {
    (std::fill(starts, starts + count, colour), ...);
    return;
  }
  writeShortSpans(count, colour, starts...);
}

// One column of `rows` pixels from index first of the framebuffer's pixels down, and the same
// beside it `gap` columns to the right: the sides of a rectangle.
template <class Pixel>
void writeColumn(Pixel* pixels, std::int64_t first, std::int64_t stride, std::int64_t rows,
                 Pixel colour) {
  for (std::int64_t at = first, end = first + rows * stride; at != end; at += stride)
    pixels[at] = colour;
}
template <class Pixel>
void writeColumns(Pixel* pixels, std::int64_t first, std::int64_t stride, std::int64_t rows,
                  std::int64_t gap, Pixel colour) {
  for (std::int64_t at = first, end = first + rows * stride; at != end; at += stride) {
    pixels[at] = colour;
    pixels[at + gap] = colour;
  }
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
// the inside of a row is one span centred in the box, given by the largest u inside it.
// The test is symmetric in rows and columns, so the same class over a box of width h and
// height w gives the inside of each column.
//
// Product is the unsigned type that holds every product of the test: 64 bits while
// w * h < 2^32, which covers every box whose corners are 16-bit coordinates, else 128.
template <class Product>
class EllipseRows {
 public:
  EllipseRows(std::int64_t width, std::int64_t height)
      : width_(width),
        height_(height),
        middleU_((width - 1) & 1),
        widthSquared_(static_cast<Product>(width) * static_cast<Product>(width)),
        heightSquared_(static_cast<Product>(height) * static_cast<Product>(height)) {}

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }

  // |v| of row j of the box.
  std::int64_t offset(std::int64_t j) const {
    return j < height_ - 1 - j ? height_ - 1 - 2 * j : 2 * j + 1 - height_;
  }

  // How many columns the inside of row j leaves free on each side of the box. A row outside
  // the box is empty and gives the whole width; a row of the box holds at least its middle
  // pixels, so 2 * inset < w.
  std::int64_t inset(std::int64_t j) const {
    if (j < 0 || j >= height_) return width_;
    const std::int64_t v = offset(j);
    return v <= 1 ? 0 : insetOf(largestU(v));
  }

  // Whether pixel (c, j) of the box is inside.
  bool inside(std::int64_t c, std::int64_t j) const {
    const std::int64_t u = c < width_ - 1 - c ? width_ - 1 - 2 * c : 2 * c + 1 - width_;
    return insideAt(u, offset(j));
  }

  // Whether the pixel at |u|, |v| from the centre is inside; beyond the box it is not.
  bool insideAt(std::int64_t u, std::int64_t v) const {
    if (u > width_ - 1 || v > height_ - 1) return false;
    return u <= 1 || v <= 1 || square(u) * heightSquared_ <= widthSquared_ * rest(v);
  }

  // Walks the rows of the upper half towards the middle row by exact integer steps: with
  // the largest inside u of a row known, and the slack d = w²(h² - v²) - u²h² of the test,
  // the next row adds w²(4v - 4) to the slack and each step of u by 2 costs h²(4u + 4) of
  // it; both costs change by constant amounts from row to row and from step to step. A
  // fitting u is below w, since v >= 2 off the middle row, so no step needs a bound. Where
  // the span grows by many steps at once, the row is found afresh instead.
  class Cursor {
    static constexpr int kSteps = 8;

   public:
    // At row j of the upper half, or -1 just above the box.
    Cursor(const EllipseRows& rows, std::int64_t j)
        : rows_(rows), rowChange_(8 * rows.widthSquared_), stepChange_(8 * rows.heightSquared_) {
      if (j < 0) {
        v_ = rows.height_ + 1;
        inset_ = rows.width_;
        fitted_ = false;
      } else {
        start(rows.offset(j));
      }
    }

    std::int64_t inset() const { return inset_; }

    [[gnu::always_inline]] void next() {
      if (v_ - 2 <= 1 && v_ <= rows_.height_) {  // the middle row
        v_ -= 2;
        inset_ = 0;
        return;
      }
      if (!fitted_) {
        start(v_ > rows_.height_ ? rows_.height_ - 1 : v_ - 2);
        return;
      }
      v_ -= 2;
      slack_ += rowCost_;
      rowCost_ -= rowChange_;
      for (int step = 0; stepCost_ <= slack_; ++step) {
        if (step == kSteps) {
          start(v_);
          return;
        }
        slack_ -= stepCost_;
        stepCost_ += stepChange_;
        --inset_;
      }
    }

   private:
    [[gnu::always_inline]] void start(std::int64_t v) {
      v_ = v;
      if (v <= 1) {
        inset_ = 0;
        return;
      }
      const std::int64_t u = rows_.largestU(v);
      inset_ = rows_.insetOf(u);
      fitted_ = u >= rows_.middleU_;
      if (!fitted_) return;
      slack_ = rows_.widthSquared_ * rows_.rest(v) - square(u) * rows_.heightSquared_;
      stepCost_ = rows_.heightSquared_ * static_cast<Product>(4 * u + 4);
      rowCost_ = rows_.widthSquared_ * static_cast<Product>(4 * v - 4);
    }

    const EllipseRows& rows_;
    const Product rowChange_;
    const Product stepChange_;
    std::int64_t v_ = 0;
    std::int64_t inset_ = 0;
    bool fitted_ = false;
    Product slack_ = 0;
    Product stepCost_ = 0;
    Product rowCost_ = 0;
  };

 private:
  static Product square(std::int64_t value) {
    return static_cast<Product>(value) * static_cast<Product>(value);
  }
  // h² - v², positive for every row of the box, since |v| <= h - 1.
  Product rest(std::int64_t v) const { return heightSquared_ - square(v); }

  std::int64_t insetOf(std::int64_t u) const { return (width_ - 1 - std::max(u, middleU_)) / 2; }

  // The largest u of the parity of w - 1 with u²h² <= w²(h² - v²), or middleU_ - 2 when not
  // even the middle column's fits. It starts from the floating-point root, which lies within
  // a step, and lets the exact test decide in both directions.
  [[gnu::always_inline]] std::int64_t largestU(std::int64_t v) const {
    const Product restOfRow = rest(v);
    const Product bound = widthSquared_ * restOfRow;
    const auto fits = [&](std::int64_t u) { return square(u) * heightSquared_ <= bound; };
    const double root = static_cast<double>(width_) / static_cast<double>(height_) *
                        std::sqrt(static_cast<double>(restOfRow));
    std::int64_t u = std::min<std::int64_t>(static_cast<std::int64_t>(root), width_ - 1);
    if (((u ^ (width_ - 1)) & 1) != 0) --u;
    while (u >= middleU_ && !fits(u))
      u -= 2;
    if (u < middleU_) u = middleU_ - 2;
    while (u + 2 <= width_ - 1 && fits(u + 2))
      u += 2;
    return u;
  }

  std::int64_t width_;
  std::int64_t height_;
  std::int64_t middleU_;  // the smallest u: 0 for an odd width, 1 for an even one
  Product widthSquared_;
  Product heightSquared_;
};

// Each quarter of the outline is a staircase: in the upper left one, row j's outline is
// columns inset(j)..open(j) with open(j) = max(inset(j), inset(j - 1) - 1), and both ends
// move left as j goes down. So the upper-half rows whose outline meets columns a..b of the
// left half are one run, from the first row whose span reaches b to the last whose open end
// reaches a; the columns' own insets give both ends, the way a row's inset gives its span.
template <class Product>
Span rowsMeeting(const EllipseRows<Product>& columns, std::int64_t a, std::int64_t b) {
  const std::int64_t leftMiddle = (columns.height() - 1) / 2;
  const std::int64_t middleRow = (columns.width() - 1) / 2;
  const std::int64_t first = b == leftMiddle ? 0 : columns.inset(b);
  if (a == 0) return {first, middleRow};
  // The open end of row j reaches a while j < inset(a - 1), and on row inset(a - 1) itself
  // unless column a is already inside the row above it.
  const std::int64_t above = columns.inset(a - 1);
  const bool stepDown = above >= 1 && columns.inside(above - 1, a);
  return {first, stepDown ? above - 1 : above};
}

// What a walk covers, in its own terms: it steps along lines (the rows of the framebuffer, or
// with kColumns its columns) and writes spans across them. The box is given the same way
// (left and width across, top and height along), `across` holds the framebuffer's lines
// across that it may write, `along` those along that lie on it, and no upper-half line after
// `lastLine` (of the box) is walked.
struct Lines {
  PixelBox box;
  Span across;
  Span along;
  std::int64_t lastLine;
};

// The tiles a walk's block of lines wrote, marked from the insets it kept: its own small
// object, called out of line once a block, so that the walk's loop keeps the registers it
// has without marks.
template <bool kColumns>
struct BandMarker {
  TileMarks marks;
  std::int64_t left;
  std::int64_t width;
  std::int64_t clipFirst;
  std::int64_t clipLast;
  std::int64_t safeInset;

  // Marks the bands of the block of n lines whose insets are inset[0..n-1] (inset[-1] that
  // of the line before), its upper images from surface line firstY down, its lower images
  // from rowSum - firstY up.
  template <bool kUpper, bool kLower>
  [[gnu::noinline]] void markBlock(const std::int64_t* inset, std::int64_t n, std::int64_t firstY,
                                   std::int64_t rowSum) const {
    // In a local copy: a mark is a byte stored, which for all the compiler knows could change
    // the marker, and its members would be loaded again for every band.
    const BandMarker self = *this;
    const auto openOf = [inset](std::int64_t i) { return std::max(inset[i], inset[i - 1] - 1); };
    constexpr std::int64_t kLastRow = (kColumns ? TileGrid::kTileWidth : TileGrid::kTileHeight) - 1;
    // A band of the upper images ends at its last row, one of the lower images (which go
    // up the surface) at its first; after the first band of the block, each is whole.
    if constexpr (kUpper) {
      std::int64_t first = 0, last = std::min(n - 1, kLastRow - (firstY & kLastRow));
      for (;;) {
        self.markBand(firstY + first, inset[last], openOf(first));
        first = last + 1;
        if (first >= n) break;
        last = std::min(n - 1, first + kLastRow);
      }
    }
    if constexpr (kLower) {
      const std::int64_t lowerY = rowSum - firstY;
      std::int64_t first = 0, last = std::min(n - 1, lowerY & kLastRow);
      for (;;) {
        self.markBand(lowerY - first, inset[last], openOf(first));
        first = last + 1;
        if (first >= n) break;
        last = std::min(n - 1, first + kLastRow);
      }
    }
  }

  // Marks the band of surface row y whose rows' outlines in the left quarter run from column
  // `inset` (of its last row) to column `open` (of its first), and their mirror images; with
  // kColumns, the band of columns and the runs down them.
  void markBand(std::int64_t y, std::int64_t inset, std::int64_t open) const {
    std::uint8_t* const tiles = kColumns ? marks.column(y) : marks.row(y);
    std::int64_t leftFirst = left + inset, leftLast = left + open;
    std::int64_t rightFirst = left + width - 1 - open;
    std::int64_t rightLast = left + width - 1 - inset;
    const bool meet = rightFirst <= leftLast + 1;
    // Most bands lie within the surface's columns, as their widest row does.
    if (inset < safeInset) [[unlikely]] {
      leftFirst = std::max(leftFirst, clipFirst);
      leftLast = std::min(leftLast, clipLast);
      rightFirst = std::max(rightFirst, clipFirst);
      rightLast = std::min(rightLast, clipLast);
      if (meet) {
        if (leftFirst <= rightLast) markRun(tiles, leftFirst, rightLast);
        return;
      }
      if (leftFirst <= leftLast) markRun(tiles, leftFirst, leftLast);
      if (rightFirst <= rightLast) markRun(tiles, rightFirst, rightLast);
      return;
    }
    if (meet) {
      markRun(tiles, leftFirst, rightLast);
    } else {
      markRun(tiles, leftFirst, leftLast);
      markRun(tiles, rightFirst, rightLast);
    }
  }

  // The tiles of columns first..last (first <= last) of the surface; with kColumns, of rows
  // first..last down the column of tiles at `tiles`.
  void markRun(std::uint8_t* tiles, std::int64_t first, std::int64_t last) const {
    if constexpr (kColumns) {
      // A run down a band of four columns mostly meets one or two tiles: its first and last
      // are stored outright (the same tile when it meets one), and only longer runs loop.
      const std::int64_t columns = marks.columns;
      std::uint8_t* const top =
          tiles + TileGrid::at(std::int64_t{0}, first >> TileGrid::kRowShift, columns);
      std::uint8_t* const bottom =
          tiles + TileGrid::at(std::int64_t{0}, last >> TileGrid::kRowShift, columns);
      *top = 1;
      *bottom = 1;
      for (std::uint8_t* at = top + columns; at < bottom; at += columns)
        *at = 1;
      return;
    }
    const std::int64_t firstTile = first >> TileGrid::kColumnShift;
    TileGrid::markRun(tiles + firstTile, (last >> TileGrid::kColumnShift) - firstTile + 1);
  }
};

// The walk down the upper half, row by row, with each row's mirror image in the lower half.
// A row's outline is its inside span [inset, w - 1 - inset] where the row above leaves it
// open: [inset, open] and the mirror image of that, or the whole span when the two meet.
// With kColumns the same walk goes along the columns of the box instead, its spans running
// down them: the outline is symmetric in rows and columns, so where it is steep a column
// holds several pixels for the cost of one step.
template <class Pixel, class Product, bool kMark, bool kColumns>
class OutlineWalk {
 public:
  OutlineWalk(Framebuffer<Pixel>& target, const EllipseRows<Product>& ellipse, const Lines& lines,
              std::int64_t first, Pixel colour, TileMarks marks)
      : pixels_(target.row(0)),
        stride_(target.width()),
        width_(lines.box.width),
        left_(lines.box.left),
        clipFirst_(lines.across.first),
        clipLast_(lines.across.last),
        // Rows whose span lies within the columns it may write, most rows of most figures,
        // need no clipping; since the span only grows down the walk, they come first.
        safeInset_(std::max({std::int64_t{0}, lines.across.first - lines.box.left,
                             lines.box.left + lines.box.width - 1 - lines.across.last})),
        colour_(colour),
        upperRow_((lines.box.top + first) * alongStride()),
        lowerRow_((lines.box.top + lines.box.height - 1 - first) * alongStride()),
        cursor_(ellipse, first - 1) {
    if constexpr (kMark)
      marking_ = {{marks, left_, width_, clipFirst_, clipLast_, safeInset_},
                  lines.box.top + first,
                  2 * lines.box.top + lines.box.height - 1};
    above_ = cursor_.inset();
    cursor_.next();
    inset_ = cursor_.inset();
  }

  // Writes the next `count` rows, their upper and lower images as asked, and moves on; with
  // marks, a block of rows at a time, the block's bands marked after it.
  template <bool kUpper, bool kLower>
  void walk(std::int64_t count) {
    if constexpr (!kMark || (!kUpper && !kLower)) {
      rows<kUpper, kLower>(count, nullptr);
      if constexpr (kMark) marking_.upperY += count;
    } else {
      // The insets of a block of rows, after the inset of the row above it; the bands are
      // marked from them once the block is written, by a copy of the marker that the walk's
      // own state never shares memory with.
      constexpr std::int64_t kBlock = 128;
      std::int64_t insets[kBlock + 1];
      const BandMarker<kColumns> marker = marking_.marker;
      while (count > 0) {
        const std::int64_t n = std::min(count, kBlock);
        const std::int64_t firstY = marking_.upperY;
        insets[0] = above_;
        rows<kUpper, kLower>(n, insets + 1);
        count -= n;
        marking_.upperY += n;
        marker.template markBlock<kUpper, kLower>(insets + 1, n, firstY, marking_.rowSum);
      }
    }
  }

  std::int64_t written() const { return written_; }

 private:
  // The rows themselves; with marks, each row's inset goes to `insets` as well.
  template <bool kUpper, bool kLower>
  [[gnu::always_inline]] void rows(std::int64_t count, std::int64_t* insets) {
    for (; count > 0; --count) {
      if constexpr (kMark) *insets++ = inset_;
      const std::int64_t open = std::max(inset_, above_ - 1);
      const std::int64_t mirror = width_ - 1 - open;
      if (!kUpper && !kLower) {
      } else if (inset_ >= safeInset_) {
        const std::int64_t upper = upperRow_ + across(left_), lower = lowerRow_ + across(left_);
        const std::int64_t first = across(inset_), second = across(mirror);
        if (mirror <= open + 1) {
          const std::int64_t length = width_ - 2 * inset_;
          if (kUpper) writeRun(pixels_ + (upper + first), length);
          if (kLower) writeRun(pixels_ + (lower + first), length);
          written_ += length * (int{kUpper} + int{kLower});
        } else {
          const std::int64_t length = open - inset_ + 1;
          if (length == 1) {
            if (kUpper) pixels_[upper + first] = pixels_[upper + second] = colour_;
            if (kLower) pixels_[lower + first] = pixels_[lower + second] = colour_;
          } else {
            writeRuns<kUpper, kLower>(upper + first, upper + second, lower + first, lower + second,
                                      length);
          }
          written_ += 2 * length * (int{kUpper} + int{kLower});
        }
      } else {
        Span left{left_ + inset_, left_ + open};
        Span right{left_ + mirror, left_ + width_ - 1 - inset_};
        if (mirror <= open + 1) {
          left.last = right.last;
          right = {1, 0};
        }
        left = intersect(left, {clipFirst_, clipLast_});
        right = intersect(right, {clipFirst_, clipLast_});
        const auto writeRow = [&](std::int64_t row) {
          if (left.first <= left.last)
            writeRun(pixels_ + (row + across(left.first)), left.last - left.first + 1);
          if (right.first <= right.last)
            writeRun(pixels_ + (row + across(right.first)), right.last - right.first + 1);
        };
        if (kUpper) writeRow(upperRow_);
        if (kLower) writeRow(lowerRow_);
        written_ += (left.length() + right.length()) * (int{kUpper} + int{kLower});
      }
      upperRow_ += alongStride();
      lowerRow_ -= alongStride();
      above_ = inset_;
      cursor_.next();
      inset_ = cursor_.inset();
    }
  }

  // The four runs of `count` pixels of a line's quarters (those of the halves shown) from the
  // given offsets on, across the walk. Down a column, in one loop, since their lengths are the
  // same; along a row one by one, which the compiler turns into the better code there (a
  // joint loop over short rows of bytes it vectorises or hands to the library, both dearer).
  template <bool kUpper, bool kLower>
  [[gnu::always_inline]] void writeRuns(std::int64_t upperLeft, std::int64_t upperRight,
                                        std::int64_t lowerLeft, std::int64_t lowerRight,
                                        std::int64_t count) {
    if (!kColumns) {
      if constexpr (kUpper && kLower)
        writeSpans(count, colour_, pixels_ + upperLeft, pixels_ + upperRight, pixels_ + lowerLeft,
                   pixels_ + lowerRight);
      else if constexpr (kUpper)
        writeSpans(count, colour_, pixels_ + upperLeft, pixels_ + upperRight);
      else if constexpr (kLower)
        writeSpans(count, colour_, pixels_ + lowerLeft, pixels_ + lowerRight);
      return;
    }
    // In locals: a store through the pixels could otherwise change the members, as far as
    // the compiler knows, and they would be loaded again for every pixel.
    const Pixel colour = colour_;
    const std::int64_t step = across(1);
    Pixel* const pixels = pixels_;
    for (std::int64_t at = 0, end = count * step; at != end; at += step) {
      if (kUpper) pixels[upperLeft + at] = pixels[upperRight + at] = colour;
      if (kLower) pixels[lowerLeft + at] = pixels[lowerRight + at] = colour;
    }
  }

  // Offsets in the framebuffer's pixels of a step along the walk and of one across it.
  std::int64_t alongStride() const { return kColumns ? 1 : stride_; }
  std::int64_t across(std::int64_t offset) const { return kColumns ? offset * stride_ : offset; }

  // Writes `count` pixels from start on across the walk.
  [[gnu::always_inline]] void writeRun(Pixel* start, std::int64_t count) {
    if constexpr (kColumns) {
      // In locals: a store through start could otherwise change the members, as far as the
      // compiler knows, and they would be loaded again for every pixel.
      const Pixel colour = colour_;
      const std::int64_t stride = stride_;
      for (Pixel* const end = start + count * stride; start != end; start += stride)
        *start = colour;
    } else {
      writeSpans(count, colour_, start);
    }
  }

  Pixel* const pixels_;
  const std::int64_t stride_;
  const std::int64_t width_;
  const std::int64_t left_;
  const std::int64_t clipFirst_;
  const std::int64_t clipLast_;
  const std::int64_t safeInset_;
  const Pixel colour_;
  // Offsets of the line and of its mirror image in the framebuffer, used only while they are
  // on it.
  std::int64_t upperRow_;
  std::int64_t lowerRow_;
  typename EllipseRows<Product>::Cursor cursor_;
  std::int64_t above_ = 0;
  std::int64_t inset_ = 0;
  std::int64_t written_ = 0;
  // Marking: the marker, the surface row of the next row's upper image, and the sum of the
  // surface rows of a row's two images. A walk without marks carries none of it.
  struct Marking {
    BandMarker<kColumns> marker;
    std::int64_t upperY = 0;
    std::int64_t rowSum = 0;
  };
  struct NoMarking {};
  [[no_unique_address]] std::conditional_t<kMark, Marking, NoMarking> marking_;
};

// Writes the outline rows first..last of the upper half, each with its mirror image in the
// lower half, where those are visible: upper holds the visible rows of the upper half,
// lowerImages the upper-half rows whose distinct mirror image is visible. The run is cut
// where either changes, so that each piece writes without asking row by row.
template <class Pixel, class Product, bool kMark, bool kColumns>
std::int64_t outlineRows(Framebuffer<Pixel>& target, const EllipseRows<Product>& ellipse,
                         const Lines& lines, Span rows, Span upper, Span lowerImages, Pixel colour,
                         TileMarks marks) {
  OutlineWalk<Pixel, Product, kMark, kColumns> walk(target, ellipse, lines, rows.first, colour,
                                                    marks);
  std::int64_t j = rows.first;
  while (j <= rows.last) {
    const bool showsUpper = j >= upper.first && j <= upper.last;
    const bool showsLower = j >= lowerImages.first && j <= lowerImages.last;
    // The piece ends where a visible run ends or the next one starts.
    std::int64_t end = rows.last;
    for (const std::int64_t edge :
         {upper.first - 1, upper.last, lowerImages.first - 1, lowerImages.last})
      if (edge >= j && edge < end) end = edge;
    const std::int64_t count = end - j + 1;
    if (showsUpper && showsLower)
      walk.template walk<true, true>(count);
    else if (showsUpper)
      walk.template walk<true, false>(count);
    else if (showsLower)
      walk.template walk<false, true>(count);
    else
      walk.template walk<false, false>(count);
    j = end + 1;
  }
  return walk.written();
}

// Whether no outline pixel of the ellipse lies on a surface of the given size, decided
// exactly in two tests. Inside rows are spans centred in the box that narrow away from the
// middle, so a rectangle of pixels is wholly inside when its corner farthest from the centre
// is, and wholly outside when its pixel nearest the centre is. An outline pixel is an inside
// pixel with a left, right, upper or lower neighbour outside; none lies on the surface
// exactly when no surface pixel is inside, or when the surface and its neighbours (itself
// widened by a pixel across, and by one up and down) are all inside: between an inside and
// an outside pixel of those, a path of neighbours crosses the outline on the surface.
template <class Product>
bool missesSurface(const EllipseRows<Product>& ellipse, const PixelBox& box,
                   std::int64_t surfaceWidth, std::int64_t surfaceHeight) {
  const std::int64_t w = box.width, h = box.height;
  // Twice the distances from the centre of the box of the surface's first and last columns
  // and rows, and of those beyond them.
  const std::int64_t uFirst = 2 * -box.left + 1 - w, uLast = uFirst + 2 * (surfaceWidth - 1);
  const std::int64_t vFirst = 2 * -box.top + 1 - h, vLast = vFirst + 2 * (surfaceHeight - 1);
  // Of first..last (first <= last), the value nearest 0, where middle stands for the 0 or 1
  // of the middle column or row; and the value farthest from 0.
  const auto nearest = [](std::int64_t first, std::int64_t last, std::int64_t middle) {
    return first > 0 ? first : last < 0 ? -last : middle;
  };
  const auto farthest = [](std::int64_t first, std::int64_t last) {
    return std::max(-first, last);
  };
  if (!ellipse.insideAt(nearest(uFirst, uLast, (w - 1) & 1), nearest(vFirst, vLast, (h - 1) & 1)))
    return true;
  return ellipse.insideAt(farthest(uFirst - 2, uLast + 2), farthest(vFirst, vLast)) &&
         ellipse.insideAt(farthest(uFirst, uLast), farthest(vFirst - 2, vLast + 2));
}

// The outline pixels of the ellipse that lie on the lines given, walked along them: only
// the rows where some of it shows are walked.
template <class Pixel, class Product, bool kMark, bool kColumns>
std::int64_t outlineLines(Framebuffer<Pixel>& target, const Lines& lines, Pixel colour,
                          TileMarks marks) {
  const PixelBox& box = lines.box;
  const std::int64_t w = box.width, h = box.height;
  // The box's columns and rows that may be written, in box coordinates.
  const Span columns =
      intersect({0, w - 1}, {lines.across.first - box.left, lines.across.last - box.left});
  const Span visibleRows =
      intersect({0, h - 1}, {lines.along.first - box.top, lines.along.last - box.top});
  if (columns.length() == 0 || visibleRows.length() == 0) return 0;

  const EllipseRows<Product> ellipse(w, h);
  const EllipseRows<Product> transposed(h, w);
  const std::int64_t leftMiddle = (w - 1) / 2, rightMiddle = w - 1 - leftMiddle;
  const std::int64_t middleRow = (h - 1) / 2, lowerMiddle = h - 1 - middleRow;

  // Upper-half rows whose left or right quarter meets the visible columns.
  Span meeting{1, 0};
  if (columns.first <= leftMiddle)
    meeting = rowsMeeting(transposed, columns.first, std::min(columns.last, leftMiddle));
  if (columns.last >= rightMiddle) {
    // The right quarter's columns mirrored into the left half; when they are the left
    // quarter's own, as for a figure clipped alike on both sides or not at all, so is the run.
    const std::int64_t a = w - 1 - columns.last, b = w - 1 - std::max(columns.first, rightMiddle);
    const Span right =
        columns.first <= leftMiddle && a == columns.first && b == std::min(columns.last, leftMiddle)
            ? meeting
            : rowsMeeting(transposed, a, b);
    meeting = meeting.length() == 0
                  ? right
                  : Span{std::min(meeting.first, right.first), std::max(meeting.last, right.last)};
  }
  meeting = intersect(meeting, {0, lines.lastLine});
  // The visible rows of each half, and those of the lower half as upper-half rows.
  const Span upper = intersect(visibleRows, {0, middleRow});
  const Span lower = intersect(visibleRows, {lowerMiddle, h - 1});
  // The middle row of an odd height is its own mirror image and is written once.
  Span lowerImages{h - 1 - lower.last, h - 1 - lower.first};
  if (lowerImages.last == h - 1 - lowerImages.last) --lowerImages.last;
  const Span upperRows = intersect(meeting, upper);
  const Span lowerRows = intersect(meeting, lowerImages);

  std::int64_t written = 0;
  const bool bothHalves = upperRows.length() > 0 && lowerRows.length() > 0;
  if (bothHalves && upperRows.first <= lowerRows.last + 1 &&
      lowerRows.first <= upperRows.last + 1) {
    const Span rows{std::min(upperRows.first, lowerRows.first),
                    std::max(upperRows.last, lowerRows.last)};
    written = outlineRows<Pixel, Product, kMark, kColumns>(target, ellipse, lines, rows, upper,
                                                           lowerImages, colour, marks);
  } else {
    if (upperRows.length() > 0)
      written += outlineRows<Pixel, Product, kMark, kColumns>(target, ellipse, lines, upperRows,
                                                              upper, lowerImages, colour, marks);
    if (lowerRows.length() > 0)
      written += outlineRows<Pixel, Product, kMark, kColumns>(target, ellipse, lines, lowerRows,
                                                              upper, lowerImages, colour, marks);
  }
  return written;
}

// The last upper-half row of a box of width w and height h to walk as a row, or -1 when the
// whole outline is walked by rows. Past the point where the outline turns steeper than a
// diagonal, h²/(2d) rows from the centre (d = sqrt(w² + h²)), each row holds a pixel or two
// of a quarter, and each column several: a column walk there takes h²/(2d) - (w² - wd)/(2d)
// fewer steps, rows against columns, for the cost of a second walk's set-up, which takes
// some 16 rows to pay for. When the box reaches `hidden` columns past both sides of the
// surface, the row walk leaves out the rows near the middle whose quarters lie wholly off
// it, some (h/2) sqrt(4 hidden / w) of them, and the column walk the hidden columns. Any row
// would give the same pixels; this one the fewest steps.
std::int64_t lastFlatRow(std::int64_t w, std::int64_t h, std::int64_t hidden) {
  const double width = static_cast<double>(w), height = static_cast<double>(h);
  const double diagonal = std::sqrt(width * width + height * height);
  const double steepRows = height * height / (2 * diagonal);
  double saved = steepRows - (width * diagonal - width * width) / (2 * diagonal);
  if (hidden > 0) {
    const double hiddenColumns = static_cast<double>(hidden);
    saved += hiddenColumns - std::min(steepRows, height / 2 * std::sqrt(4 * hiddenColumns / width));
  }
  if (saved < 16) return -1;
  return static_cast<std::int64_t>((height - 1) / 2 - steepRows);
}

// The visible outline of the ellipse in box: its flat parts walked row by row, its steep parts
// (the rows between the two flat parts) column by column, each part only where some of it
// shows. An ellipse round the whole surface, or one whose curve passes beside it, costs a few
// exact tests whatever its size.
template <class Pixel, class Product, bool kMark>
int outlineEllipse(Framebuffer<Pixel>& target, const PixelBox& box, Pixel colour, TileMarks marks) {
  const Span surfaceColumns{0, target.width() - 1}, surfaceRows{0, target.height() - 1};
  if (intersect({box.left, box.left + box.width - 1}, surfaceColumns).length() == 0 ||
      intersect({box.top, box.top + box.height - 1}, surfaceRows).length() == 0)
    return 0;
  if (missesSurface(EllipseRows<Product>(box.width, box.height), box, target.width(),
                    target.height()))
    return 0;
  const std::int64_t h = box.height;
  const std::int64_t hidden = std::min(-box.left, box.left + box.width - target.width());
  const std::int64_t lastRow = lastFlatRow(box.width, h, hidden);
  // The rows between the flat parts; none when the flat parts meet.
  const Span steepRows{box.top + lastRow + 1, box.top + h - 2 - lastRow};
  if (lastRow < 0 || steepRows.length() == 0)
    return static_cast<int>(outlineLines<Pixel, Product, kMark, false>(
        target, {box, surfaceColumns, surfaceRows, h}, colour, marks));
  std::int64_t written = outlineLines<Pixel, Product, kMark, false>(
      target, {box, surfaceColumns, surfaceRows, lastRow}, colour, marks);
  const PixelBox columns{box.top, box.left, box.height, box.width};
  written += outlineLines<Pixel, Product, kMark, true>(
      target, {columns, intersect(steepRows, surfaceRows), surfaceColumns, columns.height}, colour,
      marks);
  return static_cast<int>(written);
}

}  // namespace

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
  if (firstSide > lastSide) return written;
  // The side columns down the visible rows: one store a pixel and a step of a row.
  Pixel* const pixelsAt = target.row(0);
  const std::int64_t stride = target.width();
  const std::int64_t rows = lastSide - firstSide + 1;
  const std::int64_t first = firstSide * stride + (leftShows ? pixels.left : right);
  if (leftShows && rightShows)
    writeColumns(pixelsAt, first, stride, rows, right - pixels.left, colour);
  else
    writeColumn(pixelsAt, first, stride, rows, colour);
  written += static_cast<int>(rows) * (int{leftShows} + int{rightShows});
  return written;
}

namespace {

template <bool kMark, class Pixel>
int ellipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour, TileMarks marks) {
  // The DOS library draws no ellipse for a flat box, although its rule covers a line.
  if (rule == BoxRule::includeBoth && (box.x1 == box.x2 || box.y1 == box.y2)) return 0;
  const PixelBox pixels = coveredPixels(box, rule);
  if (pixels.width <= 0 || pixels.height <= 0) return 0;
  const bool narrow =
      pixels.width < kNarrowSide && pixels.height < kNarrowSide &&
      static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(pixels.height) <
          kNarrowArea;
  return narrow ? outlineEllipse<Pixel, std::uint64_t, kMark>(target, pixels, colour, marks)
                : outlineEllipse<Pixel, Wide, kMark>(target, pixels, colour, marks);
}

}  // namespace

template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour) {
  return ellipse<false>(target, box, rule, colour, TileMarks{});
}

template <class Pixel>
int frameEllipse(Framebuffer<Pixel>& target, Box box, BoxRule rule, Pixel colour, TileMarks marks) {
  return ellipse<true>(target, box, rule, colour, marks);
}

template int frameRectangle(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
template int frameRectangle(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);
template int frameEllipse(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t);
template int frameEllipse(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t);
template int frameEllipse(Framebuffer<std::uint32_t>&, Box, BoxRule, std::uint32_t, TileMarks);
template int frameEllipse(Framebuffer<std::uint8_t>&, Box, BoxRule, std::uint8_t, TileMarks);

}  // namespace kolra::raster
