#pragma once

// The screen's own screenshot key: the picture being shown goes into the user's pictures
// folder as kolra-YYYYMMDD-HHMMSS.png, beside earlier ones and never over them. The screen
// knows nothing of file formats; whoever starts it hands in the writer.

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/os/screenshot_name.h"
#include "host/os/user_folders.h"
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
                       os::UserPlaces places = os::UserPlaces::fromEnvironment());

  // Saves the program's picture of `frame` (the rows below its bar), named after
  // `when` in local time. The folder is made if it is missing. A failure is also told to the
  // complaint.
  ScreenshotResult save(const Frame& frame, std::time_t when) const;

 private:
  // Saves a frame that shows a picture; the system's own.
  ScreenshotResult attempt(const Frame& frame, std::time_t when) const;
  // The program's picture of `frame`, the rows below its bar, each row through `colours`.
  static PictureRows pictureOf(const Frame& frame, std::vector<std::uint32_t>& colours);

  PictureWriter writer_;
  Complaint complain_;
  os::UserPlaces places_;
};

}  // namespace kolra::screen
