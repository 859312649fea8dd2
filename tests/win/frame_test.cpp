// The picture the screen shows: the menu bar above the client area.

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "host/raster/tile_grid.h"
#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

using testing::makeBmp8;

// 48 × 32, one blue pixel at the top-left corner and green elsewhere. The bytes live in a
// base made before the platform that reads them.
struct FrameBytes {
  std::vector<std::uint8_t> bitmap = [] {
    std::vector<std::uint8_t> pixels(48 * 32, 1);
    pixels[0] = 2;
    return makeBmp8(48, 32, {0, 0x00FF00, 0x0000FF}, pixels);
  }();
  std::vector<ResourceEntry> entries() { return {{ResourceType::bitmap, "bm", bitmap}}; }
};

class FrameTest : public FrameBytes, public testing::WinTest {
 protected:
  FrameTest() : WinTest(entries()) {}
  HWND openWindow(int buttons) {
    const HMENU menu = system.createMenu();
    for (int i = 0; i < buttons; ++i)
      system.appendMenu(menu, MF_BITMAP, static_cast<UINT>(101 + i),
                        system.loadBitmap(task.instance, "bm"));
    return makeWindow(menu);
  }
  std::uint32_t pixel(const screen::Frame& frame, int x, int y) { return frame.colour(x, y); }
};

TEST_F(FrameTest, CurrentFrameComposesMenuBarAndClient) {
  const HWND window = openWindow(3);
  const HDC dc = system.getDC(window);
  system.setPixel(dc, 0, 0, 0x000000FF);
  const screen::Frame frame = screen.captureFrame();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 36 + 480);
  EXPECT_EQ(frame.barRows, 36) << "the menu bar is the host's band, not the program's picture";
  EXPECT_EQ(pixel(frame, 0, 0), 0xC0C0C0u) << "the bar's margin";
  for (int button = 0; button < 3; ++button) {
    EXPECT_EQ(pixel(frame, 52 * button + 2, 2), 0x0000FFu) << "the bitmap's first pixel";
    EXPECT_EQ(pixel(frame, 52 * button + 3, 2), 0x00FF00u);
    EXPECT_EQ(pixel(frame, 52 * button + 49, 33), 0x00FF00u) << "its last pixel";
    EXPECT_EQ(pixel(frame, 52 * button + 50, 34), 0xC0C0C0u);
  }
  EXPECT_EQ(pixel(frame, 200, 10), 0xC0C0C0u) << "the bar right of the buttons";
  EXPECT_EQ(pixel(frame, 0, 36), 0xFF0000u) << "the client's first pixel";
}

// The screen shows a frame only now and then while the program yields hundreds of times
// between two, so the pressed look lasts for frames shown, not for yields.
TEST_F(FrameTest, APressedButtonShowsInTheNextFramesShown) {
  openWindow(9);
  inject(*inspect.menuClickEvent(2));
  MSG message;
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  system.dispatchMessage(message);
  for (int idle = 0; idle < 500; ++idle)
    EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  for (int shown = 0; shown < kPressedButtonFrames; ++shown) {
    const screen::Frame frame = screen.captureFrame();
    EXPECT_EQ(pixel(frame, 52 + 3, 2), 0xFF00FFu) << "inverted green in frame " << shown;
    EXPECT_EQ(pixel(frame, 52 + 50, 34), 0x3F3F3Fu) << "the button's margin inverted too";
    EXPECT_EQ(pixel(frame, 3, 2), 0x00FF00u) << "the other buttons as they are";
  }
  EXPECT_EQ(pixel(screen.captureFrame(), 52 + 3, 2), 0x00FF00u) << "released";

  // A click on another button moves the pressed look there at once.
  inject(*inspect.menuClickEvent(3));
  inject(*inspect.menuClickEvent(1));
  while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
    system.dispatchMessage(message);
  const screen::Frame frame = screen.captureFrame();
  EXPECT_EQ(pixel(frame, 3, 2), 0xFF00FFu);
  EXPECT_EQ(pixel(frame, 2 * 52 + 3, 2), 0x00FF00u) << "only the last click shows";
}

