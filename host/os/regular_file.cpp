/*
 * Opens the path first and judges the descriptor with fstat afterwards, so the type check and the
 * reads concern the same file even if the path is renamed in between.
 */
#include "host/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kolra::os {

FileRead readRegularFile(const std::string& path, std::string& text, std::string& why,
                         std::size_t limit) {
  text.clear();
  why.clear();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return FileRead::missing;
    why = std::strerror(errno);
    return FileRead::refused;
  }
  struct stat status;
  const bool known = ::fstat(descriptor, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    // The reason is taken before close, which may change errno.
    why = !known                    ? std::strerror(errno)
          : S_ISDIR(status.st_mode) ? "a folder, not a file"
                                    : "not a regular file";
    ::close(descriptor);
    return FileRead::refused;
  }
  char buffer[4096];
  // Whole buffers are appended, so the text can pass the limit: with 5000, two full reads give
  // 8192 bytes and the resize below cuts the excess. A longer file still counts as read.
  while (text.size() < limit) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      ::close(descriptor);
      return FileRead::refused;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.size() > limit) text.resize(limit);
  ::close(descriptor);
  return FileRead::read;
}

}  // namespace kolra::os
