#include "host/os/user_folders.h"

// The user's folders on a free desktop: home from HOME (else the password database), the
// settings folder from XDG_CONFIG_HOME, and the pictures and videos folders from the
// user-dirs.dirs file there, read as a shell would.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "host/os/regular_file.h"
#include "host/os/shown_text.h"

namespace kolra::os {

namespace {

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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

}  // namespace kolra::os
