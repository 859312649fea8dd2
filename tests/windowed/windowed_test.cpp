// The windowed build end to end: the program runs on a System over a headless screen, with
// scripted input between its steps, and is judged by its trace, its picture and its state.

#include "windowed/windowed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "resources/embedded_resources.h"
#include "tests/win/win_fixture.h"

namespace kolra::windowed {
namespace {

using screen::InputEvent;
using screen::Key;
using win::testing::TraceCapture;

// Each test builds a WindowedRun, schedules keys, menu clicks, resizes and checks against step
// numbers, and then calls run(), which drives runWindowed until the window closes. Input and
// checks share one schedule of callbacks, so their order within a step is the order in which they
// were scheduled. After the run, the tests read the trace, the screen, the program's state and the
// Inspector. The start-up failure and second-instance tests build the System themselves, because
// they need a screen that refuses or a window class registered beforehand.
struct WindowedRun {
  explicit WindowedRun(std::int64_t steps, std::span<const win::ResourceEntry> resources =
                                               resources::embeddedResources())
      : WindowedRun(screen::HeadlessOptions{.steps = steps}, resources) {}
  explicit WindowedRun(
      screen::HeadlessOptions options,
      std::span<const win::ResourceEntry> resources = resources::embeddedResources())
      : screen(options),
        system(screen, resources, win::SystemOptions{.trace = trace.writer()}),
        program(system) {}

  int run() { return runWindowed(system, program); }

  // Schedules the press and the release for the same step, with the same modifiers. Each callback
  // holds its own copy of the event, because it runs long after this local is gone.
  void key(std::int64_t step, Key key, screen::Modifiers modifiers = {}) {
    for (auto type : {InputEvent::Type::keyDown, InputEvent::Type::keyUp}) {
      InputEvent event;
      event.type = type;
      event.key = key;
      event.modifiers = modifiers;
      screen.schedule(step, [event] { return event; });
    }
  }
  // The click event is built inside the callback because the menu does not exist until
  // createMainWindow has run. Buttons count from 1.
  void menu(std::int64_t step, int button) {
    screen.schedule(step, [this, button] { return inspect.menuClickEvent(button).value(); });
  }
  // Width and height are those of the client area. The conversion waits for the callback, since it
  // needs the window.
  void resize(std::int64_t step, int width, int height) {
    screen.schedule(step,
                    [this, width, height] { return inspect.resizeEventForClient(width, height); });
  }
  // Runs `check` after step `step`, with the program stopped between two steps.
  void at(std::int64_t step, std::function<void()> check) {
    // The check itself is moved into the callback, but whatever it captures by reference must live
    // until run() returns.
    screen.schedule(step, [check = std::move(check)] {
      check();
      return InputEvent{};
    });
  }

  // The animation is created in onCreate, so this may be called only from a scheduled check or
  // after run(). onDestroy leaves the animation in place, which keeps the final state readable.
  const AnimationState& state() const { return program.animation->engine.state; }
  std::vector<std::string> titles() {
    std::vector<std::string> result;
    for (const std::string& line : trace.lines())
      if (line.starts_with("title ")) result.push_back(line.substr(6));
    return result;
  }

