// The built kolra-pictures: the launcher's icons it draws from the executable's icon, and its
// refusal of a bad size.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/raster/framebuffer.h"
#include "host/win/module_resources.h"
#include "host/win/resource_formats.h"
#include "resources/embedded_resources.h"
#include "tests/support/scratch_folder.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;

const testing::ScratchFolder& kScratch = testing::ScratchFolder::registered("kolra-pictures-test");

fs::path scratch() {
  return kScratch.get();
}

int runTool(const std::string& arguments) {
  const std::string command = std::string("'") + KOLRA_PICTURES + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0xAARRGGBB, as the icon decoder gives them.
std::optional<raster::RgbFramebuffer> readRgba(const fs::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  raster::RgbFramebuffer picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const png_byte* p = &bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
      picture.at(x, y) =
          std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
  }
  return picture;
}

raster::RgbFramebuffer embeddedIcon() {
  const win::ResourceEntry* entry =
      win::findResource(resources::embeddedResources(), win::ResourceType::icon, "Kolra");
  if (entry == nullptr) return {};
  return win::parseIcon(entry->bytes).value_or(raster::RgbFramebuffer{});
}

// Colours count only where something shows.
std::uint32_t visible(std::uint32_t pixel) {
  return pixel >> 24 == 0 ? 0 : pixel;
}

TEST(PicturesTool, IconsAtWholeMultiplesAreBlocksOfTheIconsOwnPixels) {
  const raster::RgbFramebuffer icon = embeddedIcon();
  ASSERT_EQ(icon.width(), 32);
  for (int size : {32, 64, 128}) {
    const fs::path file = scratch() / ("icon-" + std::to_string(size) + ".png");
    ASSERT_EQ(runTool("icon " + std::to_string(size) + " '" + file.string() + "'"), 0);
    const std::optional<raster::RgbFramebuffer> drawn = readRgba(file);
    ASSERT_TRUE(drawn) << size;
    ASSERT_EQ(drawn->width(), size);
    ASSERT_EQ(drawn->height(), size);
    const int scale = size / 32;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(visible(drawn->at(x, y)), visible(icon.at(x / scale, y / scale)))
            << size << ": " << x << "," << y;
  }
}

TEST(PicturesTool, SmallerIconsAverageWhatShowsAndKeepTheCornersClear) {
  const raster::RgbFramebuffer icon = embeddedIcon();
  ASSERT_EQ(icon.width(), 32);
  const fs::path file = scratch() / "icon-16.png";
  ASSERT_EQ(runTool("icon 16 '" + file.string() + "'"), 0);
  const std::optional<raster::RgbFramebuffer> drawn = readRgba(file);
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->width(), 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int alpha = 0;
      int red = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint32_t pixel = icon.at(2 * x + dx, 2 * y + dy);
          alpha += static_cast<int>(pixel >> 24);
          red += static_cast<int>(pixel >> 24) * static_cast<int>(pixel >> 16 & 0xFF);
        }
      }
      const std::uint32_t pixel = drawn->at(x, y);
      EXPECT_EQ(static_cast<int>(pixel >> 24), (alpha + 2) / 4) << x << "," << y;
      if (alpha > 0) {
        EXPECT_EQ(static_cast<int>(pixel >> 16 & 0xFF), (red + alpha / 2) / alpha) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(drawn->at(0, 0) >> 24, 0u) << "the icon's corner shows the background";
}

TEST(PicturesTool, RefusesASizeItCannotDraw) {
  for (const char* size : {"0", "-1", "1025", "12px", ""}) {
    const fs::path file = scratch() / "refused.png";
    EXPECT_EQ(runTool(std::string("icon '") + size + "' '" + file.string() + "'"), 2) << size;
    EXPECT_FALSE(fs::exists(file)) << size;
  }
}

}  // namespace
}  // namespace kolra::app
