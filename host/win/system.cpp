// The windowing platform stand-in, from the program's first call to its last.
//
// Start-up: initTask reaches the screen (Screen::connect) and starts an instance; waitEvent
// and initApp complete the platform's start-up. registerClass records a class; createWindow
// opens the window on the screen (Screen::openWindow, with the menu bar above the client
// area), makes this System the screen's FrameSource, writes the creation title to the trace,
// and sends WM_CREATE and then WM_SIZE before it returns. showWindow and updateWindow get the
// first WM_PAINT delivered.
//
// Input: peekMessage first takes the screen's pending input (takeScreenInput, which calls
// Screen::pollEvent) and turns it into queue entries (translateInput): keys become
// WM_KEYDOWN/WM_KEYUP or, with Alt, WM_SYSKEYDOWN/WM_SYSKEYUP; resizes, closes and clicks
// are queued as host actions, which run when they reach the head of the queue
// (runHostAction) so that every event keeps its place in line. Each entry carries the
// modifiers held when it was queued, and taking it makes them the key state that
// translateAccelerator, translateMessage and getKeyState read.
// A resize gives the client its new size, sends WM_SIZE and invalidates the client; a close
// sends WM_CLOSE; a click is hit-tested against the menu bar as it is then and, on a button,
// becomes WM_COMMAND with the button's id in its place and shows the button pressed for the
// next kPressedButtonFrames frames (currentFrame). When the queue is empty peekMessage
// synthesizes WM_PAINT for an invalid window; when nothing at all is left it yields to the
// screen (Screen::idle) with the work done since the last yield, and reports no message.
//
// Dispatch: translateAccelerator sends WM_COMMAND straight to the window procedure;
// dispatchMessage and sendMessage call the procedure with the owning instance's data in
// force (callWindowProc); defWindowProc closes, paints the class background and stores
// titles. destroyWindow sends WM_DESTROY, destroys the attached menu and keeps a copy of the
// client picture.
//
// Drawing (gdi.cpp): device contexts, pens and brushes, and setPixel, rectangle and ellipse
// through the rasteriser into the window's client picture, each call traced.

#include <algorithm>
#include <cstring>

#include "host/win/system_records.h"

