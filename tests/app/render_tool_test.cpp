// End-to-end runs of the built kolra-render: its exit status, what it prints, and its pictures
// against the golden ones made by scripts/make-golden.sh.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/png_file.h"
#include "tests/support/program_start.h"
#include "tests/support/scratch_folder.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;

// What one run left behind. `status` is the exit status, 128 plus the signal number for a run
// ended by a signal, or -1 if the program was never started.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode and the stream-buffer copy give the bytes as they are, line breaks included. A file
// that cannot be opened reads as an empty string.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One folder serves the whole file: render() writes to the same two names in it each time, and
// PngTargetTest makes its own folders below it.
const testing::ScratchFolder& kScratch = testing::ScratchFolder::registered("kolra-render-test");

fs::path scratch() {
  return kScratch.get();
}

// Starts kolra-render with its output and errors going to files; the child's id, or -1.
// The argument vector of kolra-render with these arguments; it points into `arguments`.
std::vector<char*> renderArgv(std::vector<std::string>& arguments) {
  // The program goes in as argv[0], which changes the caller's vector: a second call on the same
  // vector would put it in twice.
  arguments.insert(arguments.begin(), KOLRA_RENDER);
  // Pointers are taken only after the insertion, because it may move the strings. From here on the
  // vector must neither grow nor go away while the result is in use.
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

// `arguments` is a copy: renderArgv writes into it, and it keeps the strings alive until
// posix_spawn has returned. Waiting for the child is left to the caller.
pid_t spawnRender(std::vector<std::string> arguments, const fs::path& out, const fs::path& err) {
  std::vector<char*> argv = renderArgv(arguments);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens the files itself, as descriptors 1 and 2, so this process keeps its own
  // output. O_TRUNC drops what an earlier run wrote.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes = testing::asAShellStartsIt();
  pid_t child = 0;
  // posix_spawn returns an error number, so only 0 is success. The path is used as it stands,
  // without a search of PATH.
  const bool started =
      posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return started ? child : -1;
}

// Runs the tool to its end and collects its output. The next call overwrites both files, so their
// text is copied into the result before returning.
RunResult render(std::vector<std::string> arguments) {
  fs::path out = scratch() / "stdout";
  fs::path err = scratch() / "stderr";
  RunResult run;
  const pid_t child = spawnRender(std::move(arguments), out, err);
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A signal maps to 128 plus its number, as in a shell: SIGSEGV, 11 on Linux, gives 139. A
    // crash thus cannot pass for the statuses 0, 1 and 2 that the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

// A final line break adds no empty line and an empty text gives no lines, so a size of 1 means
// that one line was printed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

// Splits at white space and knows no quotes, so an argument taken from the help text or from
// cases.txt cannot contain a space.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    result.push_back(word);
  return result;
}

TEST(RenderTool, WindowedTraceStartsWithTheCreationTitleAndBlackPixels) {
  // The trace lists calls also for points outside the picture, such as (1, -1), so negative
  // coordinates are expected here.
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
  // The events lie at steps 0 to 2, so three steps are needed to reach the last ones. One title is
  // set at the start and six events follow, yet six titles are expected, not seven: an event need
  // not set a title.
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

TEST(RenderTool, HelpPrintsTheWholeUsageAndOnlyOptionsThatExist) {
  RunResult run = render({"--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* named :
       {"--fullscreen", "--size", "--colours", "--no-graphics", "--steps", "--script", "--trace",
        "--png", "menu:B", "size:WxH", "close", "key:0xHHHH", "Shift+", "title TEXT",
        "ellipse X1 Y1 X2 Y2", "Exit status", "2 for a bad argument"})
    EXPECT_NE(run.out.find(named), std::string::npos) << named << " is not explained";

  // Every option the help lists is one the tool knows.
  for (const std::string& line : lines(run.out)) {
    // An option's line in the help is recognised by its two spaces and two dashes; lines laid out
    // otherwise are passed over.
    if (!line.starts_with("  --")) continue;
    const std::string option = words(line).front();
    // A comma after the name is cut off; without one, find() gives npos and the whole word stays.
    // An option that lacks its value, or --steps given a second time, is refused too, but not as
    // unknown, so only that phrase is looked for.
    const RunResult tried = render({"--steps", "0", option.substr(0, option.find(','))});
    EXPECT_EQ(tried.err.find("unknown argument"), std::string::npos) << line;
  }

  // Its example draws the pattern it names.
  const std::size_t example = run.out.find("Example: kolra-render ");
  ASSERT_NE(example, std::string::npos);
  // 22 is the length of "Example: kolra-render " with its last space. Words are taken from there
  // to the end of the help, so six remain only if nothing follows the example.
  std::vector<std::string> arguments = words(run.out.substr(example + 22));
  ASSERT_EQ(arguments.size(), 6u);
  // Replaced by position, so the example has to keep its order: the sixth word becomes a picture
  // path in the scratch folder, which is checked for at the end, and the second becomes 1.
  arguments[5] = (scratch() / "example.png").string();
  arguments[1] = "1";
  arguments.push_back("--trace");
  const RunResult drawn = render(arguments);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // A windowed run sets its opening title first, so the pattern chosen by the example shows in the
  // last one.
  std::string lastTitle;
  for (const std::string& line : lines(drawn.out))
    if (line.starts_with("title ")) lastTitle = line;
  EXPECT_EQ(lastTitle, "title Enlace");
  EXPECT_TRUE(fs::exists(arguments[5]));
}

TEST(RenderTool, ZeroStepsDrawNothing) {
  // The opening title belongs to no step, so it is expected even when none runs.
  RunResult run = render({"--steps", "0", "--trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lines(run.out), std::vector<std::string>{"title Travendel"});
}

TEST(RenderTool, FullScreenStartsInTheHighestColourIndex) {
  // The same eight points as in the windowed test, but with palette indices for colours and
  // without a title. The default of 16 colours makes 15 the highest index.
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
  // Three steps: the first gives 8 pixels, the other two give 4 rectangles each, 16 lines in all.
  ASSERT_EQ(all.size(), 8u + 2 * 4) << run.out;
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_TRUE(all[i].starts_with(i < 8 ? "pixel " : "rect ")) << all[i];
  // Two colours have the indices 0 and 1, so the last number, the colour, is 1.
  EXPECT_EQ(all[0], "pixel 1 1 1");
}

TEST(RenderTool, BadArgumentsStartNothing) {
  // Four ways to be refused: a missing value, an unknown option, an unknown key name in the
  // script, and an event that full screen does not take.
  const std::vector<std::vector<std::string>> cases = {
      {"--steps"},
      {"--bogus"},
      {"--steps", "1", "--script", "1:F99"},
      {"--steps", "1", "--fullscreen", "--script", "0:close"}};
  for (const auto& arguments : cases) {
    RunResult run = render(arguments);
    // Status 2 is for arguments refused before the run; a run that fails later ends with 1, as in
    // the tests of a full disk and of too little memory.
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
  // --png is added here, so a case must not bring its own: an option given twice is refused.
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
  // Sizes are compared first because the loop below goes by the golden picture's size and would
  // read outside a smaller one.
  if (actual.width() != golden.width() || actual.height() != golden.height())
    return ::testing::AssertionFailure()
           << name << ": " << actual.width() << "x" << actual.height() << " instead of "
           << golden.width() << "x" << golden.height();
  // Each comparison adds 1 or 0, so the message can tell a few stray pixels from a wholly
  // different picture.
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
    // The first colon ends the name; later ones, as in a script's 0:F5, belong to the arguments.
    std::string name = line.substr(0, line.find(':'));
    // EXPECT, so that one picture that differs does not keep the others from being compared.
    EXPECT_TRUE(matchesGolden(name, words(line.substr(line.find(':') + 1))));
    ++compared;
  }
  // Without this, a file of nothing but comments would pass with no picture compared.
  EXPECT_GT(compared, 0) << "cases.txt lists no case";
}

// --png targets: what the tool says, how it ends and what is on disk afterwards. Each case
// works in a folder of its own.
class PngTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder bears the test's name, so tests do not meet each other's files. Removing it first
    // clears what an interrupted run may have left.
    folder_ = scratch() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // With an error_code these calls report a failure instead of throwing out of TearDown. The
    // owner's rights come back first because entries cannot be removed from a folder its owner may
    // not write.
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  // Files the tool left in the folder while it wrote: none may survive.
  static int litter(const fs::path& folder) {
    // Goes by the prefix .kolra- alone. If the tool named its temporary files otherwise, this
    // would count 0 whatever was left; the signal test, which waits for such a name to appear,
    // would then fail.
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      count += entry.path().filename().string().starts_with(".kolra-");
    return count;
  }

  fs::path folder_;
};

// A folder inside `base` whose path is exactly `length` characters long, made if need be.
fs::path deepFolder(const fs::path& base, std::size_t length) {
  // The same arguments give the same path, so a case can call this once to set up and again
  // afterwards to find its folder; create_directories accepts one that is there already.
  std::string path = base.string();
  while (path.size() < length) {
    // Parts stay at 200 characters, below the usual limit of 255 for one name, and the 1 is for
    // the slash. From a base of 100 to a length of 4092, 19 rounds add 201 each, and the last adds
    // a slash and 172.
    const std::size_t part = std::min<std::size_t>(200, length - path.size() - 1);
    if (part == 0) {  // one character left: no room for a slash and a name
      path.back() = path.back() == 'd' ? 'e' : 'd';
      break;
    }
    path += "/" + std::string(part, 'd');
  }
  fs::create_directories(path);
  return path;
}

// The cases give no --size, so a picture of the tool has the default width of 640. A file that
// still holds "old" is no PNG and fails to read.
bool isPng(const fs::path& path) {
  raster::RgbFramebuffer picture;
  std::string error;
  return readPng(path.string(), picture, error) && picture.width() == 640;
}

// One --png target. `setUp` and `afterwards` get the same folder, before and after the run, and so
// have to agree on the names used in it.
struct TargetCase {
  const char* what;
  // Makes what the case needs in the folder and returns the --png value; empty to skip.
  std::function<std::string(const fs::path& folder)> setUp;
  // 2 for a target refused before the run, 0 for one that takes the picture.
  int status;
  const char* message;  // in the one line on standard error; "" for none at all
  std::function<bool(const fs::path& folder)> afterwards;
};

TEST_F(PngTargetTest, BadTargetsAreRefusedBeforeTheRunAndGoodOnesKeepTheirNature) {
  const bool root = ::geteuid() == 0;
  // A name may have 255 bytes on the usual filesystems, so 254 fits and the 256 of a later case do
  // not. There is no room to form a temporary name by adding a suffix to this one.
  const std::string longName = std::string(250, 'n') + ".png";  // 254 characters
  // On Linux a path may take 4096 bytes with its closing zero. A folder of 4092 characters and
  // "/o" make 4094, which fits; with "/out" it is 4096 characters and one byte too many.
  const TargetCase cases[] = {
      {"a device node",
       [](const fs::path& f) {
         // A null device of its own, so that a fault could never destroy the system's.
         const fs::path node = f / "null";
         // Device 1, 3 is the null device on Linux. Making a node takes privileges; where mknod
         // fails, the empty string makes the loop skip the case.
         return ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? node.string() : "";
       },
       2, "not a regular file",
       [](const fs::path& f) { return fs::is_character_file(f / "null"); }},
      {"a FIFO",
       [](const fs::path& f) {
         ::mkfifo((f / "fifo").c_str(), 0600);
         // Opening a FIFO for writing waits until somebody reads, and nobody does here, so a tool
         // that simply opened its target would hang.
         return (f / "fifo").string();
       },
       2, "not a regular file", [](const fs::path& f) { return fs::is_fifo(f / "fifo"); }},
      {"a directory",
       [](const fs::path& f) {
         fs::create_directory(f / "dir");
         return (f / "dir").string();
       },
       2, "Is a directory", [](const fs::path& f) { return fs::is_empty(f / "dir"); }},
      {"a directory with a slash",
       [](const fs::path& f) {
         fs::create_directory(f / "dir");
         // The slash alone marks the target as a folder, so the message differs from that of the
         // same directory without it.
         return (f / "dir").string() + "/";
       },
       2, "names a folder", [](const fs::path& f) { return fs::is_empty(f / "dir"); }},
      {"a missing file with a slash",
       [](const fs::path& f) { return (f / "new.png").string() + "/"; }, 2, "names a folder",
       [](const fs::path& f) { return !fs::exists(f / "new.png"); }},
      {"the current folder", [](const fs::path&) { return std::string("."); }, 2, "Is a directory",
       [](const fs::path&) { return fs::is_directory("."); }},
      {"a symbolic link to a directory",
       [](const fs::path& f) {
         fs::create_directory(f / "dir");
         // The link's text is relative and is resolved from the folder the link lies in, not from
         // the current one.
         fs::create_directory_symlink("dir", f / "link");
         return (f / "link").string();
       },
       2, "Is a directory",
       [](const fs::path& f) { return fs::is_symlink(f / "link") && fs::is_empty(f / "dir"); }},
      {"a symbolic link to a file",
       [](const fs::path& f) {
         std::ofstream(f / "real.png") << "old";
         // The picture has to go through the link into real.png. Renaming a new file onto the
         // link's own name would replace the link, which the check afterwards would notice.
         fs::create_symlink("real.png", f / "link.png");
         return (f / "link.png").string();
       },
       0, "",
       [](const fs::path& f) {
         return fs::is_symlink(f / "link.png") && fs::read_symlink(f / "link.png") == "real.png" &&
                isPng(f / "real.png");
       }},
      {"a dangling symbolic link",
       [](const fs::path& f) {
         // made.png does not exist yet: the run has to create it where the link points and leave
         // the link in place.
         fs::create_symlink("made.png", f / "link.png");
         return (f / "link.png").string();
       },
       0, "",
       [](const fs::path& f) { return fs::is_symlink(f / "link.png") && isPng(f / "made.png"); }},
      {"a file of mode 600",
       [](const fs::path& f) {
         std::ofstream(f / "private.png") << "old";
         // A new file would commonly get wider rights, 0644 under a umask of 022, so keeping 0600
         // shows that the old file's mode was carried over.
         fs::permissions(f / "private.png", fs::perms::owner_read | fs::perms::owner_write);
         return (f / "private.png").string();
       },
       0, "",
       [](const fs::path& f) {
         return isPng(f / "private.png") && fs::status(f / "private.png").permissions() ==
                                                (fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a 254-character name", [&](const fs::path& f) { return (f / longName).string(); }, 0, "",
       [&](const fs::path& f) { return isPng(f / longName); }},
      {"a 256-character name",
       [](const fs::path& f) { return (f / (std::string(252, 'n') + ".png")).string(); }, 2,
       "File name too long", [](const fs::path& f) { return fs::is_empty(f); }},
      // The temporary file goes into the folder by name, not by a longer path: a folder of 4092
      // characters takes a file of two, and a path longer than the system takes is refused
      // before the run.
      {"a folder of 4092 characters",
       [](const fs::path& f) { return (deepFolder(f, 4092) / "o").string(); }, 0, "",
       [](const fs::path& f) { return isPng(deepFolder(f, 4092) / "o"); }},
      {"a path of 4096 characters",
       [](const fs::path& f) { return (deepFolder(f, 4092) / "out").string(); }, 2,
       "File name too long", [](const fs::path& f) { return fs::is_empty(deepFolder(f, 4092)); }},
      {"a missing folder", [](const fs::path& f) { return (f / "none" / "out.png").string(); }, 2,
       "No such file or directory", [](const fs::path& f) { return fs::is_empty(f); }},
      {"an unwritable folder",
       [root](const fs::path& f) {
         if (root) return std::string();  // permission bits do not bind root
         fs::create_directory(f / "locked");
         // Read and execute without write: nothing can be created inside, but is_empty can still
         // list the folder afterwards.
         fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return (f / "locked" / "out.png").string();
       },
       2, "Permission denied", [](const fs::path& f) { return fs::is_empty(f / "locked"); }},
  };
  for (const TargetCase& c : cases) {
    // The distance from the start of the array is the case's number. Loop by reference: a copy of
    // the case would have no place in `cases`.
    const fs::path folder = folder_ / std::to_string(&c - cases);
    fs::create_directory(folder);
    const std::string target = c.setUp(folder);
    if (target.empty()) {
      // A case that cannot be made does not fail the test, so this line is the only sign that it
      // was left out.
      std::printf("skipped: %s (cannot be made here)\n", c.what);
      continue;
    }
    RunResult run = render({"--steps", "50", "--png", target});
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    const std::vector<std::string> message = lines(run.err);
    if (*c.message == '\0') {
      EXPECT_TRUE(message.empty()) << c.what << ": " << run.err;
    } else {
      EXPECT_EQ(message.size(), 1u) << c.what << ": " << run.err;
      // EXPECT lets the loop go on to the other cases, so an empty message has to be caught here
      // before its first line is read.
      const std::string first = message.empty() ? "" : message[0];
      EXPECT_TRUE(first.starts_with("kolra-render: --png: ")) << first;
      EXPECT_NE(first.find(c.message), std::string::npos) << c.what << ": " << first;
    }
    EXPECT_TRUE(c.afterwards(folder)) << c.what << ": not as it should be afterwards";
    // Counted after refused and successful runs alike.
    EXPECT_EQ(litter(folder), 0) << c.what;
  }
}

TEST_F(PngTargetTest, AFullFilesystemKeepsTheOldPictureAndSaysWhy) {
  const fs::path small = folder_ / "small";
  fs::create_directory(small);
  // The order matters: mount is tried only by root, and it can still fail there, for instance in a
  // container. Either way the test is skipped.
  if (::geteuid() != 0 || ::mount("kolra", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "a small tmpfs can be mounted only by root";
  // Unmounts when the test body ends, also after a failed ASSERT, and so before TearDown, which
  // could not remove a folder that is still a mount point.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{small};
  // Written before the filler, since afterwards there would be no room for it.
  std::ofstream(small / "out.png") << "old";
  {
    // Fill what is left; the picture of a busy run needs more than a few bytes.
    std::ofstream filler(small / "filler", std::ios::binary);
    // Writes blocks until the stream fails, which is how the loop learns that the 64 KB are used
    // up. The enclosing braces close the filler before the tool starts.
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
      ;
  }
  RunResult run = render({"--steps", "3000", "--size", "300x300", "--png", (small / "out.png")});
  // The target itself was acceptable, so this is a failed run with status 1, not a refused
  // argument with status 2.
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> message = lines(run.err);
  ASSERT_EQ(message.size(), 1u) << run.err;
  EXPECT_NE(message[0].find("No space left on device"), std::string::npos) << message[0];
  EXPECT_EQ(slurp(small / "out.png"), "old");
  EXPECT_EQ(litter(small), 0);
}

// The temporary file exists only while the picture is written; a signal then removes it,
// leaves the old picture alone and ends the tool by that signal.
TEST_F(PngTargetTest, ASignalWhileWritingLeavesNoTemporaryFile) {
  for (int signal : {SIGTERM, SIGQUIT, SIGHUP, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signal));
    std::ofstream(folder_ / "out.png") << "old";
    // 16 million pixels make the writing last long enough for the loop below to catch the
    // temporary file.
    const pid_t child = spawnRender(
        {"--steps", "1", "--size", "4000x4000", "--png", (folder_ / "out.png").string()},
        folder_ / "stdout", folder_ / "stderr");
    ASSERT_GT(child, 0);
    bool seen = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Looks every 200 microseconds until the temporary name shows up. A signal sent earlier would
    // find nothing to clean up and prove nothing; the 60 seconds keep a tool that never writes
    // from blocking the test.
    while (!seen && std::chrono::steady_clock::now() < giveUp) {
      for (const auto& entry : fs::directory_iterator(folder_))
        seen = seen || entry.path().filename().string().starts_with(".kolra-");
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, signal);
    // The child is signalled and waited for before `seen` is asserted, so a failure leaves no
    // process behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "the temporary file never appeared";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(slurp(folder_ / "out.png"), "old");
    EXPECT_EQ(litter(folder_), 0);
  }
}

TEST(RenderTool, ATraceThatCannotBeWrittenIsAFailure) {
  // /dev/full takes nothing: every write fails for want of space.
  const pid_t child = spawnRender({"--steps", "100", "--trace"}, "/dev/full", scratch() / "stderr");
  // Asserted before the wait: waitpid with -1 would wait for any child at all.
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::vector<std::string> message = lines(slurp(scratch() / "stderr"));
  ASSERT_EQ(message.size(), 1u);
  EXPECT_NE(message[0].find("No space left on device"), std::string::npos) << message[0];
}

TEST(RenderTool, AClosedStandardOutputIsNoPlaceForATrace) {
  std::vector<std::string> arguments = {"--steps", "10", "--trace"};
  std::vector<char*> argv = renderArgv(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is closed, not redirected. The lowest free number goes to the next file opened,
  // so a tool that did not check could end up writing its trace into a file of its own.
  posix_spawn_file_actions_addclose(&actions, 1);
  posix_spawn_file_actions_addopen(&actions, 2, (scratch() / "stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::vector<std::string> message = lines(slurp(scratch() / "stderr"));
  ASSERT_EQ(message.size(), 1u);
  EXPECT_NE(message[0].find("standard output is closed"), std::string::npos) << message[0];
}

// A reader that stops early (a pager, head) ends the tool quietly.
TEST(RenderTool, AClosedPipeEndsTheTraceQuietly) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);  // nobody will read
  std::vector<std::string> arguments = {"--steps", "100000", "--trace"};
  std::vector<char*> argv = renderArgv(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output becomes the writing end of a pipe whose reading end is closed already, so the
  // first write raises SIGPIPE.
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, (scratch() / "stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // As a shell starts it, whatever this process does with SIGPIPE.
  posix_spawnattr_t attributes;
  // An ignored signal stays ignored in a program started from here. If this process ignores
  // SIGPIPE, the tool would get a write error instead of being ended.
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  // Without this flag the set of signals given above has no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Quietly means both: ended by SIGPIPE itself rather than by an exit status, and nothing on
  // standard error.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(slurp(scratch() / "stderr"), "");
}

// A picture the process cannot have ends the run with one line naming what asked for it. The
// process may have 512 MB: its address space is limited to that, or, under the sanitizers,
// whose allocator needs far more address space than that, the allocator fails what asks for
// more. Every case's picture needs more in either build: 30000 × 30000 pixels are 3.6 GB in
// the windowed build's colours and 900 MB in the full-screen build's palette indices.
TEST(RenderTool, RunningOutOfMemoryNamesWhatAskedForThePicture) {
  constexpr std::size_t kLimitMegabytes = 512;
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* named;
  };
  // `named` differs with the source of the size: the option, or the script event with its step.
  // The event lies at step 2, so the run needs three steps to reach it.
  const Case cases[] = {
      {"windowed, the option", {"--steps", "3", "--size", "30000x30000"}, "--size 30000x30000"},
      {"full-screen, the option",
       {"--fullscreen", "--steps", "3", "--size", "30000x30000"},
       "--size 30000x30000"},
      {"windowed, a resize of the script",
       {"--steps", "3", "--script", "2:size:30000x30000"},
       "the size:30000x30000 event at step 2"},
  };
  std::vector<std::string> environment;
  // The variable is left out here and added once below, since with two entries of one name it is
  // not settled which one counts.
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!std::string_view(*entry).starts_with("ASAN_OPTIONS=")) environment.push_back(*entry);
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Options already set are kept and the two new ones follow after a colon; the later setting of
  // an option prevails.
  environment.push_back(
      std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
      ":allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(kLimitMegabytes));
  // Pointers into `environment`, taken after its last push_back because growing may move the
  // strings.
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kLimitAddressSpace = false;
#else
  constexpr bool kLimitAddressSpace = true;
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.arguments;
    std::vector<char*> argv = renderArgv(arguments);
    const fs::path err = scratch() / "stderr";
    // fork and not posix_spawn, which offers no way to set a memory limit for the child. What
    // needs allocating, argv and envp, is ready by now, so the child makes only system calls until
    // execve.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // 512 << 20 is 536870912 bytes, set as both the soft and the hard limit so that the tool
      // cannot raise it again.
      const rlimit memory{kLimitMegabytes << 20, kLimitMegabytes << 20};
      const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // A failed set-up ends with 100 and a failed execve with 101, neither of them a status of
      // the tool. _exit skips the exit handlers of the copied test process.
      if ((kLimitAddressSpace && ::setrlimit(RLIMIT_AS, &memory) != 0) || out < 0 ||
          ::dup2(out, 2) < 0)
        ::_exit(100);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The tool has to end by itself with status 1; an uncaught std::bad_alloc would end it by
    // SIGABRT instead.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // The sanitizer's allocator says what it failed; that line is its own, not the tool's.
    std::vector<std::string> message;
    // Only that one line is dropped, so anything else on standard error still counts against the
    // single line allowed.
    for (const std::string& line : lines(slurp(err)))
      if (line.find("WARNING: AddressSanitizer failed to allocate") == std::string::npos)
        message.push_back(line);
    ASSERT_EQ(message.size(), 1u) << slurp(err);
    EXPECT_NE(message[0].find("not enough memory"), std::string::npos) << message[0];
    EXPECT_NE(message[0].find(c.named), std::string::npos) << message[0];
  }
}

}  // namespace
}  // namespace kolra::app
