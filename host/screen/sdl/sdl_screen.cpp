#include "host/screen/sdl/sdl_screen.h"

// The SDL screen in one pass. connect() starts SDL's video subsystem; openWindow() and
// openFullScreen() create the window (openSurface), choose how frames reach it and note the
// display's refresh interval. The host then draws into its own framebuffer and yields through
// idle() (PacedScreen, paced_screen.h), which hands the reported Work to the Pacer. The pacer
// calls back into service() whenever it is due: pump() has takeInput() take SDL's events,
// translate() turns them into InputEvents, and queue() lets the HostKeyFilter keep the screen's
// keys (speed, pause, the screenshot, Alt+Enter) before the rest wait in the pending input; then
// present() asks the FrameSource
// for the current picture and copies only its changed areas, once, to the display, at most once
// every kLeastFrameRate-th of a second or so (a whole number of refreshes), never while the window
// is minimised and not at all when nothing changed. A resize, an expose, a restore or a new surface
// shows the whole picture once. The speed label is drawn over the copied pixels (drawLabel), in the
// corner of the program's picture below the host's bar, and the area it covered is copied again
// when it goes; a screenshot's notice (saveScreenshot) takes its place for a moment. While the
// machine is paused a resize waits for the program, and present() asks the FrameSource for a frame
// of the new surface size instead (frameForSurface), so the window keeps up with its size until the
// program hears of it.
//
// On X11 frames go into a shared-memory image of the screen's own (SharedImage,
// shared_image.h), which the display server shows the changed areas of in one request a frame
// that nothing waits for. Elsewhere, or where the server cannot share memory, they go into the
// window's own surface (SDL_GetWindowSurface, then SDL_UpdateWindowSurfaceRects with the
// changed areas joined into a few rectangles by joinForDisplay, since there each is a request
// of its own and SDL waits for the server after them): no GPU, no rendering threads, nothing
// but the changed pixels. SDL would put that surface on OpenGL by itself, which without a GPU means
// a dozen threads of software rendering, so framebuffer acceleration is off unless the user's
// SDL_FRAMEBUFFER_ACCELERATION says otherwise. A user who names a renderer
// (SDL_RENDER_DRIVER) gets it, and so does a window that has no surface to offer (Wayland):
// then the changed areas go into a streaming texture (SDL_UpdateTexture) that the renderer
// shows whole. pollEvent() hands out the pending input, pumping when the queue is dry; waitEvent()
// sleeps in SDL until input arrives, presenting frames meanwhile. close() destroys texture,
// renderer and window, which gives the desktop back its own mode.
//
// A window another program made (adoptWindow, in foreign_window.cpp) is adopted by
// openSurface in place of a new one; pump() then leaves SDL's events of it untranslated,
// since its input is its owner's, and pollForeign() reports its size, its end and the stop
// signals instead.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "host/os/ending_signals.h"
#include "host/screen/pacing/speed_label.h"
#include "host/screen/sdl/area_copy.h"
#include "host/screen/sdl/display_requests.h"
#include "host/screen/sdl/foreign_window.h"
#include "host/screen/sdl/overlay_font.h"
#include "host/screen/sdl/shared_image.h"
#include "host/screen/sdl/x_errors.h"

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

// pollEvent() asks SDL for new input at most this often; the program polls after every step.
// Each frame pumps as well, so input waits a frame at most, and asking costs a round of
// system calls.
constexpr Time kPumpInterval = std::chrono::milliseconds{16};
// Frames are shown every so many refreshes, the most that still gives this many frames a
// second: the figures grow a few steps a frame, which look no different a refresh later, while
// each frame costs the display server a copy of every area that changed since the last, and
// the areas of two refreshes are mostly the same ones (bench/PACE.md).
constexpr int kLeastFrameRate = 30;
// While nothing is shown (minimised, no window) the hooks still run this often.
constexpr Time kHiddenInterval = std::chrono::milliseconds{16};

}  // namespace

