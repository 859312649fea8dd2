// The screenshot key end to end: both builds on the headless screen with the screen's own keys,
// saving through the program's PNG writer into a pictures folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/png_file.h"
#include "app/screenshot_writer.h"
#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/headless/headless_screen.h"
#include "host/win/probes.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace kolra::app {
namespace {

namespace fs = std::filesystem;
using screen::InputEvent;

// Each test gets a home folder named after the process and the test, so runs side by side do not
// see each other's pictures. It is emptied before use and removed afterwards.
class ScreenshotKeyTest : public ::testing::Test {
 protected:
  ScreenshotKeyTest()
      : home_(fs::temp_directory_path() /
              ("kolra-screenshot-key-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        screenshots_(pngPictureWriter(), {}, {home_.string(), ""}) {
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  ~ScreenshotKeyTest() override { fs::remove_all(home_); }

  // Ctrl+F5 pressed and released after `step`, as a keyboard sends it.
  static void pressCtrlF5(screen::HeadlessScreen& screen, std::int64_t step) {
    for (auto type : {InputEvent::Type::keyDown, InputEvent::Type::keyUp}) {
      InputEvent event;
      event.type = type;
      event.key = screen::Key::f5;
      event.modifiers.ctrl = true;
      screen.schedule(step, [event] { return event; });
    }
  }

  // Every saved picture is named as promised, in the pictures folder, and reads back whole.
  static raster::RgbFramebuffer readSaved(const screen::ScreenshotResult& result,
                                          const fs::path& folder) {
    // The checks here are EXPECT, as the ASSERT macros work only in functions returning void.
    // After a failure the caller still gets a picture, perhaps an empty one, and its own
    // comparison fails as well.
    EXPECT_TRUE(result.saved) << result.error;
    EXPECT_EQ(fs::path(result.path).parent_path(), folder);
    const std::string name = fs::path(result.path).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(kolra-\d{8}-\d{6}(-\d+)?\.png)"))) << name;
    raster::RgbFramebuffer picture;
    std::string error;
    EXPECT_TRUE(readPng(result.path, picture, error)) << error;
    return picture;
  }

  // Must stay declared before screenshots_, whose initializer reads it: members are built in order
  // of declaration.
  fs::path home_;
  screen::Screenshots screenshots_;
};

TEST_F(ScreenshotKeyTest, WindowedSavesTheClientAreaEachTimeUnderItsOwnName) {
  screen::HeadlessScreen screen({.steps = 2000, .screenKeys = true, .screenshots = &screenshots_});
  win::System system(screen, resources::embeddedResources(), {});
  win::Inspector inspect{system};
  windowed::Program program(system);
  std::vector<raster::RgbFramebuffer> shown;
  // Step 1800 comes twice, so two pictures are asked for at the same moment and still need names
  // of their own.
  for (std::int64_t step : {1800, 1800, 1900}) {
    // Scheduled ahead of the key press for the same step, so that the client area is copied as it
    // stands when the key arrives. The empty event it returns only gives the copy a place in the
    // input. The lambda refers to locals that outlive the run.
    screen.schedule(step, [&] {
      shown.push_back(inspect.clientPicture(program.mainWindow));
      return InputEvent{};
    });
    pressCtrlF5(screen, step);
  }
  EXPECT_EQ(windowed::runWindowed(system, program), 0);

  const std::vector<screen::ScreenshotResult>& taken = screen.screenshotsTaken();
  // Both counts are asserted first, because the loop indexes the two lists in parallel.
  ASSERT_EQ(taken.size(), 3u);
  ASSERT_EQ(shown.size(), 3u);
  const fs::path folder = home_ / "Pictures";
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const raster::RgbFramebuffer saved = readSaved(taken[i], folder);
    EXPECT_EQ(saved.width(), 640);
    EXPECT_EQ(saved.height(), 480) << "the client area, without the menu bar";
    EXPECT_TRUE(saved == shown[i]) << "picture " << i;
  }
  EXPECT_NE(taken[0].path, taken[1].path);
  EXPECT_NE(taken[1].path, taken[2].path);
  // Three files also prove that the first and third names differ, which the two comparisons above
  // leave open, and that no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3)
      << "three pictures and nothing else";
}

TEST_F(ScreenshotKeyTest, FullScreenSavesTheWholeScreenInItsPaletteColours) {
  screen::HeadlessScreen screen({.steps = 3000,
                                 .ending = screen::Ending::pressEscape,
                                 .fullScreenWidth = 320,
                                 .fullScreenHeight = 200,
                                 .screenKeys = true,
                                 .screenshots = &screenshots_});
  dos::Machine machine(screen);
  raster::RgbFramebuffer shown;
  // The pixels are copied out at step 2900 itself, since the run goes on to step 3000 and may draw
  // over them.
  screen.schedule(2900, [&] {
    const screen::Frame frame = screen.captureFrame();
    shown.resize(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
      frame.copyRow(0, y, frame.width, shown.row(y));
    return InputEvent{};
  });
  pressCtrlF5(screen, 2900);
  fullscreen::runFullScreenProgram(machine);

  // Press and release together must give one picture, not two; the assertion also guards the index
  // below.
  ASSERT_EQ(screen.screenshotsTaken().size(), 1u);
  const raster::RgbFramebuffer saved = readSaved(screen.screenshotsTaken()[0], home_ / "Pictures");
  EXPECT_EQ(saved.width(), 320);
  EXPECT_EQ(saved.height(), 200);
  EXPECT_TRUE(saved == shown);
  // Two black pictures would pass the comparison above, so some of the 64000 pixels must be other
  // than black.
  int lit = 0;
  for (int y = 0; y < saved.height(); ++y)
    for (int x = 0; x < saved.width(); ++x)
      lit += saved.at(x, y) != 0;
  EXPECT_GT(lit, 100) << "a picture, not a blank";
}

}  // namespace
}  // namespace kolra::app
