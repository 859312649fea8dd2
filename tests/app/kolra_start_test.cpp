// End-to-end starts of the built kolra where no display can be reached: whatever the graphics
// libraries would print, the user reads exactly one line of kolra's own saying why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Start {
  bool hung = false;  // it had not ended after ten seconds, and was killed
  int status = -1;
  std::vector<std::string> errorLines;
};

// Runs `program` with input from /dev/null and only the given settings besides HOME and PATH.
Start start(const std::string& program, std::vector<std::string> settings) {
  const fs::path err =
      fs::temp_directory_path() / ("kolra-start-test-" + std::to_string(::getpid()));
  for (const char* kept : {"HOME", "PATH"})
    if (const char* value = std::getenv(kept)) settings.push_back(std::string(kept) + "=" + value);
  std::vector<char*> environment;
  for (std::string& setting : settings)
    environment.push_back(setting.data());
  environment.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  Start result;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environment.data()) == 0) {
    // Every case is refused by kolra's own checks before any graphics library is asked, so
    // a start that does not end is a fault, whatever the machine's console offers.
    int status = 0;
    for (int tries = 0; tries < 200 && waitpid(child, &status, WNOHANG) == 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds{50});
    if (waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.hung = true;
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err);
  for (std::string line; std::getline(in, line);)
    result.errorLines.push_back(line);
  fs::remove(err);
  return result;
}

// A display number no server listens on here.
std::string unusedDisplay() {
  for (int number = 7100; number < 7200; ++number)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
      return std::string(":").append(std::to_string(number));
  return ":7199";
}

TEST(KolraStart, EachFailureIsOneLineOfItsOwnNamingWhatIsMissing) {
  const std::string display = unusedDisplay();
  struct Case {
    const char* program;
    std::vector<std::string> settings;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {KOLRA, {"DISPLAY=" + display}, 255, "nothing answers at DISPLAY=" + display},
      {KOLRA, {}, 255, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {KOLRA, {"WAYLAND_DISPLAY=wayland-7"}, 255, "XDG_RUNTIME_DIR is unset"},
      {KOLRA_FULLSCREEN, {"DISPLAY=" + display}, 1, "nothing answers at DISPLAY=" + display},
  };
  for (const Case& c : cases) {
    const Start run = start(c.program, c.settings);
    const std::string what =
        std::string(c.program) + " " +
        (c.settings.empty() ? std::string("(no display settings)") : c.settings[0]);
    EXPECT_FALSE(run.hung) << what << ": still running after ten seconds";
    EXPECT_EQ(run.status, c.status) << what;
    ASSERT_EQ(run.errorLines.size(), 1u)
        << what << ": " << ::testing::PrintToString(run.errorLines);
    EXPECT_TRUE(run.errorLines[0].starts_with("kolra: ")) << run.errorLines[0];
    EXPECT_NE(run.errorLines[0].find(c.says), std::string::npos) << run.errorLines[0];
  }
}

}  // namespace
