// The message queue: how screen input becomes messages, when WM_PAINT comes, when the
// program may step, and what the accelerators and key translation deliver.

#include <gtest/gtest.h>

#include "tests/win/win_fixture.h"

namespace kolra::win {
namespace {

using screen::InputEvent;
using screen::Key;
using testing::makeAccelerators;
using testing::makeBmp8;

// The bytes live in a base made before the platform that reads them.
struct MessageQueueBytes {
  std::vector<std::uint8_t> bitmap =
      makeBmp8(48, 32, {0x0000FF}, std::vector<std::uint8_t>(48 * 32, 0));
  // Each entry is flags, key and command. The first three name virtual keys and match key
  // messages, while the last has no FVIRTKEY and matches the character 'q' in a WM_CHAR. F5
  // appears twice, and Shift decides between 102 and 150.
  std::vector<std::uint8_t> accelerators = makeAccelerators({{FVIRTKEY, VK_F1, 108},
                                                             {FVIRTKEY, VK_F5, 102},
                                                             {FVIRTKEY | FSHIFT, VK_F5, 150},
                                                             {0, 'q', 160}});
  std::vector<ResourceEntry> entries() {
    return {{ResourceType::bitmap, "bm", bitmap},
            {ResourceType::accelerators, "Kolra", accelerators}};
  }
};

// The order of the bases matters. MessageQueueBytes is constructed first, so entries() can read
// its vectors while WinTest is being initialised, and it is destroyed last, so the bytes outlive
// the platform.
class MessageQueueTest : public MessageQueueBytes, public testing::WinTest {
 protected:
  MessageQueueTest() : WinTest(entries()) {}

  // A shown, painted window with nine bitmap buttons 101..109, and an empty queue.
  HWND openWindow() {
    // The menu is complete before the window is made with it. Showing, updating and pumping use up
    // the start-up messages, and clearing the recorder last means a test sees just what it causes
    // itself. Button n carries the id 100 + n.
    menu = system.createMenu();
    for (UINT id = 101; id <= 109; ++id)
      system.appendMenu(menu, MF_BITMAP, id, system.loadBitmap(task.instance, "bm"));
    const HWND window = makeWindow(menu);
    system.showWindow(window, SW_SHOWNORMAL);
    system.updateWindow(window);
    pumpMessages();
    recorder.messages.clear();
    return window;
  }

  HMENU menu;
};

TEST_F(MessageQueueTest, PeekMessageTurnsKeysIntoVirtualKeyMessages) {
  const HWND window = openWindow();
  struct Case {
    Key key;
    WPARAM virtualKey;
  };
  const Case cases[] = {
      {Key::f1, 0x70},     {Key::f9, 0x78},    {Key::f12, 0x7B},  {Key('a'), 'A'},
      {Key('z'), 'Z'},     {Key('0'), '0'},    {Key('9'), '9'},   {Key::space, 0x20},
      {Key::escape, 0x1B}, {Key::enter, 0x0D}, {Key::tab, 0x09},  {Key::left, 0x25},
      {Key::up, 0x26},     {Key::right, 0x27}, {Key::down, 0x28},
  };
  for (const Case& c : cases) {
    // Press and release are both queued before the first peek, and two peeks take them in that
    // order, which leaves the queue empty for the next case.
    inject(keyEvent(true, c.key));
    inject(keyEvent(false, c.key));
    MSG down;
    MSG up;
    ASSERT_TRUE(system.peekMessage(down, HWND{}, 0, 0, PM_REMOVE));
    ASSERT_TRUE(system.peekMessage(up, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(down.hwnd, window);
    EXPECT_EQ(down.message, WM_KEYDOWN);
    EXPECT_EQ(down.wParam, c.virtualKey) << static_cast<int>(c.key);
    EXPECT_EQ(up.message, WM_KEYUP);
    EXPECT_EQ(up.wParam, c.virtualKey);
  }
}

// A negative getKeyState means the key is down. The state is read after the peek, since taking a
// key from the queue is what brings its modifiers into force.
TEST_F(MessageQueueTest, PeekMessageGivesSystemKeysWithAltAndTracksModifiers) {
  openWindow();
  inject(keyEvent(true, Key::f4, {.alt = true}));
  inject(keyEvent(false, Key::f4, {.alt = true}));
  MSG message;
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_SYSKEYDOWN);
  EXPECT_EQ(message.wParam, VK_F4);
  EXPECT_NE(message.lParam & (LPARAM{1} << 29), 0) << "context bit: Alt held";
  EXPECT_LT(system.getKeyState(VK_MENU), 0);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_SYSKEYUP);

  // This event does not name Alt, so VK_MENU must read 0 afterwards: the modifiers of each key
  // replace the earlier ones and do not add up.
  inject(keyEvent(true, Key('a'), {.shift = true, .ctrl = true}));
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_KEYDOWN);
  EXPECT_LT(system.getKeyState(VK_SHIFT), 0);
  EXPECT_LT(system.getKeyState(VK_CONTROL), 0);
  EXPECT_EQ(system.getKeyState(VK_MENU), 0);
}

TEST_F(MessageQueueTest, PeekMessageIdlesOnlyWhenNothingIsLeft) {
  const HWND window = openWindow();
  // The count is a baseline, so idles from opening the window do not matter. Three successful
  // peeks must leave it alone, and the first empty one adds exactly 1.
  const std::int64_t idles = screen.idleCount();
  system.postMessage(window, WM_COMMAND, 101, 0);
  system.invalidateRect(window);
  MSG message;
  // The posted message first, then WM_PAINT for as long as the window stays invalid.
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_COMMAND);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT) << "not yet painted";
  EXPECT_EQ(screen.idleCount(), idles);
  system.dispatchMessage(message);  // the default handling validates
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(screen.idleCount(), idles + 1);
}

