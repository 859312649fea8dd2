#include "host/screen/web/web_screen.h"

// The web screen in one pass. The page's script (web/page.js) owns the canvas and the DOM
// handlers; it keeps the input it sees in a queue and notes each animation frame the browser
// offers. connect() checks that the page has a canvas to give; openWindow() and
// openFullScreen() size it. The host yields through idle(), which hands the reported Work to
// the Pacer, that of a few yields at once (each look at the browser's clock is a call out of
// the program); the pacer sleeps on the PageClock, and each sleep lets the browser run its
// handlers. Whenever the pacer's hooks are due, service() runs: pump() has takeInput() take the
// page's queued input, queue() (PacedScreen, paced_screen.h) hands it to the PendingInput, which
// keeps the screen's keys (speed, pause, the screenshot as a download, Alt+Enter for the
// browser's full-screen mode) from the program, and present() puts the FrameSource's changed areas
// on the canvas once per animation frame, or the whole picture after a new size or source. A
// program that never waits (speed "max") still gives the page a turn every few milliseconds, so the
// page stays responsive. At each service reportFacts() hands the page what only the program knows
// (the view for a link, the menu bar's buttons for the touch layer) when it changed; press() types
// the keys of a link's starting view.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/screen/pacing/speed_label.h"

namespace kolra::screen {

namespace {

// The page's side, in web/page.js.
// clang-format off
EM_JS(int, pageConnect, (), { return Module.kolraPage.connect() ? 1 : 0; });
EM_JS(int, pageOpen, (int width, int height, int fullScreen, const char* title), {
  return Module.kolraPage.open(width, height, fullScreen !== 0, UTF8ToString(title)) ? 1 : 0;
});
EM_JS(void, pageDisplaySize, (int* width, int* height), {
  const size = Module.kolraPage.displaySize();
  HEAP32[width >> 2] = size.width;
  HEAP32[height >> 2] = size.height;
});
EM_JS(void, pageClose, (), { Module.kolraPage.close(); });
EM_JS(void, pageSetTitle, (const char* title), { Module.kolraPage.setTitle(UTF8ToString(title)); });
EM_JS(int, pageNextEvent, (int* record, char* name, int nameSize), {
  const event = Module.kolraPage.nextEvent();
  if (!event) return 0;
  const fields = [event.type, event.shift, event.ctrl, event.alt, event.repeat,
                  event.x, event.y, event.width, event.height];
  for (let i = 0; i < fields.length; ++i) HEAP32[(record >> 2) + i] = fields[i] | 0;
  stringToUTF8(event.name || "", name, nameSize);
  return 1;
});
// Bit 0: the browser offered an animation frame since the last call; bit 1: the page asks for
// the whole picture again. `wanted`: a new picture waits, so the page asks for the next one.
EM_JS(int, pageFrameDue, (int wanted), { return Module.kolraPage.frameDue(wanted !== 0); });
EM_JS(void, pagePut, (const std::uint32_t* picture, int x, int y, int width, int height,
                      int frameWidth, int frameHeight), {
  Module.kolraPage.put(HEAPU8.subarray(picture, picture + frameWidth * frameHeight * 4), x, y,
                       width, height, frameWidth, frameHeight);
});
EM_JS(void, pageLabel, (const char* text), { Module.kolraPage.label(UTF8ToString(text)); });
EM_JS(void, pageScreenshot, (), { Module.kolraPage.screenshot(); });
EM_JS(void, pageCoverDisplay, (), { Module.kolraPage.coverDisplay(); });
EM_JS(void, pageStatus, (double calls), { Module.kolraPage.status(calls); });
// `boxes`: x, y, width, height of each of `count` buttons.
EM_JS(void, pageFacts, (const char* view, const int* boxes, int count), {
  const buttons = [];
  for (let i = 0; i < count; ++i) {
    const at = (boxes >> 2) + 4 * i;
    buttons.push({x: HEAP32[at], y: HEAP32[at + 1], width: HEAP32[at + 2],
                  height: HEAP32[at + 3]});
  }
  Module.kolraPage.facts(UTF8ToString(view), buttons);
});
// clang-format on

// The page's input records: the type codes web/page.js uses.
enum PageEventType { kKeyDown = 1, kKeyUp, kClick, kButtonDown, kResize, kClose };

struct KeyName {
  std::string_view name;  // KeyboardEvent.code, or for the keypad what the key means now
  Key key;
};

constexpr KeyName kKeyNames[] = {
    {"F1", Key::f1},          {"F2", Key::f2},
    {"F3", Key::f3},          {"F4", Key::f4},
    {"F5", Key::f5},          {"F6", Key::f6},
    {"F7", Key::f7},          {"F8", Key::f8},
    {"F9", Key::f9},          {"F10", Key::f10},
    {"F11", Key::f11},        {"F12", Key::f12},
    {"ArrowLeft", Key::left}, {"ArrowRight", Key::right},
    {"ArrowUp", Key::up},     {"ArrowDown", Key::down},
    {"Space", Key::space},    {"Escape", Key::escape},
    {"Enter", Key::enter},    {"Tab", Key::tab},
    {"Pause", Key::pause},
};

Key keyNamed(std::string_view name) {
  for (const KeyName& row : kKeyNames) {
    if (row.name == name) return row.key;
  }
  // "KeyA" … "KeyZ" and "Digit0" … "Digit9" carry the character the hosts use.
  if (name.size() == 4 && name.starts_with("Key") && name[3] >= 'A' && name[3] <= 'Z')
    return static_cast<Key>(name[3] - 'A' + 'a');
  if (name.size() == 6 && name.starts_with("Digit") && name[5] >= '0' && name[5] <= '9')
    return static_cast<Key>(name[5]);
  return Key::other;
}

// pollEvent() asks the page for new input at most this often, and looks at the clock at
// every so many polls.
constexpr PaceOptions kPace{.pumpInterval = std::chrono::milliseconds{1},
                            .pollsPerClockRead = 8,
                            .labelOnFrame = false,
                            .pauseShowsLabel = true};
// The pacer's hooks run at least this often: about once per display refresh, when frames are
// taken.
constexpr Time kServiceInterval = std::chrono::milliseconds{16};
// Longest stretch without giving the browser a turn, when the machine never waits.
constexpr Time kYieldInterval = std::chrono::milliseconds{15};
// waitEvent() looks for input this often.
constexpr int kWaitSliceMs = 8;
// idle() hands the pacer the work of this many drawing calls at once, or of fewer that take
// the emulated machine this long in real time, at the current speed.
constexpr std::uint64_t kHeldCalls = 64;
constexpr Time kHeldTime = std::chrono::microseconds{500};

// The speed as a link writes it: the shortest decimal that reads back as the same factor, so
// that a copied link starts at exactly the speed on screen.
std::string speedText(const SpeedSetting& speed) {
  if (speed.unlimited) return "max";
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, speed.factor);
    if (std::strtod(text, nullptr) == speed.factor) break;
  }
  return text;
}

}  // namespace

