#pragma once

// Where the user keeps things: the home and settings folders, and the pictures and videos
// folders the desktop names (user-dirs.dirs on a free desktop, the shell's known folders on
// Windows).

#include <optional>
#include <string>
#include <string_view>

namespace kolra::os {

// The home folder and the settings folder (XDG_CONFIG_HOME, empty for the default under home).
struct UserPlaces {
  std::string home;
  std::string configHome;
  static UserPlaces fromEnvironment();
};

// The pictures folder that a user-dirs.dirs file names (XDG_PICTURES_DIR="$HOME/Pictures"),
// if it names one; a relative or unreadable value names none.
std::optional<std::string> picturesFolderFrom(std::string_view userDirs, std::string_view home);

// The same for another of the file's folders: `key` is XDG_VIDEOS_DIR, say.
std::optional<std::string> userFolderFrom(std::string_view userDirs, std::string_view home,
                                          std::string_view key);

// XDG_PICTURES_DIR from the user-dirs.dirs of the settings folder, else ~/Pictures;
// XDG_VIDEOS_DIR, else ~/Videos. A user-dirs.dirs that is not a regular file, or cannot be
// read, counts as none, and `note` (when given) gets one line saying so.
std::string picturesFolder(const UserPlaces& places, std::string* note = nullptr);
std::string videosFolder(const UserPlaces& places, std::string* note = nullptr);

}  // namespace kolra::os
