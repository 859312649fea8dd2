// kolra-render --video end to end: each format read back with the codec libraries (codec,
// size, every frame), the lossless clip against the PNG of the same run, the H.264 clip against
// the lossless one, the refusals before the run, and a SIGTERM in the middle of a clip.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/png_file.h"
#include "tests/support/clip_reader.h"
#include "tests/support/scratch_folder.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;
using testing::Clip;
using testing::lumaOf;
using testing::readClip;

// Shared by the whole file: the fixture makes a subfolder for each test, while render() keeps one
// stderr file here that each run overwrites.
const testing::ScratchFolder& kScratch = testing::ScratchFolder::registered("kolra-video-test");

// The status is the exit code, 128 plus the signal number if a signal ended the tool, or -1 if it
// never started.
struct RunResult {
  int status = -1;
  std::string err;
};

// Standard output goes to `out` (nowhere when empty), standard error to `err`.
pid_t spawnRender(std::vector<std::string> arguments, const fs::path& err,
                  const fs::path& out = {}) {
  // posix_spawn does not search PATH, so the tool's full path goes in front and serves as both
  // program and argv[0]. The pointers are collected after this insertion, which can move the
  // strings.
  arguments.insert(arguments.begin(), KOLRA_RENDER);
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The caller owns the child and must wait for it. It must also check for -1 first: waitpid()
  // takes -1 as any child, and kill() takes it as every process it may signal.
  return started ? child : -1;
}

RunResult render(std::vector<std::string> arguments) {
  const fs::path err = kScratch.get() / "stderr";
  RunResult run;
  const pid_t child = spawnRender(std::move(arguments), err);
  if (child > 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // As a shell reports it: a tool ended by SIGTERM, signal 15, gives 143, which no expected exit
    // code here equals.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Read only after the wait, when the tool has written all it will write.
  std::ifstream in(err);
  std::ostringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

// A final newline adds no empty line, so "a\n" is one line, but a blank line in the middle counts.
// The tests for one-line messages rely on this.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

// Joins the rows from top to bottom without gaps, the layout in which the clip reader's frames are
// compared.
std::vector<std::uint32_t> pixelsOf(const raster::RgbFramebuffer& picture) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < picture.height(); ++y)
    pixels.insert(pixels.end(), picture.row(y), picture.row(y) + picture.width());
  return pixels;
}

// Counts files whose names start with .kolra-, the prefix a clip carries while it is being
// written. After a run, finished or refused, there must be none.
int litter(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    count += entry.path().filename().string().starts_with(".kolra-");
  return count;
}

class VideoTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kScratch.get() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }
  fs::path folder_;
};