Time PageClock::now() {
  return std::chrono::duration_cast<Time>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

void PageClock::sleepUntil(Time until) {
  Time left = until - now();
  if (left <= Time::zero()) return;
  emscripten_sleep(
      static_cast<unsigned>(std::ceil(std::chrono::duration<double, std::milli>(left).count())));
  lastSleep_ = now();
}

WebScreen::WebScreen(SpeedSetting speed) : PacedScreen(ownClock_, speed, kPace) {}

WebScreen::~WebScreen() {
  close();
}

bool WebScreen::connect() {
  if (pageConnect()) return true;
  failure_ = "cannot reach a display: the page has no canvas to draw on";
  return false;
}

bool WebScreen::openWindow(int width, int height, std::string_view title) {
  if (!windowSizeAllowed(width, height)) return false;
  std::string name(title);
  if (!pageOpen(width, height, 0, name.c_str())) {
    failure_ = "cannot open a window: the page has no canvas to draw on";
    return false;
  }
  opened(width, height, false);
  return true;
}

bool WebScreen::openFullScreen(int& width, int& height) {
  // The page's display is the browser's viewport in surface pixels at the page's pixel size,
  // as the desktop build takes the desktop's mode.
  pageDisplaySize(&width, &height);
  if (width <= 0 || height <= 0 || !pageOpen(width, height, 1, "Kolra")) {
    failure_ = "cannot take the display: the page has no canvas to draw on";
    return false;
  }
  opened(width, height, true);
  return true;
}

void WebScreen::opened(int width, int height, bool fullScreen) {
  open_ = true;
  stale_ = true;
  wholeWanted_ = true;
  // Alt+Enter belongs to a window; Esc ends a full-screen build even while paused.
  input_.setWindowed(!fullScreen);
  input_.setFullScreen(fullScreen);
  surfaceWidth_ = width;
  surfaceHeight_ = height;
}

void WebScreen::close() {
  if (!open_) return;
  pageClose();
  open_ = false;
}

void WebScreen::setTitle(std::string_view title) {
  if (!open_) return;
  std::string name(title);
  pageSetTitle(name.c_str());
}

void WebScreen::screenshotKey(Time now) {
  // What the canvas shows, brought up to date, becomes a download.
  present(now);
  pageScreenshot();
}

void WebScreen::coverDisplayKey() {
  // The browser's full-screen mode covers the display; the frame's new size follows.
  pageCoverDisplay();
}

void WebScreen::press(Key key) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = key;
  queue(event, false);
  event.type = InputEvent::Type::keyUp;
  queue(event, false);
}