struct SdlScreen::Sdl {
  SDL_Window* window = nullptr;
  // Presenting into the window's surface: the surface last drawn into. SDL makes it anew
  // after a resize, and then the whole picture goes into the new one.
  bool useSurface = false;
  SDL_Surface* surface = nullptr;
  // On X11, the surface is an image of our own that the server shows from (shared_image.h).
  std::unique_ptr<SharedImage> image;
  // Presenting through a renderer.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  std::vector<Area> copied;        // the areas of one present copied into the surface
  std::vector<Area> joined;        // and the fewer rectangles the display is asked to show
  std::vector<SDL_Rect> rects;     // those, for SDL
  std::vector<std::uint32_t> row;  // a row on its way to a surface of another format
};

SdlScreen::SdlScreen(SpeedSetting speed)
    : PacedScreen(ownClock_, speed, PaceOptions{.pumpInterval = kPumpInterval}),
      sdl_(std::make_unique<Sdl>()) {
  // The areas of a frame and the label's, kept from the start so that frames allocate nothing.
  areas_.reserve(kFrameAreasKept + 1);
}

SdlScreen::~SdlScreen() {
  close();
  if (!initialised_) return;
  // A signal noted meanwhile is the program's to end by (endByPendingSignal); one that comes
  // from now on ends it at once.
  os::deferEndingSignals(false);
  settleXErrors();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also releases what SDL keeps outside its subsystems.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlScreen::fail(std::string_view what) {
  failure_ = std::string(what) + ": " + SDL_GetError();
  return false;
}

bool SdlScreen::watchForeignWindow(unsigned long id) {
  auto window = std::make_unique<ForeignWindow>();
  if (!window->watch(id, failure_)) return false;
  foreign_ = std::move(window);
  return true;
}

bool SdlScreen::connect() {
  if (initialised_) return true;
  // Presents are paced by the refresh interval here; a vsync wait inside the renderer would
  // stall the emulated machine as well.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window's surface stays a plain image unless the user's own setting asks for more:
  // SDL's environment variables outrank hints set at this priority.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The ending signals are the program's (ending_signals.h): this screen hears of them between
  // two steps and turns them into a close; SDL would turn only two into its own quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display libraries do not all survive running out of memory while they start (the X
  // library asserts in its reply handling and aborts the process): with less room than they
  // take, the display is not opened at all.
  constexpr std::size_t kRoomToStart = std::size_t{4} << 20;
  void* room = std::malloc(kRoomToStart);
  std::free(room);
  if (room == nullptr) {
    failure_ = "not enough memory to open the display";
    return false;
  }
  takeXErrors();
  if (!startVideo(failure_)) return false;
  takeXErrors();
  os::deferEndingSignals(true);
  initialised_ = true;
  return true;
}

bool SdlScreen::openSurface(int width, int height, bool fullScreen, std::string_view title) {
  if (!initialised_ && !connect()) return false;
  close();
  // Made hidden and shown once it has its icon, so that the desktop never shows it without.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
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
  if (foreign_ == nullptr) watchOwnWindow(sdl_->window);
  // An adopted window's icon is its owner's business.
  if (foreign_ == nullptr) {
    applyWindowIcons(sdl_->window, icons_);
    SDL_ShowWindow(sdl_->window);
  }
  // A renderer only when the user named one, or when the window has no surface of its own.
  // Another program's window has a visual of its owner's choosing, which OpenGL may not
  // draw to; its surface, or the software renderer, takes any.
  if (SDL_getenv("SDL_RENDER_DRIVER") == nullptr) {
    // Unless the user asks SDL for its accelerated framebuffer, an X11 window is shown from
    // an image of the screen's own, one request a frame that is not waited for.
    if (SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION") == nullptr) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSizeInPixels(sdl_->window, &width, &height);
      sdl_->image = SharedImage::open(sdl_->window, width, height);
    }
    sdl_->surface =
        sdl_->image != nullptr ? sdl_->image->surface() : SDL_GetWindowSurface(sdl_->window);
    sdl_->useSurface = sdl_->surface != nullptr;
  }
  if (!sdl_->useSurface) {
    sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, foreign_ ? SDL_RENDERER_SOFTWARE : 0);
    if (sdl_->renderer == nullptr) {
      bool ok = fail("cannot draw into the window");
      close();
      return ok;
    }
  }
  held.release(true);
  // An adopted window's pointer is its owner's business.
  fullScreen_ = fullScreen && foreign_ == nullptr;
  covering_ = false;
  // Only a window of our own switches between its frame and covering the display.
  input_.setWindowed(!fullScreen && foreign_ == nullptr);
  input_.setFullScreen(fullScreen);
  if (fullScreen_) SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(sdl_->window);
  int rate = (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) ? mode.refresh_rate : 0;
  if (rate <= 0) rate = 60;
  rate = std::clamp(rate, 24, 240);
  frameInterval_ = Time{std::chrono::seconds{1}} * std::max(rate / kLeastFrameRate, 1) / rate;
  outputSize(reportedWidth_, reportedHeight_);
  minimised_ = false;
  stale_ = true;
  wholeWanted_ = true;
  shownLabel_ = Area{};
  shownLabelText_.clear();
  nextPresent_ = Time::zero();
  return true;
}

