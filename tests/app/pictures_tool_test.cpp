// The built kolra-pictures: the launcher's icons it draws from the executable's icon, and its
// refusal of a bad size.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/icon_design.h"
#include "host/raster/framebuffer.h"
#include "host/win/module_resources.h"
#include "host/win/resource_formats.h"
#include "resources/embedded_resources.h"
#include "tests/support/scratch_folder.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;

// Bound during static initialization, before any test runs. The tests here share this one folder,
// so each gives its files names that the others do not use.
const testing::ScratchFolder& kScratch = testing::ScratchFolder::registered("kolra-pictures-test");

fs::path scratch() {
  return kScratch.get();
}

// The arguments go to the shell as they stand, so callers put single quotes around paths, and a
// path that itself holds one would break the command. The result is the exit status, or -1 when
// the command did not exit normally. What the tool prints as errors is dropped.
int runTool(const std::string& arguments) {
  const std::string command = std::string("'") + KOLRA_PICTURES + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0xAARRGGBB, as the icon decoder gives them.
std::optional<raster::RgbFramebuffer> readRgba(const fs::path& path) {
  png_image image;
  // libpng's simplified API needs the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it. libpng then converts whatever the file holds to four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which the index arithmetic below relies
  // on.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  raster::RgbFramebuffer picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const png_byte* p = &bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
      // libpng gives the bytes as R, G, B, A: FF FF 00 80 becomes 0x80FFFF00. The widening to 32
      // bits comes before the shift because an alpha of 128 or more would overflow a signed int.
      picture.at(x, y) =
          std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
  }
  return picture;
}

// A missing or unreadable icon gives a default framebuffer instead of an error, so each caller
// asserts the width of 32 before it reads pixels.
raster::RgbFramebuffer embeddedIcon() {
  const win::ResourceEntry* entry =
      win::findResource(resources::embeddedResources(), win::ResourceType::icon, "Kolra");
  if (entry == nullptr) return {};
  return win::parseIcon(entry->bytes).value_or(raster::RgbFramebuffer{});
}

// Colours count only where something shows.
std::uint32_t visible(std::uint32_t pixel) {
  // Two fully transparent pixels may carry different hidden colours; both become 0 and compare
  // equal. With any alpha above 0 the whole pixel counts, so 0x01FFFFFF stays as it is.
  return pixel >> 24 == 0 ? 0 : pixel;
}

// The icon's design, sampled once a pixel at 32 pixels, is the executable's icon exactly:
// the larger sizes drawn from it show the same picture.
TEST(PicturesTool, TheDesignIsTheExecutablesIcon) {
  const raster::RgbFramebuffer icon = embeddedIcon();
  ASSERT_EQ(icon.width(), 32);
  const std::vector<std::uint32_t> design = drawDesignedIcon(32, 1);
  ASSERT_EQ(design.size(), 32u * 32u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(visible(design[static_cast<std::size_t>(y * 32 + x)]), visible(icon.at(x, y)))
          << x << "," << y;
}

// 32 pixels is the executable's own icon; above it each size is drawn at its own size, with
// smoothed edges, not made of blocks of the small one's pixels.
TEST(PicturesTool, LargerIconsAreDrawnAtTheirOwnSize) {
  const raster::RgbFramebuffer icon = embeddedIcon();
  ASSERT_EQ(icon.width(), 32);
  for (int size : {32, 48, 64, 128}) {
    const fs::path file = scratch() / ("icon-" + std::to_string(size) + ".png");
    ASSERT_EQ(runTool("icon " + std::to_string(size) + " '" + file.string() + "'"), 0);
    const std::optional<raster::RgbFramebuffer> drawn = readRgba(file);
    ASSERT_TRUE(drawn) << size;
    ASSERT_EQ(drawn->width(), size);
    ASSERT_EQ(drawn->height(), size);
    const std::vector<std::uint32_t> design = drawDesignedIcon(size);
    int unlikeBlocks = 0;
    int smoothed = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const std::uint32_t pixel = drawn->at(x, y);
        // At 32 pixels only equality with the embedded icon is checked. Both counters stay 0,
        // which is why the thresholds after the loop are skipped for this size.
        if (size == 32) {
          ASSERT_EQ(visible(pixel), visible(icon.at(x, y))) << x << "," << y;
          continue;
        }
        // Maps each pixel to the one a plain enlargement would take: at size 48, x = 47 gives 47 *
        // 32 / 48 = 31.
        unlikeBlocks += visible(pixel) != visible(icon.at(x * 32 / size, y * 32 / size));
        // A smoothed edge: partly covered, or a blend of the design's colours.
        const std::uint32_t alpha = pixel >> 24;
        const std::uint32_t colour = pixel & 0xFFFFFF;
        const bool pure = colour == 0 || colour == 0xFFFF00 || colour == 0x00FFFF ||
                          colour == 0xFF00FF || colour == 0x0000FF || colour == 0x00FF00;
        // A yellow pixel at alpha 128 counts, and so does an opaque 0x808000; opaque yellow and
        // fully transparent pixels do not.
        smoothed += alpha != 0 && (alpha != 255 || !pure);
        ASSERT_EQ(pixel, design[static_cast<std::size_t>(y * size + x)]) << x << "," << y;
      }
    if (size == 32) continue;
    // At size 48 more than 230 of the 2304 pixels must differ from the enlargement.
    EXPECT_GT(unlikeBlocks, size * size / 10) << size << ": the small icon's pixels scaled up";
    EXPECT_GT(smoothed, size) << size << ": no smoothed edge";
  }
}

