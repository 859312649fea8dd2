#include "app/picture_memory.h"

#include <gtest/gtest.h>

#include <optional>

namespace kolra::app {
namespace {

constexpr char kMeminfo[] =
    "MemTotal:       24576000 kB\n"
    "MemFree:        19000000 kB\n"
    "MemAvailable:    2097152 kB\n"
    "Buffers:          100000 kB\n";

TEST(PictureMemory, MemAvailableIsReadFromTheSystemsText) {
  EXPECT_EQ(memoryAvailable(kMeminfo), std::uint64_t{2097152} * 1024);
  EXPECT_EQ(memoryAvailable("MemAvailable: 0 kB\n"), 0u);
  // Without the line, or with one the system would not write, nothing can be told.
  EXPECT_EQ(memoryAvailable("MemTotal: 1000 kB\n"), std::nullopt);
  EXPECT_EQ(memoryAvailable("MemAvailable: lots\n"), std::nullopt);
  EXPECT_EQ(memoryAvailable("MemAvailable: 1000 MB\n"), std::nullopt);
  EXPECT_EQ(memoryAvailable(""), std::nullopt);
  // This machine's own text has the line.
  EXPECT_TRUE(memoryAvailable().has_value());
}

TEST(PictureMemory, ASizeIsRefusedOnlyWhenItsPictureExceedsTheMemoryAvailable) {
  constexpr std::uint64_t kTwoGigabytes = std::uint64_t{2} << 30;
  struct Case {
    int width, height;
    bool fullScreen;
    std::optional<std::uint64_t> available;
    bool refused;
  };
  const Case cases[] = {
      // 32767 x 32767 colour pixels are 4 GB; as palette indices 1 GB.
      {32767, 32767, false, kTwoGigabytes, true},
      {32767, 32767, true, kTwoGigabytes, false},
      {640, 480, false, kTwoGigabytes, false},
      // Exactly the memory available still fits; a byte less does not.
      {1024, 512, false, std::uint64_t{1024} * 512 * 4, false},
      {1024, 512, false, std::uint64_t{1024} * 512 * 4 - 1, true},
      {1024, 512, true, std::uint64_t{1024} * 512 - 1, true},
      // When the memory available cannot be told, the run goes ahead.
      {32767, 32767, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> reason =
        refusedPictureSize(c.width, c.height, c.fullScreen, c.available);
    EXPECT_EQ(reason.has_value(), c.refused)
        << c.width << "x" << c.height << (c.fullScreen ? " full-screen" : " windowed");
  }
  EXPECT_EQ(*refusedPictureSize(32767, 32767, false, kTwoGigabytes),
            "--size 32767x32767: the picture needs 4096 MB, more than the 2048 MB of memory "
            "available");
}

}  // namespace
}  // namespace kolra::app
