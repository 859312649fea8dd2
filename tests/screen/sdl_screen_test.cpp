#include "host/screen/sdl/sdl_screen.h"

#include <SDL.h>

#include "host/raster/changed_areas.h"
#include "tests/support/counted_allocations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The real screen needs a display; without one these tests check only that connecting
// fails cleanly, and skip the rest.

namespace kolra::screen {
namespace {

bool haveDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// A source whose frames say exactly what the test makes them say.
class ScriptedFrames final : public FrameSource {
 public:
  ScriptedFrames(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00336699) {}
  Frame currentFrame() override {
    ++asked;
    Frame frame;
    frame.width = width_;
    frame.height = height_;
    frame.pixels = pixels_.data();
    frame.whole = std::exchange(nextWhole, false);
    shownAreas = std::exchange(nextAreas, {});
    frame.changed = shownAreas;
    return frame;
  }
  bool nextWhole = true;
  std::vector<Area> nextAreas;
  int asked = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::vector<Area> shownAreas;
};

// A picture whose changes are marked as the hosts mark them, in tiles.
class MarkedFrames final : public FrameSource {
 public:
  MarkedFrames(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00224466) {
    changes.resize(width, height);
  }
  Frame currentFrame() override {
    Frame frame;
    frame.width = width_;
    frame.height = height_;
    frame.pixels = pixels_.data();
    areas_.clear();
    frame.whole = changes.take(areas_);
    frame.changed = areas_;
    return frame;
  }
  raster::ChangedAreas changes;

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::vector<Area> areas_;
};

// A frame copies the tiles drawn in since the last one, and a frame with nothing drawn
// copies nothing and is not shown.
void expectTilesCopied(SdlScreen& screen) {
  MarkedFrames frames(320, 200);
  screen.setFrameSource(&frames);
  screen.presentNow();
  ASSERT_EQ(screen.presented().wholeFrames, 1u);
  const SdlScreen::Presented first = screen.presented();
  screen.presentNow();
  EXPECT_EQ(screen.presented().frames, first.frames) << "nothing drawn, nothing shown";
  EXPECT_EQ(screen.presented().pixels, first.pixels) << "nothing drawn, nothing copied";
  constexpr std::uint64_t kTile = raster::TileGrid::kTileWidth * raster::TileGrid::kTileHeight;
  struct Case {
    int x;
    int y;
  };
  // Inside, in the last column and row, and at the first pixel.
  for (const Case& pixel : {Case{101, 37}, Case{319, 199}, Case{0, 0}}) {
    const SdlScreen::Presented before = screen.presented();
    frames.changes.markPixel(pixel.x, pixel.y);
    screen.presentNow();
    EXPECT_EQ(screen.presented().frames, before.frames + 1) << pixel.x << "," << pixel.y;
    EXPECT_EQ(screen.presented().pixels, before.pixels + kTile) << pixel.x << "," << pixel.y;
  }
  screen.setFrameSource(nullptr);
}

// Frames of a few figures each, one after another, allocate nothing once the first are shown.
void expectFramesAllocateNothing(SdlScreen& screen) {
  MarkedFrames frames(320, 200);
  screen.setFrameSource(&frames);
  const auto draw = [&](int frame) {
    for (int i = 0; i < 40; ++i)
      frames.changes.markPixel((frame * 37 + i * 53) % 320, (frame * 11 + i * 29) % 200);
    frames.changes.markRectangleOutline(frame % 100, frame % 60, 200 + frame % 100,
                                        120 + frame % 60);
  };
  for (int frame = 0; frame < 10; ++frame) {
    draw(frame);
    screen.presentNow();
  }
  const std::uint64_t shown = screen.presented().frames;
  testing::startCountingAllocations();
  for (int frame = 10; frame < 310; ++frame) {
    draw(frame);
    screen.presentNow();
  }
  const long allocations = testing::stopCountingAllocations();
  EXPECT_EQ(screen.presented().frames, shown + 300);
  EXPECT_EQ(allocations, 0);
  screen.setFrameSource(nullptr);
}

TEST(MissingDisplayReasonTest, NamesTheSettingNobodyAnswersAt) {
  struct Case {
    DisplaySettings settings;
    bool xAnswers;
    const char* reason;
  };
  const Case cases[] = {
      {{":99", "", ""}, false, "nothing answers at DISPLAY=:99"},
      {{":0", "", "/run/user/1000"},
       true,
       "the display server at DISPLAY=:0 refused the connection"},
      {{"", "wayland-0", "/run/user/1000"}, false, "nothing answers at WAYLAND_DISPLAY=wayland-0"},
      {{"", "wayland-0", ""},
       false,
       "WAYLAND_DISPLAY=wayland-0 cannot be found while XDG_RUNTIME_DIR is unset"},
      {{"", "/run/wl.sock", ""}, false, "nothing answers at WAYLAND_DISPLAY=/run/wl.sock"},
      {{":5", "wayland-1", "/run/user/1000"},
       false,
       "nothing answers at DISPLAY=:5, nor at WAYLAND_DISPLAY=wayland-1"},
      {{"", "", ""},
       false,
       "neither DISPLAY nor WAYLAND_DISPLAY is set, and the console offers no graphics"},
      {{":1\n2", "", ""}, false, "nothing answers at DISPLAY=:1\\x0a2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(missingDisplayReason(c.settings, c.xAnswers), c.reason) << c.settings.display;
  // A value that would break the line is shown on one line, cut short.
  const std::string odd = ":1\n" + std::string(200, '7');
  const std::string reason = missingDisplayReason({odd, "", ""}, false);
  EXPECT_EQ(reason.find('\n'), std::string::npos);
  EXPECT_LT(reason.size(), 100u);
}

// A socket of our own stands in for a local X server.
TEST(LocalDisplayAnswersTest, OnlyWhereAServerListensOnTheDisplaysSocket) {
  int number = 0;
  for (number = 7300; number < 7400; ++number)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) break;
  const std::string name = std::string(":").append(std::to_string(number));
  EXPECT_FALSE(localDisplayAnswers(name));

  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  EXPECT_TRUE(localDisplayAnswers(name));
  EXPECT_TRUE(localDisplayAnswers("unix" + name + ".0"));
  EXPECT_FALSE(localDisplayAnswers("elsewhere" + name)) << "not a local name";
  EXPECT_FALSE(localDisplayAnswers(""));
  EXPECT_FALSE(localDisplayAnswers(":x"));
  ::close(listener);
}

// Standard error is pointed at a file for the test, so what reaches it can be read back.
TEST(HeldStandardErrorTest, PassesOnOrDropsWhatLibrariesWrite) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kolra-held-stderr-" + std::to_string(::getpid()));
  std::fflush(stderr);
  const int original = ::dup(STDERR_FILENO);
  const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(target, 0);
  ::dup2(target, STDERR_FILENO);
  ::close(target);
  {
    HeldStandardError held;
    std::fputs("dropped\n", stderr);
    ASSERT_EQ(::write(STDERR_FILENO, "dropped too\n", 12), 12);
  }
  {
    HeldStandardError held;
    std::fputs("passed on\n", stderr);
    held.release(true);
    std::fputs("after\n", stderr);
  }
  std::fflush(stderr);
  ::dup2(original, STDERR_FILENO);
  ::close(original);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  EXPECT_EQ(text.str(), "passed on\nafter\n");
}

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
  ScriptedFrames frames(320, 200);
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

TEST(SdlScreenTest, AFrameCopiesTheTilesDrawnInAndNothingWithoutDrawing) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  SdlScreen screen;
  ASSERT_TRUE(screen.connect()) << screen.failureReason();
  ASSERT_TRUE(screen.openWindow(320, 200, "Travendel")) << screen.failureReason();
  expectTilesCopied(screen);
}

TEST(SdlScreenTest, FramesAllocateNothing) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  SdlScreen screen;
  ASSERT_TRUE(screen.connect()) << screen.failureReason();
  ASSERT_TRUE(screen.openWindow(320, 200, "Travendel")) << screen.failureReason();
  expectFramesAllocateNothing(screen);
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
  ScriptedFrames frames(width, height);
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

// SDL's dummy driver has a window surface like a real display's, and shows nothing.
class DummyDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("SDL_RENDER_DRIVER");
    ASSERT_TRUE(screen.connect()) << screen.failureReason();
    ASSERT_TRUE(screen.openWindow(320, 200, "Travendel")) << screen.failureReason();
  }
  SdlScreen screen;
};

