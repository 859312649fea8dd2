#include "app/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/render_options.h"
#include "host/screen/ending_signals.h"
#include "host/screen/shown_text.h"

namespace kolra::app {
namespace {

// What libpng reports goes through here: the reason is kept and the write abandoned.
struct PngSink {
  int descriptor = -1;
  int writeError = 0;     // errno of a failed write
  char libraryText[128];  // libpng's own reason for anything else
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->libraryText, sizeof sink->libraryText, "%s", message ? message : "");
  png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

extern "C" void onPngWrite(png_structp png, png_bytep bytes, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  while (length > 0) {
    const ssize_t written = ::write(sink->descriptor, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      sink->writeError = written < 0 ? errno : ENOSPC;
      png_error(png, "write failed");
    }
    bytes += written;
    length -= static_cast<png_size_t>(written);
  }
}

extern "C" void onPngFlush(png_structp) {}

// The encoding proper. Nothing here may need a destructor: a libpng error jumps back to the
// setjmp, past whatever the frames in between held.
bool encode(png_structp png, png_infop info, int width, int height, const RowFiller& rows,
            std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    rows(y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

// Writes the whole PNG to `descriptor`; on failure `why` says what went wrong.
bool writePng(int descriptor, int width, int height, const RowFiller& rows, std::string& why) {
  PngSink sink;
  sink.descriptor = descriptor;
  sink.libraryText[0] = '\0';
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    why = std::strerror(ENOMEM);
    return false;
  }
  struct Release {
    png_structp& png;
    png_infop& info;
    ~Release() { png_destroy_write_struct(&png, &info); }
  } release{png, info};
  png_set_write_fn(png, &sink, onPngWrite, onPngFlush);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  if (encode(png, info, width, height, rows, row)) return true;
  why = sink.writeError != 0
            ? std::strerror(sink.writeError)
            : std::string("the picture could not be encoded (") + sink.libraryText + ")";
  return false;
}

}  // namespace

RowFiller rowsOf(const raster::RgbFramebuffer& picture) {
  return [&picture](int y, std::span<std::uint8_t> rgb) {
    const std::uint32_t* pixels = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      rgb[3 * x] = static_cast<std::uint8_t>(pixels[x] >> 16);
      rgb[3 * x + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
      rgb[3 * x + 2] = static_cast<std::uint8_t>(pixels[x]);
    }
  };
}

void removeTemporaryFilesOnSignals() {
  screen::endCleanlyOnSignals();
}

bool WholeFile::check(std::string_view option, const std::string& path, std::string& error) {
  option_ = option;
  shown_ = screen::shownText(path);
  std::string why;
  ready_ = file_.check(path, why);
  if (!ready_) error = failure(why);
  return ready_;
}

std::string WholeFile::failure(const std::string& why) const {
  return option_ + ": cannot write '" + shown_ + "': " + why;
}

int WholeFile::begin(std::string& error) {
  if (!ready_) {
    error = failure("not checked before the run");
    return -1;
  }
  std::string why;
  const int descriptor = file_.begin(why);
  if (descriptor < 0) error = failure(why);
  return descriptor;
}

void WholeFile::abandon(int) {
  file_.abandon();
}

bool WholeFile::finish(int, std::string& error) {
  std::string why;
  if (file_.commit(why)) return true;
  error = failure(why);
  return false;
}

bool PngFile::open(const std::string& path, std::string& error) {
  return file_.check("--png", path, error);
}

bool PngFile::write(const raster::RgbFramebuffer& picture, std::string& error) {
  return write(picture.width(), picture.height(), rowsOf(picture), error);
}

bool PngFile::write(int width, int height, const RowFiller& rows, std::string& error) {
  if (!file_.ready()) {
    error = file_.failure("not checked before the run");
    return false;
  }
  if (width < 1 || height < 1) {
    error = file_.failure("the picture is empty");
    return false;
  }
  const int descriptor = file_.begin(error);
  if (descriptor < 0) return false;
  std::string why;
  bool written = false;
  try {
    written = writePng(descriptor, width, height, rows, why);
  } catch (...) {
    file_.abandon(descriptor);
    throw;
  }
  if (!written) {
    file_.abandon(descriptor);
    error = file_.failure(why);
    return false;
  }
  return file_.finish(descriptor, error);
}

bool readPng(const std::string& path, raster::RgbFramebuffer& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read '" + path + "': " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    error = "cannot read '" + path + "': " + image.message;
    png_image_free(&image);
    return false;
  }
  int width = static_cast<int>(image.width);
  int height = static_cast<int>(image.height);
  picture.resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const png_byte* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 3];
      picture.at(x, y) = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  return true;
}

}  // namespace kolra::app