// Once a PeekMessage has found nothing, the next ones only yield, until something is queued
// or a window becomes invalid: each of those is the very next thing PeekMessage hands out.
TEST_F(MessageQueueTest, WhatArrivesAfterAnIdlePeekMessageIsTakenAtTheNext) {
  const HWND window = openWindow();
  MSG message;
  // The first call may be the one that goes idle; the second starts from a queue already known to
  // be empty. Each arrival below is therefore tried against the state in which a peek has nothing
  // to look for.
  const auto idleTwice = [&] {
    EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  };
  idleTwice();
  system.postMessage(window, WM_COMMAND, 101, 0);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_COMMAND);
  idleTwice();
  system.invalidateRect(window);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  system.dispatchMessage(message);
  idleTwice();
  // Two arrivals are covered here: the posted key, and the WM_CHAR that translateMessage queues
  // from it.
  system.postMessage(window, WM_KEYDOWN, 'A', 1);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_KEYDOWN);
  system.translateMessage(message);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_CHAR);
  idleTwice();
  system.postQuitMessage(3);
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  idleTwice();
  // Input is still delivered after WM_QUIT has been taken, so quitting does not shut the queue.
  inject(keyEvent(true, Key::f2));
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_KEYDOWN);
}

TEST_F(MessageQueueTest, PeekMessageWithoutRemoveLeavesTheMessage) {
  const HWND window = openWindow();
  system.postMessage(window, WM_COMMAND, 104, 0);
  MSG message;
  // The next peek removes the same message and the one after finds nothing, which shows that
  // looking without removing neither took the message nor doubled it.
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 104u);
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekMessageFiltersByWindowAndRange) {
  const HWND window = openWindow();
  system.postMessage(window, WM_KEYDOWN, VK_F2, 1);
  system.postMessage(window, WM_COMMAND, 105, 0);
  system.invalidateRect(window);
  MSG message;
  // The key was posted first and the window is invalid, yet the range picks out the command. The
  // key keeps its place and comes out once the range is 0, 0, which means no limit, and WM_PAINT
  // follows when nothing else is left.
  ASSERT_TRUE(system.peekMessage(message, HWND{}, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(message.message, WM_COMMAND) << "taken past the key";
  EXPECT_FALSE(system.peekMessage(message, HWND{}, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      << "no WM_PAINT outside the range";
  EXPECT_FALSE(system.peekMessage(message, HWND{999}, 0, 0, PM_REMOVE)) << "another window";
  ASSERT_TRUE(system.peekMessage(message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_KEYDOWN);
  ASSERT_TRUE(system.peekMessage(message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
}

TEST_F(MessageQueueTest, PeekMessageHandsTheWorkSinceTheLastIdleToTheScreen) {
  const HWND window = openWindow();
  const HDC dc = system.getDC(window);
  system.setPixel(dc, 1, 1, 0xFFFFFF);
  system.setPixel(dc, -5000, 1, 0xFFFFFF);  // outside: a call, no pixel
  system.rectangle(dc, 0, 0, 3, 3);         // 3 × 3 outline: 8 pixels
  // The baseline is taken after the drawing and still excludes it, because the work reaches the
  // screen's total when a peek finds nothing. The difference is then 3 calls and 1 + 0 + 8 = 9
  // pixels.
  const screen::Work before = screen.totalWork();
  MSG message;
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(screen.totalWork().calls - before.calls, 3u);
  EXPECT_EQ(screen.totalWork().pixels - before.pixels, 9u);
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(screen.totalWork().calls - before.calls, 3u) << "counted once";
}

TEST_F(MessageQueueTest, PeekMessagePostsTheButtonIdForAMenuClick) {
  const HWND window = openWindow();
  for (int button = 1; button <= 9; ++button) {
    const std::optional<InputEvent> click = inspect.menuClickEvent(button);
    ASSERT_TRUE(click);
    inject(*click);
    MSG message;
    ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_COMMAND);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(100 + button));
  }
  // Buttons are numbered from 1, so 0 and 10 lie just outside the nine and give no event.
  EXPECT_FALSE(inspect.menuClickEvent(0));
  EXPECT_FALSE(inspect.menuClickEvent(10));
  // A click on the client area is no command.
  InputEvent client;
  // A height of 100 is below a bar of one or two rows, which is 36 or 72 pixels tall.
  client.type = InputEvent::Type::click;
  client.x = 10;
  client.y = 100;
  inject(client);
  MSG message;
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
}

// A click is judged against the menu bar as it is when the click's turn comes: after the
// resizes queued before it, before those queued after it.
TEST_F(MessageQueueTest, AClickHitsTheButtonOfTheLayoutInForceWhenItsTurnComes) {
  openWindow();
  auto clickAt = [](int x, int y) {
    InputEvent click;
    click.type = InputEvent::Type::click;
    click.x = x;
    click.y = y;
    return click;
  };
  // Pumping takes everything queued, including paint messages, so only the command ids are kept
  // for comparison.
  auto commands = [this] {
    std::vector<WPARAM> ids;
    for (const MSG& message : pumpMessages())
      if (message.message == WM_COMMAND) ids.push_back(message.wParam);
    return ids;
  };
  // 110 wide: two buttons a row, the ninth alone on the fifth row. At 640 wide that point
  // lies in the client area.
  inject(inspect.resizeEventForClient(110, 20));
  // The point is the middle of a 52 × 36 box in the fifth row: x is 26, and y is 162 in a row that
  // runs from 144 to 179.
  inject(clickAt(26, 4 * 36 + 18));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{109}));

  // Back to one row: the second button, then a resize that would put that point on none.
  inject(inspect.resizeEventForClient(640, 100));
  // x is 78, inside the second button, which covers 52 to 103. At 20 wide each row holds one
  // button, ending at 51, so judging the click after both resizes would find no button.
  inject(clickAt(52 + 26, 18));
  inject(inspect.resizeEventForClient(20, 400));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{102}));

  // A scripted click made while a resize still waits aims at the layout it will meet.
  inject(inspect.resizeEventForClient(110, 20));
  // The layout is still the 20 wide one with one button per row, where the ninth starts at y 288.
  // The 110 wide bar is 180 pixels tall, so a click aimed at the old place would miss it; the
  // event has to allow for the waiting resize.
  screen.schedule(screen.idleCount(), [this] { return *inspect.menuClickEvent(9); });
  EXPECT_EQ(commands(), (std::vector<WPARAM>{109}));

  // The command keeps the click's place in line among the keys around it.
  inject(keyEvent(true, Key::f2));
  inject(clickAt(26, 18));
  inject(keyEvent(true, Key::f3));
  std::vector<std::pair<UINT, WPARAM>> taken;
  for (const MSG& message : pumpMessages())
    taken.emplace_back(message.message, message.wParam);
  EXPECT_EQ(taken, (std::vector<std::pair<UINT, WPARAM>>{
                       {WM_KEYDOWN, VK_F2}, {WM_COMMAND, 101}, {WM_KEYDOWN, VK_F3}}));
}

TEST_F(MessageQueueTest, PeekMessageResizesTheClientSendsSizeAndInvalidates) {
  const HWND window = openWindow();
  // 200 wide: three rows of three buttons, 108 pixels of menu bar.
  const InputEvent resize = inspect.resizeEventForClient(200, 50);
  EXPECT_EQ(resize.width, 200);
  EXPECT_EQ(resize.height, 50 + 108);
  inject(resize);
  MSG message;
  // WM_SIZE goes straight to the window procedure during the peek and is not returned by it. That
  // is why the recorder holds it while the peek yields the WM_PAINT caused by the resize.
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT) << "the whole client waits to be repainted";
  ASSERT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_SIZE}));
  EXPECT_EQ(recorder.messages[0].lParam, MAKELONG(200, 50));
  EXPECT_EQ(inspect.clientWidth(window), 200);
  EXPECT_EQ(inspect.clientHeight(window), 50);

  // A surface shorter than its menu bar leaves a client of height 0.
  InputEvent tiny;
  // At 10 wide the nine buttons stack to 324 pixels, so 5 - 324 would be negative and the client
  // height has to stop at 0.
  tiny.type = InputEvent::Type::resize;
  tiny.width = 10;
  tiny.height = 5;
  inject(tiny);
  system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE);
  EXPECT_EQ(recorder.messages.back().lParam, MAKELONG(10, 0));
}