// The scalable icon is an SVG of the same design: drawn by imagemagick at 128 pixels it
// shows what the 128 pixel icon shows, but for the smoothing of the edges.
TEST(PicturesTool, TheScalableIconIsTheSameDesign) {
  const fs::path svg = scratch() / "kolra.svg";
  ASSERT_EQ(runTool("icon-svg '" + svg.string() + "'"), 0);
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(text.starts_with("<?xml")) << text.substr(0, 40);
  EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(text.find("viewBox=\"-16 -16 32 32\""), std::string::npos);
  EXPECT_TRUE(text.ends_with("</svg>\n"));
  // The checks of the text come first, so they still run on a machine without the converter.
  if (!fs::exists("/usr/bin/convert")) GTEST_SKIP() << "no imagemagick to draw the SVG";
  const fs::path drawn = scratch() / "kolra-svg.png";
  // The background option must precede the input to apply while the SVG is drawn; it keeps
  // uncovered areas transparent. The PNG32 prefix forces an alpha channel into the output.
  const std::string command = "/usr/bin/convert -background none '" + svg.string() +
                              "' -resize 128x128 'PNG32:" + drawn.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::optional<raster::RgbFramebuffer> picture = readRgba(drawn);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 128);
  const std::vector<std::uint32_t> design = drawDesignedIcon(128);
  int close = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const std::uint32_t a = visible(picture->at(x, y));
      const std::uint32_t b = visible(design[static_cast<std::size_t>(y * 128 + x)]);
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) -
                                       static_cast<int>(b >> shift & 0xFF)));
      // The channel that differs most decides, alpha included. A half covered edge pixel against a
      // clear one differs by about 128 and is not close.
      close += most <= 64;
    }
  // The bound is 14745, so at most 1638 of the 16384 pixels may differ by more than the tolerance.
  EXPECT_GT(close, 128 * 128 * 9 / 10) << "pixels that look alike";
}

// Recomputes each pixel of the small icon from its 2 x 2 block in the embedded one, with the
// colour weighted by alpha.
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
      // Adding 2 rounds to the nearest: three opaque pixels and a clear one give (765 + 2) / 4 =
      // 191.
      EXPECT_EQ(static_cast<int>(pixel >> 24), (alpha + 2) / 4) << x << "," << y;
      if (alpha > 0) {
        // One opaque pixel with red 255 among three clear ones gives (65025 + 127) / 255 = 255,
        // where an unweighted average with black would darken it to 64. A block with no alpha has
        // no colour and would divide by zero.
        EXPECT_EQ(static_cast<int>(pixel >> 16 & 0xFF), (red + alpha / 2) / alpha) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(drawn->at(0, 0) >> 24, 0u) << "the icon's corner shows the background";
}

TEST(PicturesTool, RefusesASizeItCannotDraw) {
  for (const char* size : {"0", "-1", "1025", "12px", ""}) {
    const fs::path file = scratch() / "refused.png";
    // The quotes keep the empty size an argument of its own; without them the path would take its
    // place.
    EXPECT_EQ(runTool(std::string("icon '") + size + "' '" + file.string() + "'"), 2) << size;
    EXPECT_FALSE(fs::exists(file)) << size;
  }
}

}  // namespace
}  // namespace kolra::app