TEST_F(FrameTest, AButtonShowsPressedWhileTheMouseIsHeldOnIt) {
  openWindow(9);
  screen::InputEvent down = *inspect.menuClickEvent(2);
  down.type = screen::InputEvent::Type::buttonDown;
  inject(down);
  MSG message;
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE)) << "no command yet";
  for (int shown = 0; shown < 3 * kPressedButtonFrames; ++shown)
    EXPECT_EQ(pixel(screen.captureFrame(), 52 + 3, 2), 0xFF00FFu) << "held, frame " << shown;

  // Released on the button: the command comes and the look lasts a moment longer.
  inject(*inspect.menuClickEvent(2));
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_COMMAND);
  system.dispatchMessage(message);
  for (int shown = 0; shown < kPressedButtonFrames; ++shown)
    EXPECT_EQ(pixel(screen.captureFrame(), 52 + 3, 2), 0xFF00FFu) << "released, frame " << shown;
  EXPECT_EQ(pixel(screen.captureFrame(), 52 + 3, 2), 0x00FF00u);

  // Released away from the buttons: nothing is chosen and the look goes at once.
  inject(down);
  screen::InputEvent away = *inspect.menuClickEvent(2);
  away.y = 1000;
  inject(away);
  while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
    EXPECT_NE(message.message, WM_COMMAND);
  EXPECT_EQ(pixel(screen.captureFrame(), 52 + 3, 2), 0x00FF00u);
}

// Each frame names what changed since the one before, so that the screen copies only that:
// the tiles a figure touched, the bar when it looks different, everything after a new size
// or a repaint, and nothing when nothing was drawn.
TEST_F(FrameTest, FramesNameWhatChangedSinceTheLastOne) {
  constexpr int kTileWidth = raster::TileGrid::kTileWidth;
  constexpr int kTileHeight = raster::TileGrid::kTileHeight;
  const HWND window = openWindow(9);
  const HDC dc = system.getDC(window);
  auto take = [this] {
    const screen::Frame frame = screen.captureFrame();
    return std::pair{frame.whole,
                     std::vector<screen::Area>(frame.changed.begin(), frame.changed.end())};
  };
  auto pump = [this] {
    MSG message;
    while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
      system.dispatchMessage(message);
  };
  EXPECT_TRUE(take().first) << "the first frame";
  system.showWindow(window, SW_SHOWNORMAL);
  pump();  // the first WM_PAINT
  EXPECT_TRUE(take().first) << "the client was painted black";
  auto [whole, areas] = take();
  EXPECT_FALSE(whole);
  EXPECT_TRUE(areas.empty()) << "nothing drawn, nothing changed";

  system.setPixel(dc, 100, 50, 0x000000FF);
  system.rectangle(dc, 5000, 5000, 6000, 6000);  // off the client: nothing shows
  std::tie(whole, areas) = take();
  EXPECT_FALSE(whole);
  const std::vector<screen::Area> pixelTile{{100 / kTileWidth * kTileWidth,
                                             36 + 50 / kTileHeight * kTileHeight, kTileWidth,
                                             kTileHeight}};
  EXPECT_EQ(areas, pixelTile) << "the pixel's tile, below the bar";

  inject(*inspect.menuClickEvent(2));
  pump();
  std::tie(whole, areas) = take();
  EXPECT_FALSE(whole);
  EXPECT_EQ(areas, (std::vector<screen::Area>{{0, 0, 640, 36}})) << "the bar, pressed";
  for (int shown = 1; shown < kPressedButtonFrames; ++shown)
    EXPECT_TRUE(take().second.empty()) << "still pressed in frame " << shown;
  EXPECT_EQ(take().second, (std::vector<screen::Area>{{0, 0, 640, 36}})) << "released";

  inject(inspect.resizeEventForClient(300, 200));
  pump();
  const screen::Frame resized = screen.captureFrame();
  EXPECT_TRUE(resized.whole);
  EXPECT_EQ(resized.width, 300);
  EXPECT_EQ(resized.barRows, 36 * 2) << "the bar wraps at 300 pixels";
  EXPECT_TRUE(take().second.empty());
}