TEST_F(DummyDisplayTest, OnlyWhatChangedIsPresentedAndNothingWhenNothingDid) {
  ScriptedFrames frames(320, 200);
  screen.setFrameSource(&frames);
  screen.presentNow();
  EXPECT_EQ(screen.presented().frames, 1u);
  EXPECT_EQ(screen.presented().wholeFrames, 1u);
  EXPECT_EQ(screen.presented().pixels, 320u * 200u);

  // The program yields without drawing for a while: frames are asked for now and then, but
  // none is presented.
  for (int i = 0; i < 20; ++i)
    screen.presentNow();
  EXPECT_GE(frames.asked, 21);
  EXPECT_EQ(screen.presented().frames, 1u) << "no change, no present";

  // Two areas, one reaching past the picture's edge: only their pixels are copied.
  frames.nextAreas = {{10, 20, 8, 4}, {316, 196, 8, 8}};
  screen.presentNow();
  EXPECT_EQ(screen.presented().frames, 2u);
  EXPECT_EQ(screen.presented().wholeFrames, 1u);
  EXPECT_EQ(screen.presented().pixels, 320u * 200u + 8u * 4u + 4u * 4u);

  // A source handed over again is shown whole, whatever its frame says.
  screen.setFrameSource(&frames);
  screen.presentNow();
  EXPECT_EQ(screen.presented().wholeFrames, 2u);
}