void WebScreen::reportFacts() {
  PageFacts facts = factsSource_ ? factsSource_() : PageFacts{};
  const SpeedSetting speed = pacer_.speed();
  if (speed != SpeedSetting{}) {
    if (!facts.view.empty()) facts.view += '&';
    facts.view += "speed=" + speedText(speed);
  }
  if (factsSent_ && facts == facts_) return;
  std::vector<int> boxes;
  for (const Area& area : facts.buttons)
    boxes.insert(boxes.end(), {area.x, area.y, area.width, area.height});
  pageFacts(facts.view.c_str(), boxes.data(), static_cast<int>(facts.buttons.size()));
  facts_ = std::move(facts);
  factsSent_ = true;
}

void WebScreen::takeInput() {
  int record[9];
  char name[32];
  while (pageNextEvent(record, name, sizeof name)) {
    InputEvent event;
    event.modifiers = {record[1] != 0, record[2] != 0, record[3] != 0};
    switch (record[0]) {
      case kKeyDown:
      case kKeyUp:
        event.type = record[0] == kKeyDown ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
        event.key = keyNamed(name);
        break;
      case kClick:
      case kButtonDown:
        event.type = record[0] == kClick ? InputEvent::Type::click : InputEvent::Type::buttonDown;
        event.modifiers = {};
        event.x = record[5];
        event.y = record[6];
        break;
      case kResize:
        event = InputEvent{};
        event.type = InputEvent::Type::resize;
        event.width = record[7];
        event.height = record[8];
        surfaceWidth_ = event.width;
        surfaceHeight_ = event.height;
        stale_ = true;
        break;
      case kClose:
        event = InputEvent{};
        event.type = InputEvent::Type::close;
        break;
      default:
        continue;
    }
    queue(event, record[4] != 0);
  }
}

InputEvent WebScreen::waitEvent() {
  InputEvent event;
  for (;;) {
    Time now = clock_.now();
    pump(now);
    if (takeEvent(event)) return event;
    presentWhenDue(now);
    putLabel(now);
    emscripten_sleep(kWaitSliceMs);
    ownClock_.slept(clock_.now());
  }
}

void WebScreen::idle(const Work& work) {
  if (work.calls != 0 || work.pixels != 0) stale_ = true;
  calls_ += work.calls;
  // Reading the browser's clock is a call out of the program, and most yields come after a
  // single drawing call: the work of a few of them goes to the pacer at once, well within
  // the slice the pacer waits in. A yield without work (a program that waits) goes at once.
  // A pause or input waiting for the program is heeded at once, as on the desktop.
  held_.calls += work.calls;
  held_.pixels += work.pixels;
  const bool any = work.calls != 0 || work.pixels != 0;
  if (any && held_.calls < kHeldCalls && !pacer_.paused() && input_.empty()) {
    const SpeedSetting speed = pacer_.speed();
    const double factor = speed.unlimited ? kMaxSpeed : speed.factor;
    if (emulatedCost(held_, kPeriodMachine, factor) < kHeldTime) return;
  }
  const Work held = held_;
  held_ = Work{};
  charge(held);
}

