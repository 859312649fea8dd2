#include "host/screen/capture/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kolra::screen {
namespace {

namespace fs = std::filesystem;

TEST(PicturesFolderTest, ReadsTheUserDirsLineAsAShellWould) {
  struct Case {
    const char* file;
    std::optional<std::string> folder;
  };
  // The text is escaped twice, once for C++ and once for the file: the file holds \" inside the
  // quotes, and the folder is expected to come back with a bare quote. Where the setting appears
  // twice, the later line wins, as it would in a shell.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/ann/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/ann/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
      // Nothing usable: relative, unterminated, commented out, another folder, or absent.
      {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::picturesFolderFrom(c.file, "/home/ann"), c.folder) << c.file;
}

// A home folder of the test's own, removed afterwards.
class ScreenshotsTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests running at the same time out of each other's folders.
  // Removing the folder first clears what a crashed run with the same process id may have left.
  ScreenshotsTest()
      : home_(fs::temp_directory_path() /
              ("kolra-screenshot-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  ~ScreenshotsTest() override { fs::remove_all(home_); }

  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A set, because a directory is listed in no particular order. The folder must exist, since this
  // form of directory_iterator throws otherwise.
  std::set<std::string> namesIn(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

  fs::path home_;
};

TEST_F(ScreenshotsTest, TheFolderComesFromTheSettingsFolderElsePictures) {
  os::UserPlaces places{home_.string(), ""};
  EXPECT_EQ(os::picturesFolder(places), (home_ / "Pictures").string()) << "no user-dirs file";
  write(home_ / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(os::picturesFolder(places), (home_ / "Bilder").string());
  // From here the file in .config no longer counts, though it still names Bilder: with a config
  // home set that has no user-dirs file, the answer falls back to Pictures.
  places.configHome = (home_ / "elsewhere").string();
  EXPECT_EQ(os::picturesFolder(places), (home_ / "Pictures").string()) << "XDG_CONFIG_HOME's own";
  write(home_ / "elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"/tmp/x\"\n");
  EXPECT_EQ(os::picturesFolder(places), "/tmp/x");
  places.configHome = "relative/config";
  EXPECT_EQ(os::picturesFolder(places), (home_ / "Bilder").string()) << "a relative one is ignored";
}

TEST(ScreenshotNameTest, DateTimeAndACountForLaterOnes) {
  // tm_year counts from 1900 and tm_mon from 0, so month 0 has to come out as 01 in the name.
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 8;
  when.tm_sec = 9;
  EXPECT_EQ(os::screenshotName(when, 1), "kolra-20260105-070809.png");
  EXPECT_EQ(os::screenshotName(when, 2), "kolra-20260105-070809-2.png");
  EXPECT_EQ(os::screenshotName(when, 13), "kolra-20260105-070809-13.png");
}

// A writer that puts the rows it is given into the file as text, one line a row, so a test
// sees exactly what was handed over.
PictureWriter textWriter(std::vector<std::string>* paths = nullptr) {
  // The pointer is captured by value, so the vector it points to must outlive the writer.
  return [paths](const std::string& path, const PictureRows& picture, std::string&) {
    if (paths) paths->push_back(path);
    std::ofstream out(path, std::ios::trunc);
    // One buffer of three bytes a pixel serves every row; picture.row overwrites it each time.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
      picture.row(y, rgb);
      // Without the cast a byte would be printed as a character, not as a number.
      for (std::uint8_t byte : rgb)
        out << static_cast<int>(byte) << ' ';
      out << '\n';
    }
    return true;
  };
}

// 2 × 3 pixels whose first row is the host's bar.
struct SmallFrame {
  std::vector<std::uint32_t> bar{0xC0C0C0, 0xC0C0C0};
  std::vector<std::uint32_t> pixels{0x010203, 0x040506, 0x070809, 0x0A0B0C};
  // The frame only points into the two vectors, so this object must outlive any use of it. Row 0
  // comes from bar, and pixels holds just the two rows below it: 2 × 2 values for a height of 3.
  Frame frame() const {
    Frame frame;
    frame.width = 2;
    frame.height = 3;
    frame.pixels = pixels.data();
    frame.bar = bar.data();
    frame.barRows = 1;
    return frame;
  }
};

TEST_F(ScreenshotsTest, SavesTheProgramsRowsUnderTheirNameAndNeverOverAnother) {
  std::vector<std::string> complaints;
  Screenshots screenshots(textWriter(),
                          [&](const std::string& line) { complaints.push_back(line); },
                          {home_.string(), ""});
  const std::time_t when = 1767164400;  // any fixed moment
  std::tm local{};
  ::localtime_r(&when, &local);
  const fs::path folder = home_ / "Pictures";
  // Someone else's file already has the first name; it stays as it is.
  write(folder / os::screenshotName(local, 1), "not ours");

  SmallFrame small;
  // The umask belongs to the whole process and differs between machines. It is fixed for the two
  // saves so that the permission check below has a known answer, then put back.
  const mode_t mask = ::umask(022);
  // Both saves get the same second, so only the count can tell them apart: 1 is taken by the
  // foreign file, which leaves 2 and then 3.
  ScreenshotResult first = screenshots.save(small.frame(), when);
  ScreenshotResult second = screenshots.save(small.frame(), when);
  ::umask(mask);
  ASSERT_TRUE(first.saved) << first.error;
  ASSERT_TRUE(second.saved) << second.error;
  EXPECT_EQ(first.path, (folder / os::screenshotName(local, 2)).string());
  EXPECT_EQ(second.path, (folder / os::screenshotName(local, 3)).string());
  EXPECT_EQ(read(folder / os::screenshotName(local, 1)), "not ours");
  // The pixel 0x010203 arrives as the bytes 1 2 3, red first; the bar's 0xC0C0C0 would show up as
  // 192.
  EXPECT_EQ(read(first.path), "1 2 3 4 5 6 \n7 8 9 10 11 12 \n") << "the bar row left out";
  EXPECT_EQ(namesIn(folder),
            (std::set<std::string>{os::screenshotName(local, 1), os::screenshotName(local, 2),
                                   os::screenshotName(local, 3)}))
      << "no temporary file left behind";
  EXPECT_TRUE(complaints.empty());
  // New files get ordinary permissions, not those of a private temporary file.
  const fs::perms perms = fs::status(first.path).permissions();
  EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
  EXPECT_EQ(perms & fs::perms::group_write, fs::perms::none) << "the umask applies";
}

TEST_F(ScreenshotsTest, MakesAMissingFolderWithItsParents) {
  write(home_ / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Media/Shots\"\n");
  Screenshots screenshots(textWriter(), {}, {home_.string(), ""});
  SmallFrame small;
  ScreenshotResult result = screenshots.save(small.frame(), 0);
  ASSERT_TRUE(result.saved) << result.error;
  EXPECT_EQ(fs::path(result.path).parent_path(), home_ / "Media/Shots");
}

TEST_F(ScreenshotsTest, AFailureIsSaidOnceAndLeavesNothingBehind) {
  std::vector<std::string> complaints;
  auto complain = [&](const std::string& line) { complaints.push_back(line); };
  SmallFrame small;
  const fs::path folder = home_ / "Pictures";

  // The writer fails after it began: no picture, no temporary file.
  Screenshots failing(
      [](const std::string& path, const PictureRows&, std::string& error) {
        // The temporary stream is closed at the end of this statement, so the partial file is
        // really on disk when the writer reports failure.
        std::ofstream(path) << "half";
        error = "No space left on device";
        return false;
      },
      complain, {home_.string(), ""});
  ScreenshotResult full = failing.save(small.frame(), 0);
  EXPECT_FALSE(full.saved);
  EXPECT_EQ(full.error,
            "cannot save the picture in " + folder.string() + ": No space left on device");
  EXPECT_TRUE(namesIn(folder).empty());

  // A file stands where the folder should be.
  fs::remove_all(folder);
  // With a plain file at this path the folder can be neither created nor used, whatever rights the
  // test runs with.
  write(folder, "a file");
  Screenshots blocked(textWriter(), complain, {home_.string(), ""});
  ScreenshotResult noFolder = blocked.save(small.frame(), 0);
  EXPECT_FALSE(noFolder.saved);
  EXPECT_TRUE(noFolder.error.starts_with("cannot save the picture in " + folder.string() + ": "))
      << noFolder.error;

  // Nothing to save.
  ScreenshotResult empty = blocked.save(Frame{}, 0);
  EXPECT_FALSE(empty.saved);

  // Compares the whole list, so it proves three things at once: one line per failure, in order,
  // with the same text the caller got in the result.
  EXPECT_EQ(complaints, (std::vector<std::string>{full.error, noFolder.error, empty.error}));
  for (const std::string& line : complaints)
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Anything but a regular file in place of user-dirs.dirs is read as no file at all, at once
// (a FIFO would block the program at open), and said in one line.
TEST_F(ScreenshotsTest, AUserDirsFileThatIsNoRegularFileIsIgnoredWithALine) {
  const fs::path config = home_ / ".config";
  fs::create_directories(config);
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  const struct {
    const char* what;
    void (*make)(const fs::path& at);
    const char* said;
  } cases[] = {
      {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "not a regular file"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "a folder, not a file"},
      {"a link to a FIFO",
       [](const fs::path& at) {
         ::mkfifo((at.string() + ".fifo").c_str(), 0600);
         // A relative link target is resolved from the link's own folder, so the bare file name
         // finds the FIFO beside it.
         fs::create_symlink(at.filename().string() + ".fifo", at);
       },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path userDirs = config / "user-dirs.dirs";
    // Clears the previous case's entry, since mkfifo and create_symlink fail when the name is
    // already taken.
    fs::remove_all(config);
    fs::create_directories(config);
    c.make(userDirs);
    std::vector<std::string> complaints;
    Screenshots screenshots(textWriter(),
                            [&](const std::string& line) { complaints.push_back(line); },
                            {home_.string(), ""});
    SmallFrame small;
    ScreenshotResult result = screenshots.save(small.frame(), 0);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(fs::path(result.path).parent_path(), home_ / "Pictures");
    // The save itself succeeds, so the one line can only be about the ignored settings file.
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(complaints[0], "ignoring " + userDirs.string() + ": " + c.said);
  }
}

// The folder as the messages name it: control characters escaped, never raw.
TEST_F(ScreenshotsTest, AFolderNamedWithControlCharactersIsEscapedInTheMessage) {
  // The name holds an escape byte (0x1b) and the pair c2 9b, which is UTF-8 for the control
  // character U+009B. The second is expected to be escaped byte by byte, while the printable [31m
  // stays as it is.
  write(home_ / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/a\x1b[31m\xc2\x9b\"\n");
  // The writer fails without touching the disk, just to force a message that names the folder. No
  // complaint callback is given, so the text is read from the result.
  Screenshots failing(
      [](const std::string&, const PictureRows&, std::string& error) {
        error = "No space left on device";
        return false;
      },
      {}, {home_.string(), ""});
  SmallFrame small;
  ScreenshotResult result = failing.save(small.frame(), 0);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.error, "cannot save the picture in " + home_.string() +
                              "/a\\x1b[31m\\xc2\\x9b: No space left on device");
}

}  // namespace
}  // namespace kolra::screen