// Every format holds exactly the frames of the emulated seconds at the given rate, in its own
// codec, at the run's size; the 4:2:0 ones add a black column and row to an odd size.
TEST_F(VideoTool, EachFormatHoldsEveryFrameAtTheRunsSize) {
  // frames is the rate times the two seconds asked for: 25 a second gives 50. In f.webm --speed 2
  // leaves the count at 7 times 2, 14, so the speed does not change the clip's length. width and
  // height are those of the file, after any padding.
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string codec;
    int width, height;
    std::size_t frames;
    // Set only where both a column and a row are added, as the check below averages the two.
    // f.webm grows from 99 to 100 columns but keeps its 50 rows, so its last row is picture and
    // the flag stays false.
    bool padded = false;
  };
  const std::vector<Case> cases = {
      {"a.mp4", {"--size", "160x120", "--fps", "25"}, "h264", 160, 120, 50},
      {"b.webm", {"--size", "160x120", "--fps", "10"}, "vp9", 160, 120, 20},
      {"c.mkv", {"--size", "160x120", "--fps", "12"}, "ffv1", 160, 120, 24},
      {"d.gif", {"--size", "160x120", "--fps", "10"}, "gif", 160, 120, 20},
      {"e.MP4", {"--size", "161x121", "--fps", "1"}, "h264", 162, 122, 2, true},
      {"f.webm",
       {"--fullscreen", "--size", "99x50", "--fps", "7", "--speed", "2"},
       "vp9",
       100,
       50,
       14},
      {"g.mkv", {"--fullscreen", "--size", "99x51", "--fps", "120"}, "ffv1", 99, 51, 240},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    const fs::path file = folder_ / c.name;
    arguments.insert(arguments.end(),
                     {"--seconds", "2", "--script", "0:F6,0:F2", "--video", file.string()});
    RunResult run = render(arguments);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    const Clip clip = readClip(file);
    ASSERT_EQ(clip.error, "") << c.name;
    EXPECT_EQ(clip.codec, c.codec) << c.name;
    EXPECT_EQ(clip.width, c.width) << c.name;
    EXPECT_EQ(clip.height, c.height) << c.name;
    EXPECT_EQ(clip.frames.size(), c.frames) << c.name;
    if (c.padded && !clip.luma.empty()) {
      // The added column and row are black: luma 16, give or take the codec's rounding.
      const std::vector<std::uint8_t>& y = clip.luma.back();
      // For 162 by 122 this sums 122 samples of the last column and 162 of the last row, 284 in
      // all with the corner counted twice. An average under 20 leaves four levels above black for
      // the codec.
      double sum = 0;
      for (int row = 0; row < c.height; ++row)
        sum += y[static_cast<std::size_t>(row) * c.width + c.width - 1];
      for (int column = 0; column < c.width; ++column)
        sum += y[static_cast<std::size_t>(c.height - 1) * c.width + column];
      EXPECT_LT(sum / (c.width + c.height), 20.0) << c.name;
    }
    EXPECT_EQ(litter(folder_), 0) << c.name;
  }
}

// The last frame of the lossless clip is the picture --png writes for the same run, in both
// builds and however the run ends; every frame of a full-screen clip has only palette colours.
TEST_F(VideoTool, TheLosslessClipEndsOnThePngPicture) {
  const std::vector<std::vector<std::string>> runs = {
      {"--seconds", "1.5", "--script", "0:F6,0:F2"},
      {"--steps", "3001", "--script", "0:F6,0:F2", "--fps", "24"},
      {"--fullscreen", "--seconds", "1", "--script", "0:F3"},
      {"--fullscreen", "--steps", "2500", "--size", "201x99", "--script", "0:F6"},
  };
  for (const std::vector<std::string>& options : runs) {
    std::vector<std::string> arguments = options;
    if (std::find(options.begin(), options.end(), "--size") == options.end())
      arguments.insert(arguments.end(), {"--size", "200x150"});
    // These four words must stay last: the GIF run below swaps the clip's name by its place, third
    // from the end.
    arguments.insert(arguments.end(), {"--video", (folder_ / "c.mkv").string(), "--png",
                                       (folder_ / "c.png").string()});
    RunResult run = render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Clip clip = readClip(folder_ / "c.mkv");
    ASSERT_EQ(clip.error, "");
    // front() and back() on an empty list are undefined, so the test stops here if the clip holds
    // no frame.
    ASSERT_FALSE(clip.frames.empty());
    raster::RgbFramebuffer png;
    std::string error;
    ASSERT_TRUE(readPng((folder_ / "c.png").string(), png, error)) << error;
    EXPECT_EQ(clip.width, png.width());
    EXPECT_EQ(clip.height, png.height());
    EXPECT_TRUE(clip.frames.back() == pixelsOf(png)) << options[1];
    // The clip moves: its first and last frames differ.
    EXPECT_NE(clip.frames.front(), clip.frames.back()) << options[1];
    // A GIF frame has at most 256 colours, so only the full-screen runs are compared frame by
    // frame in that format.
    if (options[0] != "--fullscreen") continue;
    // The full-screen build's 16 colours are exact in a GIF too.
    arguments[arguments.size() - 3] = (folder_ / "c.gif").string();
    ASSERT_EQ(render(arguments).status, 0);
    const Clip gif = readClip(folder_ / "c.gif");
    ASSERT_EQ(gif.frames.size(), clip.frames.size());
    EXPECT_TRUE(gif.frames == clip.frames) << options[1];
  }
}

