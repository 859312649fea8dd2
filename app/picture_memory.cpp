/*
 * Weighs the bytes a picture would take against the memory the system reports as available, and
 * words the refusal when they do not fit. Outside Windows that figure is parsed from the text of
 * /proc/meminfo. A figure that cannot be had travels as nullopt and lets the size pass.
 */
#include "app/picture_memory.h"

#include <charconv>
#include <string>

#include "host/os/regular_file.h"

namespace kolra::app {

std::optional<std::uint64_t> memoryAvailable(std::string_view meminfo) {
  // A line "MemAvailable:   12345678 kB".
  constexpr std::string_view kKey = "MemAvailable:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    std::size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    // Moved on before the key test, so that `continue` reaches the next line.
    at = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && line.front() == ' ')
      line.remove_prefix(1);
    std::uint64_t kilobytes = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    // No digits, or a number too large for 64 bits, leaves the figure unknown.
    if (error != std::errc{} || rest == line.data()) return std::nullopt;
    const auto unitAt = static_cast<std::size_t>(rest - line.data());
    if (line.substr(unitAt) != " kB") return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

#ifndef _WIN32
// Windows tells its own figure (picture_memory_windows.cpp).
std::optional<std::uint64_t> memoryAvailable() {
  std::string text;
  std::string why;
  if (os::readRegularFile("/proc/meminfo", text, why) != os::FileRead::read) return std::nullopt;
  return memoryAvailable(text);
}
#endif

std::uint64_t pictureBytes(int width, int height, bool fullScreen) {
  // Widened before multiplying: 40000x40000 at four bytes is 6400000000, past 32 bits.
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
         (fullScreen ? 1u : 4u);
}

std::optional<std::string> refusedPictureSize(int width, int height, bool fullScreen,
                                              std::optional<std::uint64_t> available) {
  const std::uint64_t needed = pictureBytes(width, height, fullScreen);
  if (!available || needed <= *available) return std::nullopt;
  constexpr std::uint64_t kMegabyte = 1 << 20;
  // Needed rounds up and available down, so the two never read equal: 1048577 bytes against
  // 1048576 gives 2 MB and 1 MB.
  return "--size " + std::to_string(width) + "x" + std::to_string(height) + ": the picture needs " +
         std::to_string((needed + kMegabyte - 1) / kMegabyte) + " MB, more than the " +
         std::to_string(*available / kMegabyte) + " MB of memory available";
}

}  // namespace kolra::app
