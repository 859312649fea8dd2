// kolra-pictures: the pictures that the desktop and the documentation show of kolra, made from
// the resources the executable carries, so that they can never drift from what it shows.
//
//   kolra-pictures icon SIZE FILE   the icon at SIZE x SIZE pixels, as an RGBA PNG; the build
//                                   makes the launcher's icons with it
//   kolra-pictures icon-svg FILE    the icon as a scalable SVG
//   kolra-pictures menu-bar FILE    the windowed build's menu bar with its nine buttons in one
//                                   row, as the window shows it
//
// Up to the executable's own 32 pixels the icon is resampled from it by area: each target
// pixel takes the source pixels it covers, in proportion to how much of each it covers,
// weighted by their alpha. Larger sizes, and the SVG, are drawn from the icon's design
// (icon_design.h) at their own size, since blocks of the small icon's pixels look coarse.

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/icon_design.h"
#include "app/png_file.h"
#include "host/os/ending_signals.h"
#include "host/os/shown_text.h"
#include "host/os/whole_file.h"
#include "host/screen/headless/headless_screen.h"
#include "host/win/probes.h"
#include "host/win/resource_formats.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

using kolra::raster::RgbFramebuffer;

// Status 1 for a failure while drawing or writing, 2 for a bad argument.
int fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "kolra-pictures: %s\n", message.c_str());
  return status;
}

// How much of each source pixel along one axis lies under each target pixel, in units of
// 1/(source × target) of the whole axis: weights[t][s].
std::vector<std::vector<std::int64_t>> coverage(int source, int target) {
  std::vector<std::vector<std::int64_t>> weights(static_cast<std::size_t>(target),
                                                 std::vector<std::int64_t>(source, 0));
  for (int t = 0; t < target; ++t) {
    const std::int64_t from = std::int64_t{t} * source;
    const std::int64_t to = from + source;
    for (int s = 0; s < source; ++s) {
      const std::int64_t low = std::max(from, std::int64_t{s} * target);
      const std::int64_t high = std::min(to, std::int64_t{s + 1} * target);
      if (high > low)
        weights[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)] = high - low;
    }
  }
  return weights;
}

// 0xAARRGGBB in, 0xAARRGGBB out.
RgbFramebuffer resample(const RgbFramebuffer& icon, int size) {
  const auto across = coverage(icon.width(), size);
  const auto down = coverage(icon.height(), size);
  RgbFramebuffer result(size, size);
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      std::int64_t total = 0;
      std::int64_t alpha = 0;
      std::int64_t red = 0;
      std::int64_t green = 0;
      std::int64_t blue = 0;
      for (int sy = 0; sy < icon.height(); ++sy) {
        const std::int64_t wy = down[static_cast<std::size_t>(ty)][static_cast<std::size_t>(sy)];
        if (wy == 0) continue;
        for (int sx = 0; sx < icon.width(); ++sx) {
          const std::int64_t w =
              wy * across[static_cast<std::size_t>(tx)][static_cast<std::size_t>(sx)];
          if (w == 0) continue;
          const std::uint32_t pixel = icon.at(sx, sy);
          const std::int64_t a = pixel >> 24;
          total += w;
          alpha += w * a;
          red += w * a * (pixel >> 16 & 0xFF);
          green += w * a * (pixel >> 8 & 0xFF);
          blue += w * a * (pixel & 0xFF);
        }
      }
      std::uint32_t out = 0;
      if (alpha > 0) {
        const auto channel = [alpha](std::int64_t sum) {
          return static_cast<std::uint32_t>((sum + alpha / 2) / alpha);
        };
        const auto a = static_cast<std::uint32_t>((alpha + total / 2) / total);
        out = a << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
      }
      result.at(tx, ty) = out;
    }
  }
  return result;
}