// Every pixel a rectangle writes lies in an area the next frame names, also where its right or
// bottom edge (the last column and row it draws, one before the ones it names) is the first of
// a tile.
TEST_F(FrameTest, EveryPixelARectangleWritesIsInTheChangedAreas) {
  constexpr int kTileWidth = raster::TileGrid::kTileWidth;
  constexpr int kTileHeight = raster::TileGrid::kTileHeight;
  const HWND window = openWindow(1);
  const HDC dc = system.getDC(window);
  system.showWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
    system.dispatchMessage(message);
  system.selectObject(dc, system.getStockObject(NULL_BRUSH));
  system.selectObject(dc, system.createPen(PS_SOLID, 1, 0xFFFFFF));
  screen.captureFrame();
  const struct {
    int left, top, right, bottom;
  } cases[] = {
      {2 * kTileWidth, 2 * kTileHeight, 4 * kTileWidth + 1, 4 * kTileHeight + 1},
      {3, 5, 2 * kTileWidth + 1, kTileHeight + 1},
      {kTileWidth + 1, kTileHeight + 1, kTileWidth + 2, kTileHeight + 2},
      {17, 3 * kTileHeight - 1, 40, 5 * kTileHeight + 1},
      {600, 440, 700, 500},  // beyond the client's right and bottom edges
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.left << "," << c.top << " " << c.right << "," << c.bottom);
    const screen::Frame before = screen.captureFrame();
    const int barRows = before.barRows;
    std::vector<std::uint32_t> old;
    for (int y = barRows; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x)
        old.push_back(before.colour(x, y));
    system.rectangle(dc, c.left, c.top, c.right, c.bottom);
    const screen::Frame after = screen.captureFrame();
    ASSERT_FALSE(after.whole);
    int written = 0;
    for (int y = barRows; y < after.height; ++y)
      for (int x = 0; x < after.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y - barRows) * after.width + x;
        if (after.colour(x, y) == old[at]) continue;
        ++written;
        bool named = false;
        for (const screen::Area& area : after.changed)
          named = named || (x >= area.x && x < area.x + area.width && y >= area.y &&
                            y < area.y + area.height);
        EXPECT_TRUE(named) << "pixel " << x << "," << y - barRows << " is in no changed area";
      }
    EXPECT_GT(written, 0);
    // Each time in a colour of its own, so that every case writes what it draws.
    system.selectObject(dc, system.createPen(PS_SOLID, 1, 0x010101u * (&c - cases + 2)));
  }
}

TEST_F(FrameTest, TheBarWrapsInANarrowWindow) {
  const HWND window = openWindow(9);
  inject(inspect.resizeEventForClient(110, 20));
  MSG message;
  while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE))
    system.dispatchMessage(message);
  EXPECT_EQ(inspect.menuBarLayout(window).height, 5 * 36) << "two buttons a row";
  const screen::Frame frame = screen.captureFrame();
  EXPECT_EQ(frame.width, 110);
  EXPECT_EQ(frame.height, 5 * 36 + 20);
  EXPECT_EQ(pixel(frame, 52 + 2, 36 * 4 + 2), 0xC0C0C0u) << "the last row holds one button";
  EXPECT_EQ(pixel(frame, 2, 36 * 4 + 2), 0x0000FFu);
  const std::optional<screen::InputEvent> ninth = inspect.menuClickEvent(9);
  ASSERT_TRUE(ninth);
  EXPECT_EQ(ninth->x, 26);
  EXPECT_EQ(ninth->y, 36 * 4 + 18);
}