// Lit pixels of the speed label's corner of the dummy window's surface, where the frame has
// none: the label's glyphs.
int labelPixels() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 16 && window == nullptr; ++id)
    window = SDL_GetWindowFromID(id);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return -1;
  int lit = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      Uint32 value = 0;
      std::memcpy(&value,
                  static_cast<const char*>(surface->pixels) + y * surface->pitch +
                      x * surface->format->BytesPerPixel,
                  surface->format->BytesPerPixel);
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      lit += r == 255 && g == 255 && b == 255;
    }
  return lit;
}

// Alt+Pause through SDL's queue, as the display delivers it, taken by the screen.
void pressAltPause(SdlScreen& screen) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_PAUSE;
    event.key.keysym.scancode = SDL_SCANCODE_PAUSE;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
  }
  InputEvent taken;
  std::this_thread::sleep_for(std::chrono::milliseconds{40});  // past the pump interval
  EXPECT_FALSE(screen.pollEvent(taken)) << "the pause key is the screen's own";
}

// The pause shows its label as long as it lasts; its end changes no speed and says nothing.
TEST_F(DummyDisplayTest, APauseShowsItsLabelAndItsEndShowsNone) {
  ScriptedFrames frames(320, 200);
  screen.setFrameSource(&frames);
  screen.presentNow();
  ASSERT_EQ(labelPixels(), 0) << "a label before any key";
  pressAltPause(screen);
  screen.presentNow();
  EXPECT_GT(labelPixels(), 20) << "paused, and no label says so";
  pressAltPause(screen);
  screen.presentNow();
  EXPECT_EQ(labelPixels(), 0) << "resumed, and a label is still up";
}

TEST_F(DummyDisplayTest, AFrameCopiesTheTilesDrawnInAndNothingWithoutDrawing) {
  expectTilesCopied(screen);
}

TEST_F(DummyDisplayTest, FramesAllocateNothing) {
  expectFramesAllocateNothing(screen);
}

}  // namespace
}  // namespace kolra::screen
