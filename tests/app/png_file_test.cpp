#include "app/png_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// What the target is may change while the program runs: a target that is no longer a regular
// file when the picture is written is left alone, and nothing else is left either.
TEST_F(PngFileTest, ATargetThatBecameAFifoDuringTheRunIsLeftAlone) {
  { std::ofstream(path("out.png")) << "old"; }
  PngFile file;
  std::string error;
  ASSERT_TRUE(file.open(path("out.png"), error)) << error;
  fs::remove(path("out.png"));
  ASSERT_EQ(::mkfifo(path("out.png").c_str(), 0600), 0);
  EXPECT_FALSE(file.write(raster::RgbFramebuffer(4, 4), error));
  EXPECT_NE(error.find("no longer a regular file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(path("out.png")));
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

// A file that is replaced keeps all its permission bits, the set-id and sticky bits included.
TEST_F(PngFileTest, AReplacedFileKeepsItsSpecialPermissionBits) {
  for (mode_t mode : {mode_t{07755}, mode_t{04700}, mode_t{02640}, mode_t{01600}}) {
    SCOPED_TRACE(mode);
    { std::ofstream(path("out.png")) << "old"; }
    ASSERT_EQ(::chmod(path("out.png").c_str(), mode), 0);
    PngFile file;
    std::string error;
    ASSERT_TRUE(file.open(path("out.png"), error)) << error;
    ASSERT_TRUE(file.write(raster::RgbFramebuffer(4, 4), error)) << error;
    struct stat status;
    ASSERT_EQ(::stat(path("out.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
  }
}

// In a sticky folder only the file's owner, the folder's owner and the superuser may replace a
// file.
TEST(StickyFolder, OnlyTheOwnersAndTheSuperuserMayReplaceAFile) {
  const struct {
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    uid_t user;
    bool forbidden;
  } cases[] = {
      {01777, 0, 1000, 1001, true},      // /tmp: another user's file
      {01777, 0, 1001, 1001, false},     // one's own file
      {01777, 1001, 1000, 1001, false},  // one's own folder
      {01777, 1000, 1000, 0, false},     // the superuser
      {00777, 0, 1000, 1001, false},     // no sticky bit
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::stickyFolderForbids(c.folderMode, c.folderOwner, c.fileOwner, c.user),
              c.forbidden)
        << std::oct << c.folderMode << std::dec << " " << c.folderOwner << " " << c.fileOwner << " "
        << c.user;
}

// The rule is applied before the run, as the system would apply it at the rename after it: a
// process of another user, in a sticky folder, is refused another's file. Only the superuser
// can set up such a folder and file.
TEST_F(PngFileTest, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of two users can be made only by root";
  const fs::path sticky = directory_ / "sticky";
  fs::create_directory(sticky);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(directory_.c_str(), 0755), 0);
  { std::ofstream(sticky / "root.png") << "old"; }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    PngFile file;
    std::string error;
    const bool refused = !file.open((sticky / "root.png").string(), error);
    const bool said = error.find(std::strerror(EPERM)) != std::string::npos;
    // Its own new file in the same folder is fine.
    PngFile own;
    const bool ownOk = own.open((sticky / "new.png").string(), error);
    ::_exit(refused && said && ownOk ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(sticky / "root.png");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
}

}  // namespace
}  // namespace kolra::app
