// The message queue: the screen's input in, messages out, in the order things happened.
//
// peekMessage first takes the screen's pending input (takeScreenInput, which calls
// Screen::pollEvent) and turns it into queue entries (translateInput): keys become
// WM_KEYDOWN/WM_KEYUP or, with Alt, WM_SYSKEYDOWN/WM_SYSKEYUP; resizes, closes and clicks
// are queued as host actions, which run when they reach the head of the queue
// (runHostAction) so that every event keeps its place in line. Each entry carries the
// modifiers held when it was queued, and taking it makes them the key state that
// translateAccelerator, translateMessage and getKeyState read. A resize gives the client its
// new size (resizeClient); a close sends WM_CLOSE; a click is hit-tested against the menu
// bar as it is then and, on a button, becomes WM_COMMAND with the button's id in its place
// and shows the button pressed for the next kPressedButtonFrames frames (frame.cpp). When
// the queue is empty peekMessage synthesizes WM_PAINT for an invalid window; when nothing at
// all is left it yields to the screen (Screen::idle) with the work done since the last
// yield, and reports no message.
//
// dispatchMessage and sendMessage call the window procedure with the owning instance's data
// in force (callWindowProc); translateMessage queues the character of a key straight after
// it.

#include <algorithm>

#include "host/win/system_state.h"

namespace kolra::win {

WPARAM virtualKey(screen::Key key) {
  using screen::Key;
  const auto code = static_cast<std::uint16_t>(key);
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code >= '0' && code <= '9') return code;
  if (key >= Key::f1 && key <= Key::f12)
    return VK_F1 + (code - static_cast<std::uint16_t>(Key::f1));
  switch (key) {
    case Key::tab:
      return VK_TAB;
    case Key::enter:
      return VK_RETURN;
    case Key::escape:
      return VK_ESCAPE;
    case Key::space:
      return VK_SPACE;
    case Key::left:
      return VK_LEFT;
    case Key::right:
      return VK_RIGHT;
    case Key::up:
      return VK_UP;
    case Key::down:
      return VK_DOWN;
    case Key::pause:
      return VK_PAUSE;
    default:
      return 0;
  }
}

LRESULT System::callWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure runs with the data of the instance that owns the window, whichever
  // instance registered the class.
  HINSTANCE& current = state_->tasks.current;
  const HINSTANCE saved = current;
  current = window.instance;
  const WNDPROC procedure = window.windowClass->procedure;
  const LRESULT result = procedure(*this, window.handle, message, wParam, lParam);
  current = saved;
  return result;
}

LRESULT System::sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = findWindow(window);
  return record ? callWindowProc(*record, message, wParam, lParam) : 0;
}

BOOL System::postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !isWindow(window)) return 0;
  State::MessageQueue& queue = state_->queue;
  queueToAddTo().push_back(Queued{Queued::Kind::message, MSG{window, message, wParam, lParam}, 0, 0,
                                  queue.inputModifiers});
  return 1;
}

void System::postQuitMessage(int exitCode) {
  State::MessageQueue& queue = state_->queue;
  queueToAddTo().push_back(Queued{Queued::Kind::message,
                                  MSG{HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode), 0}, 0, 0,
                                  queue.inputModifiers});
}

std::int16_t System::getKeyState(WPARAM key) const {
  const screen::Modifiers& held = state_->queue.heldModifiers;
  bool down = false;
  if (key == VK_SHIFT) down = held.shift;
  if (key == VK_CONTROL) down = held.ctrl;
  if (key == VK_MENU) down = held.alt;
  return down ? std::int16_t{-32768} : std::int16_t{0};
}

void System::takeScreenInput() {
  screen::InputEvent event;
  while (screen_.pollEvent(event))
    translateInput(event);
}

void System::translateInput(const screen::InputEvent& event) {
  using Type = screen::InputEvent::Type;
  State::MessageQueue& queue = state_->queue;
  const HWND main = state_->windows.main;
  switch (event.type) {
    case Type::keyDown:
    case Type::keyUp: {
      queue.inputModifiers = event.modifiers;
      const WPARAM key = virtualKey(event.key);
      if (key == 0 || !main) return;
      const bool down = event.type == Type::keyDown;
      const bool alt = event.modifiers.alt;
      const UINT message =
          alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      // Repeat count 1; bit 29 says Alt is held, bits 30 and 31 mark a release.
      LPARAM lParam = 1;
      if (alt) lParam |= LPARAM{1} << 29;
      if (!down) lParam |= LPARAM{3} << 30;
      postMessage(main, message, key, lParam);
      return;
    }
    case Type::click:
    case Type::buttonDown:
      // Judged when its turn comes, against the menu bar as the resizes before it leave it.
      if (main)
        queueToAddTo().push_back(
            Queued{event.type == Type::click ? Queued::Kind::click : Queued::Kind::buttonDown,
                   MSG{main, WM_NULL, 0, 0}, 0, 0, queue.inputModifiers, event.x, event.y});
      return;
    case Type::resize:
      if (main)
        queueToAddTo().push_back(Queued{Queued::Kind::resize, MSG{main, WM_NULL, 0, 0}, event.width,
                                        event.height, queue.inputModifiers});
      return;
    case Type::close:
      if (main)
        queueToAddTo().push_back(
            Queued{Queued::Kind::close, MSG{main, WM_NULL, 0, 0}, 0, 0, queue.inputModifiers});
      return;
    case Type::none:
      return;
  }
}

