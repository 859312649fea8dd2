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

// The hidden file of one save: removed when the save ends without naming it, and by an end
// by signal meanwhile.
class HiddenFile {
 public:
  explicit HiddenFile(int folder) : folder_(folder) {}
  ~HiddenFile() { remove(); }
  HiddenFile(const HiddenFile&) = delete;
  HiddenFile& operator=(const HiddenFile&) = delete;

  bool make() {
    const int descriptor = makeTemporaryFile(folder_, ".kolra-", ".png", name_, kept_);
    if (descriptor < 0) return false;
    // A writer that keeps the permissions of the file it replaces gives the picture those of
    // any new file, not the private ones of a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    return true;
  }
  const std::string& name() const { return name_; }
  // Gives it `to` unless that is taken; it is no longer this save's to remove once named.
  Placed place(const std::string& to) {
    EndingSignalsHeld held;
    const Placed placed = placeWithoutReplacing(folder_, name_, to);
    if (placed == Placed::yes) forget();
    return placed;
  }
  void remove() {
    if (name_.empty()) return;
    EndingSignalsHeld held;
    ::unlinkat(folder_, name_.c_str(), 0);
    forget();
  }

 private:
  void forget() {
    forgetTemporaryFile(kept_);
    kept_ = -1;
    name_.clear();
  }

  int folder_;
  std::string name_;
  int kept_ = -1;
};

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
  // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path", as a shell would
  // read them: the last one counts, and a backslash takes the next character as it is.
  std::optional<std::string> found;
  std::istringstream lines{std::string(userDirs)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (!rest.starts_with(kKey)) continue;
    rest.remove_prefix(kKey.size());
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

std::string picturesFolder(const UserPlaces& places, std::string* note) {
  // A relative XDG_CONFIG_HOME is no setting at all.
  const bool ownConfig = places.configHome.starts_with('/');
  const std::string config = ownConfig ? places.configHome : places.home + "/.config";
  const std::string path = config + "/user-dirs.dirs";
  std::string text;
  std::string why;
  switch (readRegularFile(path, text, why)) {
    case FileRead::read:
      if (std::optional<std::string> folder = picturesFolderFrom(text, places.home)) return *folder;
      break;
    case FileRead::missing:
      break;
    case FileRead::refused:
      if (note) *note = "ignoring " + shownText(path) + ": " + why;
      break;
  }
  return places.home + "/Pictures";
}

std::string screenshotName(const std::tm& local, int attempt) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = std::string("kolra-") + stamp;
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name.append(".png");
}

Screenshots::Screenshots(PictureWriter writer, Complaint complain, UserPlaces places)
    : writer_(std::move(writer)), complain_(std::move(complain)), places_(std::move(places)) {}

ScreenshotResult Screenshots::save(const Frame& frame, std::time_t when) const {
  ScreenshotResult result = attempt(frame, when);
  if (!result.saved && complain_) complain_(result.error);
  return result;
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

  // The writer fills a hidden file that only this save knows of.
  HiddenFile hidden(opened.descriptor());
  if (!hidden.make()) return fail(std::strerror(errno));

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
  if (!writer_(folder + "/" + hidden.name(), rows, error)) return fail(error);

  std::tm local{};
  ::localtime_r(&when, &local);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string name = screenshotName(local, attempt);
    switch (hidden.place(name)) {
      case Placed::yes:
        // The new name must outlive a crash as the picture's bytes do.
        ::fsync(opened.descriptor());
        result.saved = true;
        result.path = folder + "/" + name;
        return result;
      case Placed::taken:
        continue;
      case Placed::failed:
        return fail(std::strerror(errno));
    }
  }
  return fail("every name for this second is taken");
}

}  // namespace kolra::screen