// The H.264 clip has the lossless clip's size and frames, and keeps their brightness: its luma
// PSNR against the exact frames is at least 30 dB for the clip as a whole.
TEST_F(VideoTool, TheH264ClipKeepsTheBrightnessOfTheExactFrames) {
  // "windowed" is just a label for the messages; the tool gets a build argument only for
  // --fullscreen.
  for (std::string build : {"windowed", "--fullscreen"}) {
    std::vector<std::string> common = {"--size", "320x240",  "--seconds",
                                       "2",      "--script", "0:F6,0:F2"};
    if (build == "--fullscreen") common.insert(common.begin(), build);
    std::vector<std::string> exact = common;
    exact.insert(exact.end(), {"--video", (folder_ / "x.mkv").string()});
    std::vector<std::string> lossy = common;
    lossy.insert(lossy.end(), {"--video", (folder_ / "x.mp4").string()});
    // Both clips come from the same arguments except for the file name, so frame i of one shows
    // the same moment as frame i of the other.
    ASSERT_EQ(render(exact).status, 0);
    ASSERT_EQ(render(lossy).status, 0);
    const Clip reference = readClip(folder_ / "x.mkv");
    const Clip clip = readClip(folder_ / "x.mp4");
    ASSERT_EQ(clip.error, "");
    ASSERT_EQ(clip.width, reference.width);
    ASSERT_EQ(clip.height, reference.height);
    // Equal counts and, from the two lines above, equal sizes keep the indexing below within both
    // clips.
    ASSERT_EQ(clip.luma.size(), reference.frames.size());
    double squares = 0;
    std::size_t samples = 0;
    for (std::size_t i = 0; i < clip.luma.size(); ++i) {
      // The exact frames are RGB, so they are turned into luma before they are compared with the
      // decoded luma.
      const std::vector<std::uint8_t> expected =
          lumaOf(reference.frames[i], reference.width, reference.height);
      for (std::size_t p = 0; p < expected.size(); ++p) {
        const double d = double(clip.luma[i][p]) - double(expected[p]);
        squares += d * d;
      }
      samples += expected.size();
    }
    const double mse = squares / double(samples);
    // The bound of 30 dB allows a mean squared error of 255 * 255 / 1000, about 65, or roughly 8
    // levels of brightness. Identical clips would divide by zero and get 99 instead. The error is
    // pooled over all frames, so a weak frame can be offset by better ones.
    const double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    EXPECT_GE(psnr, 30.0) << build;
    std::printf("%s: luma PSNR %.1f dB over %zu frames\n", build.c_str(), psnr, clip.luma.size());
  }
}

