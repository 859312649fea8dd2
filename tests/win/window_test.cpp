// Classes and windows: what creation sends and opens, what the default handling does, and
// what destruction leaves behind.

#include <gtest/gtest.h>

#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

using testing::makeBmp8;

class WindowTest : public testing::WinTest {};

TEST_F(WindowTest, CreateWindowSendsCreateThenSizeBeforeItReturns) {
  const HWND window = makeWindow();
  ASSERT_TRUE(window);
  // An ASSERT, because the lines below read messages[1].
  ASSERT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
  // CW_USEDEFAULT gives the default client size; WM_SIZE reports it low word first.
  EXPECT_EQ(LOWORD(recorder.messages[1].lParam), 640);
  EXPECT_EQ(HIWORD(recorder.messages[1].lParam), 480);
  EXPECT_EQ(inspect.clientWidth(window), 640);
  EXPECT_EQ(inspect.clientHeight(window), 480);
}

TEST_F(WindowTest, CreateWindowUsesTheDefaultSizeOfTheOptions) {
  screen::HeadlessScreen otherScreen({.steps = 1});
  // A second System with its own screen, reporting to the fixture's recorder. With no menu the
  // screen is as large as the client, and WM_SIZE, the last message, carries 7 << 16 | 101.
  System other(otherScreen, {}, SystemOptions{.defaultClientWidth = 101, .defaultClientHeight = 7});
  const TaskInfo otherTask = *other.initTask();
  other.setInstanceData(otherTask.instance, &recorder);
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = testing::recordingProcedure;
  windowClass.lpszClassName = "Test";
  ASSERT_NE(other.registerClass(windowClass), 0);
  ASSERT_TRUE(other.createWindow("Test", "T", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, HWND{}, HMENU{}, otherTask.instance, nullptr));
  EXPECT_EQ(recorder.messages.back().lParam, MAKELONG(101, 7));
  EXPECT_EQ(otherScreen.width(), 101);
  EXPECT_EQ(otherScreen.height(), 7);
}

TEST_F(WindowTest, CreateWindowOpensTheScreenWithTheMenuBarAboveTheClient) {
  const std::vector<std::uint8_t> bitmap =
      makeBmp8(48, 32, {0x808080}, std::vector<std::uint8_t>(48 * 32, 0));
  const std::vector<ResourceEntry> resources{{ResourceType::bitmap, "B", bitmap}};
  screen::HeadlessScreen otherScreen({.steps = 1});
  System other(otherScreen, resources);
  const TaskInfo otherTask = *other.initTask();
  WNDCLASS windowClass;
  // No instance data is set for this task, so recordingProcedure leaves the messages to the
  // default handling.
  windowClass.lpfnWndProc = testing::recordingProcedure;
  windowClass.lpszClassName = "Test";
  other.registerClass(windowClass);
  const HMENU menu = other.createMenu();
  // Nine buttons of 52 make 468, which fits the client width of 640, so the bar is one row and the
  // screen is 516 high. Each button is the 48 x 32 bitmap with 4 more pixels each way.
  for (UINT id = 101; id <= 109; ++id)
    other.appendMenu(menu, MF_BITMAP, id, other.loadBitmap(otherTask.instance, "b"));
  const HWND window =
      other.createWindow("Test", "Travendel", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, HWND{}, menu, otherTask.instance, nullptr);
  ASSERT_TRUE(window);
  EXPECT_TRUE(otherScreen.isOpen());
  EXPECT_EQ(otherScreen.width(), 640);
  EXPECT_EQ(otherScreen.height(), 480 + 36) << "one row of nine buttons of 52 x 36";
  EXPECT_EQ(otherScreen.title(), "Travendel");
  EXPECT_EQ(otherScreen.frameSource(), &other);
}

TEST_F(WindowTest, CreateWindowReturnsNullWhenTheScreenCannotOpen) {
  class NoWindowScreen : public screen::HeadlessScreen {
   public:
    NoWindowScreen() : HeadlessScreen({.steps = 1}) {}
    // Fails the opening alone; connect is left as it was, so initTask succeeds and createWindow
    // has to give up before WM_CREATE.
    bool openWindow(int, int, std::string_view) override { return false; }
  };
  NoWindowScreen noWindow;
  System other(noWindow, {});
  const TaskInfo otherTask = *other.initTask();
  other.setInstanceData(otherTask.instance, &recorder);
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = testing::recordingProcedure;
  windowClass.lpszClassName = "Test";
  other.registerClass(windowClass);
  EXPECT_FALSE(other.createWindow("Test", "T", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, HWND{}, HMENU{}, otherTask.instance, nullptr));
  EXPECT_TRUE(recorder.messages.empty()) << "no window, so no messages";
}

