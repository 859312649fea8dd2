#pragma once

// Whether the machine can hold the picture a --size asks for, decided before the run: a
// picture larger than the memory available would have the process killed by the system
// part-way instead of ending with a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolra::app {

// MemAvailable of a /proc/meminfo text, in bytes; nothing when the text has no such line.
std::optional<std::uint64_t> memoryAvailable(std::string_view meminfo);
// The same of this machine's /proc/meminfo (on Windows, the physical memory available that
// GlobalMemoryStatusEx reports); nothing when it cannot be read.
std::optional<std::uint64_t> memoryAvailable();

// Bytes of the host's picture at that size: four a pixel in the windowed build's colours,
// one in the full-screen build's palette indices.
std::uint64_t pictureBytes(int width, int height, bool fullScreen);

// The one-line reason to refuse the size when its picture needs more than `available`
// bytes; nothing when it fits, or when the memory available cannot be told.
std::optional<std::string> refusedPictureSize(int width, int height, bool fullScreen,
                                              std::optional<std::uint64_t> available);

}  // namespace kolra::app