// The help's clip example makes a 10-second clip of Enlace: 300 frames at the default rate.
TEST_F(VideoTool, TheHelpsClipExampleMakesTenSecondsOfEnlace) {
  const fs::path help = folder_ / "help";
  const pid_t child = spawnRender({"--help"}, folder_ / "stderr", help);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  std::ifstream in(help);
  std::string line;
  std::vector<std::string> arguments;
  while (std::getline(in, line))
    if (line.starts_with("A 10-second clip: kolra-render ")) {
      // The prefix is 31 characters long, so the words begin with the first argument;
      // spawnRender() adds the program itself.
      std::istringstream words(line.substr(31));
      for (std::string word; words >> word;)
        arguments.push_back(word);
    }
  // Exactly six words are needed before indexing. A help text without the example, or with it
  // twice, fails here.
  ASSERT_EQ(arguments.size(), 6u);
  EXPECT_EQ(arguments[4], "--video");
  // The example's own file name is replaced so that the clip lands in the test's folder and not in
  // the working directory.
  arguments[5] = (folder_ / "enlace.mp4").string();
  RunResult run = render(arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  const Clip clip = readClip(folder_ / "enlace.mp4");
  EXPECT_EQ(clip.codec, "h264");
  // Ten seconds at 30 frames a second.
  EXPECT_EQ(clip.frames.size(), 300u);
}

// A bad clip is refused before anything runs, with one line naming the option, and leaves
// nothing behind.
TEST_F(VideoTool, BadClipArgumentsAreRefusedBeforeTheRun) {
  fs::create_directory(folder_ / "dir.mp4");
  // Opening a FIFO for writing blocks while nobody reads it, so a tool that did not refuse it by
  // its file type could hang the test here.
  ASSERT_EQ(::mkfifo((folder_ / "fifo.mp4").c_str(), 0600), 0);
  std::ofstream(folder_ / "old.mp4") << "old";
  const std::string out = (folder_ / "out.mp4").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string option;  // the message starts with it
    std::string says;
  };
  // Limits are tried just outside: 0 and 121 for --fps, 1001 for --speed, 86401 for --seconds.
  // "Too short" means less than one frame: 0.01 seconds at 10 a second is a tenth of a frame. A
  // file named only .mp4 counts as having no extension, like one named mp4.
  const std::vector<Case> cases = {
      {{"--steps", "9", "--video", (folder_ / "out.avi").string()}, "--video", ".mp4, .webm"},
      {{"--steps", "9", "--video", (folder_ / "mp4").string()}, "--video", ".mp4, .webm"},
      {{"--steps", "9", "--video", (folder_ / ".mp4").string()}, "--video", ".mp4, .webm"},
      {{"--steps", "9", "--video", (folder_ / "dir.mp4").string()}, "--video", "Is a directory"},
      {{"--steps", "9", "--video", (folder_ / "none" / "a.mp4").string()},
       "--video",
       "No such file"},
      {{"--steps", "9", "--video", (folder_ / "fifo.mp4").string()},
       "--video",
       "not a regular file"},
      {{"--steps", "9", "--video"}, "--video", "missing value"},
      {{"--steps", "9", "--video", out, "--fps", "0"}, "--fps", "1 to 120"},
      {{"--steps", "9", "--video", out, "--fps", "121"}, "--fps", "1 to 120"},
      {{"--steps", "9", "--video", out, "--fps", "30.5"}, "--fps", "1 to 120"},
      {{"--steps", "9", "--video", out, "--speed", "0"}, "--speed", "0.01 to 1000"},
      {{"--steps", "9", "--video", out, "--speed", "1001"}, "--speed", "0.01 to 1000"},
      {{"--steps", "9", "--video", out, "--speed", "fast"}, "--speed", "0.01 to 1000"},
      {{"--steps", "9", "--video", out, "--speed", "max"}, "--speed", "needs a pace"},
      {{"--video", out, "--seconds", "0"}, "--seconds", "above 0"},
      {{"--video", out, "--seconds", "-1"}, "--seconds", "above 0"},
      {{"--video", out, "--seconds", "86401"}, "--seconds", "up to 86400"},
      {{"--video", out, "--seconds", "0.01", "--fps", "10"}, "--seconds", "too short"},
      {{"--video", out, "--seconds", "1", "--steps", "5"}, "--seconds", "not both"},
      {{"--video", out}, "--steps or --seconds", "required"},
      {{"--steps", "9", "--fps", "10"}, "--fps", "only with --video"},
      {{"--steps", "9", "--speed", "2"}, "--speed", "only with --video"},
      {{"--seconds", "2"}, "--seconds", "only with --video"},
      {{"--fullscreen", "--no-graphics", "--steps", "9", "--video", out}, "--video", "no picture"},
      {{"--steps", "9", "--video", out, "--script", "3:size:100x100"}, "--video", "one size"},
      {{"--steps", "9", "--video", out, "--video", out}, "--video", "more than once"},
  };
  for (const Case& c : cases) {
    RunResult run = render(c.arguments);
    const std::string shown = c.arguments.back();
    // Bad arguments end with status 2, while a clip that fails during the run ends with 1, as the
    // full file system test expects.
    EXPECT_EQ(run.status, 2) << shown << ": " << run.err;
    const std::vector<std::string> message = lines(run.err);
    // Stops before message[0] is read when the tool printed nothing.
    ASSERT_EQ(message.size(), 1u) << shown << ": " << run.err;
    EXPECT_TRUE(message[0].starts_with("kolra-render: " + c.option)) << message[0];
    EXPECT_NE(message[0].find(c.says), std::string::npos) << message[0];
    EXPECT_TRUE(message[0].ends_with("(kolra-render --help shows the usage)")) << message[0];
  }
  // Most cases name this same file, so one look after the loop covers them all.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(folder_ / "dir.mp4"));
  EXPECT_EQ(litter(folder_), 0);
}