namespace kolra::win {

const raster::RgbFramebuffer System::kNoPicture;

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

System::System(screen::Screen& screen, std::span<const ResourceEntry> resources,
               SystemOptions options)
    : screen_(screen), resources_(resources), options_(options) {
  auto stock = [this](GdiObject::Kind kind, COLORREF colour, bool hollow) {
    auto object = std::make_unique<GdiObject>();
    object->kind = kind;
    object->stock = true;
    object->colour = colour;
    object->hollow = hollow;
    const std::uint16_t id = nextObjectId();
    objects_[id] = std::move(object);
    return HGDIOBJ{id};
  };
  stockWhiteBrush_ = stock(GdiObject::Kind::brush, 0x00FFFFFF, false);
  stockBlackBrush_ = stock(GdiObject::Kind::brush, 0, false);
  stockNullBrush_ = stock(GdiObject::Kind::brush, 0, true);
  stockBlackPen_ = stock(GdiObject::Kind::pen, 0, false);
}

System::~System() {
  // The screen outlives the platform; it must not ask a platform that is gone for pictures.
  if (mainWindow_) screen_.setFrameSource(nullptr);
}

std::uint16_t System::nextObjectId() {
  while (objects_.contains(nextObject_) || nextObject_ == 0)
    ++nextObject_;
  return nextObject_++;
}

// ---- tasks and instances ----

std::optional<TaskInfo> System::initTask() {
  if (!connected_) connected_ = screen_.connect();
  if (!connected_) return std::nullopt;
  HINSTANCE previous;
  if (!instances_.empty()) previous = HINSTANCE{instances_.begin()->first};
  const HINSTANCE instance{nextInstance_++};
  instances_[instance.value] = nullptr;
  currentInstance_ = instance;
  return TaskInfo{instance, previous, "", SW_SHOWNORMAL};
}

bool System::waitEvent(WORD) {
  return connected_;
}

bool System::initApp(HINSTANCE instance) {
  return instances_.contains(instance.value);
}

void System::exitTask(HINSTANCE instance) {
  // Windows the instance left behind go with it, without messages to code that has ended.
  std::vector<HWND> left;
  for (const auto& [id, window] : windows_)
    if (window->instance == instance) left.push_back(window->handle);
  for (HWND window : left)
    destroyWindowRecord(window);
  instances_.erase(instance.value);
  if (currentInstance_ == instance) currentInstance_ = {};
  // A module's classes live as long as one of its instances runs.
  if (instances_.empty()) classes_.clear();
}

void System::setInstanceData(HINSTANCE instance, void* data) {
  auto found = instances_.find(instance.value);
  if (found != instances_.end()) found->second = data;
}

void* System::instanceData(HINSTANCE instance) const {
  auto found = instances_.find(instance.value);
  return found == instances_.end() ? nullptr : found->second;
}

HINSTANCE System::windowInstance(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->instance : HINSTANCE{};
}

// ---- classes and windows ----

System::Window* System::findWindow(HWND window) {
  auto found = windows_.find(window.value);
  return found == windows_.end() ? nullptr : found->second.get();
}

const System::Window* System::findWindow(HWND window) const {
  auto found = windows_.find(window.value);
  return found == windows_.end() ? nullptr : found->second.get();
}

bool System::isWindow(HWND window) const {
  return findWindow(window) != nullptr;
}

WORD System::registerClass(const WNDCLASS& windowClass) {
  if (windowClass.lpfnWndProc == nullptr || windowClass.lpszClassName.empty()) return 0;
  for (const auto& existing : classes_)
    if (sameResourceName(existing->name, windowClass.lpszClassName)) return 0;
  auto record = std::make_unique<WindowClass>();
  record->name = windowClass.lpszClassName;
  record->style = windowClass.style;
  record->procedure = windowClass.lpfnWndProc;
  record->background = windowClass.hbrBackground;
  record->owner = windowClass.hInstance;
  classes_.push_back(std::move(record));
  return static_cast<WORD>(classes_.size());
}

HCURSOR System::loadCursor(HINSTANCE instance, int cursorId) {
  // Only the system's own arrow exists.
  if (instance || cursorId != IDC_ARROW) return {};
  return HCURSOR{1};
}

HWND System::createWindow(std::string_view className, std::string_view title, DWORD style,
                          int /*x*/, int /*y*/, int width, int height, HWND /*parent*/, HMENU menu,
                          HINSTANCE instance, const void* /*param*/) {
  WindowClass* windowClass = nullptr;
  for (const auto& existing : classes_)
    if (sameResourceName(existing->name, className)) windowClass = existing.get();
  if (windowClass == nullptr) return {};
  if (menu && (findMenu(menu) == nullptr || findMenu(menu)->owner)) return {};

  // Our windows have no frame: the surface on the screen is the menu bar above the client.
  int clientWidth = options_.defaultClientWidth;
  int clientHeight = options_.defaultClientHeight;
  if (width != CW_USEDEFAULT) clientWidth = std::max(width, 0);
  if (height != CW_USEDEFAULT)
    clientHeight = std::max(height - menuBarHeightFor(menu, clientWidth), 0);

  while (windows_.contains(nextWindow_) || nextWindow_ == 0)
    ++nextWindow_;
  const HWND handle{nextWindow_++};
  auto record = std::make_unique<Window>();
  record->handle = handle;
  record->windowClass = windowClass;
  record->instance = instance;
  record->title = title;
  record->style = style;
  record->menu = menu;
  record->visible = (style & WS_VISIBLE) != 0;
  record->clientWidth = clientWidth;
  record->clientHeight = clientHeight;
  record->client.resize(clientWidth, clientHeight);
  record->dc = DeviceContext{0, 0, stockBlackPen_, stockWhiteBrush_};

  if (!screen_.openWindow(clientWidth, clientHeight + menuBarHeightFor(menu, clientWidth), title))
    return {};
  windows_[handle.value] = std::move(record);
  if (menu) menus_[menu.value]->owner = handle;
  const HWND previousMain = mainWindow_;
  mainWindow_ = handle;
  pressedButton_ = -1;
  pressedHeld_ = false;
  screen_.setFrameSource(this);
  if (options_.trace) options_.trace->title(title);

  if (sendMessage(handle, WM_CREATE, 0, 0) == -1) {
    destroyWindow(handle);
    if (isWindow(previousMain)) showOnScreen(*findWindow(previousMain));
    return {};
  }
  if (!isWindow(handle)) return {};
  sendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(clientWidth), static_cast<WORD>(clientHeight)));
  if (Window* created = findWindow(handle)) created->invalid = true;
  return isWindow(handle) ? handle : HWND{};
}