bool SdlScreen::openWindow(int width, int height, std::string_view title) {
  if (!windowSizeAllowed(width, height)) return false;
  if (!openSurface(width, height, false, title)) return false;
  // On a high-density display the drawable has more pixels than the window has points; the
  // host draws at the drawable's size, so it hears of it at once.
  if (reportedWidth_ != width || reportedHeight_ != height) {
    InputEvent resize;
    resize.type = InputEvent::Type::resize;
    resize.width = reportedWidth_;
    resize.height = reportedHeight_;
    input_.push(resize);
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
  // The recording ends with the surface, complete.
  if (recorder_ != nullptr && recorder_->recording()) recorder_->stop();
  sdl_->image.reset();  // before the window it shows in
  if (sdl_->texture != nullptr) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer != nullptr) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
  if (fullScreen_) SDL_ShowCursor(SDL_ENABLE);
  *sdl_ = Sdl{};
  shownLabel_ = Area{};
  shownLabelText_.clear();
  fullScreen_ = false;
  minimised_ = false;
  reportedWidth_ = 0;
  reportedHeight_ = 0;
}

void SdlScreen::setIcon(int width, int height, std::vector<std::uint32_t> pixels) {
  icons_.assign(1, WindowIcon{width, height, std::move(pixels)});
  applyWindowIcons(sdl_->window, icons_);
}

void SdlScreen::addIconSize(int width, int height, std::vector<std::uint32_t> pixels) {
  if (icons_.empty()) return;
  icons_.push_back(WindowIcon{width, height, std::move(pixels)});
  applyWindowIcons(sdl_->window, icons_);
}

void SdlScreen::setTitle(std::string_view title) {
  if (sdl_->window == nullptr) return;
  std::string name(title);
  SDL_SetWindowTitle(sdl_->window, name.c_str());
}

void SdlScreen::screenshotKey(Time now) {
  saveScreenshot(now);
  // The notice shows with the next frame, in place of the speed label.
  showLabel(now);
}

void SdlScreen::recordKey(Time now) {
  // The label says REC from the next frame on, or what became of the recording.
  toggleRecording(now);
  stale_ = true;
}

void SdlScreen::coverDisplayKey() {
  if (coverDisplay(sdl_->window, !covering_)) covering_ = !covering_;
}

void SdlScreen::saveScreenshot(Time now) {
  if (screenshots_ == nullptr) return;
  const Frame frame = source_ != nullptr ? source_->currentFrame() : Frame{};
  // Taking a frame starts its changes afresh, so the next one shown must be whole; a
  // recording follows what changed.
  wholeWanted_ = true;
  if (recorder_ != nullptr) recorder_->take(frame);
  const ScreenshotResult result = screenshots_->save(frame, std::time(nullptr));
  notice_ = result.saved ? kSavedNotice : kNotSavedNotice;
  noticeUntil_ = now + kLabelTime;
}

void SdlScreen::setScreenshots(const Screenshots* screenshots) {
  screenshots_ = screenshots;
}

void SdlScreen::setRecorder(Recorder* recorder) {
  if (recorder_ != nullptr && recorder_->recording()) recorder_->stop();
  recorder_ = recorder;
}

void SdlScreen::showNotice(std::string_view notice, Time now) {
  notice_ = notice;
  noticeUntil_ = now + kLabelTime;
  labelUntil_ = std::max(labelUntil_, noticeUntil_);
  stale_ = true;
}

