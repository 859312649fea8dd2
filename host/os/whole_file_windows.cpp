#include "host/os/whole_file.h"

// WholeFile on Windows: the same promise (all or nothing, and only ever in place of a regular
// file), kept with Windows' own calls. The bytes go into a temporary file that GetTempFileName
// makes in the target's folder, are committed to disk and moved over the target in one
// MoveFileEx. A console's Ctrl+C or Ctrl+Break, or its window closing, removes a temporary
// file being written (ending_signals_windows.cpp). Here folderPath_ is the target's folder,
// name_ the target's whole path and temporary_ the temporary file's.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/os/ending_signals.h"
#include "host/os/system_reason_windows.h"

namespace kolra::os {
namespace {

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

WholeFile::~WholeFile() {
  abandon();
}

void WholeFile::closeFolder() {}

bool WholeFile::check(const std::string& path, std::string& why) {
  abandon();
  name_.clear();
  auto refuse = [&](const std::string& reason) {
    why = reason;
    return false;
  };
  if (path.empty()) return refuse(std::strerror(ENOENT));
  if (isSeparator(path.back())) return refuse("that names a folder, not a file");
  const std::string name = nameOf(path);
  if (name == "." || name == "..") return refuse(std::strerror(EISDIR));
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refuse(std::strerror(EISDIR));
    if (attributes & FILE_ATTRIBUTE_DEVICE)
      return refuse("not a regular file (a device, FIFO or socket is never replaced)");
  } else if (const DWORD code = ::GetLastError();
             code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
    return refuse(systemReason(code));
  }
  const std::string folder = folderOf(path);
  const DWORD folderAttributes = ::GetFileAttributesA(folder.c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES) return refuse(std::strerror(ENOENT));
  if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) return refuse(std::strerror(ENOTDIR));
  folderPath_ = folder;
  name_ = path;
  return true;
}

int WholeFile::begin(std::string& why) {
  abandon();
  if (name_.empty()) {
    why = "not checked before the work";
    return -1;
  }
  // The work took its time: what the target is may have changed since check().
  const DWORD attributes = ::GetFileAttributesA(name_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = std::strerror(EISDIR);
    return -1;
  }
  char temporary[MAX_PATH];
  if (::GetTempFileNameA(folderPath_.c_str(), "kol", 0, temporary) == 0) {
    why = systemReason(::GetLastError());
    return -1;
  }
  temporary_ = temporary;
  kept_ = keepTemporaryFile(-1, temporary);
  descriptor_ = ::_open(temporary, _O_WRONLY | _O_BINARY | _O_TRUNC);
  if (descriptor_ < 0) {
    why = std::strerror(errno);
    abandon();
    return -1;
  }
  return descriptor_;
}

bool WholeFile::commit(std::string& why) {
  if (descriptor_ < 0) {
    why = "nothing was written";
    return false;
  }
  bool done = ::_commit(descriptor_) == 0;
  if (!done) why = std::strerror(errno);
  if (::_close(descriptor_) != 0 && done) {
    why = std::strerror(errno);
    done = false;
  }
  descriptor_ = -1;
  if (done && !::MoveFileExA(temporary_.c_str(), name_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    why = systemReason(::GetLastError());
    done = false;
  }
  if (!done) {
    abandon();
    return false;
  }
  forgetTemporaryFile(kept_);
  kept_ = -1;
  temporary_.clear();
  return true;
}

void WholeFile::abandon() {
  if (descriptor_ >= 0) ::_close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::DeleteFileA(temporary_.c_str());
  forgetTemporaryFile(kept_);
  kept_ = -1;
  temporary_.clear();
}

std::string WholeFile::temporaryPath() const {
  return temporary_;
}

}  // namespace kolra::os
