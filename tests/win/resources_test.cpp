/*
 * Tests the readers of bitmap, icon and accelerator bytes, the lookup of a resource by type and
 * name, and the load calls of System. The inputs are built in memory by makeBmp8, makeAccelerators
 * and makeIcon, which turns a makeBmp8 file into an icon image. The damage tests start from bytes
 * that parse and patch them at fixed offsets, so they depend on the exact layout those builders
 * write. LoadResourcesTest hands such bytes to a running System through the WinTest fixture.
 */
#include "host/win/resource_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

using testing::makeAccelerators;
using testing::makeBmp8;

// Stores one picture in both row orders and expects the same result. Bottom-up the pixel bytes are
// 4 0 1 0, then 1 2 3 0; top-down they are the other way round. A reader that ignored the sign of
// the height would swap the rows in one of the two rounds.
TEST(ParseBitmapTest, EightBitsWithColourTableComeOutTopRowFirst) {
  const std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xC0C0C0};
  // 3 × 2, so each stored row carries one byte of padding.
  const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 0, 1};
  for (bool topDown : {false, true}) {
    const std::optional<raster::RgbFramebuffer> picture =
        parseBitmap(makeBmp8(3, 2, palette, pixels, topDown));
    ASSERT_TRUE(picture) << "topDown " << topDown;
    ASSERT_EQ(picture->width(), 3);
    ASSERT_EQ(picture->height(), 2);
    EXPECT_EQ(picture->at(0, 0), 0xFF0000u);
    EXPECT_EQ(picture->at(1, 0), 0x00FF00u);
    EXPECT_EQ(picture->at(2, 0), 0x0000FFu);
    EXPECT_EQ(picture->at(0, 1), 0xC0C0C0u);
    EXPECT_EQ(picture->at(1, 1), 0x000000u);
    EXPECT_EQ(picture->at(2, 1), 0xFF0000u);
  }
}

TEST(ParseBitmapTest, TwentyFourBitsAreBlueGreenRed) {
  // 1 × 1: file header, info header, then B G R and one byte of padding.
  std::vector<std::uint8_t> bytes = makeBmp8(1, 1, {}, {0});
  // Cuts the file back to its two headers. The pixel offset was 1078 (0x0436), so byte 11 held 4
  // and has to be cleared as well as byte 10 changed.
  bytes.resize(14 + 40);
  bytes[10] = 54;  // pixels right after the header
  bytes[11] = bytes[12] = bytes[13] = 0;
  bytes[28] = 24;             // bits per pixel
  bytes[46] = bytes[47] = 0;  // no colour table
  for (std::uint8_t value : {0x30, 0x20, 0x10, 0x00})
    bytes.push_back(value);
  const std::optional<raster::RgbFramebuffer> picture = parseBitmap(bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->at(0, 0), 0x102030u);
}

// 32 bits with bit fields: the masks after the header say where red, green and blue lie. The
// ordinary masks read as blue, green, red, unused; any others would give wrong colours and
// are refused.
TEST(ParseBitmapTest, ThirtyTwoBitsWithBitFieldsOnlyInTheOrdinaryLayout) {
  // Builds a one-pixel file of 70 bytes: 54 of headers, 12 of masks and 4 of pixel. The info
  // header keeps its size of 40, so the masks lie outside it and the pixel offset has to step over
  // them to 66.
  auto file = [](std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::vector<std::uint8_t> bytes = makeBmp8(1, 1, {}, {0});
    bytes.resize(14 + 40);
    bytes[10] = 14 + 40 + 12;  // pixels after the three masks
    bytes[11] = bytes[12] = bytes[13] = 0;
    bytes[28] = 32;
    bytes[30] = 3;              // bit fields
    bytes[46] = bytes[47] = 0;  // no colour table
    for (std::uint32_t mask : {red, green, blue})
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(mask >> shift));
    for (std::uint8_t value : {0x30, 0x20, 0x10, 0x00})
      bytes.push_back(value);
    return bytes;
  };
  const std::optional<raster::RgbFramebuffer> ordinary =
      parseBitmap(file(0x00FF0000, 0x0000FF00, 0x000000FF));
  ASSERT_TRUE(ordinary);
  EXPECT_EQ(ordinary->at(0, 0), 0x102030u);
  EXPECT_FALSE(parseBitmap(file(0x000000FF, 0x0000FF00, 0x00FF0000))) << "red and blue swapped";
  EXPECT_FALSE(parseBitmap(file(0xFF000000, 0x00FF0000, 0x0000FF00))) << "shifted by a byte";
  std::vector<std::uint8_t> noMasks = file(0x00FF0000, 0x0000FF00, 0x000000FF);
  // Leaves 58 bytes, with the pixel offset back at 54: enough for the four bytes of the pixel, but
  // three masks would run to byte 66, so they are what does not fit.
  noMasks.resize(14 + 40 + 4);
  noMasks[10] = 14 + 40;
  EXPECT_FALSE(parseBitmap(noMasks)) << "the masks cut off";
}

