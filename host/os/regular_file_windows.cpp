#include "host/os/regular_file.h"

// On Windows nothing but a file or a folder has a name that opening could block on; a folder,
// a device or anything else that is not a plain file is refused before it is opened.

#include <windows.h>

#include <fstream>

#include "host/os/system_reason_windows.h"

namespace kolra::os {

FileRead readRegularFile(const std::string& path, std::string& text, std::string& why,
                         std::size_t limit) {
  text.clear();
  why.clear();
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return FileRead::missing;
    why = systemReason(code);
    return FileRead::refused;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    why = attributes & FILE_ATTRIBUTE_DIRECTORY ? "a folder, not a file" : "not a regular file";
    return FileRead::refused;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = systemReason(::GetLastError());
    return FileRead::refused;
  }
  char buffer[4096];
  while (text.size() < limit && file.read(buffer, sizeof buffer).gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
  if (text.size() > limit) text.resize(limit);
  return FileRead::read;
}

}  // namespace kolra::os
