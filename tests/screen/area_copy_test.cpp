#include "host/screen/sdl/area_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kolra::screen {
namespace {

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A picture in each of the forms a host hands out, with every pixel distinct from its
// neighbours, and a target larger than the copy's bounds (wider rows, more of them), so that
// a pixel written outside an area or past the bounds shows.
struct Picture {
  enum class Form { colours, indices, indicesUnderBar };
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> bar;
  Frame frame;

  Picture(Form form, int w, int h) : width(w), height(h) {
    frame.width = w;
    frame.height = h;
    frame.barRows = form == Form::indicesUnderBar ? 5 : 0;
    const int rows = h - frame.barRows;
    for (int i = 0; i < 256; ++i)
      palette.push_back((static_cast<std::uint32_t>(i) * 0x9E3779u) & 0xFFFFFFu);
    for (int y = 0; y < frame.barRows; ++y)
      for (int x = 0; x < w; ++x)
        bar.push_back(0x00100000u | static_cast<std::uint32_t>(y * w + x));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < w; ++x) {
        pixels.push_back(0x00200000u | static_cast<std::uint32_t>(y * w + x));
        indices.push_back(static_cast<std::uint8_t>(x * 7 + y * 13));
      }
    }
    frame.bar = bar.empty() ? nullptr : bar.data();
    if (form == Form::colours) {
      frame.pixels = pixels.data();
    } else {
      frame.indices = indices.data();
      frame.palette = palette.data();
    }
  }
};

bool inside(const Area& a, int x, int y) {
  return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
}

// Copies `areas` within width × height and compares every pixel of the target with what
// copyRow gives inside an area and the untouched value elsewhere.
void expectCopied(const Picture& picture, const std::vector<Area>& areas, int width, int height,
                  const std::string& what) {
  constexpr int kSpare = 3;  // columns and rows of the target past the frame
  const int stride = picture.width + kSpare;
  std::vector<std::uint32_t> target(std::size_t(stride) * std::size_t(picture.height + kSpare),
                                    kUntouched);
  std::vector<Area> copied{Area{1, 2, 3, 4}};  // an entry of the caller's, kept first
  const std::uint64_t pixels = copyAreas(picture.frame, areas, width, height, target.data(),
                                         static_cast<std::ptrdiff_t>(stride) * 4, copied);

  std::vector<Area> expected{Area{1, 2, 3, 4}};
  std::uint64_t expectedPixels = 0;
  for (const Area& a : areas) {
    const Area clipped{std::max(a.x, 0), std::max(a.y, 0),
                       std::min(a.x + a.width, width) - std::max(a.x, 0),
                       std::min(a.y + a.height, height) - std::max(a.y, 0)};
    if (clipped.width <= 0 || clipped.height <= 0) continue;
    expected.push_back(clipped);
    expectedPixels += std::uint64_t(clipped.width) * std::uint64_t(clipped.height);
  }
  EXPECT_EQ(copied, expected) << what;
  EXPECT_EQ(pixels, expectedPixels) << what;
  int wrong = 0;
  for (int y = 0; y < picture.height + kSpare; ++y) {
    for (int x = 0; x < stride; ++x) {
      bool in = false;
      for (std::size_t i = 1; i < expected.size(); ++i)
        in = in || inside(expected[i], x, y);
      const std::uint32_t want = in ? picture.frame.colour(x, y) : kUntouched;
      const std::uint32_t got = target[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
      if (got != want && ++wrong <= 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got
                      << ", not " << want;
    }
  }
}

TEST(AreaCopyTest, CopiesExactlyTheClippedAreasOfEveryForm) {
  struct Case {
    const char* name;
    std::vector<Area> areas;
    int width;  // the bounds the areas are clipped to, within the 37 × 29 frame
    int height;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 37, 29},
      {"one pixel", {{9, 11, 1, 1}}, 37, 29},
      {"one tile", {{4, 8, 4, 8}}, 37, 29},
      {"widths that are not a multiple of four",
       {{0, 0, 7, 3}, {10, 3, 5, 9}, {2, 20, 35, 2}},
       37,
       29},
      {"the whole frame", {{0, 0, 37, 29}}, 37, 29},
      {"across the bar's last row", {{3, 2, 9, 6}}, 37, 29},
      {"past every edge", {{-3, -2, 8, 6}, {33, 25, 10, 10}, {-5, 10, 50, 1}}, 37, 29},
      {"outside or empty: none copied",
       {{40, 0, 4, 4}, {0, -9, 4, 9}, {5, 5, 0, 3}, {5, 5, 3, 0}},
       37,
       29},
      {"overlapping", {{4, 4, 12, 12}, {8, 8, 12, 12}, {4, 4, 12, 12}}, 37, 29},
      {"clipped to smaller bounds", {{30, 20, 7, 9}, {0, 0, 37, 29}}, 33, 22},
  };
  for (const auto form :
       {Picture::Form::colours, Picture::Form::indices, Picture::Form::indicesUnderBar}) {
    const Picture picture(form, 37, 29);
    for (const Case& c : cases)
      expectCopied(picture, c.areas, c.width, c.height,
                   std::string(c.name) + " (form " + std::to_string(static_cast<int>(form)) + ")");
  }
}

// Many small areas, as a full-screen Oval frame has: the rows that are fetched ahead run
// through areas of every height, one row high to many, in and out of order.
TEST(AreaCopyTest, ManySmallAreasInAnyOrder) {
  const Picture picture(Picture::Form::indices, 200, 120);
  std::mt19937 random(7);
  std::vector<Area> areas;
  for (int i = 0; i < 300; ++i) {
    const int x = static_cast<int>(random() % 210) - 5;
    const int y = static_cast<int>(random() % 130) - 5;
    const int width = 1 + static_cast<int>(random() % 16);
    const int height = 1 + static_cast<int>(random() % (i % 3 == 0 ? 24 : 8));
    areas.push_back(Area{x, y, width, height});
  }
  expectCopied(picture, areas, 200, 120, "300 random areas");
  areas.resize(1);
  expectCopied(picture, areas, 200, 120, "one of them");
}

}  // namespace
}  // namespace kolra::screen