// libpng reports a failure by jumping back here; nothing of this frame is changed after the
// jump point, so the jump leaves no stale value behind.
bool encodeRgba(png_structp png, png_infop info, std::FILE* file, const RgbFramebuffer& picture,
                std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint32_t pixel = picture.at(x, y);
      png_byte* out = &row[static_cast<std::size_t>(x) * 4];
      out[0] = static_cast<png_byte>(pixel >> 16);
      out[1] = static_cast<png_byte>(pixel >> 8);
      out[2] = static_cast<png_byte>(pixel);
      out[3] = static_cast<png_byte>(pixel >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

// Writes an RGBA PNG completely or not at all, so a broken build never leaves half a picture
// that looks made (os::WholeFile).
bool writeRgbaPng(const RgbFramebuffer& picture, const std::string& path, std::string& error) {
  const std::string shown = kolra::os::shownText(path);
  kolra::os::WholeFile whole;
  std::string why;
  const int descriptor = whole.check(path, why) ? whole.begin(why) : -1;
  // libpng writes through a stream of its own, on a copy of the descriptor.
  std::FILE* file = descriptor >= 0 ? ::fdopen(::dup(descriptor), "wb") : nullptr;
  if (file == nullptr) {
    error = "cannot write '" + shown + "': " + (why.empty() ? std::strerror(errno) : why);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width()) * 4);
  bool written = png && info && encodeRgba(png, info, file, picture, row);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) written = false;
  if (written && whole.commit(why)) return true;
  error = "cannot write '" + shown + "': " + (written ? why : "libpng failed");
  return false;
}

int makeIcon(std::string_view sizeText, const std::string& path) {
  int size = 0;
  auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (error != std::errc{} || end != sizeText.data() + sizeText.size() || size < 1 || size > 1024)
    return fail("icon: the size must be a whole number from 1 to 1024", 2);
  const kolra::win::ResourceEntry* entry = kolra::win::findResource(
      kolra::resources::embeddedResources(), kolra::win::ResourceType::icon, "Kolra");
  const std::optional<RgbFramebuffer> icon =
      entry ? kolra::win::parseIcon(entry->bytes) : std::nullopt;
  if (!icon) return fail("the executable's icon cannot be read");
  std::string message;
  if (size <= icon->width()) {
    if (!writeRgbaPng(resample(*icon, size), path, message)) return fail(message);
    return 0;
  }
  const std::vector<std::uint32_t> drawn = kolra::app::drawDesignedIcon(size);
  RgbFramebuffer picture(size, size);
  for (int y = 0; y < size; ++y)
    std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(y) * size, size, picture.row(y));
  if (!writeRgbaPng(picture, path, message)) return fail(message);
  return 0;
}

int makeSvgIcon(const std::string& path) {
  const std::string temporary = path + ".part";
  const std::string svg = kolra::app::designedIconSvg();
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return 0;
  const std::string reason = std::strerror(errno);
  std::remove(temporary.c_str());
  return fail("cannot write '" + path + "': " + reason);
}

int makeMenuBar(const std::string& path) {
  kolra::app::PngFile png;
  std::string message;
  if (!png.open(path, message)) return fail(message);
  // The program itself builds the menu from its bitmaps; the picture is taken before its first
  // step, in a window wide enough for one row, and cut to the buttons.
  kolra::screen::HeadlessScreen screen({.steps = 0, .ending = kolra::screen::Ending::closeWindow});
  kolra::win::System system(screen, kolra::resources::embeddedResources(),
                            {.defaultClientWidth = 1024, .defaultClientHeight = 16});
  const kolra::win::Inspector inspect(system);
  RgbFramebuffer bar;
  screen.schedule(0, [&] {
    const kolra::win::MenuBarLayout layout = inspect.menuBarLayout(inspect.mainWindow());
    const kolra::screen::Frame frame = screen.captureFrame();
    if (!layout.items.empty() && !frame.empty() && layout.height <= frame.height) {
      const int width = layout.items.back().right;
      bar.resize(width, layout.height);
      for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < width && x < frame.width; ++x)
          bar.at(x, y) = frame.colour(x, y);
    }
    return kolra::screen::InputEvent{};
  });
  kolra::windowed::runWindowed(system);
  if (bar.width() == 0) return fail("menu-bar: the window showed no menu bar");
  if (!png.write(bar, message)) return fail(message);
  return 0;
}

int run(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.size() == 3 && arguments[0] == "icon")
    return makeIcon(arguments[1], std::string(arguments[2]));
  if (arguments.size() == 2 && arguments[0] == "icon-svg")
    return makeSvgIcon(std::string(arguments[1]));
  if (arguments.size() == 2 && arguments[0] == "menu-bar")
    return makeMenuBar(std::string(arguments[1]));
  std::fprintf(stderr, "usage: kolra-pictures icon SIZE FILE | icon-svg FILE | menu-bar FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kolra::os::endCleanlyOnSignals();
  kolra::os::endQuietlyWhenOutOfMemory("kolra-pictures");
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory");
  }
}