  // Declaration order matters: system is built from trace and screen, and inspect and program from
  // system. Destruction runs the other way, so nothing outlives what it refers to.
  TraceCapture trace;
  screen::HeadlessScreen screen;
  win::System system;
  win::Inspector inspect{system};
  Program program;
};

// Flattens the state so that one comparison covers it and a failure prints every value. The order
// is the one the expected list in the first test uses, and a state field left out here would go
// uncompared.
std::vector<int> fields(const AnimationState& s) {
  return {s.family.value(),      s.patternIndex.value(), s.x.value(),
          s.y.value(),           s.spread.value(),       s.tick.value(),
          s.phase.value(),       s.pixelPeriod.value(),  s.rectPeriod.value(),
          s.ovalPeriod.value(),  s.halfWidth.value(),    s.halfHeight.value(),
          s.dolmenLimit.value(), s.dolmenCount.value(),  static_cast<int>(s.penColour)};
}

// Counts every pixel that is not pure black once, whatever its colour, so black drawing on the
// black ground adds nothing.
int litPixels(const raster::RgbFramebuffer& picture) {
  int lit = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      lit += picture.at(x, y) != 0 ? 1 : 0;
  return lit;
}

TEST(WindowedStartTest, WindowAndOriginAreReadyBeforeTheFirstStep) {
  WindowedRun run(50);
  // Expectations inside a callback cannot fail if the callback never runs, so this flag proves
  // that it did.
  bool checked = false;
  // Step 0 falls after WM_CREATE, WM_SIZE and storeStartingValues but before the first runStep, so
  // the values seen here are the ones the animation starts from.
  run.at(0, [&] {
    checked = true;
    EXPECT_EQ(run.screen.idleCount(), 0) << "no step yet";
    EXPECT_EQ(run.screen.title(), "Travendel");
    EXPECT_EQ(run.trace.lines(), (std::vector<std::string>{"title Travendel"}));
    const AnimationState& s = run.state();
    // onSize halves the 640 x 480 client to 320 and 240, then moves the device origin to that
    // point.
    EXPECT_EQ(s.halfWidth, 320);
    EXPECT_EQ(s.halfHeight, 240);
    const auto dc = run.inspect.deviceContext(run.program.dc);
    // A failed ASSERT here leaves only the lambda, not the whole test, but it does keep the lines
    // below from using an empty result.
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->originX, 320);
    EXPECT_EQ(dc->originY, 240);
    EXPECT_EQ(dc->brush, run.system.getStockObject(win::NULL_BRUSH));
    // The starting values, and zero for the rest.
    EXPECT_EQ(fields(s),
              (std::vector<int>{101, 1, 0, 0, 0, 0, 0, 1560, 150, 72, 320, 240, 1, 2, 0}));
    EXPECT_EQ(run.inspect.menuBarLayout(run.program.mainWindow).items.size(), 9u);
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(run.screen.idleCount(), 50);
  // Pixels only, all black: nothing shows before the first colour change.
  const std::vector<std::string> lines = run.trace.lines();
  // Without this the loop below would pass on a trace that holds nothing but the title.
  ASSERT_GT(lines.size(), 1u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with("pixel ")) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(" #000000")) << lines[i];
  }
  EXPECT_EQ(run.inspect.lastClientPicture().width(), 640);
  EXPECT_EQ(run.inspect.lastClientPicture().height(), 480);
  EXPECT_EQ(litPixels(run.inspect.lastClientPicture()), 0);
}

TEST(WindowedStartTest, OneStepRunsAtEachEmptyQueue) {
  WindowedRun run(1200);
  // The tick serves as a step counter here: it starts at 0 and goes up by one with each step.
  std::vector<int> ticks;
  for (int step : {1, 2, 10, 1000})
    run.at(step, [&] { ticks.push_back(run.state().tick.value()); });
  // A burst of messages on one step holds the next step back until all are handled.
  for (int i = 0; i < 50; ++i)
    run.key(5, Key::f10);
  // The 50 presses put 100 key events ahead of this check, and the tick must still read 5. The
  // check is scheduled last but runs in step order, so its value lands third in the list.
  run.at(5, [&] { ticks.push_back(run.state().tick.value()); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 5, 10, 1000}));
}

TEST(WindowedStartTest, TheFirstColourShowsAfterThePixelPeriod) {
  // The pixel period starts at 1560, so 1700 steps go past the first colour change.
  WindowedRun run(1700);
  EXPECT_EQ(run.run(), 0);
  const std::vector<std::string> lines = run.trace.lines();
  // The search skips the title line, which does not end in the black colour either and would be
  // taken for the first coloured pixel.
  auto firstColoured = std::find_if(lines.begin() + 1, lines.end(), [](const std::string& line) {
    return !line.ends_with(" #000000");
  });
  ASSERT_NE(firstColoured, lines.end());
  EXPECT_TRUE(firstColoured->ends_with(" #6b29d6")) << *firstColoured;
  const raster::RgbFramebuffer& picture = run.inspect.lastClientPicture();
  bool found = false;
  for (int y = 0; y < picture.height() && !found; ++y)
    for (int x = 0; x < picture.width() && !found; ++x)
      found = picture.at(x, y) == 0x6B29D6u;
  EXPECT_TRUE(found) << "red 107, green 41, blue 214 on the client";
}

