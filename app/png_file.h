#pragma once

// Writes a picture as a PNG file, all or nothing, and only ever in place of a regular file.
//
// open() checks the target before the run (os::WholeFile::check: a regular file or
// nothing, in a folder this process may write and replace in); write() asks for the picture
// row by row, so no copy of it is needed, and puts the bytes in a temporary file of the
// target's folder, made only then and renamed over the target once complete
// (os::WholeFile). A temporary file is removed on any failure, and by an end by signal
// once removeTemporaryFilesOnSignals() has been called.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "host/os/whole_file.h"
#include "host/raster/framebuffer.h"

namespace kolra::app {

// Fills one row of the picture: `rgb` holds width × 3 bytes, red, green and blue of each pixel
// from the left. Rows are asked for once each, from the top.
using RowFiller = std::function<void(int y, std::span<std::uint8_t> rgb)>;

// The rows of a 0x00RRGGBB picture; it must outlive the filler.
RowFiller rowsOf(const raster::RgbFramebuffer& picture);

// A file written completely or not at all, in place of a regular file only, for the tool's
// options: os::WholeFile with the messages of an option. check() refuses a target before
// the run; begin() makes the temporary file in the target's folder (removed by an end by
// signal); finish() flushes it to disk and renames it over the target; abandon(), or the
// destructor, removes it.
class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // `option` names the file in messages ("--png").
  bool check(std::string_view option, const std::string& path, std::string& error);
  bool ready() const { return ready_; }
  // The descriptor of a new temporary file, or -1 with a one-line reason.
  int begin(std::string& error);
  // The temporary file's path while it is being written.
  std::string temporaryPath() const { return file_.temporaryPath(); }
  // Closes the descriptor begin() gave and puts the file in place; false with a reason (and no
  // file left).
  bool finish(int descriptor, std::string& error);
  // Closes the descriptor begin() gave and removes the temporary file.
  void abandon(int descriptor);
  // "OPTION: cannot write 'PATH': WHY".
  std::string failure(const std::string& why) const;

 private:
  std::string option_;
  std::string shown_;  // the path as given, for messages
  os::WholeFile file_;
  bool ready_ = false;
};

class PngFile {
 public:
  // Checks that `path` can take a picture; false with a one-line reason when it cannot. Nothing
  // is made on disk.
  bool open(const std::string& path, std::string& error);
  // Writes a width × height picture and puts it in place of the target; false with a one-line
  // reason (and the target as it was) when that cannot be done.
  bool write(int width, int height, const RowFiller& rows, std::string& error);
  bool write(const raster::RgbFramebuffer& picture, std::string& error);

 private:
  WholeFile file_;
};

// Installs the handlers that remove a temporary file being written and then end the process by
// the same signal (os::endCleanlyOnSignals), so that its parent sees how it ended.
void removeTemporaryFilesOnSignals();

// Reads a PNG back into 0x00RRGGBB pixels (for tests and golden comparisons).
bool readPng(const std::string& path, raster::RgbFramebuffer& picture, std::string& error);

}  // namespace kolra::app