void System::showOnScreen(Window& window) {
  mainWindow_ = window.handle;
  pressedButton_ = -1;  // that was a button of another window's menu
  pressedHeld_ = false;
  screen_.openWindow(window.clientWidth,
                     window.clientHeight + menuBarHeightFor(window.menu, window.clientWidth),
                     window.title);
  screen_.setFrameSource(this);
}

BOOL System::showWindow(HWND window, int showCommand) {
  Window* record = findWindow(window);
  if (record == nullptr) return 0;
  const bool wasVisible = record->visible;
  record->visible = showCommand != SW_HIDE;
  if (record->visible && !wasVisible) record->invalid = true;
  return wasVisible ? 1 : 0;
}

void System::updateWindow(HWND window) {
  Window* record = findWindow(window);
  if (record != nullptr && record->visible && record->invalid) sendMessage(window, WM_PAINT, 0, 0);
}

void System::invalidateRect(HWND window) {
  if (Window* record = findWindow(window)) record->invalid = true;
}

BOOL System::destroyWindow(HWND window) {
  Window* record = findWindow(window);
  if (record == nullptr || record->destroying) return 0;
  record->destroying = true;
  sendMessage(window, WM_DESTROY, 0, 0);
  destroyWindowRecord(window);
  return 1;
}

void System::destroyWindowRecord(HWND window) {
  Window* record = findWindow(window);
  if (record == nullptr) return;
  // The attached menu goes with its window; the picture stays readable after the end.
  if (record->menu) menus_.erase(record->menu.value);
  lastClientPicture_ = record->client;
  std::erase_if(queue_, [window](const Queued& item) { return item.message.hwnd == window; });
  windows_.erase(window.value);
  if (mainWindow_ != window) return;
  mainWindow_ = {};
  if (!windows_.empty()) {
    showOnScreen(*windows_.rbegin()->second);
  } else {
    screen_.setFrameSource(nullptr);
    screen_.close();
  }
}

void System::setWindowText(HWND window, std::string_view text) {
  const std::string copy(text);  // the message carries a NUL-terminated string
  sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::string System::windowText(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->title : std::string{};
}

int System::clientWidth(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->clientWidth : 0;
}

int System::clientHeight(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->clientHeight : 0;
}

const raster::RgbFramebuffer& System::clientPicture(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->client : kNoPicture;
}

// ---- messages ----

LRESULT System::callWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure runs with the data of the instance that owns the window, whichever
  // instance registered the class.
  const HINSTANCE saved = currentInstance_;
  currentInstance_ = window.instance;
  const WNDPROC procedure = window.windowClass->procedure;
  const LRESULT result = procedure(*this, window.handle, message, wParam, lParam);
  currentInstance_ = saved;
  return result;
}

LRESULT System::sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = findWindow(window);
  return record ? callWindowProc(*record, message, wParam, lParam) : 0;
}

BOOL System::postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !isWindow(window)) return 0;
  queue_.push_back(
      Queued{Queued::Kind::message, MSG{window, message, wParam, lParam}, 0, 0, inputModifiers_});
  return 1;
}

void System::postQuitMessage(int exitCode) {
  queue_.push_back(Queued{Queued::Kind::message,
                          MSG{HWND{}, WM_QUIT, static_cast<WPARAM>(exitCode), 0}, 0, 0,
                          inputModifiers_});
}

void System::postCommand(UINT id) {
  postMessage(mainWindow_, WM_COMMAND, id, 0);
}

std::int16_t System::getKeyState(WPARAM key) const {
  bool held = false;
  if (key == VK_SHIFT) held = heldModifiers_.shift;
  if (key == VK_CONTROL) held = heldModifiers_.ctrl;
  if (key == VK_MENU) held = heldModifiers_.alt;
  return held ? std::int16_t{-32768} : std::int16_t{0};
}

void System::takeScreenInput() {
  if (!connected_) return;
  screen::InputEvent event;
  while (screen_.pollEvent(event))
    translateInput(event);
}

