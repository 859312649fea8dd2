// What the full-screen program relies on from the DOS stand-in: the modes and the
// configuration they report, the origin, the clamp of the colour index, the primitives with
// both corners included, the trace, the pacing hand-off and the BIOS keyboard services.

#include "host/dos/machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "host/screen/headless/headless_screen.h"
#include "tests/support/full_screen_script.h"

namespace kolra::dos {
namespace {

using screen::Ending;
using screen::HeadlessOptions;
using screen::HeadlessScreen;
using screen::InputEvent;
using screen::Key;

// The width and height given here become the size of the graphics mode. Tests that need the run to
// last a given number of steps set that on the returned options.
HeadlessOptions screenOf(int width, int height, bool graphics = true) {
  return testing::fullScreenRun(0, graphics, width, height);
}

using testing::press;

// The pixels of the picture that are not 0, as "x,y" strings in row order.
std::vector<std::string> litPixels(const raster::IndexFramebuffer& picture) {
  // The outer loop runs over y, so expected lists must be sorted by row and then column. A picture
  // of zero size gives an empty list.
  std::vector<std::string> lit;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.at(x, y) != 0) lit.push_back(std::to_string(x) + "," + std::to_string(y));
  return lit;
}

std::string readAll(std::FILE* file) {
  // The stream was just written to, and C requires a repositioning before the same stream is read.
  // It also makes the text start at the first line traced.
  std::rewind(file);
  std::string text;
  char buffer[256];
  std::size_t n;
  // The last block is usually shorter than the buffer, so n bytes are appended and not the whole
  // buffer. A count of 0 ends the loop.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, n);
  return text;
}

// Follows a machine from its initial text mode into graphics. The top index is one less than the
// number of colours, here 16 - 1 = 15, and being current it must not colour the fresh picture.
TEST(MachineVideoMode, HighestResolutionTakesTheWholeScreenWithTheTopIndexCurrent) {
  HeadlessScreen screen(screenOf(640, 480));
  Machine machine(screen);
  EXPECT_EQ(machine.getVideoConfig().numXPixels, 0) << "a text mode until the program asks";
  EXPECT_EQ(machine.getVideoConfig().numColours, 16);

  EXPECT_TRUE(machine.setVideoMode(kMaxResolutionMode));
  const VideoConfig config = machine.getVideoConfig();
  EXPECT_EQ(config.numXPixels, 640);
  EXPECT_EQ(config.numYPixels, 480);
  EXPECT_EQ(config.numColours, 16);
  EXPECT_TRUE(screen.isFullScreen());
  // While the mode is on, the screen holds a pointer to the machine to get its frames from.
  EXPECT_EQ(screen.frameSource(), &machine);
  EXPECT_EQ(machine.getColourIndex(), 15);
  EXPECT_TRUE(litPixels(machine.picture()).empty()) << "the screen starts black";
}

// A screen without graphics refuses the mode, yet the program may go on calling the primitives.
// They must neither fail nor draw, while the trace and the count of calls stay as they would be in
// graphics.
TEST(MachineVideoMode, WithoutGraphicsTheModeStaysTextAndNothingIsDrawn) {
  std::FILE* traceFile = std::tmpfile();
  ASSERT_NE(traceFile, nullptr);
  TraceWriter trace(traceFile);
  HeadlessScreen screen(screenOf(640, 480, false));
  // Four colours make 3 the top index, which is the last number in each trace line expected below.
  Machine machine(screen, {.numColours = 4, .trace = &trace});

  EXPECT_FALSE(machine.setVideoMode(kMaxResolutionMode));
  const VideoConfig config = machine.getVideoConfig();
  EXPECT_EQ(config.numXPixels, 0);
  EXPECT_EQ(config.numYPixels, 0);
  EXPECT_EQ(config.numColours, 4) << "at least one colour in every mode";
  // Setting the origin adds no line to the trace, and the traced coordinates below are not shifted
  // by it.
  machine.setLogicalOrigin(-1, -1);
  machine.setPixel(1, 1);
  machine.rectangle(kOutline, -5, -5, 5, 5);
  machine.ellipse(kOutline, -5, -5, 5, 5);
  // The calls are still traced, and charged, though they draw nothing.
  EXPECT_EQ(readAll(traceFile),
            "pixel 1 1 3\n"
            "rect -5 -5 5 5 3\n"
            "ellipse -5 -5 5 5 3\n");
  // The screen's totals do not include the three calls until this poll, so it has to come before
  // the checks.
  machine.keyReady();  // hands the work over
  EXPECT_EQ(screen.totalWork().calls, 3u);
  EXPECT_EQ(screen.totalWork().pixels, 0u);
  // Returning to the default mode succeeds even though no graphics mode was entered, and with no
  // screen to keep the last picture is 0 wide.
  EXPECT_TRUE(machine.setVideoMode(kDefaultMode));
  EXPECT_EQ(machine.lastScreenPicture().width(), 0);
  std::fclose(traceFile);
}

// A display wider or higher than a 16-bit pixel count cannot be a mode of this library: the
// mode is refused, and the display taken for it must be given back, since the program will
// not ask for the starting mode of a mode it never got.
TEST(MachineVideoMode, AModeTooLargeToCountIsRefusedAndTheDisplayGivenBack) {
  // The largest signed 16-bit value is 32767, so 32768 is the first height that does not fit, and
  // 40000 is a width well past it. Each pair breaks the limit in one direction alone.
  for (const auto& [width, height] : {std::pair{40000, 480}, std::pair{640, 32768}}) {
    HeadlessScreen screen(screenOf(width, height));
    Machine machine(screen);
    EXPECT_FALSE(machine.setVideoMode(kMaxResolutionMode));
    EXPECT_FALSE(machine.inGraphicsMode());
    EXPECT_EQ(machine.getVideoConfig().numXPixels, 0);
    EXPECT_EQ(machine.getVideoConfig().numYPixels, 0);
    EXPECT_FALSE(screen.isOpen()) << width << " x " << height;
    EXPECT_EQ(screen.frameSource(), nullptr);
  }
}

// The screen copies only what each frame says changed, in palette colours.
TEST(MachineFrame, FramesNameTheTilesTheFiguresTouched) {
  constexpr int kTileWidth = raster::TileGrid::kTileWidth;
  constexpr int kTileHeight = raster::TileGrid::kTileHeight;
  HeadlessScreen screen(screenOf(640, 480));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  // With this origin the logical point 1, 1 falls on physical 320, 240, since 1 + 319 = 320 and 1
  // + 239 = 240.
  machine.setLogicalOrigin(319, 239);
  auto areas = [](const screen::Frame& frame) {
    return std::vector<screen::Area>(frame.changed.begin(), frame.changed.end());
  };
  // Capturing a frame uses up what it reports: the first one after the mode change is whole, the
  // next is empty. The captures in this test therefore depend on their order.
  EXPECT_TRUE(screen.captureFrame().whole) << "a new mode";
  screen::Frame frame = screen.captureFrame();
  EXPECT_FALSE(frame.whole);
  EXPECT_TRUE(frame.changed.empty()) << "nothing drawn";

  // Of the three calls that follow just the pixel may mark anything, so exactly one tile is
  // expected.
  machine.setColourIndex(6);
  machine.setPixel(1, 1);                             // physical 320, 240
  machine.ellipse(kOutline, 9000, 9000, 9100, 9100);  // off the screen
  machine.rectangle(1, -100, -100, 100, 100);         // a filled box is not drawn
  frame = screen.captureFrame();
  EXPECT_FALSE(frame.whole);
  // Integer division drops the remainder, so dividing and multiplying back gives the left or top
  // edge of the tile holding the pixel; with a tile of 4, position 7 would give 7 / 4 * 4 = 4.
  EXPECT_EQ(areas(frame), (std::vector<screen::Area>{{320 / kTileWidth * kTileWidth,
                                                      240 / kTileHeight * kTileHeight, kTileWidth,
                                                      kTileHeight}}));
  EXPECT_EQ(frame.colour(320, 240), 0xAA5500u) << "index 6 through the palette";
  EXPECT_EQ(frame.colour(321, 240), 0x000000u);

  // An outline marks where it runs: the box's edges, not its inside.
  machine.rectangle(kOutline, -319, -239, 320, 240);
  // With the origin added, the box runs from 0, 0 to 639, 479, which is the outermost border of
  // the screen.
  frame = screen.captureFrame();
  ASSERT_FALSE(frame.whole);
  std::int64_t marked = 0;
  bool centre = false;
  for (const screen::Area& area : frame.changed) {
    marked += std::int64_t{area.width} * area.height;
    // An area covers x up to but not including x + width, and y likewise, so this asks whether one
    // of them holds physical 320, 240.
    centre = centre || (area.x <= 320 && area.x + area.width > 320 && area.y <= 240 &&
                        area.y + area.height > 240);
  }
  EXPECT_FALSE(centre);
  // Two horizontal edges touch at most 640 pixels by one tile height each, and two vertical edges
  // 480 by one tile width. Marking the whole bounding box would give 640 * 480 and go far beyond
  // this.
  EXPECT_LE(marked, 2 * (640 * kTileHeight + 480 * kTileWidth));
}

// Leaving graphics must detach the machine from the screen and still keep what was on it. No
// origin is set here, so logical and physical coordinates are the same.
TEST(MachineVideoMode, DefaultModeGivesTheDisplayBackAndKeepsThePictureInPaletteColours) {
  HeadlessScreen screen(screenOf(8, 6));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  machine.setColourIndex(6);
  machine.setPixel(2, 3);
  machine.setColourIndex(15);
  machine.setPixel(7, 5);

  // Captured before the mode ends, to show that the live frame and the kept picture agree on the
  // colour of index 6.
  const screen::Frame frame = screen.captureFrame();
  ASSERT_EQ(frame.width, 8);
  EXPECT_EQ(frame.colour(2, 3), 0xAA5500u);

  EXPECT_TRUE(machine.setVideoMode(kDefaultMode));
  EXPECT_FALSE(screen.isOpen());
  EXPECT_EQ(screen.frameSource(), nullptr);
  EXPECT_FALSE(machine.inGraphicsMode());
  EXPECT_EQ(machine.getVideoConfig().numXPixels, 0);
  // The kept picture holds RGB values and no longer indices, so index 15 reads as 0xFFFFFF here.
  const raster::RgbFramebuffer& last = machine.lastScreenPicture();
  // The size is asserted first because the reads below would lie outside a smaller picture.
  ASSERT_EQ(last.width(), 8);
  ASSERT_EQ(last.height(), 6);
  EXPECT_EQ(last.at(2, 3), 0xAA5500u);
  EXPECT_EQ(last.at(7, 5), 0xFFFFFFu);
  EXPECT_EQ(last.at(0, 0), 0x000000u);
}

// An index outside the range is not wrapped, and a negative one does not go to 0: with 16 colours
// both 16 and -1 select 15. With a single colour, index 0 is the highest, so asking for 5 gives 0.
TEST(MachineColourIndex, IndicesOutsideThePaletteSelectTheHighest) {
  struct Case {
    int numColours;
    int asked;
    int selected;
  };
  const Case cases[] = {{16, 0, 0},   {16, 7, 7},   {16, 15, 15},    {16, 16, 15},
                        {16, -1, 15}, {16, -2, 15}, {2, 0, 0},       {2, 2, 1},
                        {2, -1, 1},   {1, 5, 0},    {256, 255, 255}, {256, 256, 255}};
  for (const Case& c : cases) {
    HeadlessScreen screen(screenOf(4, 4));
    Machine machine(screen, {.numColours = c.numColours});
    machine.setVideoMode(kMaxResolutionMode);
    // Puts a known index in place, so that the next call has a definite value to return.
    machine.setColourIndex(0);
    EXPECT_EQ(machine.setColourIndex(c.asked), 0) << "returns the index it replaced";
    EXPECT_EQ(machine.getColourIndex(), c.selected)
        << c.asked << " with " << c.numColours << " colours";
  }
}

// The points land at 0 + 319, 0 + 239 and at -319 + 319, 240 + 239. The third gives x = 321 + 319
// = 640, one past the last column, and is left out.
TEST(MachinePrimitives, LogicalCoordinatesAreRelativeToTheOrigin) {
  HeadlessScreen screen(screenOf(640, 480));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  machine.setLogicalOrigin(319, 239);
  machine.setPixel(0, 0);
  machine.setPixel(-319, 240);
  machine.setPixel(321, 0);  // off the right edge
  EXPECT_EQ(litPixels(machine.picture()), (std::vector<std::string>{"319,239", "0,479"}));
}

// A pixel on the picture is written inline while nothing is traced, any other goes out of
// line: traced or not, before, in and after the graphics mode, the same picture, tiles and
// work.
TEST(MachinePrimitives, PixelsDrawTheSameWhetherOrNotTheyAreTraced) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  TraceWriter writer(out);
  // The two screens and machines differ in the trace alone, so any difference in the results comes
  // from the path a pixel takes.
  HeadlessScreen tracedScreen(screenOf(40, 30));
  HeadlessScreen plainScreen(screenOf(40, 30));
  Machine traced(tracedScreen, {.trace = &writer});
  Machine plain(plainScreen);
  const auto drawAndCompare = [&](const char* when) {
    SCOPED_TRACE(when);
    // Five of these points fall on the 40 x 30 picture with the origin at 0, 0, and five, partly
    // others, with it at 19, 14. The rest lie just past an edge or at the ends of the int range,
    // where 19 + 2147483647 no longer fits a 32-bit int and must still count as off the picture.
    constexpr int kPoints[][2] = {{0, 0},
                                  {-1, -1},
                                  {39, 29},
                                  {40, 0},
                                  {0, 30},
                                  {-20, -15},
                                  {19, 14},
                                  {20, 0},
                                  {0, 15},
                                  {-21, 0},
                                  {0, -16},
                                  {32767, -32768},
                                  {-2'147'483'647, 0},
                                  {2'147'483'647, 2'147'483'647}};
    for (const auto& [x, y] : kPoints) {
      traced.setPixel(x, y);
      plain.setPixel(x, y);
    }
    EXPECT_EQ(litPixels(traced.picture()), litPixels(plain.picture()));
    // The frames are taken from the machines directly, after the pictures have been compared, so
    // tiles marked on one path and not on the other show up here.
    const screen::Frame tracedFrame = traced.currentFrame();
    const screen::Frame plainFrame = plain.currentFrame();
    EXPECT_EQ(tracedFrame.whole, plainFrame.whole);
    EXPECT_EQ(std::vector<screen::Area>(tracedFrame.changed.begin(), tracedFrame.changed.end()),
              std::vector<screen::Area>(plainFrame.changed.begin(), plainFrame.changed.end()));
    // Hands over the work of this round, without which the totals below would lag behind the
    // drawing.
    traced.keyReady();
    plain.keyReady();
    EXPECT_EQ(tracedScreen.totalWork().calls, plainScreen.totalWork().calls);
    EXPECT_EQ(tracedScreen.totalWork().pixels, plainScreen.totalWork().pixels);
  };
  drawAndCompare("before the mode");
  for (Machine* machine : {&traced, &plain})
    machine->setVideoMode(kMaxResolutionMode);
  // The second round in the mode draws the same points in the same index again. They change no
  // pixel but are still charged, as the total of 15 at the end shows.
  drawAndCompare("in the mode");
  drawAndCompare("again");
  for (Machine* machine : {&traced, &plain}) {
    machine->setLogicalOrigin(19, 14);
    machine->setColourIndex(3);
  }
  drawAndCompare("about the centre, in another index");
  for (Machine* machine : {&traced, &plain})
    machine->setVideoMode(kDefaultMode);
  drawAndCompare("after the mode");
  // The rounds before and after the mode add calls but no pixels, so just the three rounds in the
  // mode count.
  EXPECT_EQ(tracedScreen.totalWork().pixels, 15u) << "five on the picture in each of three rounds";
  std::fclose(out);
}

// Either corner may come first. A rectangle with no width or height shrinks to a line or a pixel,
// whereas an ellipse with no width or height draws nothing.
TEST(MachinePrimitives, BoxesIncludeBothCornersInEitherOrder) {
  struct Case {
    const char* what;
    bool ellipse;
    int x1, y1, x2, y2;
    std::vector<std::string> lit;
  };
  const Case cases[] = {
      {"3 x 2 rectangle", false, 1, 1, 3, 2, {"1,1", "2,1", "3,1", "1,2", "2,2", "3,2"}},
      {"same, corners swapped", false, 3, 2, 1, 1, {"1,1", "2,1", "3,1", "1,2", "2,2", "3,2"}},
      {"zero width: a line", false, 2, 3, 2, 1, {"2,1", "2,2", "2,3"}},
      {"zero height: a line", false, 0, 4, 2, 4, {"0,4", "1,4", "2,4"}},
      {"corners coincide: one pixel", false, 4, 4, 4, 4, {"4,4"}},
      {"zero width ellipse: nothing", true, 2, 3, 2, 1, {}},
      {"zero height ellipse: nothing", true, 0, 4, 2, 4, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh screen and machine, so pixels of an earlier case cannot appear in its
    // list.
    HeadlessScreen screen(screenOf(6, 6));
    Machine machine(screen);
    machine.setVideoMode(kMaxResolutionMode);
    if (c.ellipse)
      machine.ellipse(kOutline, c.x1, c.y1, c.x2, c.y2);
    else
      machine.rectangle(kOutline, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(machine.picture()), c.lit) << c.what;
  }
}

// Finds the extent of the lit pixels and compares it with the corners, which are passed here with
// the larger coordinates first.
TEST(MachinePrimitives, EllipseTouchesBothCornersRowsAndColumnsAndLeavesItsInside) {
  HeadlessScreen screen(screenOf(12, 12));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  machine.setLogicalOrigin(5, 5);
  machine.ellipse(kOutline, 4, 3, -4, -3);  // physical 1..9 across, 2..8 down
  const raster::IndexFramebuffer& p = machine.picture();
  // These values lie outside the 12 x 12 picture on the wrong side, so if nothing is lit the
  // checks below fail.
  int left = 99, right = -1, top = 99, bottom = -1;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (p.at(x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 8);
  // Physical 5, 5 is the middle of 1..9 and 2..8, and must keep index 0.
  EXPECT_EQ(p.at(5, 5), 0) << "outline only";
}

// The top index is current and the corners lie on the picture, so an empty picture can only mean
// that the control was refused.
TEST(MachinePrimitives, OnlyTheOutlineControlDraws) {
  HeadlessScreen screen(screenOf(6, 6));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  machine.rectangle(3, 0, 0, 4, 4);
  machine.ellipse(3, 0, 0, 4, 4);
  EXPECT_TRUE(litPixels(machine.picture()).empty());
}

// The trace shows what the program asked for: neither the origin nor clipping alters the
// coordinates, and shapes that light no pixel are still printed.
TEST(MachineTrace, EachCallPrintsItsLogicalCoordinatesAndTheIndexCurrentAtTheCall) {
  std::FILE* traceFile = std::tmpfile();
  ASSERT_NE(traceFile, nullptr);
  TraceWriter trace(traceFile);
  HeadlessScreen screen(screenOf(64, 48));
  Machine machine(screen, {.numColours = 16, .trace = &trace});
  machine.setVideoMode(kMaxResolutionMode);
  machine.setLogicalOrigin(31, 23);
  machine.setPixel(1, -2);
  // Index 16 is out of range and selects 15, so the rectangle's line ends in 15 and not in 16.
  machine.setColourIndex(16);
  machine.rectangle(kOutline, 0, 5, 0, -5);
  machine.setColourIndex(9);
  machine.ellipse(kOutline, 0, 5, 0, -5);
  // Far off the screen, but traced like any other call.
  machine.setPixel(30000, 30000);
  EXPECT_EQ(readAll(traceFile),
            "pixel 1 -2 15\n"
            "rect 0 5 0 -5 15\n"
            "ellipse 0 5 0 -5 9\n"
            "pixel 30000 30000 9\n");
  std::fclose(traceFile);
}

// The 5 x 5 box has 25 - 9 = 16 pixels on its outline. Each poll also idles the screen once,
// whether or not there is work to hand over.
TEST(MachinePacing, WorkSinceTheLastPollGoesToTheScreenAtEachKeyReady) {
  HeadlessScreen screen(screenOf(20, 20));
  Machine machine(screen);
  machine.setVideoMode(kMaxResolutionMode);
  machine.setLogicalOrigin(10, 10);
  machine.rectangle(kOutline, -2, -2, 2, 2);  // 16 pixels
  machine.setPixel(100, 100);                 // off the screen: a call, no pixel
  machine.keyReady();
  EXPECT_EQ(screen.idleCount(), 1);
  EXPECT_EQ(screen.totalWork().calls, 2u);
  EXPECT_EQ(screen.totalWork().pixels, 16u);
  machine.keyReady();
  EXPECT_EQ(screen.idleCount(), 2);
  // A poll that handed over the same work again would make this 4.
  EXPECT_EQ(screen.totalWork().calls, 2u) << "work is handed over once";
}

TEST(MachineKeyboard, ServiceOnePeeksAndServiceZeroTakes) {
  HeadlessOptions options = screenOf(4, 4);
  // Long enough that the run does not end, and put its Esc in the buffer, before the last
  // keyReady, which must find nothing.
  options.steps = 100;
  HeadlessScreen screen(options);
  screen.schedule(0, press(Key::f2));
  screen.schedule(0, press(Key::space));
  Machine machine(screen);

  // Peeking must return the word and leave it in place, so two polls and the first readKey all see
  // F2. Space stays behind it until F2 is taken.
  EXPECT_EQ(machine.keyReady(), std::optional<std::uint16_t>(0x3C00));
  EXPECT_EQ(machine.keyReady(), std::optional<std::uint16_t>(0x3C00)) << "left in the buffer";
  EXPECT_EQ(machine.readKey(), 0x3C00) << "key up is not a key word";
  EXPECT_EQ(machine.readKey(), 0x3920);
  EXPECT_FALSE(machine.keyReady().has_value());
}

// A word of 0 is a real key here, so callers must test whether keyReady holds a value and not
// whether the value is non-zero.
TEST(MachineKeyboard, RawWordsAreKeptInOrderAndZeroIsAWaitingKey) {
  HeadlessOptions options = screenOf(4, 4);
  options.steps = 100;
  HeadlessScreen screen(options);
  Machine machine(screen);
  machine.appendKeyWord(0x0000);
  machine.appendKeyWord(0x4F31);
  EXPECT_EQ(machine.keyReady(), std::optional<std::uint16_t>(0x0000));
  EXPECT_EQ(machine.readKey(), 0x0000);
  EXPECT_EQ(machine.readKey(), 0x4F31);
}

TEST(MachineKeyboard, ReadingAnEmptyBufferWaitsForTheScreensNextKey) {
  HeadlessOptions options = screenOf(4, 4);
  options.steps = 100;
  HeadlessScreen screen(options);
  // Due at step 50, so the first poll finds nothing and readKey has to let the screen run on until
  // the key arrives. Shift is held, hence the 0x41 in the low byte.
  screen.schedule(50, press(Key('a'), {true, false, false}));
  Machine machine(screen);
  EXPECT_FALSE(machine.keyReady().has_value());
  EXPECT_EQ(machine.readKey(), 0x1E41);
}

// With no buffer size given, a burst of 500 presses is kept whole.
TEST(MachineKeyboard, ManyKeysAtOnceAreAllKept) {
  HeadlessOptions options = screenOf(4, 4);
  options.steps = 1;
  HeadlessScreen screen(options);
  for (int i = 0; i < 500; ++i)
    screen.schedule(0, press(i % 2 ? Key::f1 : Key::f9));
  Machine machine(screen);
  machine.keyReady();
  // F9 and F1 alternate, so a lost, doubled or swapped key shows at the first index where it
  // happens.
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(machine.readKey(), i % 2 ? 0x3B00 : 0x4300) << i;
  // The buffer is now empty and the single step is used up, so this read gets the Esc that the end
  // of the run supplies.
  EXPECT_EQ(machine.readKey(), 0x011B) << "then the screen's ending";
}

// The real screens keep the BIOS's 15 keys: further presses are dropped until a key is taken,
// but closing the display still gets its Esc in.
TEST(MachineKeyboard, ABoundedBufferDropsKeysUntilThereIsRoom) {
  HeadlessOptions options = screenOf(4, 4);
  options.steps = 2;
  options.ending = Ending::closeWindow;
  HeadlessScreen screen(options);
  // Far more presses than the buffer holds: 15 are kept and the other 85 dropped.
  for (int i = 0; i < 100; ++i)
    screen.schedule(0, press(Key::f1));
  screen.schedule(1, press(Key::f9));  // still no room
  screen.schedule(2, press(Key::f2));
  screen.schedule(2, press(Key::f3));
  Machine machine(screen, {.keyBufferKeys = kBiosKeyBufferKeys});
  // Fills the buffer before any key is taken. F9 has to arrive before the first readKey makes
  // room, or it would be kept.
  machine.keyReady();
  for (int i = 0; i < 15; ++i)
    ASSERT_EQ(machine.readKey(), 0x3B00) << i;
  // Added while the buffer is empty, and before F2 and F3 come in, so it must be read ahead of
  // them.
  machine.appendKeyWord(0x4100);
  screen.idle({});  // step 2 ends: F2 and F3 come, with room for both
  std::vector<std::uint16_t> rest;
  // The first three words are already waiting; the fourth read finds the buffer empty and gets the
  // Esc of the closing display.
  for (int i = 0; i < 4; ++i)
    rest.push_back(machine.readKey());
  EXPECT_EQ(rest, (std::vector<std::uint16_t>{0x4100, 0x3C00, 0x3D00, 0x011B}));
}

// No key is scheduled, so the word can only come from the display closing. Without it readKey
// would have nothing to return.
TEST(MachineKeyboard, ClosingTheDisplayArrivesAsEsc) {
  HeadlessOptions options = screenOf(4, 4);
  options.ending = Ending::closeWindow;
  HeadlessScreen screen(options);
  Machine machine(screen);
  EXPECT_EQ(machine.readKey(), 0x011B);
}

TEST(MachineVideoMode, AResizeUnderTheModeEndsItOnlyWhenAskedAndOnlyForANewSize) {
  auto resize = [](int width, int height) {
    // The inner function runs after resize has returned, so width and height are captured by copy;
    // references would dangle.
    return [=] {
      InputEvent event;
      event.type = InputEvent::Type::resize;
      event.width = width;
      event.height = height;
      return event;
    };
  };
  auto close = [] {
    InputEvent event;
    event.type = InputEvent::Type::close;
    return event;
  };
  struct Case {
    const char* what;
    bool endModeOnResize;
    std::vector<std::function<InputEvent()>> events;
    bool ended;  // Esc waits in the buffer
    // Tells the two sources of Esc apart: true when a resize ended the mode, false when the
    // display went away.
    bool byResize;
  };
  // The mode is 8 x 6, so 10 x 6 is a new size and 8 x 6 is not. In the last row the close comes
  // after the resize and takes precedence: Esc still waits, but the mode does not count as ended
  // by a resize.
  const Case cases[] = {
      {"a new size, twice", true, {resize(10, 6), resize(12, 6)}, true, true},
      {"the mode's own size", true, {resize(8, 6)}, false, false},
      {"not asked for", false, {resize(10, 6)}, false, false},
      {"the display went away as well", true, {resize(10, 6), close}, true, false},
  };
  for (const Case& c : cases) {
    HeadlessOptions options = screenOf(8, 6);
    options.steps = 10;
    HeadlessScreen screen(options);
    for (const auto& event : c.events)
      screen.schedule(0, event);
    MachineOptions machineOptions;
    machineOptions.endModeOnResize = c.endModeOnResize;
    Machine machine(screen, machineOptions);
    ASSERT_TRUE(machine.setVideoMode(kMaxResolutionMode));
    // This poll brings in the scheduled events and leaves the Esc in the buffer, where the readKey
    // below takes it.
    const std::optional<std::uint16_t> waiting = machine.keyReady();
    EXPECT_EQ(waiting == std::optional<std::uint16_t>(0x011B), c.ended) << c.what;
    EXPECT_EQ(machine.modeEndedByResize(), c.byResize) << c.what;
    // A second resize does not put a second Esc in the buffer.
    if (c.byResize) {
      EXPECT_EQ(machine.readKey(), 0x011B);
      EXPECT_FALSE(machine.keyReady().has_value()) << c.what;
    }
  }
}

}  // namespace
}  // namespace kolra::dos