// The whole close runs inside one peek: WM_CLOSE is sent, its default handling destroys the
// window, and the peek then has nothing to return.
TEST_F(MessageQueueTest, PeekMessageSendsCloseAsTheSystemMenuWould) {
  const HWND window = openWindow();
  InputEvent close;
  close.type = InputEvent::Type::close;
  inject(close);
  MSG message;
  EXPECT_FALSE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(system.isWindow(window));
}

TEST_F(MessageQueueTest, InputKeepsItsOrderAcrossKeysResizesAndCloses) {
  openWindow();
  inject(keyEvent(true, Key::f2));
  inject(inspect.resizeEventForClient(300, 300));
  inject(keyEvent(true, Key::f3));
  InputEvent close;
  close.type = InputEvent::Type::close;
  inject(close);
  // Returning false leaves the default handling in place, so WM_CLOSE still goes on to WM_DESTROY,
  // and the quit message is posted from there.
  recorder.handle = [](System& system, HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_DESTROY) system.postQuitMessage(7);
    (void)window;
    return false;
  };
  const std::vector<MSG> taken = pumpMessages();
  std::vector<UINT> numbers;
  for (const MSG& message : taken)
    numbers.push_back(message.message);
  // F2, then the resize (WM_SIZE sent), F3, then the close, which ends in WM_QUIT.
  ASSERT_EQ(numbers, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_QUIT}));
  EXPECT_EQ(taken[0].wParam, VK_F1 + 1);
  EXPECT_EQ(taken[1].wParam, VK_F1 + 2);
  EXPECT_EQ(taken[2].wParam, 7u);
  // The procedure sees sent and dispatched messages in one sequence, which fixes where the resize
  // fell between the two keys. WM_QUIT belongs to no window and so is missing here.
  EXPECT_EQ(recorder.messageNumbers(),
            (std::vector<UINT>{WM_KEYDOWN, WM_SIZE, WM_KEYDOWN, WM_CLOSE, WM_DESTROY}));
}

