#include "host/screen/sdl/sdl_screen.h"

// The SDL screen in one pass. connect() starts SDL's video subsystem; openWindow() and
// openFullScreen() create the window and its renderer (openSurface) and note the display's
// refresh interval. The host then draws into its own framebuffer and yields through idle(),
// which hands the reported Work to the Pacer. The pacer calls back into service() whenever
// it is due: pump() takes SDL's events, translate() turns them into InputEvents, and queue()
// lets the HostKeyFilter keep the speed keys for the pacer before the rest join `events_`;
// then present() asks the FrameSource for the current picture, copies it 1:1 into a
// streaming texture of the frame's size, lays the speed label over it (drawOverlay) and shows
// it, at most once per refresh interval, never while the window is minimised and only when
// the picture may have changed (`stale_`: the program drew or took input). pollEvent()
// hands out `events_`, pumping when the queue is dry; waitEvent() sleeps in SDL until input
// arrives, presenting frames meanwhile. close() destroys texture, renderer and window, which
// gives the desktop back its own mode.

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/screen/sdl/foreign_window.h"
#include "host/screen/sdl/overlay_font.h"
#include "host/screen/speed_label.h"

namespace kolra::screen {

namespace {

struct KeyRow {
  SDL_Keycode sdl;
  Key key;
};

constexpr KeyRow kKeyTable[] = {
    {SDLK_F1, Key::f1},        {SDLK_F2, Key::f2},          {SDLK_F3, Key::f3},
    {SDLK_F4, Key::f4},        {SDLK_F5, Key::f5},          {SDLK_F6, Key::f6},
    {SDLK_F7, Key::f7},        {SDLK_F8, Key::f8},          {SDLK_F9, Key::f9},
    {SDLK_F10, Key::f10},      {SDLK_F11, Key::f11},        {SDLK_F12, Key::f12},
    {SDLK_LEFT, Key::left},    {SDLK_RIGHT, Key::right},    {SDLK_UP, Key::up},
    {SDLK_DOWN, Key::down},    {SDLK_SPACE, Key::space},    {SDLK_ESCAPE, Key::escape},
    {SDLK_RETURN, Key::enter}, {SDLK_KP_ENTER, Key::enter}, {SDLK_TAB, Key::tab},
    {SDLK_PAUSE, Key::pause},
};

// The keypad's 8, 4, 6 and 2 are the arrows while Num Lock is off, and digits while it is on,
// as on a PC keyboard.
constexpr KeyRow kKeypadTable[] = {
    {SDLK_KP_8, Key::up}, {SDLK_KP_4, Key::left}, {SDLK_KP_6, Key::right}, {SDLK_KP_2, Key::down}};

Key keyFor(SDL_Keycode code, Uint16 mod) {
  for (const KeyRow& row : kKeyTable) {
    if (row.sdl == code) return row.key;
  }
  for (const KeyRow& row : kKeypadTable) {
    if (row.sdl == code)
      return (mod & KMOD_NUM) ? static_cast<Key>('0' + (code - SDLK_KP_1 + 1)) : row.key;
  }
  if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9)) {
    return static_cast<Key>(code);
  }
  return Key::other;
}

Modifiers modifiersFor(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

// How long the speed label stays after a speed key.
constexpr Time kOverlayTime = std::chrono::milliseconds{1500};
// pollEvent() asks SDL for new input at most this often; the program polls after every step.
constexpr Time kPumpInterval = std::chrono::milliseconds{1};
// While nothing is shown (minimised, no window) the hooks still run this often.
constexpr Time kHiddenInterval = std::chrono::milliseconds{16};

}  // namespace

struct SdlScreen::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
};

SdlScreen::SdlScreen(SpeedSetting speed)
    : pacer_(clock_, kPeriodMachine, speed), sdl_(std::make_unique<Sdl>()) {}

SdlScreen::~SdlScreen() {
  close();
  if (!initialised_) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also releases what SDL keeps outside its subsystems.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlScreen::fail(std::string_view what) {
  failure_ = std::string(what) + ": " + SDL_GetError();
  return false;
}

bool SdlScreen::connect() {
  if (initialised_) return true;
  // Presents are paced by the refresh interval here; a vsync wait inside the renderer would
  // stall the emulated machine as well.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (!startVideo(failure_)) return false;
  initialised_ = true;
  return true;
}

bool SdlScreen::openSurface(int width, int height, bool fullScreen, std::string_view title) {
  if (!initialised_ && !connect()) return false;
  close();
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI |
                 (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE);
  std::string name(title);
  // What the graphics libraries print about a window that cannot be made is theirs, not the
  // one line of the program's that says so.
  HeldStandardError held;
  if (foreign_ != nullptr) {
    foreign_->poll();
    if (foreign_->gone()) return fail("the window went away");
    sdl_->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(foreign_->id()));
  } else {
    sdl_->window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    width, height, flags);
  }
  if (sdl_->window == nullptr) return fail("cannot open a window");
  // Another program's window has a visual of its owner's choosing, which OpenGL may not
  // draw to; the window's own surface takes any.
  sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, foreign_ ? SDL_RENDERER_SOFTWARE : 0);
  if (sdl_->renderer == nullptr) {
    bool ok = fail("cannot draw into the window");
    close();
    return ok;
  }
  held.release(true);
  // An adopted window's icon and pointer are its owner's business.
  if (foreign_ == nullptr) applyWindowIcon(sdl_->window, icon_);
  fullScreen_ = fullScreen && foreign_ == nullptr;
  if (fullScreen_) SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(sdl_->window);
  int rate = (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) ? mode.refresh_rate : 0;
  if (rate <= 0) rate = 60;
  frameInterval_ = Time{std::chrono::seconds{1}} / std::clamp(rate, 24, 240);
  SDL_GetRendererOutputSize(sdl_->renderer, &reportedWidth_, &reportedHeight_);
  minimised_ = false;
  stale_ = true;
  overlayShown_ = false;
  nextPresent_ = Time::zero();
  return true;
}

