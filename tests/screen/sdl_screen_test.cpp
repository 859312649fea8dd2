#include "host/screen/sdl/sdl_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The real screen needs a display; without one these tests check only that connecting
// fails cleanly, and skip the rest.

namespace kolra::screen {
namespace {

bool haveDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

class SolidFrames final : public FrameSource {
 public:
  SolidFrames(int width, int height) : width_(width), height_(height) {
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00FF8000);
  }
  Frame currentFrame() override {
    ++asked;
    return {width_, height_, pixels_.data()};
  }
  int asked = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

TEST(SdlScreenTest, ConnectingWithoutADisplayFailsWithAReason) {
  if (haveDisplay()) GTEST_SKIP() << "a display is reachable";
  SdlScreen screen;
  if (screen.connect()) GTEST_SKIP() << "another video driver answered";
  EXPECT_FALSE(screen.failureReason().empty());
  screen.close();  // nothing opened: still safe
}

TEST(SdlScreenTest, WindowShowsFramesOnlyWhenPresentingAndClosesTwice) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  SdlScreen screen;
  ASSERT_TRUE(screen.connect()) << screen.failureReason();
  ASSERT_TRUE(screen.openWindow(320, 200, "Travendel")) << screen.failureReason();
  SolidFrames frames(320, 200);
  screen.setFrameSource(&frames);
  screen.setTitle("Dolmen");

  // Many yields in a moment: at most one frame per refresh, never one per yield.
  for (int i = 0; i < 1000; ++i)
    screen.idle(Work{1, 1});
  EXPECT_GE(frames.asked, 1);
  EXPECT_LT(frames.asked, 1000);

  InputEvent event;
  while (screen.pollEvent(event)) {
    EXPECT_NE(event.type, InputEvent::Type::none);
  }
  screen.close();
  screen.close();
}

TEST(SdlScreenTest, FullScreenReportsTheDisplaysSize) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  SdlScreen screen;
  ASSERT_TRUE(screen.connect()) << screen.failureReason();
  int width = 0;
  int height = 0;
  ASSERT_TRUE(screen.openFullScreen(width, height)) << screen.failureReason();
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  SolidFrames frames(width, height);
  screen.setFrameSource(&frames);
  screen.idle(Work{});
  EXPECT_EQ(frames.asked, 1);
  screen.close();
  screen.close();
}

TEST(SdlScreenTest, RefusesAnEmptyWindow) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  SdlScreen screen;
  ASSERT_TRUE(screen.connect()) << screen.failureReason();
  EXPECT_FALSE(screen.openWindow(0, 200, "Travendel"));
  EXPECT_FALSE(screen.failureReason().empty());
}

}  // namespace
}  // namespace kolra::screen