TEST_F(MessageQueueTest, TranslateAcceleratorSendsTheCommandForAnUnmodifiedKey) {
  const HWND window = openWindow();
  const HACCEL accelerators = system.loadAccelerators(task.instance, "KOLRA");
  ASSERT_TRUE(accelerators);
  struct Case {
    Key key;
    screen::Modifiers modifiers;
    std::optional<WPARAM> command;
  };
  const Case cases[] = {
      {Key::f1, {}, 108},
      {Key::f5, {}, 102},
      {Key::f5, {.shift = true}, 150},  // an entry that asks for Shift
      {Key::f1, {.shift = true}, {}},   // held modifiers the entry does not name
      {Key::f1, {.ctrl = true}, {}},
      {Key::f1, {.alt = true}, {}},
      {Key::f2, {}, {}},  // no entry
  };
  for (const Case& c : cases) {
    recorder.messages.clear();
    // The key has to pass through peekMessage first, as translateAccelerator is given no modifiers
    // and depends on the key state left by that peek.
    inject(keyEvent(true, c.key, c.modifiers));
    MSG message;
    ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
    const int translated = system.translateAccelerator(window, accelerators, message);
    EXPECT_EQ(translated != 0, c.command.has_value()) << static_cast<int>(c.key);
    if (c.command) {
      ASSERT_EQ(recorder.messageNumbers(), (std::vector<UINT>{WM_COMMAND}))
          << "sent straight to the procedure";
      EXPECT_EQ(recorder.messages[0].wParam, *c.command);
      EXPECT_EQ(HIWORD(recorder.messages[0].lParam), 1) << "marked as from an accelerator";
    } else {
      EXPECT_TRUE(recorder.messages.empty());
    }
  }
  // A release must not repeat the command of its press, even with a key code that has an entry.
  MSG keyUp{window, WM_KEYUP, VK_F1, 0};
  EXPECT_EQ(system.translateAccelerator(window, accelerators, keyUp), 0);
  // The last case above left no modifier held, so this F1 would match its entry for 108. The null
  // table is the one reason for the result 0.
  MSG f1{window, WM_KEYDOWN, VK_F1, 1};
  EXPECT_EQ(system.translateAccelerator(window, HACCEL{}, f1), 0) << "no table";
}