// While the machine is paused the program does not hear of a new size, yet the screen shows
// the window at it: the menu bar laid out for the new width, the picture whole and centred,
// shrunk where it does not fit, black elsewhere. Once the program takes the resize, frames
// are its own again.
TEST_F(FrameTest, AFrameForASizeTheProgramHasNotHeardOf) {
  const HWND window = openWindow(9);
  const HDC dc = system.getDC(window);
  // Corner blocks of 8 × 8, so that a shrunk picture keeps some of each: red at the top
  // left, green at the bottom right.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      system.setPixel(dc, x, y, 0x000000FF);
      system.setPixel(dc, 632 + x, 472 + y, 0x0000FF00);
    }
  struct Case {
    int width, height, barRows;
    screen::Area place;  // of the 640 × 480 picture, in the area below the bar
  };
  const Case cases[] = {
      {900, 700, 36, {130, 92, 640, 480}},    // room enough: at its own size, centred
      {640, 516, 36, {0, 0, 640, 480}},       // exactly its size
      {110, 600, 5 * 36, {0, 169, 110, 82}},  // narrower: as wide as the window
      {640, 100, 36, {277, 0, 85, 64}},       // lower: as high as the space
      {110, 100, 100, {}},                    // no room below the bar
  };
  for (const Case& c : cases) {
    const screen::Frame frame = system.frameForSurface(c.width, c.height);
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    EXPECT_TRUE(frame.whole);
    EXPECT_EQ(frame.barRows, c.barRows) << c.width << "x" << c.height;
    EXPECT_EQ(pausedPlacement(640, 480, c.width, c.height - c.barRows), c.place)
        << c.width << "x" << c.height;
    EXPECT_EQ(pixel(frame, 2, 2), 0x0000FFu) << "the first button's corner";
    EXPECT_EQ(pixel(frame, c.width - 1, 2), 0xC0C0C0u) << "the bar's ground spans the width";
    const screen::Area& p = c.place;
    if (p.width > 0) {
      const int top = c.barRows + p.y;
      const int bottom = top + p.height - 1;
      const int right = p.x + p.width - 1;
      EXPECT_EQ(pixel(frame, p.x, top), 0xFF0000u) << c.width << "x" << c.height;
      EXPECT_EQ(pixel(frame, right, bottom), 0x00FF00u) << c.width << "x" << c.height;
      EXPECT_EQ(pixel(frame, right, top), 0u) << "the rest of the picture is as it was";
      if (p.x > 0) {
        EXPECT_EQ(pixel(frame, p.x - 1, top), 0u) << "black beside the picture";
        EXPECT_EQ(pixel(frame, right + 1, bottom), 0u);
      }
      if (p.y > 0) {
        EXPECT_EQ(pixel(frame, p.x, top - 1), 0u) << "black above the picture";
        EXPECT_EQ(pixel(frame, right, bottom + 1), 0u);
      }
    }
    EXPECT_EQ(inspect.clientWidth(window), 640) << "the program has not heard of it";
    EXPECT_EQ(inspect.clientHeight(window), 480);
  }
  const screen::Frame own = screen.captureFrame();
  EXPECT_EQ(own.width, 640);
  EXPECT_EQ(own.barRows, 36);
  EXPECT_EQ(pixel(own, 639, 36 + 479), 0x00FF00u);
}

TEST_F(FrameTest, NoWindowNoFrame) {
  const HWND window = openWindow(1);
  system.destroyWindow(window);
  EXPECT_EQ(system.currentFrame().pixels, nullptr);
  EXPECT_TRUE(system.frameForSurface(640, 480).empty());
  EXPECT_EQ(screen.frameSource(), nullptr);
  EXPECT_FALSE(inspect.menuClickEvent(1));
}

}  // namespace
}  // namespace kolra::win
