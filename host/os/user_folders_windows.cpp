#include "host/os/user_folders.h"

// The user's folders on Windows: home is USERPROFILE, and the pictures folder is the one the
// shell knows for the user (SHGetKnownFolderPath, FOLDERID_Pictures), wherever the user moved it.

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

namespace kolra::os {

namespace {

std::string narrow(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();
  return text;
}

std::string knownPicturesFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (::SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path) == S_OK)
    folder = narrow(path);
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

UserPlaces UserPlaces::fromEnvironment() {
  const char* profile = std::getenv("USERPROFILE");
  return UserPlaces{profile ? profile : "", ""};
}

std::string picturesFolder(const UserPlaces& places, std::string*) {
  std::string known = knownPicturesFolder();
  return known.empty() ? places.home + "\\Pictures" : known;
}

}  // namespace kolra::os
