/*
 * Fetches the system's message for an error code and trims its end so that it fits inside a longer
 * line.
 */
#include "host/os/system_reason_windows.h"

#include <windows.h>

namespace kolra::os {

std::string systemReason(unsigned long code) {
  char text[256] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
  // A failed lookup gives length 0, so the text stays empty and the number is shown instead.
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "system error " + std::to_string(code) : reason;
}

}  // namespace kolra::os
