// Task start-up, instances and the data each instance owns.

#include <gtest/gtest.h>

#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

class NoDisplay : public screen::HeadlessScreen {
 public:
  NoDisplay() : HeadlessScreen({.steps = 1}) {}
  bool connect() override { return false; }
  std::string_view failureReason() const override { return "nothing to connect to"; }
};

// The screen refuses to connect, so initTask gives nothing and System passes on the screen's own
// reason.
TEST(InitTaskTest, FailsWithoutADisplay) {
  NoDisplay screen;
  System system(screen, {});
  EXPECT_FALSE(system.initTask());
  EXPECT_EQ(system.failureReason(), "nothing to connect to");
}

TEST(InitTaskTest, ASecondStartGetsTheFirstInstanceUntilItEnds) {
  screen::HeadlessScreen screen({.steps = 1});
  System system(screen, {});
  const TaskInfo first = *system.initTask();
  EXPECT_TRUE(first.instance);
  EXPECT_FALSE(first.previousInstance);
  EXPECT_TRUE(system.waitEvent(0));
  EXPECT_TRUE(system.initApp(first.instance));
  // Both tasks are alive here, so the second start is told of the first. Once both have exited,
  // the old handle no longer works and a new start finds no previous instance.
  const TaskInfo second = *system.initTask();
  EXPECT_NE(second.instance, first.instance);
  EXPECT_EQ(second.previousInstance, first.instance);
  system.exitTask(first.instance);
  system.exitTask(second.instance);
  EXPECT_FALSE(system.initApp(first.instance));
  EXPECT_FALSE(system.initTask()->previousInstance);
}

class InstanceTest : public testing::WinTest {};

// Two recorders tell the instances apart: recordingProcedure looks up its data through the
// window's instance, so the messages must land in secondRecorder although the class was registered
// by the first task.
TEST_F(InstanceTest, AClassProcedureRunsWithTheDataOfTheWindowsInstance) {
  registerTestClass();
  // A second instance uses the first one's class but keeps its own data.
  const TaskInfo second = *system.initTask();
  testing::Recorder secondRecorder;
  system.setInstanceData(second.instance, &secondRecorder);
  const HWND window =
      system.createWindow("Test", "Second", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, HWND{}, HMENU{}, second.instance, nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(system.windowInstance(window), second.instance);
  EXPECT_EQ(secondRecorder.messageNumbers(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(InstanceTest, ExitTaskTakesTheInstancesWindowsAndTheLastOneTheClasses) {
  const HWND window = makeWindow();
  // Drops the WM_CREATE and WM_SIZE of the creation, so the list stays empty only if exitTask
  // removes the window without sending WM_DESTROY.
  recorder.messages.clear();
  system.exitTask(task.instance);
  EXPECT_FALSE(system.isWindow(window));
  EXPECT_TRUE(recorder.messages.empty()) << "no messages to code that has ended";
  EXPECT_EQ(inspect.registeredClasses(), 0);
}

TEST(LoadCursorTest, OnlyTheSystemArrowExists) {
  screen::HeadlessScreen screen({.steps = 1});
  System system(screen, {});
  // The arrow loads with a null instance; another id with the same null instance gives null.
  EXPECT_TRUE(system.loadCursor(HINSTANCE{}, IDC_ARROW));
  EXPECT_FALSE(system.loadCursor(HINSTANCE{}, 1));
}

}  // namespace
}  // namespace kolra::win
