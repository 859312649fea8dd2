#include "host/screen/capture/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace kolra::screen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const testing::ScratchFolder& kScratch = testing::ScratchFolder::registered("kolra-recorder-test");

// What a clip writer was handed: each picture whole, and whether it was finished.
struct Written {
  int width = 0;
  int height = 0;
  int fps = 0;
  std::vector<std::vector<std::uint32_t>> pictures;
  bool finished = false;
  int failAt = -1;  // the picture whose add() fails; -1: none
};

class FakeSink final : public ClipSink {
 public:
  FakeSink(Written& written, std::string path) : written_(written), path_(std::move(path)) {}
  bool add(const std::uint32_t* pixels, std::ptrdiff_t stride, std::string& error) override {
    if (static_cast<int>(written_.pictures.size()) == written_.failAt) {
      error = "No space left on device";
      return false;
    }
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < written_.height; ++y)
      picture.insert(picture.end(), pixels + y * stride, pixels + y * stride + written_.width);
    written_.pictures.push_back(std::move(picture));
    return true;
  }
  bool finish(std::string&) override {
    std::ofstream(path_) << "clip of " << written_.pictures.size();
    written_.finished = true;
    return true;
  }

 private:
  Written& written_;
  std::string path_;
};

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = kScratch.get() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(home_);
  }
  Recorder make() {
    return Recorder(
        [this](const std::string& path, int width, int height, int fps, std::string&) {
          written_.width = width;
          written_.height = height;
          written_.fps = fps;
          return std::make_unique<FakeSink>(written_, path);
        },
        ".mp4", [this](const std::string& line) { complaints_.push_back(line); },
        os::UserPlaces{home_.string(), ""});
  }
  // A 4 × 3 picture below a one-row bar, all `colour`.
  Frame frame(std::uint32_t colour) {
    pixels_.assign(12, colour);
    bar_.assign(4, 0xABCDEF);
    Frame f;
    f.width = 4;
    f.height = 4;
    f.pixels = pixels_.data();
    f.bar = bar_.data();
    f.barRows = 1;
    return f;
  }

  fs::path home_;
  Written written_;
  std::vector<std::string> complaints_;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> bar_;
};

// One picture per frame time that passed, repeated while nothing changed, following only
// the areas a frame says changed; the bar is never in the clip. The clip gets its name only
// once complete.
TEST_F(RecorderTest, RecordsAPicturePerFrameTimeAndNamesTheClipWhenDone) {
  Recorder recorder = make();
  const Time start{1'000'000'000};
  ASSERT_TRUE(recorder.start(frame(0x111111), 50, start, 86400));
  EXPECT_EQ(written_.width, 4);
  EXPECT_EQ(written_.height, 3);
  EXPECT_EQ(written_.fps, 50);
  recorder.tick(start);  // frame 0
  recorder.tick(start + 10ms);
  Frame changed = frame(0x222222);
  changed.whole = false;
  const Area area{1, 2, 2, 1};  // frame row 2: clip row 1
  changed.changed = std::span<const Area>(&area, 1);
  recorder.take(changed);
  recorder.tick(start + 40ms);  // frames 1 and 2
  // While it records, only the hidden file is there.
  for (const auto& entry : fs::directory_iterator(home_ / "Videos"))
    EXPECT_TRUE(entry.path().filename().string().starts_with(".kolra-")) << entry.path();
  const ScreenshotResult result = recorder.stop();
  ASSERT_TRUE(result.saved) << result.error;
  ASSERT_EQ(written_.pictures.size(), 3u);
  const std::vector<std::uint32_t> before(12, 0x111111);
  std::vector<std::uint32_t> after = before;
  after[1 * 4 + 1] = after[1 * 4 + 2] = 0x222222;
  EXPECT_EQ(written_.pictures[0], before);
  EXPECT_EQ(written_.pictures[1], after);
  EXPECT_EQ(written_.pictures[2], after);
  EXPECT_TRUE(written_.finished);
  EXPECT_EQ(fs::path(result.path).parent_path(), home_ / "Videos");
  EXPECT_TRUE(fs::path(result.path).filename().string().starts_with("kolra-19700"));
  EXPECT_EQ(fs::path(result.path).extension(), ".mp4");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(home_ / "Videos")) {
    ++files;
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
  EXPECT_EQ(files, 1);
  EXPECT_TRUE(complaints_.empty());
  // Recording again in the same second gives a name of its own.
  ASSERT_TRUE(recorder.start(frame(0), 50, start, 86400));
  const ScreenshotResult again = recorder.stop();
  ASSERT_TRUE(again.saved);
  EXPECT_NE(again.path, result.path);
}

// A clip writer that fails ends the recording at once: said once, nothing left behind.
TEST_F(RecorderTest, AFailureEndsTheRecordingAndIsSaidOnce) {
  Recorder recorder = make();
  written_.failAt = 2;
  const Time start{0};
  ASSERT_TRUE(recorder.start(frame(1), 10, start, 0));
  recorder.tick(start + 1s);
  EXPECT_FALSE(recorder.recording());
  EXPECT_TRUE(recorder.failed());
  ASSERT_EQ(complaints_.size(), 1u);
  EXPECT_NE(complaints_[0].find("No space left on device"), std::string::npos) << complaints_[0];
  EXPECT_TRUE(fs::is_empty(home_ / "Videos"));
}

// No picture, no home or a folder that cannot be made: refused with a reason.
TEST_F(RecorderTest, RefusesToStartWithoutAPictureOrAFolder) {
  Recorder recorder = make();
  EXPECT_FALSE(recorder.start(Frame{}, 30, Time{0}, 0));
  std::ofstream(home_ / "Videos") << "a file where the folder would go";
  EXPECT_FALSE(recorder.start(frame(1), 30, Time{0}, 0));
  EXPECT_FALSE(recorder.recording());
  ASSERT_EQ(complaints_.size(), 2u);
  EXPECT_NE(complaints_[0].find("nothing is shown"), std::string::npos) << complaints_[0];
}

TEST(VideosFolderTest, ComesFromUserDirsElseHome) {
  EXPECT_EQ(os::userFolderFrom("XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "/home/u", "XDG_VIDEOS_DIR"),
            "/home/u/Filme");
  EXPECT_EQ(os::userFolderFrom("XDG_VIDEOS_DIRX=\"/x\"\n", "/home/u", "XDG_VIDEOS_DIR"),
            std::nullopt);
  EXPECT_EQ(os::userFolderFrom("XDG_PICTURES_DIR=\"/p\"\n", "/home/u", "XDG_VIDEOS_DIR"),
            std::nullopt);
  EXPECT_EQ(os::videosFolder(os::UserPlaces{"/nonexistent-home", "/nonexistent-config"}),
            "/nonexistent-home/Videos");
}

}  // namespace
}  // namespace kolra::screen
