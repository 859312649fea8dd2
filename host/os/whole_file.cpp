#include "host/os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/os/ending_signals.h"

namespace kolra::os {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the symbolic links of its last part followed, so the file they name is the one
// replaced; false (errno set) for a loop or an unreadable link.
bool followLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISLNK(status.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(PATH_MAX));
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') ? std::move(next) : folderOf(path).append("/").append(next);
  }
  errno = ELOOP;
  return false;
}

std::string reason(int error) {
  return std::strerror(error);
}

}  // namespace

bool stickyFolderForbids(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t user) {
  return (folderMode & S_ISVTX) != 0 && user != 0 && user != folderOwner && user != fileOwner;
}

int makeTemporaryFile(int folder, const char* prefix, const char* suffix, std::string& name,
                      int& kept) {
  static std::atomic<unsigned> made{0};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                            (static_cast<unsigned long long>(::getpid()) << 32) ^
                            (static_cast<unsigned long long>(made++) * 0x9E3779B97F4A7C15ull);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      candidate += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    candidate += suffix;
    // Made and handed to the signal handler in one step: no end can fall between the two.
    EndingSignalsHeld held;
    const int descriptor = ::openat(folder, candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    kept = keepTemporaryFile(folder, candidate.c_str());
    name = std::move(candidate);
    return descriptor;
  }
  errno = EEXIST;
  return -1;
}

WholeFile::~WholeFile() {
  abandon();
  closeFolder();
}

void WholeFile::closeFolder() {
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

bool WholeFile::check(const std::string& path, std::string& why) {
  abandon();
  closeFolder();
  if (path.empty()) {
    why = reason(ENOENT);
    return false;
  }
  if (path.back() == '/') {
    why = "that names a folder, not a file";
    return false;
  }
  std::string target = path;
  if (!followLinks(target)) {
    why = reason(errno);
    return false;
  }
  const std::string name = nameOf(target);
  if (name == "." || name == "..") {
    why = reason(EISDIR);
    return false;
  }
  const std::string folderPath = folderOf(target);
  int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder one may write in but not list is still a folder to write in; it is then only
  // not flushed after the rename.
  if (folder < 0 && errno == EACCES)
    folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    why = reason(errno);
    return false;
  }
  auto refuse = [&](const std::string& text) {
    ::close(folder);
    why = text;
    return false;
  };
  const long longestName = ::fpathconf(folder, _PC_NAME_MAX);
  if (longestName > 0 && name.size() > static_cast<std::size_t>(longestName))
    return refuse(reason(ENAMETOOLONG));
  struct stat status;
  const bool exists = ::fstatat(folder, name.c_str(), &status, 0) == 0;
  if (exists) {
    if (S_ISDIR(status.st_mode)) return refuse(reason(EISDIR));
    if (!S_ISREG(status.st_mode))
      return refuse("not a regular file (a device, FIFO or socket is never replaced)");
  } else if (errno != ENOENT) {
    return refuse(reason(errno));
  }
  if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return refuse(reason(errno));
  struct stat folderStatus;
  if (::fstat(folder, &folderStatus) != 0) return refuse(reason(errno));
  if (exists &&
      stickyFolderForbids(folderStatus.st_mode, folderStatus.st_uid, status.st_uid, ::geteuid()))
    return refuse(reason(EPERM) +
                  std::string(" (the folder is sticky: only the file's owner may replace it)"));
  folder_ = folder;
  folderPath_ = folderPath;
  name_ = name;
  return true;
}

std::string WholeFile::temporaryPath() const {
  return temporary_.empty() ? std::string() : folderPath_ + "/" + temporary_;
}

int WholeFile::begin(std::string& why) {
  if (folder_ < 0) {
    why = "not checked before the work";
    return -1;
  }
  abandon();
  // The work took its time: what the target is may have changed since check().
  struct stat old;
  const bool replacing = ::fstatat(folder_, name_.c_str(), &old, 0) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    why = S_ISDIR(old.st_mode) ? reason(EISDIR) : "no longer a regular file";
    return -1;
  }
  descriptor_ = makeTemporaryFile(folder_, ".kolra-", "", temporary_, kept_);
  if (descriptor_ < 0) {
    why = reason(errno);
    return -1;
  }
  // A file that is replaced keeps its permission bits, the special ones included (and, where
  // this process may set them, its owner); a new one gets those any new file would.
  int failed = 0;
  if (replacing) {
    if (::fchown(descriptor_, old.st_uid, old.st_gid) != 0) {
      // Only a privileged process may give a file away; others keep their own.
    }
    if (::fchmod(descriptor_, old.st_mode & 07777) != 0) failed = errno;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(descriptor_, 0666 & ~mask) != 0) failed = errno;
  }
  if (failed != 0) {
    abandon();
    why = reason(failed);
    return -1;
  }
  return descriptor_;
}

bool WholeFile::commit(std::string& why) {
  if (descriptor_ < 0) {
    why = "nothing was written";
    return false;
  }
  auto fail = [&](int error) {
    abandon();
    why = reason(error);
    return false;
  };
  if (::fsync(descriptor_) != 0) return fail(errno);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) return fail(errno);
  {
    EndingSignalsHeld held;
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder_, temporary_.c_str(), 0);
      forgetTemporaryFile(kept_);
      kept_ = -1;
      temporary_.clear();
      why = reason(error);
      return false;
    }
    forgetTemporaryFile(kept_);
    kept_ = -1;
    temporary_.clear();
  }
  // The rename itself reaches the disk with the folder.
  if (::fsync(folder_) != 0 && errno != EINVAL && errno != EBADF) {
    why = reason(errno);
    return false;
  }
  return true;
}

void WholeFile::abandon() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (temporary_.empty()) return;
  EndingSignalsHeld held;
  ::unlinkat(folder_, temporary_.c_str(), 0);
  forgetTemporaryFile(kept_);
  kept_ = -1;
  temporary_.clear();
}

}  // namespace kolra::os
