/*
 * Asks Windows for the available physical memory.
 */
#include "app/picture_memory.h"

#include <windows.h>

namespace kolra::app {

std::optional<std::uint64_t> memoryAvailable() {
  MEMORYSTATUSEX status{};
  // The call fails unless this is set first.
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  return status.ullAvailPhys;
}

}  // namespace kolra::app
