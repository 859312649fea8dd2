#include "app/png_file.h"

// The temporary file's name is kept in static storage, since the signal handler that removes
// it may run at any moment; signals are held off while it is made, renamed or removed, so the
// handler never sees a name half written or a file already gone.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/png_encoding.h"
#include "app/render_options.h"
#include "host/screen/shown_text.h"

namespace kolra::app {
namespace {

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};

// Room for a few files at once: a clip being recorded and a screenshot taken meanwhile.
constexpr int kSlots = 4;
char temporaryNames[kSlots][PATH_MAX];
volatile std::sig_atomic_t haveTemporary[kSlots] = {};

extern "C" void removeTemporaryAndEnd(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (haveTemporary[slot]) ::unlink(temporaryNames[slot]);
    haveTemporary[slot] = 0;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Holds the cleanup signals off for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kCleanupSignals)
      sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Makes a new temporary file in `folder` and records its name for the handler in a free slot;
// -1 on failure.
int makeTemporary(const std::string& folder, int& slot) {
  const std::string pattern = folder + "/.kolra-XXXXXX";
  if (pattern.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  SignalsHeld held;
  slot = 0;
  while (slot < kSlots && haveTemporary[slot])
    ++slot;
  if (slot == kSlots) {
    errno = EMFILE;
    return -1;
  }
  std::memcpy(temporaryNames[slot], pattern.c_str(), pattern.size() + 1);
  const int descriptor = ::mkostemp(temporaryNames[slot], O_CLOEXEC);
  if (descriptor >= 0) haveTemporary[slot] = 1;
  return descriptor;
}

void removeTemporary(int slot) {
  SignalsHeld held;
  if (haveTemporary[slot]) ::unlink(temporaryNames[slot]);
  haveTemporary[slot] = 0;
}

bool renameTemporary(int slot, const std::string& target) {
  SignalsHeld held;
  if (::rename(temporaryNames[slot], target.c_str()) != 0) return false;
  haveTemporary[slot] = 0;
  return true;
}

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
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(PATH_MAX));
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : folderOf(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

void removeTemporaryFilesOnSignals() {
  for (int signal : kCleanupSignals) {
    struct sigaction action {};
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    // A signal the process was started ignoring (nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    action.sa_handler = removeTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

bool WholeFile::check(std::string_view option, const std::string& path, std::string& error) {
  ready_ = false;
  option_ = option;
  shown_ = screen::shownText(path);
  auto refuse = [&](const std::string& why) {
    error = failure(why);
    return false;
  };
  if (path.empty()) return refuse(std::strerror(ENOENT));
  if (path.back() == '/') return refuse("that names a folder, not a file");
  target_ = path;
  if (!followLinks(target_)) return refuse(std::strerror(errno));
  folder_ = folderOf(target_);
  const std::string name = nameOf(target_);
  if (name == "." || name == "..") return refuse(std::strerror(EISDIR));

  struct stat status;
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return refuse(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
      return refuse("not a regular file (a device, FIFO or socket is never replaced)");
  } else if (errno != ENOENT) {
    return refuse(std::strerror(errno));
  }
  struct stat folderStatus;
  if (::stat(folder_.c_str(), &folderStatus) != 0) return refuse(std::strerror(errno));
  if (!S_ISDIR(folderStatus.st_mode)) return refuse(std::strerror(ENOTDIR));
  if (::faccessat(AT_FDCWD, folder_.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return refuse(std::strerror(errno));
  const long longestName = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
  if (longestName > 0 && name.size() > static_cast<std::size_t>(longestName))
    return refuse(std::strerror(ENAMETOOLONG));
  ready_ = true;
  return true;
}

std::string WholeFile::failure(const std::string& why) const {
  return option_ + ": cannot write '" + shown_ + "': " + why;
}

int WholeFile::begin(std::string& error) {
  auto fail = [&](const std::string& why) {
    error = failure(why);
    return -1;
  };
  if (!ready_) return fail("not checked before the run");
  if (slot_ >= 0) return fail("already being written");
  // The run took its time: what the target is may have changed since check().
  struct stat now;
  if (::stat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
    return fail(S_ISDIR(now.st_mode) ? std::strerror(EISDIR) : "no longer a regular file");

  int slot = -1;
  const int descriptor = makeTemporary(folder_, slot);
  if (descriptor < 0) return fail(std::strerror(errno));
  slot_ = slot;
  temporary_ = temporaryNames[slot];
  auto abandonWith = [&](int reason) {
    abandon(descriptor);
    return fail(std::strerror(reason));
  };

  // A file that is replaced keeps its permission bits (and, where this process may set them,
  // its owner); a new one gets those any new file would.
  struct stat old;
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      // Only a privileged process may give a file away; others keep their own.
    }
    if (::fchmod(descriptor, old.st_mode & 07777) != 0) return abandonWith(errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(descriptor, 0666 & ~mask) != 0) return abandonWith(errno);
  }
  return descriptor;
}

void WholeFile::abandon(int descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  if (slot_ >= 0) removeTemporary(slot_);
  slot_ = -1;
}

bool WholeFile::finish(int descriptor, std::string& error) {
  auto fail = [&](int reason) {
    error = failure(std::strerror(reason));
    return false;
  };
  if (slot_ < 0) {
    error = failure("not being written");
    return false;
  }
  if (::fsync(descriptor) != 0) {
    const int reason = errno;
    abandon(descriptor);
    return fail(reason);
  }
  if (::close(descriptor) != 0) {
    const int reason = errno;
    abandon(-1);
    return fail(reason);
  }
  if (!renameTemporary(slot_, target_)) {
    const int reason = errno;
    abandon(-1);
    return fail(reason);
  }
  slot_ = -1;
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int reason = errno;
    ::close(folder);
    if (!synced) return fail(reason);
  }
  return true;
}

WholeFile::~WholeFile() {
  if (slot_ >= 0) removeTemporary(slot_);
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

}  // namespace kolra::app
