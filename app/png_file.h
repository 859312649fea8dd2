#pragma once

// Writes a picture as a PNG file, all or nothing: the bytes go to a temporary file beside the
// target, which replaces the target only once it is complete. The temporary file is made
// before the run, so an unwritable target is refused before anything starts.

#include <string>

#include "host/raster/framebuffer.h"

namespace kolra::app {

class PngFile {
 public:
  PngFile() = default;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;
  PngFile(PngFile&& other) noexcept;
  PngFile& operator=(PngFile&& other) noexcept;
  ~PngFile();  // removes the temporary file unless the picture was written

  // Prepares to write `path`; false with a one-line reason when that cannot be done.
  bool open(const std::string& path, std::string& error);
  // Writes the picture (0x00RRGGBB pixels) and puts it in place of the target.
  bool write(const raster::RgbFramebuffer& picture, std::string& error);

 private:
  void discard();

  std::string path_;
  std::string temporaryPath_;
  int descriptor_ = -1;
};

// Reads a PNG back into 0x00RRGGBB pixels (for tests and golden comparisons).
bool readPng(const std::string& path, raster::RgbFramebuffer& picture, std::string& error);

}  // namespace kolra::app
