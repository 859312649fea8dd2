#include "host/os/screenshot_name.h"

// A file takes its name in one step that refuses to replace a file (placeWithoutReplacing),
// so two pictures in one second, or a file the user put there, are never written over: the
// first name that is free is the file's (placeUnderFreeName).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/os/ending_signals.h"

namespace kolra::os {

namespace {

// Gives the hidden file its name unless that name is taken. Renaming with RENAME_NOREPLACE is
// one step; file systems (and C libraries, as emscripten's) without it get a hard link,
// which refuses a taken name as well.
enum class Placed { yes, taken, failed };
Placed placeWithoutReplacing(int folder, const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
    return Placed::yes;
  if (errno == EEXIST) return Placed::taken;
  if (errno != EINVAL && errno != ENOSYS) return Placed::failed;
#endif
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    ::unlinkat(folder, from.c_str(), 0);
    return Placed::yes;
  }
  return errno == EEXIST ? Placed::taken : Placed::failed;
}

}  // namespace

OpenFolder::OpenFolder(const std::string& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OpenFolder::~OpenFolder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string placeUnderFreeName(int folder, const std::string& hidden, std::time_t when,
                               std::string_view extension, int kept, std::string& error) {
  std::tm local{};
  ::localtime_r(&when, &local);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string name = screenshotName(local, attempt, extension);
    EndingSignalsHeld held;
    switch (placeWithoutReplacing(folder, hidden, name)) {
      case Placed::yes:
        forgetTemporaryFile(kept);
        // The new name must outlive a crash as the picture's bytes do.
        ::fsync(folder);
        return name;
      case Placed::taken:
        continue;
      case Placed::failed:
        error = std::strerror(errno);
        ::unlinkat(folder, hidden.c_str(), 0);
        forgetTemporaryFile(kept);
        return "";
    }
  }
  EndingSignalsHeld held;
  ::unlinkat(folder, hidden.c_str(), 0);
  forgetTemporaryFile(kept);
  error = "every name for this second is taken";
  return "";
}

std::string nameWithoutReplacing(const std::string& hidden, const std::string& folder,
                                 std::time_t when, std::string_view extension, std::string& error) {
  const OpenFolder opened(folder);
  if (opened.descriptor() < 0) {
    error = std::strerror(errno);
    ::unlink(hidden.c_str());
    return "";
  }
  const std::string name =
      placeUnderFreeName(opened.descriptor(), std::filesystem::path(hidden).filename().string(),
                         when, extension, -1, error);
  return name.empty() ? "" : folder + "/" + name;
}

}  // namespace kolra::os