// The pattern goes 1, 2, 3 with the two F2 presses, stays 3 when F5 changes the family, and
// returns to 2 with F8. onCommand sets a title for the family and pattern commands alone, so F1
// and F3 change the state without adding one.
TEST(WindowedCommandTest, TitlesFollowTheFamilyAndPatternCommandsOnly) {
  WindowedRun run(10);
  run.key(1, Key::f2);  // PatternNext: "Crystals"
  run.key(2, Key::f2);  // "Weaver"
  run.key(3, Key::f5);  // SelectRect with pattern 3: "Edge"
  run.key(4, Key::f8);  // PatternPrev: "Dueling"
  run.key(5, Key::f1);  // SpreadUp: title unchanged
  run.key(6, Key::f3);  // PeriodUp: unchanged
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.titles(),
            (std::vector<std::string>{"Travendel", "Crystals", "Weaver", "Edge", "Dueling"}));
  EXPECT_EQ(run.screen.title(), "Dueling");
  EXPECT_EQ(run.state().family, 102);
  EXPECT_EQ(run.state().patternIndex, 2);
  EXPECT_EQ(run.state().spread, 1);
  // F3 comes while Rect is running and takes its period from the starting 150 to 154.
  EXPECT_EQ(run.state().rectPeriod, 154);
}

// Pixel with pattern 1 is already selected at the start, under the title the window was created
// with. onCommand does not compare with the old selection, so each F4 sets the pattern's name, and
// the trace shows it twice.
TEST(WindowedCommandTest, SelectingTheRunningFamilySetsTheTitleAgain) {
  WindowedRun run(3);
  run.key(1, Key::f4);
  run.key(2, Key::f4);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.titles(), (std::vector<std::string>{"Travendel", "Diamonds", "Diamonds"}));
}

TEST(WindowedCommandTest, EachMenuButtonActsLikeItsKey) {
  const Key keys[] = {Key::f1, Key::f2, Key::f3, Key::f4, Key::f5,
                      Key::f6, Key::f7, Key::f8, Key::f9};
  for (int button = 1; button <= 9; ++button) {
    // Rect first, so the family buttons change something visible, and a few steps on.
    WindowedRun byKey(300);
    WindowedRun byMenu(300);
    byKey.key(1, Key::f5);
    byMenu.key(1, Key::f5);
    byKey.key(100, keys[button - 1]);
    byMenu.menu(100, button);
    EXPECT_EQ(byKey.run(), 0);
    EXPECT_EQ(byMenu.run(), 0);
    EXPECT_EQ(fields(byKey.state()), fields(byMenu.state())) << "button " << button;
    // Equal final fields could hide a difference along the way, so the traces are compared too,
    // with every title and drawing call in order.
    EXPECT_EQ(byKey.trace.lines(), byMenu.trace.lines()) << "button " << button;
  }
}

TEST(WindowedCommandTest, IdsOutsideTheCommandsChangeNothing) {
  // The undisturbed run is the baseline: same length, no posted ids, so any title or drawing
  // caused by an id shows up as a difference.
  WindowedRun plain(200);
  WindowedRun poked(200);
  poked.at(50, [&] {
    // The last id has 101 in its low 16 bits and must still change nothing.
    for (win::UINT id : {0u, 100u, 110u, 201u, 65535u, 65536u + 101u})
      poked.inspect.postCommand(id);
  });
  EXPECT_EQ(plain.run(), 0);
  EXPECT_EQ(poked.run(), 0);
  EXPECT_EQ(fields(plain.state()), fields(poked.state()));
  EXPECT_EQ(plain.trace.lines(), poked.trace.lines());
}

TEST(WindowedCommandTest, ShiftedFunctionKeysAreNoCommands) {
  WindowedRun run(5);
  run.key(1, Key::f5, {.shift = true});
  run.key(2, Key::f6, {.ctrl = true});
  // Arriving together with plain keys, each key keeps its own modifiers.
  run.key(3, Key::f5, {.shift = true});
  run.key(3, Key::f2);
  run.key(4, Key::f6);
  run.key(4, Key::f2, {.ctrl = true});
  EXPECT_EQ(run.run(), 0);
  // Only the plain keys count: F2 on step 3 takes the pattern from 1 to 2, and F6 on step 4
  // selects family 103. Had Ctrl+F2 been obeyed, the pattern would be 3.
  EXPECT_EQ(run.state().family, 103);
  EXPECT_EQ(run.state().patternIndex, 2);
  EXPECT_EQ(run.titles(), (std::vector<std::string>{"Travendel", "Crystals", "Enlace"}));
}