void SdlScreen::toggleRecording(Time now) {
  if (recorder_ == nullptr) return;
  if (recorder_->recording()) {
    const ScreenshotResult result = recorder_->stop();
    showNotice(result.saved ? kSavedNotice : kNotRecordedNotice, now);
    return;
  }
  const Frame frame = source_ != nullptr ? source_->currentFrame() : Frame{};
  wholeWanted_ = true;
  // The frames shown: a frame every whole number of refreshes, about 30 a second (at most 60).
  const auto perSecond = std::chrono::seconds{1} / std::max(frameInterval_, Time{1});
  const int fps = static_cast<int>(std::clamp<std::int64_t>(perSecond, 1, 60));
  if (!recorder_->start(frame, fps, now, std::time(nullptr))) showNotice(kNotRecordedNotice, now);
}

void SdlScreen::record(Time now) {
  if (recorder_ == nullptr || !recorder_->recording()) return;
  recorder_->tick(now);
  if (!recorder_->recording()) showNotice(kNotRecordedNotice, now);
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
          wholeWanted_ = true;
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          if (sdl_->window == nullptr) return;
          int width = 0;
          int height = 0;
          outputSize(width, height);
          stale_ = true;
          wholeWanted_ = true;
          if (width == reportedWidth_ && height == reportedHeight_) return;
          reportedWidth_ = width;
          reportedHeight_ = height;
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

void SdlScreen::takeInput() {
  SDL_Event e;
  // An adopted window's input is its owner's; what matters of it comes from the watch.
  while (SDL_PollEvent(&e) != 0) {
    if (foreign_ != nullptr) continue;
    noteXEvent(e);
    translate(&e);
  }
  if (foreign_ != nullptr) pollForeign();
  // A signal asked for the end: the program ends as on any close and gives the display back,
  // and then dies by that signal (ending_signals.h).
  if ((os::pendingEndingSignal() != 0 || windowDestroyed()) && !closeQueued_) {
    closeQueued_ = true;
    InputEvent close;
    close.type = InputEvent::Type::close;
    input_.push(close);
  }
}

bool SdlScreen::windowDestroyed() const {
  return foreign_ == nullptr && ownWindowDestroyed();
}

InputEvent SdlScreen::waitEvent() {
  InputEvent event;
  for (;;) {
    Time now = clock_.now();
    pump(now);
    if (takeEvent(event)) return event;
    if (now >= nextPresent_) present(now, false);
    record(now);
    // With nothing new to show, only input can end the wait; a label still up must go
    // again when its time is up.
    bool showing = frameWanted(now) || now < labelUntil_;
    Time wake = showing ? nextPresent_ : now + std::chrono::milliseconds{100};
    Time wait = std::max(wake - clock_.now(), Time{std::chrono::milliseconds{1}});
    int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    SDL_WaitEventTimeout(nullptr, std::min(ms, 100));
  }
}

Time SdlScreen::service(Time now) {
  pump(now);
  if (now >= nextPresent_) present(now, false);
  record(now);
  return nextPresent_;
}

std::string SdlScreen::labelText(Time now) const {
  // A notice stands in for the speed label while it lasts, paused or not; a recording is
  // said whenever neither is up. The label is drawn on the display only, never into the
  // picture the recording takes.
  if (labelWanted(now))
    return now < noticeUntil_ ? notice_ : speedLabel(pacer_.speed(), pacer_.paused());
  if (recorder_ != nullptr && recorder_->recording()) return std::string(kRecordingNotice);
  return "";
}

bool SdlScreen::frameWanted(Time now) const {
  return stale_ || wholeWanted_ || labelText(now) != shownLabelText_;
}

void SdlScreen::outputSize(int& width, int& height) const {
  if (sdl_->renderer != nullptr)
    SDL_GetRendererOutputSize(sdl_->renderer, &width, &height);
  else
    SDL_GetWindowSizeInPixels(sdl_->window, &width, &height);
}

void SdlScreen::presentNow() {
  stale_ = true;
  present(clock_.now(), true);
}

void SdlScreen::present(Time now, bool unpaced) {
  Sdl& s = *sdl_;
  bool visible = s.window != nullptr && !minimised_ && source_ != nullptr &&
                 (foreign_ == nullptr || !foreign_->gone());
  if (!unpaced) nextPresent_ = now + (visible ? frameInterval_ : kHiddenInterval);
  if (!visible || !frameWanted(now)) return;
  stale_ = false;
  // While paused the host does not hear of a new size; it still lays its own parts out for
  // it and keeps the picture where it stands.
  const bool forSurface = resizeHeld();
  Frame frame = forSurface ? source_->frameForSurface(reportedWidth_, reportedHeight_)
                           : source_->currentFrame();
  if (frame.empty()) return;
  if (recorder_ != nullptr) recorder_->take(frame);
  std::string label = labelText(now);
  bool renewed = false;  // a surface or texture that holds nothing yet
  if (!prepareTarget(frame, renewed)) {
    wholeWanted_ = true;
    return;
  }
  const bool whole = frame.whole || wholeWanted_ || renewed;
  if (!whole && frame.changed.empty() && label == shownLabelText_) return;

  // The areas to copy: the changed ones, and where the label was, which the label either
  // leaves or is drawn over again.
  areas_.clear();
  if (whole) {
    areas_.push_back(Area{0, 0, frame.width, frame.height});
  } else {
    areas_.assign(frame.changed.begin(), frame.changed.end());
    if (shownLabel_.width > 0) areas_.push_back(shownLabel_);
  }
  const bool shown =
      s.useSurface ? presentToSurface(frame, whole, label) : presentToRenderer(frame, label);
  // Whatever did not reach the display goes with the next frame, and so does everything after
  // a frame the host made for a size it has not heard of.
  wholeWanted_ = !shown || forSurface;
  if (!shown) return;
  ++presented_.frames;
  if (whole) ++presented_.wholeFrames;
  shownLabelText_ = label;
}

namespace {

// The part of `area` inside a width × height picture.
SDL_Rect clipped(const Area& area, int width, int height) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, width);
  const int bottom = std::min(area.y + area.height, height);
  return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace

bool SdlScreen::prepareTarget(const Frame& frame, bool& renewed) {
  Sdl& s = *sdl_;
  if (s.image != nullptr) {
    // Made anew, holding nothing, when the window's size changed.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(s.window, &width, &height);
    SDL_Surface* current = s.image->surface();
    if (current == nullptr || current->w != width || current->h != height) {
      renewed = true;
      if (!s.image->resize(width, height)) return false;
    }
    s.surface = s.image->surface();
    return true;
  }
  if (s.useSurface) {
    // Valid until the window's size changes; SDL then makes another.
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr) return false;
    renewed = surface != s.surface;
    s.surface = surface;
    return true;
  }
  if (s.texture != nullptr && s.textureWidth == frame.width && s.textureHeight == frame.height)
    return true;
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                frame.width, frame.height);
  s.textureWidth = s.texture != nullptr ? frame.width : 0;
  s.textureHeight = s.texture != nullptr ? frame.height : 0;
  renewed = true;
  return s.texture != nullptr;
}