bool SdlScreen::openWindow(int width, int height, std::string_view title) {
  if (width <= 0 || height <= 0) {
    failure_ = "cannot open a window of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels";
    return false;
  }
  if (!openSurface(width, height, false, title)) return false;
  // On a high-density display the drawable has more pixels than the window has points; the
  // host draws at the drawable's size, so it hears of it at once.
  if (reportedWidth_ != width || reportedHeight_ != height) {
    InputEvent resize;
    resize.type = InputEvent::Type::resize;
    resize.width = reportedWidth_;
    resize.height = reportedHeight_;
    events_.push_back(resize);
  }
  return true;
}

bool SdlScreen::openFullScreen(int& width, int& height) {
  SDL_DisplayMode desktop{};
  if (!initialised_ && !connect()) return false;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return fail("cannot read the display mode");
  if (!openSurface(desktop.w, desktop.h, true, "Kolra")) return false;
  width = reportedWidth_;
  height = reportedHeight_;
  return true;
}

void SdlScreen::close() {
  if (sdl_->texture != nullptr) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer != nullptr) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
  if (fullScreen_) SDL_ShowCursor(SDL_ENABLE);
  *sdl_ = Sdl{};
  fullScreen_ = false;
  minimised_ = false;
  reportedWidth_ = 0;
  reportedHeight_ = 0;
}

void SdlScreen::setIcon(int width, int height, std::vector<std::uint32_t> pixels) {
  icon_ = WindowIcon{width, height, std::move(pixels)};
  applyWindowIcon(sdl_->window, icon_);
}

void SdlScreen::setTitle(std::string_view title) {
  if (sdl_->window == nullptr) return;
  std::string name(title);
  SDL_SetWindowTitle(sdl_->window, name.c_str());
}

void SdlScreen::queue(const InputEvent& event, bool repeat) {
  Time now = clock_.now();
  switch (hostKeys_.classify(event, repeat)) {
    case HostKeyAction::none:
      events_.push_back(event);
      return;
    case HostKeyAction::slower:
      pacer_.slower();
      break;
    case HostKeyAction::faster:
      pacer_.faster();
      break;
    case HostKeyAction::togglePause:
      pacer_.togglePause();
      break;
    case HostKeyAction::swallow:
      return;
  }
  // The label shows with the next frame, which is never more than one refresh away.
  overlayUntil_ = now + kOverlayTime;
  stale_ = true;
}

void SdlScreen::translate(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  InputEvent event;
  switch (e.type) {
    case SDL_QUIT:
      event.type = InputEvent::Type::close;
      queue(event, false);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.type = e.type == SDL_KEYDOWN ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
      event.key = keyFor(e.key.keysym.sym, e.key.keysym.mod);
      event.modifiers = modifiersFor(e.key.keysym.mod);
      queue(event, e.key.repeat != 0);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT || sdl_->window == nullptr) return;
      // Mouse positions come in window points; the surface is in drawable pixels.
      int pointsWide = 1;
      int pointsHigh = 1;
      SDL_GetWindowSize(sdl_->window, &pointsWide, &pointsHigh);
      event.type =
          e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::buttonDown : InputEvent::Type::click;
      event.x = pointsWide > 0 ? e.button.x * reportedWidth_ / pointsWide : e.button.x;
      event.y = pointsHigh > 0 ? e.button.y * reportedHeight_ / pointsHigh : e.button.y;
      queue(event, false);
      return;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          stale_ = true;
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          if (sdl_->renderer == nullptr) return;
          int width = 0;
          int height = 0;
          SDL_GetRendererOutputSize(sdl_->renderer, &width, &height);
          if (width == reportedWidth_ && height == reportedHeight_) return;
          reportedWidth_ = width;
          reportedHeight_ = height;
          stale_ = true;
          event.type = InputEvent::Type::resize;
          event.width = width;
          event.height = height;
          queue(event, false);
          return;
        }
        case SDL_WINDOWEVENT_CLOSE:
          event.type = InputEvent::Type::close;
          queue(event, false);
          return;
        default:
          return;
      }
    default:
      return;
  }
}

