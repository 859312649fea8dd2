#pragma once

// The screen's own screenshot key: the picture being shown goes into the user's pictures
// folder as kolra-YYYYMMDD-HHMMSS.png, beside earlier ones and never over them. The screen
// knows nothing of file formats; whoever starts it hands in the writer.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/screen/screen.h"

namespace kolra::screen {

// A picture handed over row by row, so that it need not be copied whole.
struct PictureRows {
  int width = 0;
  int height = 0;
  // Fills `rgb` with row y (0 at the top): 3 × width bytes, red, green, blue.
  std::function<void(int y, std::span<std::uint8_t> rgb)> row;
};

// Writes the picture to `path` completely or not at all, replacing what is there; false with a
// one-line reason when it could not.
using PictureWriter =
    std::function<bool(const std::string& path, const PictureRows& picture, std::string& error)>;

// Where the user keeps things: the home folder and the settings folder (XDG_CONFIG_HOME,
// empty for the default under home).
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

// kolra-YYYYMMDD-HHMMSS.png for the first attempt, then kolra-YYYYMMDD-HHMMSS-2.png and on;
// `extension` in place of .png for other files.
std::string screenshotName(const std::tm& local, int attempt, std::string_view extension = ".png");

// Gives the complete file `hidden`, in `folder`, the first free name screenshotName gives for
// `when` in local time, never replacing a file; the hidden file is removed when that fails.
// Returns the new path, or empty with `error` set.
std::string nameWithoutReplacing(const std::string& hidden, const std::string& folder,
                                 std::time_t when, std::string_view extension, std::string& error);

// What the screen's label says after the key.
inline constexpr std::string_view kSavedNotice = "SAVED";
inline constexpr std::string_view kNotSavedNotice = "NOT SAVED";

struct ScreenshotResult {
  bool saved = false;
  std::string path;   // where the picture went
  std::string error;  // one line saying why it did not
};

// Hears the one line for standard error when a picture could not be saved.
using Complaint = std::function<void(const std::string& line)>;

class Screenshots {
 public:
  explicit Screenshots(PictureWriter writer, Complaint complain = {},
                       UserPlaces places = UserPlaces::fromEnvironment());

  // Saves the program's picture of `frame` (the rows below its bar), named after
  // `when` in local time. The folder is made if it is missing. A failure is also told to the
  // complaint.
  ScreenshotResult save(const Frame& frame, std::time_t when) const;

 private:
  ScreenshotResult attempt(const Frame& frame, std::time_t when) const;

  PictureWriter writer_;
  Complaint complain_;
  UserPlaces places_;
};

}  // namespace kolra::screen