void System::runHostAction(const Queued& action) {
  const HWND target = action.message.hwnd;
  const Window* window = findWindow(target);
  if (window == nullptr) return;
  State::Frame& frame = state_->frame;
  const bool onScreen = target == state_->windows.main;
  switch (action.kind) {
    case Queued::Kind::close:
      sendMessage(target, WM_CLOSE, 0, 0);
      return;
    case Queued::Kind::resize: {
      const int width = std::max(action.width, 0);
      const int height = std::max(action.height - menuBarHeightFor(window->menu, width), 0);
      resizeClient(target, width, height);
      return;
    }
    case Queued::Kind::buttonDown: {
      // A button shows pressed for as long as the mouse is held down on it.
      const std::optional<int> hit = hitTestMenuBar(menuBarLayout(*window), action.x, action.y);
      if (hit && onScreen) {
        frame.pressedButton = *hit;
        frame.pressedHeld = true;
      }
      return;
    }
    case Queued::Kind::click: {
      frame.pressedHeld = false;
      const std::optional<int> hit = hitTestMenuBar(menuBarLayout(*window), action.x, action.y);
      const Menu* menu = findMenu(window->menu);
      if (!hit || menu == nullptr) {
        frame.pressedButton = -1;  // released away from the buttons
        return;
      }
      if (onScreen) {
        frame.pressedButton = *hit;
        frame.pressedFramesLeft = kPressedButtonFrames;
      }
      // The command takes the click's place in line.
      const UINT id = menu->items[static_cast<std::size_t>(*hit)].id;
      queueToAddTo().push_front(
          Queued{Queued::Kind::message, MSG{target, WM_COMMAND, id, 0}, 0, 0, action.modifiers});
      return;
    }
    case Queued::Kind::message:
      return;
  }
}

std::deque<System::Queued>& System::queueToAddTo() {
  nothingWaits_ = false;
  return state_->queue.entries;
}

bool System::yieldIfNothingWaits() {
  State& state = *state_;
  if (state.tasks.connected && screen_.inputMayWait()) [[unlikely]]
    takeScreenInput();
  nothingWaits_ = state.queue.entries.empty() && !state.windows.paintMayWait;
  if (!nothingWaits_) return false;
  yieldToScreen();
  return true;
}

bool System::peekQueued(MSG& message, HWND filter, UINT first, UINT last, UINT remove) {
  State::MessageQueue& queue = state_->queue;
  auto inRange = [&](UINT number) {
    return (first == 0 && last == 0) || (number >= first && number <= last);
  };
  auto wanted = [&](const MSG& candidate) {
    return (!filter || candidate.hwnd == filter) && inRange(candidate.message);
  };
  // Host actions run when their turn comes, so input keeps its order. The queue is empty
  // before almost every step, and then nothing of it is looked at.
  while (!queue.entries.empty() && queue.entries.front().kind != Queued::Kind::message) {
    const Queued action = queue.entries.front();
    queue.entries.pop_front();
    runHostAction(action);
  }
  if (!queue.entries.empty()) {
    auto found = std::find_if(queue.entries.begin(), queue.entries.end(), [&](const Queued& item) {
      return item.kind == Queued::Kind::message && wanted(item.message);
    });
    if (found != queue.entries.end()) {
      message = found->message;
      queue.heldModifiers = found->modifiers;
      if (remove & PM_REMOVE) queue.entries.erase(found);
      return true;
    }
  }
  State::Windows& windows = state_->windows;
  if (windows.paintMayWait && !windows.records.findIf([](const Window& window) {
        return window.invalid && window.visible;
      }))
    windows.paintMayWait = false;
  if (windows.paintMayWait && inRange(WM_PAINT)) {
    const HWND invalid{windows.records.findIf([&](const Window& window) {
      return window.invalid && window.visible && (!filter || filter == window.handle);
    })};
    if (invalid) {
      message = MSG{invalid, WM_PAINT, 0, 0};
      return true;
    }
  }
  nothingWaits_ = queue.entries.empty() && !windows.paintMayWait;
  yieldToScreen();
  return false;
}

BOOL System::translateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  const screen::Modifiers& held = state_->queue.heldModifiers;
  const WPARAM key = message.wParam;
  int character = -1;
  if (key >= 'A' && key <= 'Z') {
    character = static_cast<int>(held.shift ? key : key - 'A' + 'a');
    if (held.ctrl) character = static_cast<int>(key - 'A' + 1);
  } else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_TAB ||
             key == VK_ESCAPE) {
    character = static_cast<int>(key);
  }
  if (character < 0) return 0;
  const UINT charMessage = message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character comes next, before anything posted later, with its key's modifiers.
  queueToAddTo().push_front(Queued{
      Queued::Kind::message,
      MSG{message.hwnd, charMessage, static_cast<WPARAM>(character), message.lParam}, 0, 0, held});
  return 1;
}

LRESULT System::dispatchMessage(const MSG& message) {
  Window* record = findWindow(message.hwnd);
  return record ? callWindowProc(*record, message.message, message.wParam, message.lParam) : 0;
}

}  // namespace kolra::win
