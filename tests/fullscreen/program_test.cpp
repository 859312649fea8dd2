// The full-screen program end to end on the headless screen: start-up, the key table, the
// family loop and its keyboard polling, Esc, and the trace of a short run.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fullscreen/full_screen.h"
#include "host/screen/headless/headless_screen.h"
#include "tests/support/full_screen_script.h"

namespace kolra::fullscreen {
namespace {

using screen::HeadlessOptions;
using screen::HeadlessScreen;
using screen::InputEvent;
using screen::Key;

// A headless screen that also keeps the drawing calls of every step, which the machine hands
// over at its keyboard check after each step.
class StepLog : public HeadlessScreen {
 public:
  using HeadlessScreen::HeadlessScreen;
  // The count is stored before the base class gets the same call. The forward has to stay, because
  // this override replaces the base's handling of the idle call, and the other tests read that
  // class's idle count and total work.
  void idle(const screen::Work& work) override {
    callsPerStep.push_back(static_cast<int>(work.calls));
    HeadlessScreen::idle(work);
  }
  // One entry per idle call, in step order, so index 0 is step 1.
  std::vector<int> callsPerStep;
};

// Builds the options for a run that ends with Esc. With no other keys waiting, the tests below
// expect run(n) to take n steps, and run(0) still to take one, because a step is drawn before the
// keyboard is looked at.
HeadlessOptions run(std::int64_t steps, bool graphics = true, int width = 640, int height = 480) {
  return testing::fullScreenRun(steps, graphics, width, height);
}

using testing::press;

// Returns the finished lines without their newlines. Text after the last newline is dropped, so
// the tests count only lines that were written to the end. The caller keeps the file and closes
// it.
std::vector<std::string> readLines(std::FILE* file) {
  // The same stream was just written to. Rewinding moves it to the start and is also the
  // positioning call that C requires between writing and reading.
  std::rewind(file);
  std::vector<std::string> lines;
  std::string line;
  // An int, not a char, so that EOF stays distinct from a byte of value 0xFF.
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

// A word holds the scan code in its high byte and the character in its low byte, and both must
// match: 0x3B00 selects a command while 0x3B01 does not. Two words may share a command, as Space
// (0x3920) and F2 (0x3C00) do.
TEST(KeyTable, WholeKeyWordsSelectCommandsAndEveryOtherWordIsIgnored) {
  struct Case {
    std::uint16_t word;
    std::optional<int> command;
  };
  const Case cases[] = {
      {0x011B, kQuit},
      {0x3920, kPatternNext},
      {0x3B00, kSpreadUp},
      {0x3C00, kPatternNext},
      {0x3D00, kPeriodUp},
      {0x3E00, kSelectPixel},
      {0x3F00, kSelectRect},
      {0x4000, kSelectOval},
      {0x4100, kPeriodDown},
      {0x4200, kPatternPrev},
      {0x4300, kSpreadDown},
      {0x4B00, kFamilyPrev},
      {0x4D00, kFamilyNext},
      // Shift+F1, F10, Up, Down, a letter, a keypad digit, F1 with a character code, the
      // zero word as the keyboard routines return it.
      {0x5400, std::nullopt},
      {0x4400, std::nullopt},
      {0x4800, std::nullopt},
      {0x5000, std::nullopt},
      {0x1E61, std::nullopt},
      {0x4F31, std::nullopt},
      {0x3B01, std::nullopt},
      {0xFFFF, std::nullopt},
      {0x0000, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandForKey(c.word), c.command) << std::hex << c.word;
}

// Halves are rounded down and the origin lies one pixel before them: 641 x 479 gives 320 and 239,
// so the origin is (319, 238) and the step lights columns 318 and 320 in rows 237 and 239. On 3 x
// 3 the origin is (0, 0), and only (1, 1) of the four points falls on the picture.
TEST(FullScreenStartUp, OriginIsOneUpAndLeftOfTheCentreAndHalfSizesAreExact) {
  struct Case {
    int width, height;
    int halfWidth, halfHeight;
    std::vector<std::pair<int, int>> lit;  // the first Diamonds step: (±1, ±1) from the origin
  };
  const Case cases[] = {
      {640, 480, 320, 240, {{318, 238}, {320, 238}, {318, 240}, {320, 240}}},
      {641, 479, 320, 239, {{318, 237}, {320, 237}, {318, 239}, {320, 239}}},
      {3, 3, 1, 1, {{1, 1}}},
  };
  for (const Case& c : cases) {
    HeadlessScreen screen(run(0, true, c.width, c.height));
    dos::Machine machine(screen);
    FullScreenProgram program(machine);
    program.runFullScreen();
    EXPECT_EQ(program.engine().state.halfWidth, c.halfWidth);
    EXPECT_EQ(program.engine().state.halfHeight, c.halfHeight);
    const raster::RgbFramebuffer& picture = machine.lastScreenPicture();
    ASSERT_EQ(picture.width(), c.width);
    std::vector<std::pair<int, int>> lit;
    // Scanning row by row fixes the order of the points. The expected lists must be written the
    // same way, top row first and left to right, as the vectors are compared element by element.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.at(x, y) != 0) lit.emplace_back(x, y);
    EXPECT_EQ(lit, c.lit) << c.width << " x " << c.height;
  }
}

TEST(FullScreenStartUp, StoresThisBuildsStartingValues) {
  HeadlessScreen screen(run(0));
  dos::Machine machine(screen, {.numColours = 256});
  FullScreenProgram program(machine);
  program.runFullScreen();
  const AnimationState& s = program.engine().state;
  EXPECT_EQ(s.spread, 0);
  EXPECT_EQ(s.pixelPeriod, 2560);
  EXPECT_EQ(s.rectPeriod, 51);
  EXPECT_EQ(s.ovalPeriod, 72);
  EXPECT_EQ(s.patternIndex, 1);
  EXPECT_EQ(s.family, kFullScreenPixel);
  // Matches the colour count given to the machine above.
  EXPECT_EQ(s.numColours, 256);
  EXPECT_EQ(s.dolmenLimit, 0);
  EXPECT_EQ(s.dolmenCount, 0);
  EXPECT_EQ(s.phase, 0);
  // One step ran before the Esc was seen.
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 1);
  EXPECT_EQ(s.tick, 1);
  EXPECT_EQ(program.lastKey, kEscKey);
  EXPECT_EQ(screen.idleCount(), 1);
}

TEST(FullScreenRun, FirstColourChangeComesAtStep2562WithIndex9) {
  std::FILE* traceFile = std::tmpfile();
  ASSERT_NE(traceFile, nullptr);
  dos::TraceWriter trace(traceFile);
  HeadlessScreen screen(run(2563));
  dos::Machine machine(screen, {.numColours = 16, .trace = &trace});
  EXPECT_EQ(runFullScreenProgram(machine), 0);
  const std::vector<std::string> lines = readLines(traceFile);
  ASSERT_EQ(lines.size(), 2563u * 8u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool changed = i >= 2561u * 8u;
    // The colour is the last word of a trace line.
    const std::string colour = lines[i].substr(lines[i].rfind(' ') + 1);
    ASSERT_EQ(colour, changed ? "9" : "15") << "line " << i << ": " << lines[i];
  }
  std::fclose(traceFile);
}

// All three keys are waiting after step 1. Had the loop emptied the queue in one pass, step 2
// would already be Stria with 10 calls; the 20 and the 8 in between show one key per pass. F2 and
// Space both advance the pattern, from 1 to 4.
TEST(FullScreenRun, KeysQueuedDuringAStepAreAppliedOnePerLoopPass) {
  StepLog screen(run(6));
  screen.schedule(1, press(Key::f2));
  screen.schedule(1, press(Key::space));
  screen.schedule(1, press(Key::f2));
  dos::Machine machine(screen);
  FullScreenProgram program(machine);
  program.runFullScreen();
  // Diamonds (8 pixels), then one step each of Crystals (20), Weaver (8) and Stria (10).
  EXPECT_EQ(screen.callsPerStep, (std::vector<int>{8, 20, 8, 10, 10, 10}));
  EXPECT_EQ(program.engine().state.patternIndex, 4);
}

TEST(FullScreenRun, SelectingAFamilyTakesEffectAtTheNextLoopWithTheSamePattern) {
  StepLog screen(run(4));
  // The key arrives during step 2, which is still drawn as Diamonds; step 3 is the first with the
  // new family.
  screen.schedule(2, press(Key::f5));
  dos::Machine machine(screen);
  FullScreenProgram program(machine);
  program.runFullScreen();
  // Two steps of Diamonds, then Dolmen's four rectangles per step.
  EXPECT_EQ(screen.callsPerStep, (std::vector<int>{8, 8, 4, 4}));
  EXPECT_EQ(program.engine().state.family, kFullScreenRect);
  EXPECT_EQ(program.engine().state.patternIndex, 1);
}

TEST(FullScreenRun, IgnoredKeysCostAPassButChangeNothing) {
  HeadlessScreen screen(run(1));
  dos::Machine machine(screen);
  // The words are queued before the program starts, so the Esc has to wait behind them, and each
  // one takes a pass of its own. The 0x0000 at the end checks that a zero word is consumed like
  // any other key.
  for (std::uint16_t word : {0x5400, 0x4400, 0x4800, 0x5000, 0x1E61, 0x0000})
    machine.appendKeyWord(word);
  FullScreenProgram program(machine);
  program.runFullScreen();
  const AnimationState& s = program.engine().state;
  EXPECT_EQ(screen.idleCount(), 7) << "six ignored keys, then the Esc after step 1";
  EXPECT_EQ(s.patternIndex, 1);
  EXPECT_EQ(s.family, kFullScreenPixel);
  EXPECT_EQ(s.spread, 0);
  EXPECT_EQ(s.pixelPeriod, 2560);
}

// Zero from keyReady means that nothing is waiting, so a key word of zero needs another value.
// keyReady only looks: readKey still gets the same key afterwards, and the next read returns
// 0x3B00, which shows that the first word was removed.
TEST(FullScreenKeyboard, AZeroKeyWordComesBackAsFFFF) {
  HeadlessScreen screen(run(10));
  dos::Machine machine(screen);
  FullScreenProgram program(machine);
  EXPECT_EQ(program.keyReady(), 0) << "nothing waiting";
  machine.appendKeyWord(0x0000);
  EXPECT_EQ(program.keyReady(), kZeroKey);
  EXPECT_EQ(program.readKey(), kZeroKey);
  machine.appendKeyWord(0x3B00);
  EXPECT_EQ(program.readKey(), 0x3B00);
}

// Covers 42 runs: three families, seven patterns, with and without graphics.
TEST(FullScreenRun, EscEndsFromEveryFamilyAndPatternWithOrWithoutGraphics) {
  const std::pair<Key, Int16> families[] = {
      {Key::f4, kFullScreenPixel}, {Key::f5, kFullScreenRect}, {Key::f6, kFullScreenOval}};
  for (bool graphics : {true, false}) {
    for (const auto& [familyKey, family] : families) {
      for (int pattern = 1; pattern <= 7; ++pattern) {
        HeadlessScreen screen(run(300, graphics));
        screen.schedule(0, press(familyKey));
        // The pattern starts at 1, so pattern - 1 presses reach it. At most seven keys are queued,
        // one read per pass, which leaves ample steps of the 300 to run in the chosen state.
        for (int i = 1; i < pattern; ++i)
          screen.schedule(0, press(Key::space));
        dos::Machine machine(screen);
        FullScreenProgram program(machine);
        program.runFullScreen();
        const std::string what = "family " + std::to_string(family.value()) + " pattern " +
                                 std::to_string(pattern) + (graphics ? "" : " without graphics");
        EXPECT_EQ(program.engine().state.family, family) << what;
        EXPECT_EQ(program.engine().state.patternIndex, pattern) << what;
        // The loop must take the same number of passes when nothing can be drawn.
        EXPECT_EQ(screen.idleCount(), 300) << what;
        EXPECT_FALSE(machine.inGraphicsMode()) << what;
        EXPECT_FALSE(screen.isOpen()) << what;
        EXPECT_EQ(screen.totalWork().pixels > 0, graphics) << what;
      }
    }
  }
}

// Checks the switch twice, in the trace and in the final picture. Trace coordinates are relative
// to the origin with y pointing up, so on 640 x 480 a point (x, y) lands on pixel (319 + x, 239 -
// y).
TEST(FullScreenRun, TraceOfASwitchToDolmen) {
  std::FILE* traceFile = std::tmpfile();
  ASSERT_NE(traceFile, nullptr);
  dos::TraceWriter trace(traceFile);
  HeadlessScreen screen(run(2));
  screen.schedule(0, press(Key::f5));
  dos::Machine machine(screen, {.numColours = 16, .trace = &trace});
  EXPECT_EQ(runFullScreenProgram(machine), 0);
  // Step 1 is Diamonds at (1, 1). Step 2 is Dolmen, whose block runs at once: the limit takes
  // the first draw, the colour the second (18467 mod 16 = 3), and tick ends at -1.
  EXPECT_EQ(readLines(traceFile), (std::vector<std::string>{
                                      "pixel 1 1 15",
                                      "pixel 1 1 15",
                                      "pixel 1 -1 15",
                                      "pixel 1 -1 15",
                                      "pixel -1 -1 15",
                                      "pixel -1 -1 15",
                                      "pixel -1 1 15",
                                      "pixel -1 1 15",
                                      "rect 1 1 -1 -1 3",
                                      "rect 0 0 0 0 4",
                                      "rect 3 3 -3 -3 3",
                                      "rect 4 4 -4 -4 4",
                                  }));
  const raster::RgbFramebuffer& picture = machine.lastScreenPicture();
  EXPECT_EQ(picture.at(319, 239), 0xAA0000u) << "the one-pixel rectangle at the origin, index 4";
  // Trace point (1, -1) was drawn in colour 15 by step 1 and then covered by a corner of the first
  // rectangle, so the later drawing wins.
  EXPECT_EQ(picture.at(320, 240), 0x00AAAAu) << "Diamonds' pixel under rectangle 1, index 3";
  EXPECT_EQ(picture.at(322, 236), 0x00AAAAu) << "a corner of rectangle 3, index 3";
  // Corner (4, 4) becomes (319 + 4, 239 - 4).
  EXPECT_EQ(picture.at(323, 235), 0xAA0000u) << "a corner of rectangle 4, index 4";
  std::fclose(traceFile);
}

}  // namespace
}  // namespace kolra::fullscreen