Time WebScreen::service(Time now) {
  pump(now);
  presentWhenDue(now);
  putLabel(now);
  // The pacer's own sleeps give the page its turns at the default speed and while paused;
  // only a machine that never waits needs one made for it.
  if (now - ownClock_.lastSleep() >= kYieldInterval) {
    emscripten_sleep(0);
    ownClock_.slept(clock_.now());
  }
  return now + kServiceInterval;
}

void WebScreen::putLabel(Time now) {
  std::string text = labelWanted(now) ? speedLabel(pacer_.speed(), pacer_.paused()) : std::string();
  if (text != label_) pageLabel(text.c_str());
  label_ = std::move(text);
}

void WebScreen::presentWhenDue(Time now) {
  const int due = pageFrameDue(stale_ ? 1 : 0);
  if (due & 2) {
    wholeWanted_ = true;
    stale_ = true;
  }
  if ((due & 1) && stale_) {
    present(now);
    // A program that draws on wants the next frame too; one that stopped asks no more.
    if (!pacer_.paused()) pageFrameDue(1);
  }
  // A few comparisons at each service: the view, the speed and the bar change rarely.
  if (open_) reportFacts();
  pageStatus(static_cast<double>(calls_));
}

void WebScreen::present(Time) {
  if (!open_ || source_ == nullptr || !stale_) return;
  // While paused the host does not hear of a new size; it still lays its own parts out for
  // it and keeps the picture where it stands.
  Frame frame = resizeHeld() ? source_->frameForSurface(surfaceWidth_, surfaceHeight_)
                             : source_->currentFrame();
  if (frame.empty()) return;
  // A new source or surface shows its whole picture once; after that only what changed.
  const bool whole =
      frame.whole || wholeWanted_ || frame.width != shownWidth_ || frame.height != shownHeight_;
  if (whole) {
    rgba_.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    const Area all{0, 0, frame.width, frame.height};
    convertArea(frame, all);
    putArea(frame, all);
  } else {
    // Each put is a round of the browser's own work, whatever its size, while the pixels
    // between two areas of a band are already on the canvas as rgba_ holds them: the areas of
    // a band go as one put, which halves the puts of a typical frame. Only the changed areas
    // are converted.
    puts_.clear();
    for (const Area& area : frame.changed) {
      if (area.width <= 0 || area.height <= 0) continue;
      convertArea(frame, area);
      // Areas come a band of rows at a time, left to right.
      Area* last = puts_.empty() ? nullptr : &puts_.back();
      if (last != nullptr && last->y == area.y && last->height == area.height && area.x >= last->x)
        last->width = std::max(last->width, area.x + area.width - last->x);
      else
        puts_.push_back(area);
    }
    for (const Area& area : puts_)
      putArea(frame, area);
  }
  shownWidth_ = frame.width;
  shownHeight_ = frame.height;
  wholeWanted_ = false;
  stale_ = false;
}

void WebScreen::convertArea(const Frame& frame, const Area& area) {
  if (area.width <= 0 || area.height <= 0) return;
  const auto width = static_cast<std::size_t>(frame.width);
  // The canvas takes bytes red, green, blue, alpha: a little-endian word 0xAABBGGRR.
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint32_t* out = rgba_.data() + static_cast<std::size_t>(y) * width + area.x;
    frame.copyRow(area.x, y, area.width, out);
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t colour = out[x];
      out[x] =
          0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    }
  }
}

void WebScreen::putArea(const Frame& frame, const Area& area) {
  if (area.width <= 0 || area.height <= 0) return;
  pagePut(rgba_.data(), area.x, area.y, area.width, area.height, frame.width, frame.height);
}

}  // namespace kolra::screen