// A clip that cannot be written in full (the file system fills) ends the run with one line and
// status 1, and the old file stays as it was.
TEST_F(VideoTool, AFullFileSystemEndsTheRunAndKeepsTheOldFile) {
  const fs::path small = folder_ / "small";
  fs::create_directory(small);
  // The mount is tried only as root, and the test is skipped as well when the mount itself fails,
  // for example in a container.
  if (::geteuid() != 0 || ::mount("kolra", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a small tmpfs can be mounted only by root";
  // Unmounts on every way out, a failed ASSERT included, since a mount point cannot be removed
  // with the scratch folder. It is declared before the stream that reads the old file: locals are
  // destroyed in reverse, so that file is closed first and does not keep the mount busy.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{small};
  // The temporary stream is closed at the end of this statement, so the old content is in place
  // before the tool starts.
  std::ofstream(small / "out.mkv") << "old";
  // A minute of lossless video is meant to outgrow the 256 KiB, so the failure comes while the
  // clip is being written and not when the file is opened.
  RunResult run =
      render({"--seconds", "60", "--script", "0:F6,0:F2", "--video", (small / "out.mkv").string()});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> message = lines(run.err);
  ASSERT_EQ(message.size(), 1u) << run.err;
  EXPECT_TRUE(message[0].starts_with("kolra-render: --video: cannot write")) << message[0];
  EXPECT_NE(message[0].find("No space left on device"), std::string::npos) << message[0];
  std::ifstream in(small / "out.mkv");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "old");
  EXPECT_EQ(litter(small), 0);
}

// A SIGTERM in the middle of a clip leaves no file at all, and the tool ends by that signal.
TEST_F(VideoTool, SigtermMidRunLeavesNoFile) {
  // An hour of video keeps the tool busy long after the signal is sent.
  const pid_t child = spawnRender(
      {"--seconds", "3600", "--size", "320x240", "--video", (folder_ / "long.mp4").string()},
      folder_ / "stderr");
  ASSERT_GT(child, 0);
  bool seen = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits until the temporary file holds data, because a signal sent earlier would find nothing to
  // clean up and prove nothing. The size is asked only for names with the prefix, and the deadline
  // stops a tool that never starts writing from hanging the test.
  while (!seen && std::chrono::steady_clock::now() < giveUp) {
    for (const auto& entry : fs::directory_iterator(folder_))
      seen = seen || (entry.path().filename().string().starts_with(".kolra-") &&
                      fs::file_size(entry.path()) > 0);
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(child, SIGTERM);
  // The child is signalled and waited for before the assertion on seen, so a failing test leaves
  // no hour-long run behind.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(seen) << "the clip never started";
  // The tool must really die of the signal once it has cleaned up; a handler that merely exits,
  // even with 143, fails this check.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(folder_ / "long.mp4"));
  EXPECT_EQ(litter(folder_), 0);
}

}  // namespace
}  // namespace kolra::app