TEST(WindowedCommandTest, MissingResourcesCostOnlyWhatTheyProvide) {
  struct Case {
    const char* what;
    win::ResourceType left;  // the type of resource taken out
    int familyAfterKey;      // F5 works only with the accelerator table
  };
  const Case cases[] = {
      {"no accelerator table", win::ResourceType::accelerators, 101},
      {"no bitmaps", win::ResourceType::bitmap, 102},
  };
  for (const Case& c : cases) {
    // WindowedRun receives only a span over these entries, so the vector is declared before it and
    // outlives it.
    std::vector<win::ResourceEntry> resources;
    for (const win::ResourceEntry& entry : resources::embeddedResources())
      if (entry.type != c.left) resources.push_back(entry);
    WindowedRun run(10, resources);
    int familyAfterKey = 0;
    run.key(1, Key::f5);
    // Scheduled ahead of F4 on the same step, so it reads the family F5 left: 102 with the
    // accelerator table, still 101 without it.
    run.at(2, [&] { familyAfterKey = run.state().family.value(); });
    run.key(2, Key::f4);
    // Button 6 selects Oval, family 103, in both cases, because menu clicks do not pass through
    // the accelerator table.
    run.menu(3, 6);  // the buttons are there, with or without pictures
    EXPECT_EQ(run.run(), 0) << c.what;
    EXPECT_EQ(familyAfterKey, c.familyAfterKey) << c.what;
    EXPECT_EQ(run.state().family, 103) << c.what;
  }
}

