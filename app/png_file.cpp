#include "app/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kolra::app {

PngFile::PngFile(PngFile&& other) noexcept {
  *this = std::move(other);
}

PngFile& PngFile::operator=(PngFile&& other) noexcept {
  if (this != &other) {
    discard();
    path_ = std::move(other.path_);
    temporaryPath_ = std::move(other.temporaryPath_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
    other.temporaryPath_.clear();
  }
  return *this;
}

PngFile::~PngFile() {
  discard();
}

void PngFile::discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
  temporaryPath_.clear();
}

bool PngFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = ::mkstemp(name.data());
  if (descriptor_ < 0) {
    error = "--png: cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  temporaryPath_ = name.data();
  // mkstemp makes the file private; the picture gets the permissions any new file would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor_, 0666 & ~mask);
  return true;
}

bool PngFile::write(const raster::RgbFramebuffer& picture, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "--png: cannot write '" + path_ + "': " + why;
    discard();
    return false;
  };
  if (descriptor_ < 0) return fail("not prepared");
  if (picture.width() < 1 || picture.height() < 1) return fail("the picture is empty");

  std::FILE* file = ::fdopen(descriptor_, "wb");
  if (!file) return fail(std::strerror(errno));
  descriptor_ = -1;  // the stream owns it now

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return fail("out of memory");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width()) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return fail("libpng failed");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint32_t* pixels = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
  bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) return fail(std::strerror(errno));
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return fail(std::strerror(errno));
  temporaryPath_.clear();
  return true;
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
