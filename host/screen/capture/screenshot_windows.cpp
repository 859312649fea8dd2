#include "host/screen/capture/screenshot.h"

// Screenshots on Windows: the pictures folder is the one the shell knows for the user
// (user_folders_windows.cpp), wherever the user moved it. The writer fills a
// temporary file that GetTempFileName makes there, which then takes the first free
// kolra-YYYYMMDD-HHMMSS[-N].png name in one MoveFileEx that never replaces a file.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/os/system_reason_windows.h"

namespace kolra::screen {

ScreenshotResult Screenshots::attempt(const Frame& frame, std::time_t when) const {
  ScreenshotResult result;
  const std::string folder = picturesFolder(places_);
  auto fail = [&](const std::string& why) {
    result.error = "cannot save the picture in " + folder + ": " + why;
    return result;
  };
  if (folder == "\\Pictures") return fail("the user's folders are not known");
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(made.message());

  char hidden[MAX_PATH];
  if (::GetTempFileNameA(folder.c_str(), "kol", 0, hidden) == 0)
    return fail(os::systemReason(::GetLastError()));
  std::vector<std::uint32_t> colours;
  const PictureRows rows = pictureOf(frame, colours);
  std::string error;
  if (!writer_(hidden, rows, error)) {
    ::DeleteFileA(hidden);
    return fail(error);
  }

  std::tm local{};
  ::localtime_s(&local, &when);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string path = folder + "\\" + os::screenshotName(local, attempt);
    if (::MoveFileExA(hidden, path.c_str(), MOVEFILE_WRITE_THROUGH)) {
      result.saved = true;
      result.path = path;
      return result;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) continue;
    ::DeleteFileA(hidden);
    return fail(os::systemReason(code));
  }
  ::DeleteFileA(hidden);
  return fail("every name for this second is taken");
}

}  // namespace kolra::screen