TEST(WindowedSizeTest, SizeMessagesKeepTheOriginAtTheCentre) {
  struct Case {
    int width, height, halfWidth, halfHeight;
  };
  // The halves are whole-number divisions: 641 gives 320, 479 gives 239, and a side of 1 gives 0.
  const Case cases[] = {{641, 479, 320, 239}, {100, 50, 50, 25}, {1, 1, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    WindowedRun run(10);
    run.resize(3, c.width, c.height);
    run.at(4, [&] {
      const AnimationState& s = run.state();
      EXPECT_EQ(s.halfWidth, c.halfWidth);
      EXPECT_EQ(s.halfHeight, c.halfHeight);
      const auto dc = run.inspect.deviceContext(run.program.dc);
      EXPECT_EQ(dc->originX, c.halfWidth);
      EXPECT_EQ(dc->originY, c.halfHeight);
      EXPECT_EQ(s.tick, 4) << "the animation goes on from its counters";
      EXPECT_EQ(run.inspect.clientWidth(run.program.mainWindow), c.width);
      EXPECT_EQ(run.inspect.clientHeight(run.program.mainWindow), c.height);
      // Logical (0, 0) is device (halfWidth, halfHeight).
      if (c.width > 0 && c.height > 0) {
        // The colour passed in has red in its low byte while the picture holds red in its high
        // byte, so 0x0000FF reads back as 0xFF0000.
        run.system.setPixel(run.program.dc, 0, 0, 0x000000FF);
        EXPECT_EQ(run.inspect.clientPicture(run.program.mainWindow).at(c.halfWidth, c.halfHeight),
                  0xFF0000u);
      }
    });
    EXPECT_EQ(run.run(), 0) << c.width << "x" << c.height;
  }
}

TEST(WindowedSizeTest, AResizeLeavesABlackGroundAndTheAnimationGoesOn) {
  WindowedRun run(1705);
  int before = 0;
  int after = 0;
  // Scheduled before the resize on the same step, so it still sees the old picture, well past the
  // first colour change at about step 1560.
  run.at(1700, [&] { before = litPixels(run.inspect.clientPicture(run.program.mainWindow)); });
  run.resize(1700, 700, 500);  // larger, so the sweep stays on the client
  run.at(1701, [&] { after = litPixels(run.inspect.clientPicture(run.program.mainWindow)); });
  EXPECT_EQ(run.run(), 0);
  // The same bound of 8 is used from both sides: more before and no more after proves that the
  // resize removed pixels.
  EXPECT_GT(before, 8);
  EXPECT_GT(after, 0) << "the step after the resize draws again";
  EXPECT_LE(after, 8) << "only what that one step drew; the rest was painted black";
}

// Alt+Enter belongs to the screen: the window covers the display and comes back, and each
// time the program hears of it only as an ordinary size message, with the menu bar on top.
TEST(WindowedSizeTest, AltEnterCoversTheDisplayAndBackAsOrdinaryResizes) {
  WindowedRun run(
      {.steps = 30, .fullScreenWidth = 1024, .fullScreenHeight = 768, .screenKeys = true});
  // The flags are shift, ctrl and alt, in that order.
  const screen::Modifiers alt{false, false, true};
  struct Seen {
    int clientWidth, clientHeight, halfWidth, halfHeight, frameWidth, frameHeight, barRows;
    std::uint32_t barPixel;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    const win::HWND window = run.program.mainWindow;
    // The frame covers the menu bar and the client together, which is why the client height below
    // is the frame height less the bar's rows.
    const screen::Frame frame = run.system.currentFrame();
    seen.push_back({run.inspect.clientWidth(window), run.inspect.clientHeight(window),
                    run.state().halfWidth.value(), run.state().halfHeight.value(), frame.width,
                    frame.height, frame.barRows, frame.colour(0, 0)});
  };
  // The three looks fall before the first Alt+Enter, while the display is covered, and after the
  // second, giving seen[0], seen[1] and seen[2].
  run.at(5, look);
  run.key(10, Key::enter, alt);
  run.at(11, look);
  run.key(20, Key::enter, alt);
  run.at(21, look);
  EXPECT_EQ(run.run(), 0);
  ASSERT_EQ(seen.size(), 3u);
  const int bar = seen[0].barRows;
  const int wideBar = seen[1].barRows;
  EXPECT_GT(bar, 0);
  EXPECT_GT(wideBar, 0);
  // The menu bar is as high as the buttons need at each width; the client has the rest.
  EXPECT_EQ(seen[1].frameWidth, 1024);
  EXPECT_EQ(seen[1].frameHeight, 768);
  EXPECT_EQ(seen[1].clientWidth, 1024);
  EXPECT_EQ(seen[1].clientHeight, 768 - wideBar);
  EXPECT_EQ(seen[1].halfWidth, 512);
  EXPECT_EQ(seen[1].halfHeight, (768 - wideBar) / 2);
  EXPECT_EQ(seen[2].clientWidth, seen[0].clientWidth) << "back to the framed window's size";
  EXPECT_EQ(seen[2].clientHeight, seen[0].clientHeight);
  EXPECT_EQ(seen[2].halfWidth, seen[0].halfWidth);
  for (const Seen& s : seen)
    EXPECT_EQ(s.barPixel, 0xC0C0C0u) << "the menu bar's ground at the top left";
  EXPECT_EQ(run.titles(), std::vector<std::string>{"Travendel"}) << "no command came of it";
}

TEST(WindowedEndTest, ClosingEndsWithZeroAndReleasesWhatTheProgramHeld) {
  WindowedRun run(20);
  EXPECT_EQ(run.run(), 0);
  EXPECT_FALSE(run.system.isWindow(run.program.mainWindow));
  // onDestroy deletes the bitmaps itself, while the menu goes with the window it is attached to,
  // so the two counts check different ways of release.
  EXPECT_EQ(run.inspect.liveBitmaps(), 0);
  EXPECT_EQ(run.inspect.liveMenus(), 0);
  EXPECT_FALSE(run.screen.isOpen());
  EXPECT_EQ(run.screen.idleCount(), 20) << "no step after the close";
}

TEST(WindowedEndTest, AltF4ClosesTheWindow) {
  WindowedRun run(100);
  run.key(5, Key::f4, {.alt = true});
  EXPECT_EQ(run.run(), 0);
  // The key arrives on step 5 of 100, so a count of 5 shows that the key ended the run and not the
  // step limit.
  EXPECT_EQ(run.screen.idleCount(), 5);
  EXPECT_FALSE(run.screen.endingDelivered());
}

TEST(WindowedEndTest, ExactlyOnePenOfTheProgramsOwnAfterManyColourChanges) {
  WindowedRun run(3000);
  std::vector<int> pens;
  // No pen exists before the first colour change. Afterwards the count must stay at 1, which means
  // each new pen replaces a released one.
  run.at(0, [&] { pens.push_back(run.inspect.livePens()); });
  run.key(0, Key::f6);  // Oval: a colour change every 73 steps
  for (int step : {100, 1000, 2999})
    run.at(step, [&] { pens.push_back(run.inspect.livePens()); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(pens, (std::vector<int>{0, 1, 1, 1}));
  std::set<std::string> colours;
  for (const std::string& line : run.trace.lines())
    if (line.starts_with("ellipse ")) colours.insert(line.substr(line.rfind(' ') + 1));
  // 3000 steps at 73 per change give about 41 changes, so asking for more than 30 leaves room for
  // colours that repeat in the set.
  EXPECT_GT(colours.size(), 30u) << "many colour changes happened";
}

// Fails at the connection, so initTask reports no task and runWindowed returns 255 before WinMain
// is reached.
class NoDisplay : public screen::HeadlessScreen {
 public:
  NoDisplay() : HeadlessScreen({.steps = 1}) {}
  bool connect() override { return false; }
  std::string_view failureReason() const override { return "nothing to connect to"; }
};

// Connects but refuses the window, so start-up gets as far as createMainWindow, and WinMain
// returns 1.
class NoWindow : public screen::HeadlessScreen {
 public:
  NoWindow() : HeadlessScreen({.steps = 1}) {}
  bool openWindow(int, int, std::string_view) override { return false; }
  std::string_view failureReason() const override { return "window refused"; }
};

TEST(WindowedFailureTest, StartUpFailuresEndWithACodeAndOneLine) {
  {
    NoDisplay screen;
    win::System system(screen, resources::embeddedResources());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindowed(system), 255);
    // The whole captured text is compared, so any further line on stderr would fail the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "kolra: no display found: nothing to connect to\n");
  }
  {
    NoWindow screen;
    win::System system(screen, resources::embeddedResources());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindowed(system), 1) << "a failure is not reported as success";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "kolra: the main window could not be created: window refused\n");
  }
}