// Apart from the empty case, each case differs from a file that parses in one byte or in its
// length, so a failure points at that one change.
TEST(ParseBitmapTest, DamagedFilesGiveNothing) {
  const std::vector<std::uint8_t> good =
      makeBmp8(4, 4, {0xFFFFFF}, std::vector<std::uint8_t>(16, 0));
  ASSERT_TRUE(parseBitmap(good));
  auto with = [&good](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Bytes 13, 17 and 21 are the high bytes of the pixel offset, the info header size and the
  // width. With 0x7F there the width of 4 becomes 0x7F000004, huge but still positive as a signed
  // number.
  const Case cases[] = {
      {"empty", {}},
      {"not BM", with(0, 'X')},
      {"cut short in the pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"cut short in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
      {"pixel offset past the end", with(13, 0x7F)},
      {"width huge", with(21, 0x7F)},
      {"width zero", with(18, 0)},
      {"compressed", with(30, 1)},
      {"unknown depth", with(28, 7)},
      {"info header larger than the file", with(17, 0x7F)},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(parseBitmap(c.bytes)) << c.what;
}

// An ICO file of 8-bit images: each image is a BMP without its file header, its height
// doubled for the AND mask that follows the colour rows (a mask row per picture row, bottom
// row first, a set bit for a transparent pixel).
struct IconImage {
  int width;
  int height;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;  // top row first
  std::vector<bool> clear;           // top row first
};

// Works in two passes: the images are stored first, because a directory entry needs the size of
// its image and an offset depends on the sizes before it. The pixels and clear vectors must hold
// width times height values, as both are read by index.
std::vector<std::uint8_t> makeIcon(const std::vector<IconImage>& images) {
  std::vector<std::vector<std::uint8_t>> stored;
  for (const IconImage& image : images) {
    std::vector<std::uint8_t> bmp =
        makeBmp8(image.width, image.height, image.palette, image.pixels);
    std::vector<std::uint8_t> dib(bmp.begin() + 14, bmp.end());
    const auto doubled = static_cast<std::uint32_t>(2 * image.height);
    for (int i = 0; i < 4; ++i)
      dib[8 + i] = static_cast<std::uint8_t>(doubled >> (8 * i));
    const int maskStride = (image.width + 31) / 32 * 4;
    for (int row = image.height - 1; row >= 0; --row) {
      std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskStride), 0);
      // The leftmost pixel is the highest bit: x = 2 sets 0x20 in byte 0, x = 9 sets 0x40 in byte
      // 1.
      for (int x = 0; x < image.width; ++x)
        if (image.clear[static_cast<std::size_t>(row * image.width + x)])
          mask[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      dib.insert(dib.end(), mask.begin(), mask.end());
    }
    stored.push_back(std::move(dib));
  }
  std::vector<std::uint8_t> bytes;
  auto put = [&bytes](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(0, 2);
  put(1, 2);
  put(static_cast<std::uint32_t>(images.size()), 2);
  // Image data begins after the 6-byte header and 16 bytes per entry: at 22 for one image, at 38
  // for two. The offset grows by each stored size, so the images must be appended in the order of
  // their entries.
  auto at = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    put(static_cast<std::uint32_t>(images[i].width), 1);
    put(static_cast<std::uint32_t>(images[i].height), 1);
    put(0, 1);
    put(0, 1);
    put(1, 2);
    put(8, 2);
    put(static_cast<std::uint32_t>(stored[i].size()), 4);
    put(at, 4);
    at += static_cast<std::uint32_t>(stored[i].size());
  }
  for (const std::vector<std::uint8_t>& image : stored)
    bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

TEST(ParseIconTest, ColoursWhereTheMaskShowsThemTopRowFirst) {
  // Pixel (0, 1) is green in the colour rows but set in the mask, so its expected 0 shows that the
  // mask wipes the colour too. Visible pixels get 0xFF in the top byte.
  const IconImage image{3,
                        2,
                        {0x000000, 0xFF0000, 0x00FF00},
                        {1, 2, 0, 2, 1, 1},
                        {false, false, true, true, false, false}};
  const std::optional<raster::RgbFramebuffer> icon = parseIcon(makeIcon({image}));
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width(), 3);
  ASSERT_EQ(icon->height(), 2);
  EXPECT_EQ(icon->at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(icon->at(1, 0), 0xFF00FF00u);
  EXPECT_EQ(icon->at(2, 0), 0u) << "transparent";
  EXPECT_EQ(icon->at(0, 1), 0u) << "transparent";
  EXPECT_EQ(icon->at(1, 1), 0xFFFF0000u);
  EXPECT_EQ(icon->at(2, 1), 0xFFFF0000u);
}

TEST(ParseIconTest, TakesTheLargestImage) {
  const IconImage small{1, 1, {0x0000FF}, {0}, {false}};
  const IconImage large{2, 2, {0x00FF00}, {0, 0, 0, 0}, {false, false, false, false}};
  // Both orders are tried, since a reader that took just the first or the last image would pass
  // with one of them.
  for (const auto& images : {std::vector{small, large}, std::vector{large, small}}) {
    const std::optional<raster::RgbFramebuffer> icon = parseIcon(makeIcon(images));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 2);
    EXPECT_EQ(icon->at(1, 1), 0xFF00FF00u);
  }
}

TEST(ParseIconTest, DamagedFilesGiveNothing) {
  const std::vector<std::uint8_t> good =
      makeIcon({{2, 2, {0xFFFFFF}, {0, 0, 0, 0}, {false, true, true, false}}});
  ASSERT_TRUE(parseIcon(good));
  auto with = [&good](std::size_t at, std::vector<std::uint8_t> values) {
    std::vector<std::uint8_t> bytes = good;
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The single image starts at byte 22. Byte 21 is the high byte of its offset, byte 30 the low
  // byte of its doubled height of 4, and the file ends with the mask.
  const Case cases[] = {
      {"empty", {}},
      {"a cursor file", with(2, {2})},
      {"no images", with(4, {0})},
      {"more entries than the file holds", with(4, {0xFF, 0xFF})},
      {"image offset past the end", with(6 + 15, {0x7F})},
      {"mask cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"odd doubled height", with(22 + 8, {3})},
      {"an image stored as PNG", with(22, {0x89, 'P', 'N', 'G'})},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(parseIcon(c.bytes)) << c.what;
}

TEST(ParseAcceleratorsTest, ReadsEntriesUpToTheLastMark) {
  // The mark stays in the flags of the result, as the expected FLASTENTRY shows. The five bytes
  // added below form a whole entry for key 0x71 and command 106, so reading on would give a third
  // entry.
  std::vector<std::uint8_t> bytes =
      makeAccelerators({{FVIRTKEY, 0x70, 108}, {FVIRTKEY | FSHIFT, 0x78, 109}});
  // Anything after the entry marked last is not part of the table.
  for (std::uint8_t value : {0x01, 0x71, 0x00, 0x6A, 0x00})
    bytes.push_back(value);
  EXPECT_EQ(parseAccelerators(bytes),
            (std::vector<AcceleratorEntry>{{FVIRTKEY, 0x70, 108},
                                           {FVIRTKEY | FSHIFT | FLASTENTRY, 0x78, 109}}));
}

TEST(ParseAcceleratorsTest, UnmarkedTableEndsWithItsLastWholeEntry) {
  const std::vector<std::uint8_t> bytes{0x01, 0x70, 0x00, 0x6C, 0x00, 0x01, 0x71};
  EXPECT_EQ(parseAccelerators(bytes), (std::vector<AcceleratorEntry>{{FVIRTKEY, 0x70, 108}}));
  EXPECT_TRUE(parseAccelerators({}).empty());
}

// Results are compared by address, as findResource points into the given vector. The accelerators
// and the icon share a name apart from case, so the type alone separates them, and bmUp shows that
// a prefix does not match.
TEST(FindResourceTest, NamesMatchWithoutRegardToCaseAndTypesApart) {
  const std::vector<std::uint8_t> data{1};
  const std::vector<ResourceEntry> resources{
      {ResourceType::bitmap, "BMUPS", data},
      {ResourceType::accelerators, "KOLRA", data},
      {ResourceType::icon, "Kolra", data},
  };
  EXPECT_EQ(findResource(resources, ResourceType::bitmap, "bmUps"), &resources[0]);
  EXPECT_EQ(findResource(resources, ResourceType::accelerators, "Kolra"), &resources[1]);
  EXPECT_EQ(findResource(resources, ResourceType::icon, "KOLRA"), &resources[2]);
  EXPECT_EQ(findResource(resources, ResourceType::bitmap, "Kolra"), nullptr);
  EXPECT_EQ(findResource(resources, ResourceType::bitmap, "bmUp"), nullptr);
}

// The bytes live in a base made before the platform that reads them.
struct LoadResourcesBytes {
  std::vector<std::uint8_t> bitmap = makeBmp8(2, 1, {0x112233, 0x445566}, {0, 1});
  std::vector<std::uint8_t> accelerators = makeAccelerators({{FVIRTKEY, 0x70, 108}});
  // Copied from bitmap, so it must be declared after it. Twenty bytes end six bytes into the info
  // header.
  std::vector<std::uint8_t> damaged{bitmap.begin(), bitmap.begin() + 20};
  std::vector<ResourceEntry> entries() {
    return {{ResourceType::bitmap, "BMUPS", bitmap},
            {ResourceType::bitmap, "BROKEN", damaged},
            {ResourceType::accelerators, "KOLRA", accelerators}};
  }
};

class LoadResourcesTest : public LoadResourcesBytes, public testing::WinTest {
 protected:
  // Bases are built in the order listed, so the byte vectors exist when entries() runs for this
  // call. With the bases swapped it would read members not yet built.
  LoadResourcesTest() : WinTest(entries()) {}
};

TEST_F(LoadResourcesTest, LoadBitmapFindsTheBitmapByNameInAnyCase) {
  EXPECT_TRUE(system.loadBitmap(task.instance, "bmUps"));
  EXPECT_TRUE(system.loadBitmap(task.instance, "BmUpS"));
  EXPECT_EQ(inspect.liveBitmaps(), 2) << "each load is a bitmap of its own";
  EXPECT_FALSE(system.loadBitmap(task.instance, "bmDns")) << "missing";
  EXPECT_FALSE(system.loadBitmap(task.instance, "broken")) << "damaged";
  EXPECT_FALSE(system.loadBitmap(task.instance, "Kolra")) << "not a bitmap";
}

TEST_F(LoadResourcesTest, LoadAcceleratorsFindsTheTableOrGivesNull) {
  EXPECT_TRUE(system.loadAccelerators(task.instance, "Kolra"));
  EXPECT_FALSE(system.loadAccelerators(task.instance, "Other"));
  EXPECT_FALSE(system.loadAccelerators(task.instance, "bmUps"));
}

}  // namespace
}  // namespace kolra::win
