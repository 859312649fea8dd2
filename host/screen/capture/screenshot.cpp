#include "host/screen/capture/screenshot.h"

// Screenshots::save finds the folder (picturesFolder: the user-dirs.dirs file of the settings
// folder, else ~/Pictures), makes it if need be, and has the writer put the picture into a
// hidden file of its own there. Only a complete picture is then given its name: the hidden
// file is renamed to the first kolra-YYYYMMDD-HHMMSS[-N].png that does not exist yet, in one
// step that refuses to replace a file (so two saves in one second, or a file the user put
// there, are never written over).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/os/ending_signals.h"
#include "host/os/screenshot_name.h"
#include "host/os/shown_text.h"
#include "host/os/user_folders.h"
#include "host/os/whole_file.h"

namespace kolra::screen {

ScreenshotResult Screenshots::attempt(const Frame& frame, std::time_t when) const {
  ScreenshotResult result;
  if (places_.home.empty()) {
    result.error = "cannot save the picture: the home folder is not known";
    return result;
  }
  std::string note;
  const std::string folder = os::picturesFolder(places_, &note);
  if (!note.empty() && complain_) complain_(note);
  auto fail = [&](const std::string& why) {
    result.error = "cannot save the picture in " + os::shownText(folder) + ": " + why;
    return result;
  };
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(made.message());
  const os::OpenFolder opened(folder);
  if (opened.descriptor() < 0) return fail(std::strerror(errno));

  // The writer fills a hidden file that only this save knows of, and that an end by signal
  // removes.
  std::string hidden;
  int kept = -1;
  const int descriptor =
      os::makeTemporaryFile(opened.descriptor(), ".kolra-", ".png", hidden, kept);
  if (descriptor < 0) return fail(std::strerror(errno));
  // A writer that keeps the permissions of the file it replaces gives the picture those of
  // any new file, not the private ones of a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  ::close(descriptor);
  auto removeHidden = [&] {
    os::EndingSignalsHeld held;
    ::unlinkat(opened.descriptor(), hidden.c_str(), 0);
    os::forgetTemporaryFile(kept);
  };

  std::vector<std::uint32_t> colours;
  const PictureRows rows = pictureOf(frame, colours);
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
  const std::string name =
      os::placeUnderFreeName(opened.descriptor(), hidden, when, ".png", kept, why);
  if (name.empty()) return fail(why);
  result.path = folder + "/" + name;
  result.saved = true;
  return result;
}

}  // namespace kolra::screen
