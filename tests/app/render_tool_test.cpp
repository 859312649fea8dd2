// End-to-end runs of the built kolra-render: its exit status, what it prints, and its pictures
// against the golden ones made by scripts/make-golden.sh.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/png_file.h"

extern char** environ;

namespace kolra::app {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path scratch() {
  fs::path directory =
      fs::temp_directory_path() / ("kolra-render-test-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  return directory;
}

RunResult render(std::vector<std::string> arguments) {
  fs::path out = scratch() / "stdout";
  fs::path err = scratch() / "stderr";
  arguments.insert(arguments.begin(), KOLRA_RENDER);
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  RunResult run;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    result.push_back(word);
  return result;
}

TEST(RenderTool, WindowedTraceStartsWithTheCreationTitleAndBlackPixels) {
  RunResult run = render({"--steps", "1", "--trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Diamonds' first step with spread 0: the four mirror images of (1, 1), each twice.
  std::vector<std::string> expected = {
      "title Travendel",     "pixel 1 1 #000000",  "pixel 1 1 #000000",
      "pixel 1 -1 #000000",  "pixel 1 -1 #000000", "pixel -1 -1 #000000",
      "pixel -1 -1 #000000", "pixel -1 1 #000000", "pixel -1 1 #000000"};
  EXPECT_EQ(lines(run.out), expected);
}

TEST(RenderTool, TitlesFollowThePatternCommands) {
  RunResult run =
      render({"--steps", "3", "--trace", "--script", "0:F2,0:F2,1:F5,2:F8,2:F1,2:menu:6"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> titles;
  for (const std::string& line : lines(run.out))
    if (line.starts_with("title ")) titles.push_back(line);
  std::vector<std::string> expected = {"title Travendel", "title Crystals", "title Weaver",
                                       "title Edge",      "title Dueling",  "title Enlace"};
  EXPECT_EQ(titles, expected);
}

TEST(RenderTool, ZeroStepsDrawNothing) {
  RunResult run = render({"--steps", "0", "--trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lines(run.out), std::vector<std::string>{"title Travendel"});
}

TEST(RenderTool, FullScreenStartsInTheHighestColourIndex) {
  RunResult run = render({"--fullscreen", "--steps", "1", "--trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> expected = {"pixel 1 1 15",  "pixel 1 1 15",   "pixel 1 -1 15",
                                       "pixel 1 -1 15", "pixel -1 -1 15", "pixel -1 -1 15",
                                       "pixel -1 1 15", "pixel -1 1 15"};
  EXPECT_EQ(lines(run.out), expected);
}

TEST(RenderTool, FullScreenWithoutGraphicsStillTracesAndEnds) {
  RunResult run = render({"--fullscreen", "--no-graphics", "--colours", "2", "--steps", "3",
                          "--trace", "--script", "0:F5"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The key waiting at the start is read after the first step, which is the Pixel family's:
  // eight pixels in the highest index, then only rectangles. Nothing is visible, but every
  // call is traced.
  std::vector<std::string> all = lines(run.out);
  ASSERT_EQ(all.size(), 8u + 2 * 4) << run.out;
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_TRUE(all[i].starts_with(i < 8 ? "pixel " : "rect ")) << all[i];
  EXPECT_EQ(all[0], "pixel 1 1 1");
}

TEST(RenderTool, BadArgumentsStartNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--steps"},
      {"--bogus"},
      {"--steps", "1", "--script", "1:F99"},
      {"--steps", "1", "--fullscreen", "--script", "0:close"}};
  for (const auto& arguments : cases) {
    RunResult run = render(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_EQ(run.out, "") << arguments.back();
    std::vector<std::string> message = lines(run.err);
    ASSERT_EQ(message.size(), 1u) << run.err;
    EXPECT_NE(message[0].find("kolra-render"), std::string::npos) << message[0];
  }
}

// Runs one case of cases.txt and compares its picture with the golden one, pixel for pixel.
::testing::AssertionResult matchesGolden(const std::string& name,
                                         std::vector<std::string> arguments) {
  fs::path made = scratch() / (name + ".png");
  arguments.push_back("--png");
  arguments.push_back(made.string());
  RunResult run = render(arguments);
  if (run.status != 0)
    return ::testing::AssertionFailure()
           << name << ": exit status " << run.status << ": " << run.err;

  std::string error;
  raster::RgbFramebuffer actual, golden;
  if (!readPng(made.string(), actual, error)) return ::testing::AssertionFailure() << error;
  if (!readPng((fs::path(KOLRA_GOLDEN_DIR) / (name + ".png")).string(), golden, error))
    return ::testing::AssertionFailure()
           << error << " (scripts/make-golden.sh draws the golden pictures)";
  if (actual.width() != golden.width() || actual.height() != golden.height())
    return ::testing::AssertionFailure()
           << name << ": " << actual.width() << "x" << actual.height() << " instead of "
           << golden.width() << "x" << golden.height();
  int different = 0;
  for (int y = 0; y < golden.height(); ++y)
    for (int x = 0; x < golden.width(); ++x)
      different += actual.at(x, y) != golden.at(x, y);
  if (different != 0)
    return ::testing::AssertionFailure()
           << name << ": " << different << " pixels differ from the golden picture";
  return ::testing::AssertionSuccess();
}

TEST(RenderTool, PicturesMatchTheGoldenOnes) {
  std::ifstream cases(fs::path(KOLRA_GOLDEN_DIR) / "cases.txt");
  ASSERT_TRUE(cases) << "missing cases.txt";
  int compared = 0;
  for (std::string line; std::getline(cases, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string name = line.substr(0, line.find(':'));
    EXPECT_TRUE(matchesGolden(name, words(line.substr(line.find(':') + 1))));
    ++compared;
  }
  EXPECT_GT(compared, 0) << "cases.txt lists no case";
}

}  // namespace
}  // namespace kolra::app
