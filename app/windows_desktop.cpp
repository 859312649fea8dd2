#include "app/windows_desktop.h"

#include <windows.h>

#include <cctype>
#include <cstdio>

namespace kolra::app {

std::string programFileName() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  std::string name(path, length);
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
    name.erase(0, slash + 1);
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void showError(const std::string& title, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), line.c_str());
  ::MessageBoxA(nullptr, line.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kolra::app
