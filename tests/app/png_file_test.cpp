#include "app/png_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

namespace kolra::app {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("kolra-png-test-" + std::to_string(::getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  std::string path(const char* name) const { return (directory_ / name).string(); }

  fs::path directory_;
};

TEST_F(PngFileTest, WritesThePictureItReadsBack) {
  raster::RgbFramebuffer picture(3, 2);
  picture.at(0, 0) = 0xFF0000;
  picture.at(1, 0) = 0x00FF00;
  picture.at(2, 0) = 0x0000FF;
  picture.at(0, 1) = 0x123456;
  picture.at(2, 1) = 0xFFFFFF;

  PngFile file;
  std::string error;
  ASSERT_TRUE(file.open(path("out.png"), error)) << error;
  ASSERT_TRUE(file.write(picture, error)) << error;

  raster::RgbFramebuffer back;
  ASSERT_TRUE(readPng(path("out.png"), back, error)) << error;
  EXPECT_EQ(back, picture);
  // It has the permissions of any new file, and nothing but the picture is left in the folder.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path("out.png")).permissions(), static_cast<fs::perms>(0666 & ~mask));
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

// The writer asks for each row once, from the top, and needs no picture of its own.
TEST_F(PngFileTest, TakesThePictureRowByRow) {
  PngFile file;
  std::string error;
  ASSERT_TRUE(file.open(path("rows.png"), error)) << error;
  std::vector<int> asked;
  auto rows = [&](int y, std::span<std::uint8_t> rgb) {
    asked.push_back(y);
    ASSERT_EQ(rgb.size(), 5u * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
      rgb[i] = static_cast<std::uint8_t>(y * 16 + i);
  };
  ASSERT_TRUE(file.write(5, 4, rows, error)) << error;
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));

  raster::RgbFramebuffer back;
  ASSERT_TRUE(readPng(path("rows.png"), back, error)) << error;
  ASSERT_EQ(back.width(), 5);
  ASSERT_EQ(back.height(), 4);
  EXPECT_EQ(back.at(0, 0), 0x000102u);
  EXPECT_EQ(back.at(4, 3),
            static_cast<std::uint32_t>(((48 + 12) << 16) | ((48 + 13) << 8) | (48 + 14)));
}

TEST_F(PngFileTest, AnUnwritableTargetIsRefusedBeforeTheRun) {
  PngFile file;
  std::string error;
  EXPECT_FALSE(file.open(path("missing-folder/out.png"), error));
  EXPECT_NE(error.find("missing-folder/out.png"), std::string::npos) << error;
}

TEST_F(PngFileTest, AnAbandonedWriteLeavesTheOldFileAndNoLitter) {
  { std::ofstream(path("out.png")) << "old"; }
  {
    PngFile file;
    std::string error;
    ASSERT_TRUE(file.open(path("out.png"), error)) << error;
    // The run ends without a picture: the file object goes away unwritten.
  }
  std::ifstream in(path("out.png"));
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kolra::app
