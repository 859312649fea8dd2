#pragma once

// The names pictures and clips take in the user's folders: kolra-YYYYMMDD-HHMMSS.png, and
// a file given the first of them that is free, never one that is taken.

#include <ctime>
#include <string>
#include <string_view>

namespace kolra::os {

// kolra-YYYYMMDD-HHMMSS.png for the first attempt, then kolra-YYYYMMDD-HHMMSS-2.png and on;
// `extension` in place of .png for other files.
std::string screenshotName(const std::tm& local, int attempt, std::string_view extension = ".png");

#ifndef _WIN32
// Gives the complete file `hidden`, in `folder`, the first free name screenshotName gives for
// `when` in local time, never replacing a file; the hidden file is removed when that fails.
// Returns the new path, or empty with `error` set.
std::string nameWithoutReplacing(const std::string& hidden, const std::string& folder,
                                 std::time_t when, std::string_view extension, std::string& error);

// A folder held open, so that names are given in it and not in whatever its path names later.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path);
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int descriptor() const { return descriptor_; }  // negative when it could not be opened

 private:
  int descriptor_;
};

// Gives the file `hidden` of the open `folder` the first free name for `when`, or removes it;
// the name given, or empty with `error` set. `kept` is its token with the signal handler
// (ending_signals.h), forgotten in the same step as the file is named or removed; -1 for none.
std::string placeUnderFreeName(int folder, const std::string& hidden, std::time_t when,
                               std::string_view extension, int kept, std::string& error);
#endif

}  // namespace kolra::os
