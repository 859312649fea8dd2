/*
 * Decodes the embedded menu bitmaps and the icon with the readers from image_files.h and checks
 * what the pictures show. Pixels are sorted into broad hues by hueOf, so the tests ask for colours
 * and rough positions, not exact shades. Format checks come along with them: size, bit depth and
 * palette length. Pixel access in IndexedImage has no bounds check, so a test that looks at pixels
 * first makes sure that error is empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "resources/embedded_resources.h"
#include "tests/resources/image_files.h"

namespace kolra::resources {
namespace {

using testing::Hue;
using testing::IndexedImage;

// Reports a missing resource through the same error field as a bad file, so callers need only one
// check.
IndexedImage menuBitmap(const char* name) {
  const win::ResourceEntry* entry =
      findResource(embeddedResources(), win::ResourceType::bitmap, name);
  if (entry == nullptr) {
    IndexedImage missing;
    missing.error = "not embedded";
    return missing;
  }
  return testing::readBmp(entry->bytes);
}

// Collects the hues in a rectangle whose right and bottom edges are included: 0, 0, 47, 31 covers
// a whole 48 by 32 picture. The rectangle must lie inside the image.
std::set<Hue> huesIn(const IndexedImage& image, int left, int top, int right, int bottom) {
  std::set<Hue> hues;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      hues.insert(testing::hueOf(image.colour(x, y)));
  }
  return hues;
}

// What each button's description promises, as the colours it must show.
struct Button {
  const char* name;
  std::vector<Hue> hues;
};

const Button kButtons[] = {
    {"bmUps", {Hue::red}},
    {"bmUpi", {Hue::magenta}},
    {"bmUpc", {Hue::red, Hue::yellow, Hue::green, Hue::blue, Hue::grey}},
    {"bmPixl", {Hue::black, Hue::grey, Hue::lightBlue}},
    {"bmRect", {Hue::magenta, Hue::red}},
    {"bmOval", {Hue::cyan, Hue::blue, Hue::magenta}},
    {"bmDnc", {Hue::red, Hue::yellow, Hue::green, Hue::blue, Hue::grey}},
    {"bmDni", {Hue::magenta}},
    {"bmDns", {Hue::red}},
};

TEST(MenuBitmaps, Are48By32With256ColoursOnALightGreyGround) {
  for (const Button& button : kButtons) {
    SCOPED_TRACE(button.name);
    const IndexedImage image = menuBitmap(button.name);
    ASSERT_EQ(image.error, "");
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.bitsPerPixel, 8);
    EXPECT_EQ(image.palette.size(), 256u);
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 31}, {47, 31}}) {
      EXPECT_TRUE(testing::isLightGrey(image.colour(x, y))) << "corner " << x << "," << y;
    }
    const std::set<std::uint8_t> used(image.indices.begin(), image.indices.end());
    EXPECT_GE(used.size(), 3u) << "the picture is blank or nearly so";
    const std::set<Hue> shown = huesIn(image, 0, 0, 47, 31);
    // The listed hues are a minimum; a picture may show others as well, such as the light grey
    // ground.
    for (Hue hue : button.hues) {
      EXPECT_TRUE(shown.count(hue)) << "colour " << static_cast<int>(hue) << " missing";
    }
  }
}

TEST(MenuBitmaps, AreNineDifferentPictures) {
  // Compared as byte strings: GCC 12 misreads a set of byte vectors as an overread.
  std::set<std::string> pictures;
  for (const Button& button : kButtons) {
    // Compares palette indexes, not colours, so two buttons count as equal only when their index
    // rows match throughout.
    const std::vector<std::uint8_t> indices = menuBitmap(button.name).indices;
    pictures.emplace(indices.begin(), indices.end());
  }
  EXPECT_EQ(pictures.size(), std::size(kButtons));
}

// The width in pixels of the widest run of `hue` in a band of rows.
int widestRun(const IndexedImage& image, Hue hue, int top, int bottom) {
  int widest = 0;
  for (int y = top; y <= bottom; ++y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
      // Any other hue resets the run, so separate pieces in a row don't add up: 10 pixels, a gap
      // and 12 more give 12, not 22.
      run = testing::hueOf(image.colour(x, y)) == hue ? run + 1 : 0;
      widest = std::max(widest, run);
    }
  }
  return widest;
}

TEST(MenuBitmaps, PatternButtonsPutTheBarAndTheSquareWhereTheirArrowPoints) {
  // Up: bar at the top, square at the lower right. Down: square at the upper left, bar below.
  const IndexedImage up = menuBitmap("bmUpi");
  const IndexedImage down = menuBitmap("bmDni");
  ASSERT_EQ(up.error, "");
  ASSERT_EQ(down.error, "");
  // A run of 30 of the 48 columns tells the bar from the square. The bands are the top and bottom
  // ten rows, and the long run must be in one and absent from the other.
  EXPECT_GE(widestRun(up, Hue::magenta, 0, 9), 30);
  EXPECT_LT(widestRun(up, Hue::magenta, 22, 31), 30);
  EXPECT_TRUE(huesIn(up, 32, 18, 47, 31).count(Hue::magenta));
  EXPECT_GE(widestRun(down, Hue::magenta, 22, 31), 30);
  EXPECT_LT(widestRun(down, Hue::magenta, 0, 9), 30);
  // This corner mirrors the one checked for the up button: columns 32 to 47 become 0 to 15, and
  // rows 18 to 31 become 0 to 13.
  EXPECT_TRUE(huesIn(down, 0, 0, 15, 13).count(Hue::magenta));
}

TEST(MenuBitmaps, PeriodArrowsPointUpAndDown) {
  // An arrow's head is wider than its shaft, so the widest grey rows lie at the end it points to.
  const auto headRow = [](const IndexedImage& image) {
    int row = -1;
    int widest = 0;
    for (int y = 0; y < image.height; ++y) {
      // A band of one row measures that row alone. The ground doesn't count, because hueOf reports
      // it as lightGrey and not as grey.
      const int run = widestRun(image, Hue::grey, y, y);
      // The strict comparison keeps the topmost of equally wide rows.
      if (run > widest) std::tie(widest, row) = std::tuple(run, y);
    }
    return row;
  };
  const IndexedImage up = menuBitmap("bmUpc");
  const IndexedImage down = menuBitmap("bmDnc");
  ASSERT_EQ(up.error, "");
  ASSERT_EQ(down.error, "");
  // Row 16 starts the lower half of a picture 32 rows high.
  EXPECT_LT(headRow(up), 16);
  EXPECT_GE(headRow(down), 16);
}

TEST(Icon, IsOne32By32SixteenColourImageWithAMask) {
  const win::ResourceEntry* entry =
      findResource(embeddedResources(), win::ResourceType::icon, "Kolra");
  ASSERT_NE(entry, nullptr);
  const IndexedImage icon = testing::readSingleIcon(entry->bytes);
  ASSERT_EQ(icon.error, "");
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.bitsPerPixel, 4);
  EXPECT_EQ(icon.palette.size(), 16u);
  ASSERT_EQ(icon.transparent.size(), 32u * 32u);
}

TEST(Icon, IsASymmetricLatticeInItsFiveColours) {
  const win::ResourceEntry* entry =
      findResource(embeddedResources(), win::ResourceType::icon, "Kolra");
  ASSERT_NE(entry, nullptr);
  const IndexedImage icon = testing::readSingleIcon(entry->bytes);
  ASSERT_EQ(icon.error, "");
  // Pairs the mask bit with the palette index, so the symmetry below also holds for the indexes
  // under transparent pixels.
  const auto at = [&](int x, int y) {
    return std::pair(icon.transparent[static_cast<std::size_t>(y * 32 + x)], icon.index(x, y));
  };
  std::set<Hue> shown;
  int opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Mirrors left to right, then top to bottom: (0, 5) must equal (31, 5) and (0, 26).
      ASSERT_EQ(at(x, y), at(31 - x, y)) << x << "," << y;
      ASSERT_EQ(at(x, y), at(x, 31 - y)) << x << "," << y;
      if (!at(x, y).first) {
        ++opaque;
        shown.insert(testing::hueOf(icon.colour(x, y)));
      }
    }
  }
  // More than 512 of the 1024 pixels must be opaque, and only those contribute hues to the check
  // that follows.
  EXPECT_GT(opaque, 32 * 32 / 2);
  for (Hue hue : {Hue::yellow, Hue::cyan, Hue::magenta, Hue::blue, Hue::green}) {
    EXPECT_TRUE(shown.count(hue)) << "colour " << static_cast<int>(hue) << " missing";
  }
}

}  // namespace
}  // namespace kolra::resources