TEST(WindowedFailureTest, AClassThatCannotBeRegisteredEndsWithAFailureCodeAndNoWindow) {
  screen::HeadlessScreen screen({.steps = 5});
  win::System system(screen, resources::embeddedResources());
  win::Inspector inspect(system);
  Program program(system);
  const win::TaskInfo task = *system.initTask();
  // MAINWNDPROC finds its Program through this instance data. runWindowed normally stores it, but
  // this test calls WinMain directly.
  system.setInstanceData(task.instance, &program);
  // The class name is taken, so the first instance's registration is refused.
  ASSERT_EQ(registerMainClass(program, task.instance), 1);
  ::testing::internal::CaptureStderr();
  // The empty previous instance makes WinMain register the class itself. The refusal ends it
  // before createMainWindow, so neither a menu nor a window is made.
  EXPECT_EQ(WinMain(program, task.instance, win::HINSTANCE{}, "", win::SW_SHOWNORMAL), 1)
      << "a failure is not reported as success";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kolra: the window class could not be registered\n");
  EXPECT_FALSE(program.mainWindow);
  EXPECT_EQ(inspect.liveMenus(), 0);
  EXPECT_EQ(screen.idleCount(), 0) << "no step ran";
}

TEST(WindowedInstanceTest, ASecondInstanceUsesTheFirstOnesClassWithItsOwnState) {
  screen::HeadlessScreen screen({.steps = 30});
  win::System system(screen, resources::embeddedResources());
  win::Inspector inspect(system);
  Program first(system);
  // Taking a task here makes the later runWindowed see a previous instance, and WinMain then skips
  // registration and relies on the class registered below.
  const win::TaskInfo firstTask = *system.initTask();
  system.setInstanceData(firstTask.instance, &first);
  ASSERT_EQ(registerMainClass(first, firstTask.instance), 1);
  ASSERT_EQ(inspect.registeredClasses(), 1);

  Program second(system);
  int classesDuringRun = 0;
  screen.schedule(0, [&] {
    classesDuringRun = inspect.registeredClasses();
    return InputEvent{};
  });
  EXPECT_EQ(runWindowed(system, second), 0);
  EXPECT_EQ(classesDuringRun, 1) << "nothing registered a second time";
  EXPECT_EQ(second.animation->engine.state.halfWidth, 320);
  EXPECT_EQ(second.animation->engine.state.tick, 30);
  // Window messages find their Program through the window's own instance, so WM_CREATE reached
  // only the second one and the first never got an animation.
  EXPECT_FALSE(first.animation) << "the first one untouched";
}

}  // namespace
}  // namespace kolra::windowed