bool SdlScreen::presentToSurface(const Frame& frame, bool whole, const std::string& label) {
  Sdl& s = *sdl_;
  SDL_Surface* surface = s.surface;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const int width = std::min(frame.width, surface->w);
  const int height = std::min(frame.height, surface->h);
  // Only a frame that does not yet cover the surface (a resize under way) leaves a margin.
  if (whole && (frame.width < surface->w || frame.height < surface->h))
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // The window's surface is normally in the frame's own colour format; any other gets each
  // row converted on the way.
  const bool sameFormat = surface->format->format == SDL_PIXELFORMAT_RGB888;
  auto* target = static_cast<char*>(surface->pixels);
  if (s.copied.capacity() < areas_.capacity()) s.copied.reserve(areas_.capacity());
  s.copied.clear();
  if (sameFormat)
    presented_.pixels += copyAreas(frame, areas_, width, height, target, surface->pitch, s.copied);
  else
    for (const Area& area : areas_) {
      const SDL_Rect rect = clipped(area, width, height);
      if (rect.w <= 0 || rect.h <= 0) continue;
      s.copied.push_back(Area{rect.x, rect.y, rect.w, rect.h});
      presented_.pixels += static_cast<std::uint64_t>(rect.w) * static_cast<std::uint64_t>(rect.h);
      s.row.resize(static_cast<std::size_t>(rect.w));
      for (int y = rect.y; y < rect.y + rect.h; ++y) {
        char* to = target + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(rect.x) * surface->format->BytesPerPixel;
        frame.copyRow(rect.x, y, rect.w, s.row.data());
        SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_RGB888, s.row.data(),
                          rect.w * static_cast<int>(sizeof(std::uint32_t)), surface->format->format,
                          to, surface->pitch);
      }
    }
  if (!label.empty()) {
    shownLabel_ = labelArea(label, frame.barRows, surface->h);
    const SDL_Rect ground = clipped(shownLabel_, surface->w, surface->h);
    drawLabel(label, [&](const SDL_Rect& box, bool lit) {
      SDL_Rect inside = box;
      SDL_FillRect(
          surface, &inside,
          lit ? SDL_MapRGB(surface->format, 255, 255, 255) : SDL_MapRGB(surface->format, 0, 0, 0));
    });
    if (ground.w > 0 && ground.h > 0)
      s.copied.push_back(Area{ground.x, ground.y, ground.w, ground.h});
  } else {
    shownLabel_ = Area{};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (s.image != nullptr) {
    if (whole) {
      const Area all{0, 0, surface->w, surface->h};
      return s.image->show(std::span<const Area>(&all, 1));
    }
    return s.image->show(s.copied);
  }
  if (whole) return SDL_UpdateWindowSurface(s.window) == 0;
  joinForDisplay(s.copied, kRequestPixels, s.joined);
  if (s.rects.capacity() < s.copied.capacity()) s.rects.reserve(s.copied.capacity());
  s.rects.clear();
  for (const Area& area : s.joined)
    s.rects.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
  if (s.rects.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(s.window, s.rects.data(), static_cast<int>(s.rects.size())) ==
         0;
}

bool SdlScreen::presentToRenderer(const Frame& frame, const std::string& label) {
  Sdl& s = *sdl_;
  for (const Area& area : areas_) {
    const SDL_Rect rect = clipped(area, frame.width, frame.height);
    if (rect.w <= 0 || rect.h <= 0) continue;
    presented_.pixels += static_cast<std::uint64_t>(rect.w) * static_cast<std::uint64_t>(rect.h);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, &rect, &target, &pitch) != 0) return false;
    for (int y = 0; y < rect.h; ++y)
      frame.copyRow(rect.x, rect.y + y, rect.w,
                    reinterpret_cast<std::uint32_t*>(static_cast<char*>(target) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch));
    SDL_UnlockTexture(s.texture);
  }
  // The renderer shows its whole back buffer: the texture, the margin of a frame that does
  // not yet cover the drawable, and the label.
  if (frame.width < reportedWidth_ || frame.height < reportedHeight_) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
  }
  SDL_Rect place{0, 0, frame.width, frame.height};
  SDL_RenderCopy(s.renderer, s.texture, nullptr, &place);
  if (!label.empty()) {
    shownLabel_ = labelArea(label, frame.barRows, reportedHeight_);
    drawLabel(label, [&](const SDL_Rect& box, bool lit) {
      const Uint8 level = lit ? 255 : 0;
      SDL_SetRenderDrawColor(s.renderer, level, level, level, 255);
      SDL_RenderFillRect(s.renderer, &box);
    });
  } else {
    shownLabel_ = Area{};
  }
  SDL_RenderPresent(s.renderer);
  return true;
}

Area SdlScreen::labelArea(const std::string& label, int pictureTop, int outputHeight) const {
  // In the corner of the program's picture, below the host's menu bar.
  const OverlayBox box = overlayBox(pictureTop, outputHeight, label);
  return Area{box.left, box.top, box.width, box.height};
}

template <class Fill>
void SdlScreen::drawLabel(const std::string& label, Fill fill) const {
  const Area ground = shownLabel_;
  const int cell = ground.height / (kGlyphHeight + 2);
  fill(SDL_Rect{ground.x, ground.y, ground.width, ground.height}, false);
  forEachOverlayCell(label, [&](int column, int row) {
    fill(SDL_Rect{ground.x + (column + 1) * cell, ground.y + (row + 1) * cell, cell, cell}, true);
  });
}

}  // namespace kolra::screen