void System::translateInput(const screen::InputEvent& event) {
  using Type = screen::InputEvent::Type;
  switch (event.type) {
    case Type::keyDown:
    case Type::keyUp: {
      inputModifiers_ = event.modifiers;
      const WPARAM key = virtualKey(event.key);
      if (key == 0 || !mainWindow_) return;
      const bool down = event.type == Type::keyDown;
      const bool alt = event.modifiers.alt;
      const UINT message =
          alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      // Repeat count 1; bit 29 says Alt is held, bits 30 and 31 mark a release.
      LPARAM lParam = 1;
      if (alt) lParam |= LPARAM{1} << 29;
      if (!down) lParam |= LPARAM{3} << 30;
      postMessage(mainWindow_, message, key, lParam);
      return;
    }
    case Type::click:
    case Type::buttonDown:
      // Judged when its turn comes, against the menu bar as the resizes before it leave it.
      if (mainWindow_)
        queue_.push_back(
            Queued{event.type == Type::click ? Queued::Kind::click : Queued::Kind::buttonDown,
                   MSG{mainWindow_, WM_NULL, 0, 0}, 0, 0, inputModifiers_, event.x, event.y});
      return;
    case Type::resize:
      if (mainWindow_)
        queue_.push_back(Queued{Queued::Kind::resize, MSG{mainWindow_, WM_NULL, 0, 0}, event.width,
                                event.height, inputModifiers_});
      return;
    case Type::close:
      if (mainWindow_)
        queue_.push_back(
            Queued{Queued::Kind::close, MSG{mainWindow_, WM_NULL, 0, 0}, 0, 0, inputModifiers_});
      return;
    case Type::none:
      return;
  }
}

void System::resizeClient(HWND window, int width, int height) {
  Window* record = findWindow(window);
  if (record == nullptr) return;
  record->clientWidth = width;
  record->clientHeight = height;
  // The old picture is not kept; the whole client is repainted, as CS_HREDRAW and
  // CS_VREDRAW ask.
  record->client.resize(width, height);
  sendMessage(window, WM_SIZE, SIZE_RESTORED,
              MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
  if (Window* still = findWindow(window)) still->invalid = true;
}

void System::runHostAction(const Queued& action) {
  const HWND target = action.message.hwnd;
  const Window* window = findWindow(target);
  if (window == nullptr) return;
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
      const std::optional<int> hit = hitTestMenuBar(menuBarLayout(target), action.x, action.y);
      if (hit && target == mainWindow_) {
        pressedButton_ = *hit;
        pressedHeld_ = true;
      }
      return;
    }
    case Queued::Kind::click: {
      pressedHeld_ = false;
      const std::optional<int> hit = hitTestMenuBar(menuBarLayout(target), action.x, action.y);
      const Menu* menu = findMenu(window->menu);
      if (!hit || menu == nullptr) {
        pressedButton_ = -1;  // released away from the buttons
        return;
      }
      if (target == mainWindow_) {
        pressedButton_ = *hit;
        pressedFramesLeft_ = kPressedButtonFrames;
      }
      // The command takes the click's place in line.
      const UINT id = menu->items[static_cast<std::size_t>(*hit)].id;
      queue_.push_front(
          Queued{Queued::Kind::message, MSG{target, WM_COMMAND, id, 0}, 0, 0, action.modifiers});
      return;
    }
    case Queued::Kind::message:
      return;
  }
}

bool System::peekMessage(MSG& message, HWND filter, UINT first, UINT last, UINT remove) {
  takeScreenInput();
  auto inRange = [&](UINT number) {
    return (first == 0 && last == 0) || (number >= first && number <= last);
  };
  auto wanted = [&](const MSG& candidate) {
    return (!filter || candidate.hwnd == filter) && inRange(candidate.message);
  };
  // Host actions run when their turn comes, so input keeps its order.
  while (!queue_.empty() && queue_.front().kind != Queued::Kind::message) {
    const Queued action = queue_.front();
    queue_.pop_front();
    runHostAction(action);
  }
  auto found = std::find_if(queue_.begin(), queue_.end(), [&](const Queued& item) {
    return item.kind == Queued::Kind::message && wanted(item.message);
  });
  if (found != queue_.end()) {
    message = found->message;
    heldModifiers_ = found->modifiers;
    if (remove & PM_REMOVE) queue_.erase(found);
    return true;
  }
  if (inRange(WM_PAINT)) {
    for (const auto& [id, window] : windows_) {
      if (window->invalid && window->visible && (!filter || filter == window->handle)) {
        message = MSG{window->handle, WM_PAINT, 0, 0};
        return true;
      }
    }
  }
  screen_.idle(work_);
  work_ = {};
  return false;
}