void SdlScreen::pump(Time now) {
  lastPump_ = now;
  SDL_Event e;
  // An adopted window's input is its owner's; what matters of it comes from the watch.
  while (SDL_PollEvent(&e) != 0)
    if (foreign_ == nullptr) translate(&e);
  if (foreign_ != nullptr) pollForeign();
}

bool SdlScreen::takeEvent(InputEvent& event) {
  // A paused machine takes no input; only a close request gets through to end it.
  auto next = events_.begin();
  if (pacer_.paused()) {
    next = std::find_if(events_.begin(), events_.end(),
                        [](const InputEvent& e) { return e.type == InputEvent::Type::close; });
  }
  if (next == events_.end()) return false;
  event = *next;
  events_.erase(next);
  stale_ = true;  // the host may redraw in answer
  return true;
}

bool SdlScreen::interrupted() {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.type == InputEvent::Type::close; });
}

bool SdlScreen::pollEvent(InputEvent& event) {
  if (events_.empty()) {
    Time now = clock_.now();
    if (now - lastPump_ >= kPumpInterval) pump(now);
  }
  return takeEvent(event);
}

InputEvent SdlScreen::waitEvent() {
  InputEvent event;
  for (;;) {
    Time now = clock_.now();
    pump(now);
    if (takeEvent(event)) return event;
    if (now >= nextPresent_) present(now);
    // With nothing new to show, only input can end the wait; a label still up must go
    // again when its time is up.
    bool showing = frameWanted(now) || now < overlayUntil_;
    Time wake = showing ? nextPresent_ : now + std::chrono::milliseconds{100};
    Time wait = std::max(wake - clock_.now(), Time{std::chrono::milliseconds{1}});
    int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    SDL_WaitEventTimeout(nullptr, std::min(ms, 100));
  }
}

void SdlScreen::idle(const Work& work) {
  if (work.calls != 0 || work.pixels != 0) stale_ = true;
  pacer_.idle(work, *this);
}

Time SdlScreen::service(Time now) {
  pump(now);
  if (now >= nextPresent_) present(now);
  return nextPresent_;
}

bool SdlScreen::overlayWanted(Time now) const {
  return pacer_.paused() || now < overlayUntil_;
}

bool SdlScreen::frameWanted(Time now) const {
  return stale_ || overlayWanted(now) != overlayShown_;
}

void SdlScreen::present(Time now) {
  Sdl& s = *sdl_;
  bool visible = s.renderer != nullptr && !minimised_ && source_ != nullptr &&
                 (foreign_ == nullptr || !foreign_->gone());
  nextPresent_ = now + (visible ? frameInterval_ : kHiddenInterval);
  if (!visible || !frameWanted(now)) return;
  bool overlay = overlayWanted(now);
  Frame frame = source_->currentFrame();
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels == nullptr) return;
  if (s.texture == nullptr || s.textureWidth != frame.width || s.textureHeight != frame.height) {
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width, frame.height);
    s.textureWidth = s.texture != nullptr ? frame.width : 0;
    s.textureHeight = s.texture != nullptr ? frame.height : 0;
    if (s.texture == nullptr) return;
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.texture, nullptr, &target, &pitch) != 0) return;
  auto rowBytes = static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t);
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(static_cast<char*>(target) + static_cast<std::size_t>(y) * pitch,
                frame.pixels + static_cast<std::size_t>(y) * frame.width, rowBytes);
  }
  SDL_UnlockTexture(s.texture);
  // Only a frame that does not yet cover the drawable (a resize under way) leaves a margin
  // to blank; clearing the whole drawable every frame would cost as much as the copy.
  if (frame.width < reportedWidth_ || frame.height < reportedHeight_) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
  }
  SDL_Rect place{0, 0, frame.width, frame.height};
  SDL_RenderCopy(s.renderer, s.texture, nullptr, &place);
  if (overlay) drawOverlay(reportedHeight_);
  SDL_RenderPresent(s.renderer);
  stale_ = false;
  overlayShown_ = overlay;
}

void SdlScreen::drawOverlay(int outputHeight) {
  SDL_Renderer* renderer = sdl_->renderer;
  std::string label = speedLabel(pacer_.speed(), pacer_.paused());
  int cell = std::max(2, outputHeight / 120);
  int margin = 2 * cell;
  int columns = forEachOverlayCell(label, [](int, int) {});
  SDL_Rect ground{margin, margin, (columns + 2) * cell, (kGlyphHeight + 2) * cell};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer, &ground);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  forEachOverlayCell(label, [&](int column, int row) {
    SDL_Rect lit{margin + (column + 1) * cell, margin + (row + 1) * cell, cell, cell};
    SDL_RenderFillRect(renderer, &lit);
  });
}

}  // namespace kolra::screen
