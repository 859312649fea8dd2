#include "host/screen/screenshot.h"

// Screenshots::save finds the folder (picturesFolder: the user-dirs.dirs file of the settings
// folder, else ~/Pictures), makes it if need be, and has the writer put the picture into a
// hidden file of its own there. Only a complete picture is then given its name: the hidden
// file is renamed to the first kolra-YYYYMMDD-HHMMSS[-N].png that does not exist yet, in one
// step that refuses to replace a file (so two saves in one second, or a file the user put
// there, are never written over).

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "host/screen/ending_signals.h"
#include "host/screen/regular_file.h"
#include "host/screen/shown_text.h"
#include "host/screen/whole_file.h"

namespace kolra::screen {

namespace {

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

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

class Folder {
 public:
  explicit Folder(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Gives the file `hidden` of `folder` the first free name for `when`, or removes it; the name
// given, or empty with `error` set. `kept` is its token with the signal handler, forgotten
// in the same step as the file is named or removed.
std::string placeUnderFreeName(int folder, const std::string& hidden, std::time_t when,
                               std::string_view extension, int kept, std::string& error) {
  std::tm local{};
  ::localtime_r(&when, &local);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string name = screenshotName(local, attempt, extension);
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

}  // namespace

UserPlaces UserPlaces::fromEnvironment() {
  UserPlaces places{setting("HOME"), setting("XDG_CONFIG_HOME")};
  if (places.home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
      places.home = user->pw_dir;
  }
  return places;
}

std::optional<std::string> picturesFolderFrom(std::string_view userDirs, std::string_view home) {
  return userFolderFrom(userDirs, home, "XDG_PICTURES_DIR");
}

std::optional<std::string> userFolderFrom(std::string_view userDirs, std::string_view home,
                                          std::string_view key) {
  // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path", as a shell would
  // read them: the last one counts, and a backslash takes the next character as it is.
  std::optional<std::string> found;
  std::istringstream lines{std::string(userDirs)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    if (!rest.starts_with(key) || !rest.substr(key.size()).starts_with("=\"")) continue;
    rest.remove_prefix(key.size() + 2);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '"') {
        closed = true;
        break;
      }
      if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
      value += rest[i];
    }
    if (!closed) continue;
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      found = std::string(home) + value.substr(5);
    } else if (value.starts_with('/')) {
      found = value;
    }
  }
  if (found && found->empty()) found.reset();
  return found;
}

namespace {

std::string userFolder(const UserPlaces& places, std::string_view key, std::string_view fallback,
                       std::string* note) {
  // A relative XDG_CONFIG_HOME is no setting at all.
  const bool ownConfig = places.configHome.starts_with('/');
  const std::string config = ownConfig ? places.configHome : places.home + "/.config";
  const std::string path = config + "/user-dirs.dirs";
  std::string text;
  std::string why;
  switch (readRegularFile(path, text, why)) {
    case FileRead::read:
      if (std::optional<std::string> folder = userFolderFrom(text, places.home, key))
        return *folder;
      break;
    case FileRead::missing:
      break;
    case FileRead::refused:
      if (note) *note = "ignoring " + shownText(path) + ": " + why;
      break;
  }
  return places.home + "/" + std::string(fallback);
}

}  // namespace

std::string picturesFolder(const UserPlaces& places, std::string* note) {
  return userFolder(places, "XDG_PICTURES_DIR", "Pictures", note);
}

std::string videosFolder(const UserPlaces& places, std::string* note) {
  return userFolder(places, "XDG_VIDEOS_DIR", "Videos", note);
}

std::string nameWithoutReplacing(const std::string& hidden, const std::string& folder,
                                 std::time_t when, std::string_view extension, std::string& error) {
  const Folder opened(folder);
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

ScreenshotResult Screenshots::attempt(const Frame& frame, std::time_t when) const {
  ScreenshotResult result;
  const int top = std::max(frame.barRows, 0);
  if (frame.empty() || frame.height <= top) {
    result.error = "cannot save the picture: nothing is shown";
    return result;
  }
  if (places_.home.empty()) {
    result.error = "cannot save the picture: the home folder is not known";
    return result;
  }
  std::string note;
  const std::string folder = picturesFolder(places_, &note);
  if (!note.empty() && complain_) complain_(note);
  auto fail = [&](const std::string& why) {
    result.error = "cannot save the picture in " + shownText(folder) + ": " + why;
    return result;
  };
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(made.message());
  const Folder opened(folder);
  if (opened.descriptor() < 0) return fail(std::strerror(errno));

  // The writer fills a hidden file that only this save knows of, and that an end by signal
  // removes.
  std::string hidden;
  int kept = -1;
  const int descriptor = makeTemporaryFile(opened.descriptor(), ".kolra-", ".png", hidden, kept);
  if (descriptor < 0) return fail(std::strerror(errno));
  // A writer that keeps the permissions of the file it replaces gives the picture those of
  // any new file, not the private ones of a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  ::close(descriptor);
  auto removeHidden = [&] {
    EndingSignalsHeld held;
    ::unlinkat(opened.descriptor(), hidden.c_str(), 0);
    forgetTemporaryFile(kept);
  };

  std::vector<std::uint32_t> colours(static_cast<std::size_t>(frame.width));
  PictureRows rows{frame.width, frame.height - top,
                   [&frame, &colours, top](int y, std::span<std::uint8_t> rgb) {
                     frame.copyRow(0, top + y, frame.width, colours.data());
                     for (int x = 0; x < frame.width; ++x) {
                       rgb[3 * x] = static_cast<std::uint8_t>(colours[x] >> 16);
                       rgb[3 * x + 1] = static_cast<std::uint8_t>(colours[x] >> 8);
                       rgb[3 * x + 2] = static_cast<std::uint8_t>(colours[x]);
                     }
                   }};
  std::string error;
  bool written = false;
  try {
    written = writer_(folder + "/" + hidden, rows, error);
  } catch (...) {
    removeHidden();
    throw;
  }
  if (!written) {
    removeHidden();
    return fail(error);
  }

  std::string why;
  const std::string name = placeUnderFreeName(opened.descriptor(), hidden, when, ".png", kept, why);
  if (name.empty()) return fail(why);
  result.path = folder + "/" + name;
  result.saved = true;
  return result;
}

}  // namespace kolra::screen