int System::translateAccelerator(HWND window, HACCEL accelerators, const MSG& message) {
  auto table = acceleratorTables_.find(accelerators.value);
  if (table == acceleratorTables_.end() || !isWindow(window)) return 0;
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool character = message.message == WM_CHAR || message.message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  std::uint8_t held = 0;
  if (heldModifiers_.shift) held |= FSHIFT;
  if (heldModifiers_.ctrl) held |= FCONTROL;
  if (heldModifiers_.alt) held |= FALT;
  for (const AcceleratorEntry& entry : table->second) {
    const bool virtualEntry = (entry.flags & FVIRTKEY) != 0;
    if (entry.key != message.wParam) continue;
    if (virtualEntry) {
      if (!keyDown || (entry.flags & (FSHIFT | FCONTROL | FALT)) != held) continue;
    } else {
      // A character entry names the character itself; only Alt is part of the match.
      if (!character || ((entry.flags & FALT) != 0) != heldModifiers_.alt) continue;
    }
    sendMessage(window, WM_COMMAND, entry.command, MAKELONG(0, 1));
    return 1;
  }
  return 0;
}

BOOL System::translateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  const WPARAM key = message.wParam;
  int character = -1;
  if (key >= 'A' && key <= 'Z') {
    character = static_cast<int>(heldModifiers_.shift ? key : key - 'A' + 'a');
    if (heldModifiers_.ctrl) character = static_cast<int>(key - 'A' + 1);
  } else if (key >= '0' && key <= '9') {
    character = static_cast<int>(key);
  } else if (key == VK_SPACE || key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE) {
    character = static_cast<int>(key);
  }
  if (character < 0) return 0;
  const UINT charMessage = message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character comes next, before anything posted later, with its key's modifiers.
  queue_.push_front(
      Queued{Queued::Kind::message,
             MSG{message.hwnd, charMessage, static_cast<WPARAM>(character), message.lParam}, 0, 0,
             heldModifiers_});
  return 1;
}

LRESULT System::dispatchMessage(const MSG& message) {
  Window* record = findWindow(message.hwnd);
  return record ? callWindowProc(*record, message.message, message.wParam, message.lParam) : 0;
}

LRESULT System::defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = findWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      destroyWindow(window);
      return 0;
    case WM_PAINT:
      paintWindow(*record);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      record->title = text ? text : "";
      if (window == mainWindow_) screen_.setTitle(record->title);
      if (options_.trace) options_.trace->title(record->title);
      return 1;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, as its system menu does.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) sendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

// ---- menus and resources ----

const System::Menu* System::findMenu(HMENU menu) const {
  auto found = menus_.find(menu.value);
  return found == menus_.end() ? nullptr : found->second.get();
}

HMENU System::createMenu() {
  while (menus_.contains(nextMenu_) || nextMenu_ == 0)
    ++nextMenu_;
  const HMENU menu{nextMenu_++};
  menus_[menu.value] = std::make_unique<Menu>();
  return menu;
}

BOOL System::appendMenu(HMENU menu, UINT flags, UINT id, HBITMAP bitmap) {
  auto found = menus_.find(menu.value);
  if (found == menus_.end() || (flags & MF_BITMAP) == 0) return 0;
  found->second->items.push_back(Menu::Item{id, bitmap});
  return 1;
}

BOOL System::destroyMenu(HMENU menu) {
  auto found = menus_.find(menu.value);
  if (found == menus_.end()) return 0;
  if (Window* owner = findWindow(found->second->owner)) owner->menu = {};
  menus_.erase(found);
  return 1;
}

int System::liveMenus() const {
  return static_cast<int>(menus_.size());
}

HBITMAP System::loadBitmap(HINSTANCE /*instance*/, std::string_view name) {
  const ResourceEntry* entry = findResource(resources_, ResourceType::bitmap, name);
  if (entry == nullptr) return {};
  std::optional<raster::RgbFramebuffer> picture = parseBitmap(entry->bytes);
  if (!picture) return {};
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiObject::Kind::bitmap;
  object->picture = std::move(*picture);
  const std::uint16_t id = nextObjectId();
  objects_[id] = std::move(object);
  return HBITMAP(HGDIOBJ{id});
}

HACCEL System::loadAccelerators(HINSTANCE /*instance*/, std::string_view name) {
  const ResourceEntry* entry = findResource(resources_, ResourceType::accelerators, name);
  if (entry == nullptr) return {};
  std::vector<AcceleratorEntry> entries = parseAccelerators(entry->bytes);
  if (entries.empty()) return {};
  while (acceleratorTables_.contains(nextAccelerators_) || nextAccelerators_ == 0)
    ++nextAccelerators_;
  const HACCEL table{nextAccelerators_++};
  acceleratorTables_[table.value] = std::move(entries);
  return table;
}

// ---- the menu bar and the picture on the screen ----