// Keys that arrive together are still judged one by one, each with the modifiers that were
// held when it was pressed, not with those of the last key in the batch.
TEST_F(MessageQueueTest, EachKeyCarriesTheModifiersHeldWhenItWasPressed) {
  const HWND window = openWindow();
  const HACCEL accelerators = system.loadAccelerators(task.instance, "Kolra");
  const screen::Modifiers shift{.shift = true};
  struct Press {
    Key key;
    screen::Modifiers modifiers;
  };
  // All eight events are queued before the first is taken, and the last press holds Shift. Using
  // that state for the whole batch would turn the plain F5 into 150 and lose the plain F1.
  const Press presses[] = {{Key::f5, shift}, {Key::f1, {}}, {Key::f5, {}}, {Key::f1, shift}};
  for (const Press& press : presses) {
    inject(keyEvent(true, press.key, press.modifiers));
    inject(keyEvent(false, press.key, press.modifiers));
  }
  std::vector<WPARAM> commands;
  std::vector<bool> shiftAtKeyDown;
  MSG message;
  while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE)) {
    if (message.message == WM_KEYDOWN) shiftAtKeyDown.push_back(system.getKeyState(VK_SHIFT) < 0);
    // Clearing before each translation makes entry 0 the WM_COMMAND that this very call sent.
    recorder.messages.clear();
    if (system.translateAccelerator(window, accelerators, message) != 0)
      commands.push_back(recorder.messages.at(0).wParam);
  }
  // Shift with F1 has no entry, so four presses give three commands. The releases pass through the
  // same call and add none.
  EXPECT_EQ(commands, (std::vector<WPARAM>{150, 108, 102}));
  EXPECT_EQ(shiftAtKeyDown, (std::vector<bool>{true, false, false, true}));
}

TEST_F(MessageQueueTest, TranslateMessageAddsTheCharacterNext) {
  const HWND window = openWindow();
  // This command is posted before the key is translated, yet the WM_CHAR must come out ahead of
  // it, so that a character directly follows its key.
  system.postMessage(window, WM_COMMAND, 101, 0);
  // The virtual key code is the capital letter; without Shift the character becomes the small 'q',
  // which is what the table's entry holds.
  const MSG down{window, WM_KEYDOWN, 'Q', 1};
  EXPECT_TRUE(system.translateMessage(down));
  MSG message;
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_CHAR);
  EXPECT_EQ(message.wParam, static_cast<WPARAM>('q'));
  // A character entry of the accelerator table matches it.
  const HACCEL accelerators = system.loadAccelerators(task.instance, "Kolra");
  EXPECT_NE(system.translateAccelerator(window, accelerators, message), 0);
  // The accelerator's own command was sent and not queued, so what the peek finds is the command
  // posted at the start.
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_COMMAND);
  // A function key has no character, and the return value says so.
  EXPECT_FALSE(system.translateMessage(MSG{window, WM_KEYDOWN, VK_F1, 1}));
}

TEST_F(MessageQueueTest, PostQuitMessageQueuesQuitWithTheCode) {
  openWindow();
  system.postQuitMessage(3);
  MSG message;
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // Quit is meant for the message loop and not for a window, so it carries a null handle and the
  // exit code in wParam.
  EXPECT_FALSE(message.hwnd);
}

TEST_F(MessageQueueTest, PostCommandReachesTheMainWindowWithAnyId) {
  const HWND window = openWindow();
  // 4242 belongs to no menu button or accelerator entry, which shows that the id is passed on
  // without being looked up.
  inspect.postCommand(4242);
  MSG message;
  ASSERT_TRUE(system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.message, WM_COMMAND);
  EXPECT_EQ(message.wParam, 4242u);
}

TEST_F(MessageQueueTest, DispatchMessageToNoWindowDoesNothing) {
  openWindow();
  recorder.messages.clear();
  // A handle that names no window gives 0 from both dispatching and posting, and the recorder
  // shows that no procedure was called in its place.
  EXPECT_EQ(system.dispatchMessage(MSG{HWND{999}, WM_COMMAND, 101, 0}), 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(system.postMessage(HWND{999}, WM_COMMAND, 101, 0), 0);
}

}  // namespace
}  // namespace kolra::win
