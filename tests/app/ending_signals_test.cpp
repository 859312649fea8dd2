// Every signal whose default is to end the process, arriving while a picture is being written:
// what is left on disk and how the process ended. Each case runs in a child process, which
// raises the signal itself in the middle of the picture, so that "mid-write" is exact.

#include "host/os/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/png_file.h"
#include "app/screenshot_writer.h"
#include "host/screen/capture/screenshot.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How a child ended: its status, -signal, or nothing when it did not end in time (it is
// killed then: a hang is a failure like any other).
std::optional<int> waitFor(pid_t child, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return -WTERMSIG(status);
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(2ms);
  }
}

// The child starts as a program does: every ending signal at its default, then the handlers.
void startAsAProgram() {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  for (int signal : os::endingSignals())
    std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  removeTemporaryFilesOnSignals();
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kSignalledRow = 20;

class EndingSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kolra-signals-test-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Rows of a picture that change all the time, so that the encoder writes as it goes.
void fillRow(int y, std::span<std::uint8_t> rgb) {
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(y) * 13);
}

// kolra-render's --png: the signal ends the process at once; the old picture stays and no
// temporary file is left.
TEST_F(EndingSignalsTest, PngWriteEndedBySignalLeavesTheOldFileAndNothingElse) {
  for (int signal : os::endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path folder = folder_ / std::to_string(signal);
    fs::create_directory(folder);
    std::ofstream(folder / "out.png") << "old";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      startAsAProgram();
      PngFile file;
      std::string error;
      if (!file.open((folder / "out.png").string(), error)) ::_exit(10);
      file.write(
          kWidth, kHeight,
          [signal](int y, std::span<std::uint8_t> rgb) {
            fillRow(y, rgb);
            if (y == kSignalledRow) ::raise(signal);
          },
          error);
      ::_exit(11);  // the signal did not end it
    }
    EXPECT_EQ(waitFor(child, 10s), -signal);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"out.png"});
    EXPECT_EQ(slurp(folder / "out.png"), "old");
  }
}

// The screenshot key. Where the program defers the signal, as the SDL screen does, the picture
// is finished and named, and the process then dies by the signal; where it does not (or a
// second signal comes), the process dies at once and neither the hidden file of the save nor
// the writer's temporary file is left.
TEST_F(EndingSignalsTest, ScreenshotEndedBySignalLeavesACompletePictureOrNothing) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0x336699);
  for (bool deferred : {true, false}) {
    for (int signal : os::endingSignals()) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (deferred ? ", deferred" : ", at once"));
      const fs::path home = folder_ / (std::to_string(signal) + (deferred ? "d" : "i"));
      fs::create_directories(home / ".config");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        startAsAProgram();
        os::deferEndingSignals(deferred);
        const screen::PictureWriter png = pngPictureWriter();
        screen::Screenshots shots(
            [&png, signal](const std::string& path, const screen::PictureRows& rows,
                           std::string& error) {
              screen::PictureRows interrupted = rows;
              interrupted.row = [&rows, signal](int y, std::span<std::uint8_t> rgb) {
                rows.row(y, rgb);
                if (y == kSignalledRow) ::raise(signal);
              };
              return png(path, interrupted, error);
            },
            {}, {home.string(), (home / ".config").string()});
        screen::Frame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.pixels = pixels.data();
        const screen::ScreenshotResult result = shots.save(frame, 0);
        if (!result.saved) ::_exit(12);
        os::endByPendingSignal();
        ::_exit(11);  // the signal did not end it
      }
      EXPECT_EQ(waitFor(child, 10s), -signal);
      const std::vector<std::string> left = namesIn(home / "Pictures");
      if (deferred) {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with("kolra-")) << left[0];
        raster::RgbFramebuffer back;
        std::string error;
        ASSERT_TRUE(readPng((home / "Pictures" / left[0]).string(), back, error)) << error;
        EXPECT_EQ(back.width(), kWidth);
        EXPECT_EQ(back.height(), kHeight);
        EXPECT_EQ(back.at(kWidth - 1, kHeight - 1), 0x336699u);
      } else {
        EXPECT_TRUE(left.empty()) << left.size() << " files, the first " << left[0];
      }
    }
  }
}

// A file larger than the process may write fails as a full disk does: the limit is
// RLIMIT_FSIZE, with SIGXFSZ ignored so that the write itself fails (EFBIG). The old picture
// stays, the reason is one line, and no temporary file is left.
TEST_F(EndingSignalsTest, AWriteBeyondTheFileSizeLimitKeepsTheOldPicture) {
  std::ofstream(folder_ / "out.png") << "old";
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    removeTemporaryFilesOnSignals();
    const rlimit small{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(10);
    PngFile file;
    std::string error;
    if (!file.open((folder_ / "out.png").string(), error)) ::_exit(11);
    // Noise does not compress: 300 × 300 pixels are far more than 4 kB.
    std::uint32_t seed = 1;
    const bool written = file.write(
        300, 300,
        [&seed](int, std::span<std::uint8_t> rgb) {
          for (std::uint8_t& byte : rgb) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
          }
        },
        error);
    if (::write(report[1], error.data(), error.size()) < 0) ::_exit(12);
    ::_exit(written ? 13 : 0);
  }
  ::close(report[1]);
  std::string error;
  char buffer[256];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
    error.append(buffer, static_cast<std::size_t>(got));
  ::close(report[0]);
  EXPECT_EQ(waitFor(child, 10s), 0);
  EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(slurp(folder_ / "out.png"), "old");
  EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"out.png"});
}

}  // namespace
}  // namespace kolra::app