std::vector<MenuItemSize> System::menuItemSizes(const Menu* menu) const {
  std::vector<MenuItemSize> sizes;
  if (menu == nullptr) return sizes;
  for (const Menu::Item& item : menu->items) {
    const GdiObject* bitmap = findObject(item.bitmap);
    if (bitmap != nullptr && bitmap->kind == GdiObject::Kind::bitmap)
      sizes.push_back({bitmap->picture.width(), bitmap->picture.height()});
    else
      sizes.push_back({0, 0});
  }
  return sizes;
}

int System::menuBarHeightFor(HMENU menu, int width) const {
  const Menu* record = findMenu(menu);
  if (record == nullptr) return 0;
  return layoutMenuBar(width, menuItemSizes(record)).height;
}

MenuBarLayout System::menuBarLayout(HWND window) const {
  const Window* record = findWindow(window);
  if (record == nullptr) return {};
  const Menu* menu = findMenu(record->menu);
  if (menu == nullptr) return {};
  return layoutMenuBar(record->clientWidth, menuItemSizes(menu));
}

screen::InputEvent System::resizeEventForClient(int clientWidth, int clientHeight) const {
  const Window* record = findWindow(mainWindow_);
  screen::InputEvent event;
  event.type = screen::InputEvent::Type::resize;
  event.width = clientWidth;
  event.height = clientHeight + (record ? menuBarHeightFor(record->menu, clientWidth) : 0);
  return event;
}

std::optional<screen::InputEvent> System::menuClickEvent(int button) const {
  const Window* window = findWindow(mainWindow_);
  if (window == nullptr) return std::nullopt;
  int width = window->clientWidth;
  for (const Queued& item : queue_)
    if (item.kind == Queued::Kind::resize && item.message.hwnd == mainWindow_)
      width = std::max(item.width, 0);
  const MenuBarLayout layout = layoutMenuBar(width, menuItemSizes(findMenu(window->menu)));
  if (button < 1 || static_cast<std::size_t>(button) > layout.items.size()) return std::nullopt;
  const MenuItemBox& box = layout.items[static_cast<std::size_t>(button - 1)];
  screen::InputEvent event;
  event.type = screen::InputEvent::Type::click;
  event.x = (box.left + box.right) / 2;
  event.y = (box.top + box.bottom) / 2;
  return event;
}

void System::drawMenuBar(const Window& window, raster::RgbFramebuffer& target, int top) const {
  constexpr std::uint32_t kMenuGround = 0x00C0C0C0;
  const MenuBarLayout layout = menuBarLayout(window.handle);
  for (int y = top; y < top + layout.height && y < target.height(); ++y)
    std::fill_n(target.row(y), target.width(), kMenuGround);
  const Menu* menu = findMenu(window.menu);
  if (menu == nullptr) return;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const MenuItemBox& box = layout.items[i];
    const GdiObject* bitmap = findObject(menu->items[i].bitmap);
    if (bitmap != nullptr && bitmap->kind == GdiObject::Kind::bitmap) {
      const raster::RgbFramebuffer& picture = bitmap->picture;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const int tx = box.left + kMenuItemMargin + x;
          const int ty = top + box.top + kMenuItemMargin + y;
          if (target.contains(tx, ty)) target.at(tx, ty) = picture.at(x, y);
        }
      }
    }
    // A pressed button is shown inverted, as the platform highlights a chosen item.
    if (static_cast<int>(i) == pressedButton_) {
      for (int y = top + box.top; y < top + box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
          if (target.contains(x, y)) target.at(x, y) ^= 0x00FFFFFF;
    }
  }
}

screen::Frame System::currentFrame() {
  const Window* window = findWindow(mainWindow_);
  if (window == nullptr) return {};
  const int menuHeight = menuBarLayout(window->handle).height;
  const int width = window->clientWidth;
  const int height = menuHeight + window->clientHeight;
  if (frame_.width() != width || frame_.height() != height) frame_.resize(width, height);
  drawMenuBar(*window, frame_, 0);
  for (int y = 0; y < window->clientHeight; ++y)
    std::copy_n(window->client.row(y), width, frame_.row(menuHeight + y));
  // The screen shows only some of the frames between two yields, so a pressed button lasts
  // for frames shown rather than for yields.
  if (pressedButton_ >= 0 && !pressedHeld_ && --pressedFramesLeft_ <= 0) pressedButton_ = -1;
  return screen::Frame{width, height, frame_.data()};
}

}  // namespace kolra::win
