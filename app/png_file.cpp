/*
 * Ties each failure to the option and path it belongs to, and takes one PNG from its check to its
 * place on disk. open() has to succeed first, because write() refuses until the check has set the
 * ready flag. From then on write() gets a descriptor from begin(), lets writePng() fill it row by
 * row, and leaves through finish() or abandon(), so no path keeps a half-written file.
 */
#include "app/png_file.h"

// The picture's bytes come from png_encoding.cpp; how its file is made and put in place is
// os::WholeFile's, the system's own.

#include <string>

#include "app/png_encoding.h"
#include "host/os/ending_signals.h"
#include "host/os/shown_text.h"

namespace kolra::app {

void removeTemporaryFilesOnSignals() {
  os::endCleanlyOnSignals();
}

bool WholeFile::check(std::string_view option, const std::string& path, std::string& error) {
  option_ = option;
  // Set before the check, as failure() builds its message from both.
  shown_ = os::shownText(path);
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
  // begin() has already put the whole message in error, so it is not wrapped in failure() again.
  const int descriptor = file_.begin(error);
  if (descriptor < 0) return false;
  std::string why;
  bool written = false;
  // The row filler is the caller's code and may throw; the temporary file goes before the
  // exception travels on.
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

}  // namespace kolra::app
