/*
 * Decodes the embedded icon twice, with win::parseIcon and with the test reader readSingleIcon,
 * and compares size and then each pixel. The test reader must succeed first, as its result is the
 * reference.
 */
#include <gtest/gtest.h>

#include <optional>

#include "host/win/resource_formats.h"
#include "resources/embedded_resources.h"
#include "tests/resources/image_files.h"

namespace kolra::resources {
namespace {

using testing::IndexedImage;
using testing::Rgb;

// The loader that gives the window its icon reads what an independent reader reads.
TEST(Icon, WindowLoaderAgreesWithTheMaskAndColours) {
  const win::ResourceEntry* entry =
      findResource(embeddedResources(), win::ResourceType::icon, "Kolra");
  ASSERT_NE(entry, nullptr);
  const IndexedImage expected = testing::readSingleIcon(entry->bytes);
  ASSERT_EQ(expected.error, "");
  const std::optional<raster::RgbFramebuffer> icon = win::parseIcon(entry->bytes);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width(), expected.width);
  ASSERT_EQ(icon->height(), expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const Rgb c = expected.colour(x, y);
      // Masked pixels must be 0 in all four bytes, whatever their palette colour. Others get alpha
      // 0xFF with red highest: r 0x12, g 0x34, b 0x56 gives 0xFF123456.
      const std::uint32_t want =
          expected.transparent[static_cast<std::size_t>(y * expected.width + x)]
              ? 0u
              : 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
      ASSERT_EQ(icon->at(x, y), want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kolra::resources
