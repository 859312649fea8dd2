#include "app/png_file.h"

// PngFile on Windows: the same promise as on POSIX systems (all or nothing, and only ever in
// place of a regular file), kept with Windows' own calls. The picture goes into a temporary
// file that GetTempFileName makes in the target's folder, is committed to disk and moved over
// the target in one MoveFileEx. A console's Ctrl+C or Ctrl+Break, or its window closing,
// removes a temporary file being written.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/png_encoding.h"
#include "host/screen/shown_text.h"
#include "host/screen/system_reason_windows.h"

namespace kolra::app {
namespace {

// The temporary file's name, for the console handler, which runs on a thread of its own.
char temporaryName[MAX_PATH];
std::atomic<bool> haveTemporary{false};

BOOL WINAPI removeTemporaryOnConsoleEnd(DWORD) {
  if (haveTemporary.exchange(false)) ::DeleteFileA(temporaryName);
  return FALSE;  // and then the default: the process ends
}

void removeTemporary() {
  if (haveTemporary.exchange(false)) ::DeleteFileA(temporaryName);
}

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    // "C:name" is in the current folder of drive C.
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "." : ".";
  }
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void removeTemporaryFilesOnSignals() {
  ::SetConsoleCtrlHandler(removeTemporaryOnConsoleEnd, TRUE);
}

bool PngFile::open(const std::string& path, std::string& error) {
  ready_ = false;
  shown_ = screen::shownText(path);
  auto refuse = [&](const std::string& why) {
    error = "--png: cannot write '" + shown_ + "': " + why;
    return false;
  };
  if (path.empty()) return refuse(std::strerror(ENOENT));
  if (isSeparator(path.back())) return refuse("that names a folder, not a file");
  target_ = path;
  folder_ = folderOf(target_);
  const std::string name = nameOf(target_);
  if (name == "." || name == "..") return refuse(std::strerror(EISDIR));

  const DWORD attributes = ::GetFileAttributesA(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refuse(std::strerror(EISDIR));
    if (attributes & FILE_ATTRIBUTE_DEVICE)
      return refuse("not a regular file (a device, FIFO or socket is never replaced)");
  } else if (const DWORD code = ::GetLastError();
             code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
    return refuse(screen::systemReason(code));
  }
  const DWORD folder = ::GetFileAttributesA(folder_.c_str());
  if (folder == INVALID_FILE_ATTRIBUTES) return refuse(std::strerror(ENOENT));
  if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) return refuse(std::strerror(ENOTDIR));
  ready_ = true;
  return true;
}

bool PngFile::write(const raster::RgbFramebuffer& picture, std::string& error) {
  return write(picture.width(), picture.height(), rowsOf(picture), error);
}

bool PngFile::write(int width, int height, const RowFiller& rows, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "--png: cannot write '" + shown_ + "': " + why;
    return false;
  };
  if (!ready_) return fail("not checked before the run");
  if (width < 1 || height < 1) return fail("the picture is empty");
  // The run took its time: what the target is may have changed since open().
  const DWORD attributes = ::GetFileAttributesA(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return fail(std::strerror(EISDIR));

  if (::GetTempFileNameA(folder_.c_str(), "kol", 0, temporaryName) == 0)
    return fail(screen::systemReason(::GetLastError()));
  haveTemporary = true;
  const int descriptor = ::_open(temporaryName, _O_WRONLY | _O_BINARY | _O_TRUNC);
  if (descriptor < 0) {
    const int reason = errno;
    removeTemporary();
    return fail(std::strerror(reason));
  }
  std::string why;
  bool written = false;
  try {
    written = writePng(descriptor, width, height, rows, why);
  } catch (...) {
    ::_close(descriptor);
    removeTemporary();
    throw;
  }
  if (written && ::_commit(descriptor) != 0) {
    why = std::strerror(errno);
    written = false;
  }
  if (::_close(descriptor) != 0 && written) {
    why = std::strerror(errno);
    written = false;
  }
  if (!written) {
    removeTemporary();
    return fail(why);
  }
  if (!::MoveFileExA(temporaryName, target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = ::GetLastError();
    removeTemporary();
    return fail(screen::systemReason(code));
  }
  haveTemporary = false;
  return true;
}

}  // namespace kolra::app