TEST_F(WindowTest, CreateWindowFailsForAnUnknownClassOrACreateAnswerOfMinusOne) {
  EXPECT_FALSE(system.createWindow("Nobody", "T", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, HWND{}, HMENU{}, task.instance, nullptr));
  // From here the class exists and the procedure refuses. The recorder is not cleared in between,
  // so the list below also shows that the unknown class sent nothing. After the refusal WM_DESTROY
  // still comes, but no WM_SIZE.
  recorder.createResult = -1;
  EXPECT_FALSE(makeWindow());
  EXPECT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
}

TEST_F(WindowTest, RegisterClassMatchesNamesWithoutCaseAndRefusesASecondOne) {
  // Registers Test, so TEST clashes by name alone. The class without a procedure has a free name
  // and is refused for the missing procedure, and the count stays at 1.
  registerTestClass();
  WNDCLASS again;
  again.lpfnWndProc = testing::recordingProcedure;
  again.lpszClassName = "TEST";
  EXPECT_EQ(system.registerClass(again), 0);
  WNDCLASS noProcedure;
  noProcedure.lpszClassName = "Other";
  EXPECT_EQ(system.registerClass(noProcedure), 0);
  EXPECT_EQ(inspect.registeredClasses(), 1);
}

TEST_F(WindowTest, CreateWindowAndSetWindowTextWriteTitleLines) {
  const HWND window = makeWindow();
  system.setWindowText(window, "Edge");
  system.setWindowText(window, "Edge");  // unchanged, still a line
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"title First", "title Edge", "title Edge"}));
  EXPECT_EQ(system.windowText(window), "Edge");
  EXPECT_EQ(screen.title(), "Edge");
}

TEST_F(WindowTest, SetWindowTextSendsSetTextToTheWindow) {
  const HWND window = makeWindow();
  recorder.messages.clear();
  // A procedure that answers WM_SETTEXT itself keeps the default handling out.
  recorder.handle = [](System&, HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_SETTEXT;
  };
  // The handler claims the message, so defWindowProc does not run: the title stays First and no
  // second title line is written. Storing the text is thus the work of the default handling, not
  // of setWindowText itself.
  system.setWindowText(window, "Dueling");
  ASSERT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_SETTEXT}));
  EXPECT_EQ(system.windowText(window), "First");
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"title First"}));
}

TEST_F(WindowTest, DefWindowProcClosesByDestroying) {
  const HMENU menu = system.createMenu();
  const HWND window = makeWindow(menu);
  recorder.messages.clear();
  // The procedure passes WM_CLOSE to defWindowProc, which destroys the window, and that sends
  // WM_DESTROY before this call returns.
  system.sendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(system.isWindow(window));
  EXPECT_EQ(inspect.liveMenus(), 0) << "the attached menu goes with the window";
  EXPECT_FALSE(screen.isOpen());
}

TEST_F(WindowTest, DestroyWindowKeepsTheClientPicture) {
  const HWND window = makeWindow();
  const HDC dc = system.getDC(window);
  // A colour here is 0x00BBGGRR, so 0x00332211 has red 0x11 and blue 0x33 and appears in the
  // picture as 0x112233. The picture is read after the window has gone.
  system.setPixel(dc, 3, 4, 0x00332211);
  system.destroyWindow(window);
  const raster::RgbFramebuffer& picture = inspect.lastClientPicture();
  ASSERT_EQ(picture.width(), 640);
  ASSERT_EQ(picture.height(), 480);
  EXPECT_EQ(picture.at(3, 4), 0x112233u);
  EXPECT_EQ(system.destroyWindow(window), 0) << "a window is destroyed once";
}

TEST_F(WindowTest, DestroyWindowLeavesOtherMenusAlone) {
  const HMENU attached = system.createMenu();
  // Not given to the window, so it outlives it and still has to be destroyed by hand.
  const HMENU loose = system.createMenu();
  const HWND window = makeWindow(attached);
  system.destroyWindow(window);
  EXPECT_EQ(inspect.liveMenus(), 1);
  EXPECT_TRUE(system.destroyMenu(loose));
  EXPECT_EQ(inspect.liveMenus(), 0);
}

TEST_F(WindowTest, DefWindowProcClosesOnAltF4) {
  const HWND window = makeWindow();
  // Bit 29 of lParam says that Alt is held, and the low word is a repeat count of 1. The recorder
  // has no handler set, so the key reaches defWindowProc.
  system.sendMessage(window, WM_SYSKEYDOWN, VK_F4, LPARAM{1} | LPARAM{1} << 29);
  EXPECT_FALSE(system.isWindow(window));
}

}  // namespace
}  // namespace kolra::win
