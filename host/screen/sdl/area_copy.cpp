#include "host/screen/sdl/area_copy.h"

// Each row of an area is a cache line or two of source and a few of target, far apart from
// the next row's, so copying a row mostly waits for memory. The copy asks for the lines of the
// row some rows ahead of the one it converts (the areas' rows in the order they are copied),
// so that many come from memory at once instead of one row's after another's. Palette
// indices are turned into colours eight a load.

#include <algorithm>
#include <bit>
#include <cstring>

namespace kolra::screen {

namespace {

// Rows asked for ahead of the one being copied: enough to keep the memory busy through the
// conversion of the rows between, few enough that their lines are still in the first-level
// cache when their turn comes (bench/present_bench.cpp, BM_CopyOvalAreasFromMemory).
constexpr int kRowsAhead = 16;
constexpr std::ptrdiff_t kLine = 64;
// Of a row wider than this many bytes only the first are asked for: the processor's own
// prefetching follows a long row read forward.
constexpr std::ptrdiff_t kMostAsked = 8 * kLine;

inline void prefetchRead(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at, 0, 3);
#else
  (void)at;
#endif
}

inline void prefetchWrite(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at, 1, 3);
#else
  (void)at;
#endif
}

// The rows of the areas one after another, as the copy takes them.
struct RowCursor {
  const Area* area;
  const Area* end;
  int y;
  explicit RowCursor(std::span<const Area> areas)
      : area(areas.data()), end(areas.data() + areas.size()), y(areas.empty() ? 0 : area->y) {}
  bool done() const { return area == end; }
  void next() {
    if (++y < area->y + area->height) return;
    if (++area != end) y = area->y;
  }
};

void convertIndices(const std::uint8_t* from, int count, const std::uint32_t* palette,
                    std::uint32_t* to) {
  constexpr bool kLittle = std::endian::native == std::endian::little;
  // The byte of `word` at `index` in memory.
  const auto at = [](std::uint64_t word, int index) {
    return static_cast<std::size_t>((word >> (kLittle ? 8 * index : 56 - 8 * index)) & 0xFF);
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, from + i, sizeof eight);
    to[i] = palette[at(eight, 0)];
    to[i + 1] = palette[at(eight, 1)];
    to[i + 2] = palette[at(eight, 2)];
    to[i + 3] = palette[at(eight, 3)];
    to[i + 4] = palette[at(eight, 4)];
    to[i + 5] = palette[at(eight, 5)];
    to[i + 6] = palette[at(eight, 6)];
    to[i + 7] = palette[at(eight, 7)];
  }
  for (; i < count; ++i)
    to[i] = palette[from[i]];
}

}  // namespace

std::uint64_t copyAreas(const Frame& frame, std::span<const Area> areas, int width, int height,
                        void* target, std::ptrdiff_t pitch, std::vector<Area>& copied) {
  const std::size_t first = copied.size();
  std::uint64_t pixels = 0;
  for (const Area& area : areas) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, width);
    const int bottom = std::min(area.y + area.height, height);
    if (left >= right || top >= bottom) continue;
    copied.push_back(Area{left, top, right - left, bottom - top});
    pixels += static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(bottom - top);
  }
  const std::span<const Area> rows(copied.data() + first, copied.size() - first);
  auto* to = static_cast<char*>(target);
  const auto targetRow = [&](int x, int y) {
    return to + static_cast<std::ptrdiff_t>(y) * pitch +
           static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
  };
  // Where copyRow reads pixel x of row y, and the bytes of a pixel there.
  const std::ptrdiff_t columns = frame.width;
  const auto sourceRow = [&](int x, int y) -> const char* {
    if (y < frame.barRows) return reinterpret_cast<const char*>(frame.bar + y * columns + x);
    const std::ptrdiff_t offset = (y - frame.barRows) * columns + x;
    if (frame.indices != nullptr) return reinterpret_cast<const char*>(frame.indices + offset);
    return reinterpret_cast<const char*>(frame.pixels + offset);
  };
  const auto sourceBytes = [&](int y) -> std::ptrdiff_t {
    return y >= frame.barRows && frame.indices != nullptr ? 1 : 4;
  };
  // A colour picture's rows are copied as they are, which the processor's own prefetching
  // keeps up with well enough: asking for them costs more instructions than it saves.
  if (frame.indices == nullptr) {
    for (const Area& area : rows)
      for (int y = area.y; y < area.y + area.height; ++y)
        frame.copyRow(area.x, y, area.width,
                      reinterpret_cast<std::uint32_t*>(targetRow(area.x, y)));
    return pixels;
  }
  RowCursor ahead(rows);
  const auto prefetchNext = [&] {
    if (ahead.done()) return;
    const int x = ahead.area->x;
    const int count = ahead.area->width;
    const char* from = sourceRow(x, ahead.y);
    const char* fromEnd = from + std::min((count - 1) * sourceBytes(ahead.y), kMostAsked);
    for (; from < fromEnd; from += kLine)
      prefetchRead(from);
    prefetchRead(fromEnd);
    const char* into = targetRow(x, ahead.y);
    const char* intoEnd = into + std::min(std::ptrdiff_t{count - 1} * 4, kMostAsked);
    for (; into < intoEnd; into += kLine)
      prefetchWrite(into);
    prefetchWrite(intoEnd);
    ahead.next();
  };
  for (int i = 0; i < kRowsAhead; ++i)
    prefetchNext();
  for (RowCursor row(rows); !row.done(); row.next()) {
    prefetchNext();
    const Area& area = *row.area;
    auto* into = reinterpret_cast<std::uint32_t*>(targetRow(area.x, row.y));
    if (row.y >= frame.barRows && frame.indices != nullptr) {
      convertIndices(reinterpret_cast<const std::uint8_t*>(sourceRow(area.x, row.y)), area.width,
                     frame.palette, into);
    } else {
      frame.copyRow(area.x, row.y, area.width, into);
    }
  }
  return pixels;
}

}  // namespace kolra::screen
