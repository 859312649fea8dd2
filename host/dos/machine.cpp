// The DOS stand-in.
//
// A full-screen program starts with setVideoMode(kMaxResolutionMode), which asks the screen
// for the whole display (Screen::openFullScreen) and gives the machine an index framebuffer of
// that size, filled with 0 and with the highest colour index current; the machine then serves
// the screen as its FrameSource (currentFrame): the index picture, its palette and the areas
// the drawing calls changed since the screen last asked (changes_), which the screen turns
// into colours as it copies them to the display. getVideoConfig reports the size and colours,
// setLogicalOrigin moves logical (0, 0), and setPixel, rectangle and ellipse translate their
// logical coordinates by the origin: a pixel is written straight into the picture when it
// lies on it (setPixel, inline), the two figures go to the rasteriser with both corners included
// (raster::BoxRule::includeBoth); each call is traced, its pixels charged to work_ and what
// it drew marked in changes_.
// keyReady is where the program yields: the work goes to Screen::idle, the screen's pending
// key presses are turned into key words (keyWordFor) at the end of keyBuffer_, and the first
// word is peeked. readKey takes the first word, waiting on Screen::waitEvent while the buffer
// is empty. setVideoMode(kDefaultMode) keeps the last picture itself, its palette indices
// (lastScreenIndices), and gives the display back with Screen::close.

#include "host/dos/machine.h"

#include <algorithm>

#include "host/dos/key_words.h"
#include "host/raster/raster.h"

namespace kolra::dos {

Machine::Machine(screen::Screen& screen, MachineOptions options)
    : screen_(screen),
      trace_(options.trace),
      numColours_(std::clamp(options.numColours, 1, kMaxColours)),
      palette_(paletteFor(numColours_)),
      colourIndex_(numColours_ - 1),
      keyBufferKeys_(options.keyBufferKeys),
      endModeOnResize_(options.endModeOnResize) {}

void Machine::appendKeyWord(std::uint16_t word) {
  if (keyBufferKeys_ != 0 && keyBuffer_.size() >= keyBufferKeys_) return;
  keyBuffer_.push_back(word);
}

Machine::~Machine() {
  if (graphics_) screen_.setFrameSource(nullptr);
}

bool Machine::setVideoMode(int mode) {
  if (mode == kMaxResolutionMode) {
    if (graphics_) return true;
    int width = 0;
    int height = 0;
    if (!screen_.openFullScreen(width, height)) return false;
    // A mode wider or higher than 16 bits can count is not one this library offers. The
    // display was taken for it all the same, so it goes back now: the program stays in the
    // mode it found and will not restore a mode it never got.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
      screen_.close();
      return false;
    }
    graphics_ = true;
    picture_.resize(width, height, 0);
    changes_.resize(width, height);
    setInlinePixels();
    originX_ = 0;
    originY_ = 0;
    colourIndex_ = numColours_ - 1;
    screen_.setFrameSource(this);
    return true;
  }
  if (mode == kDefaultMode) {
    if (graphics_) {
      // The picture itself is kept, not a copy in colours: that would take four times the
      // memory of the largest mode, just when the mode is left.
      lastIndices_ = std::move(picture_);
      picture_ = raster::IndexFramebuffer{};
      setInlinePixels();
      screen_.setFrameSource(nullptr);
      screen_.close();
      graphics_ = false;
      originX_ = 0;
      originY_ = 0;
    }
    return true;
  }
  return false;
}

VideoConfig Machine::getVideoConfig() const {
  VideoConfig config;
  config.numXPixels = static_cast<std::int16_t>(picture_.width());
  config.numYPixels = static_cast<std::int16_t>(picture_.height());
  config.numColours = static_cast<std::int16_t>(numColours_);
  return config;
}

void Machine::setLogicalOrigin(int x, int y) {
  originX_ = x;
  originY_ = y;
}

raster::Box Machine::deviceBox(int x1, int y1, int x2, int y2) const {
  // The origin is one the program set with int coordinates, so the sums fit in int.
  return {static_cast<int>(x1 + originX_), static_cast<int>(y1 + originY_),
          static_cast<int>(x2 + originX_), static_cast<int>(y2 + originY_)};
}

void Machine::charge(int pixels) {
  ++work_.calls;
  work_.pixels += static_cast<std::uint64_t>(pixels);
}

void Machine::markChanged(const raster::Box& box,
                          void (raster::ChangedAreas::*mark)(int, int, int, int)) {
  // Both corners belong to the figure here.
  (changes_.*mark)(std::min(box.x1, box.x2), std::min(box.y1, box.y2), std::max(box.x1, box.x2),
                   std::max(box.y1, box.y2));
}

void Machine::setInlinePixels() {
  inline_.width = trace_ ? 0 : static_cast<std::uint64_t>(picture_.width());
  inline_.height = trace_ ? 0 : static_cast<std::uint64_t>(picture_.height());
  inline_.pixels = picture_.row(0);
  inline_.marks = changes_.tileMarks();
}

void Machine::setPixelTraced(int x, int y) {
  trace_->pixel(x, y, colourIndex_);
  ++work_.calls;
  // Written straight into the picture once it is known to lie on it (without a graphics mode
  // the picture is empty and nothing lies on it).
  const auto deviceX = static_cast<std::uint64_t>(x + originX_);
  const auto deviceY = static_cast<std::uint64_t>(y + originY_);
  const auto width = static_cast<std::uint64_t>(picture_.width());
  if (deviceX >= width || deviceY >= static_cast<std::uint64_t>(picture_.height())) return;
  picture_.row(0)[deviceY * width + deviceX] = static_cast<std::uint8_t>(colourIndex_);
  changes_.markPixelOnPicture(deviceX, deviceY);
  ++work_.pixels;
}

void Machine::rectangle(int control, int x1, int y1, int x2, int y2) {
  // A traced call goes out of line, so that an untraced one keeps nothing aside for it.
  if (trace_ != nullptr) [[unlikely]] {
    rectangleTraced(control, x1, y1, x2, y2);
    return;
  }
  drawRectangle(control, x1, y1, x2, y2);
}

void Machine::rectangleTraced(int control, int x1, int y1, int x2, int y2) {
  trace_->rect(x1, y1, x2, y2, colourIndex_);
  drawRectangle(control, x1, y1, x2, y2);
}

inline void Machine::drawRectangle(int control, int x1, int y1, int x2, int y2) {
  int written = 0;
  // Only outlines are drawn; a filled box is not something this program asks for.
  if (graphics_ && control == kOutline) {
    const raster::Box box = deviceBox(x1, y1, x2, y2);
    written = raster::frameRectangle(picture_, box, raster::BoxRule::includeBoth,
                                     static_cast<std::uint8_t>(colourIndex_));
    if (written != 0) markChanged(box, &raster::ChangedAreas::markRectangleOutline);
  }
  charge(written);
}

void Machine::ellipse(int control, int x1, int y1, int x2, int y2) {
  if (trace_ != nullptr) [[unlikely]] {
    ellipseTraced(control, x1, y1, x2, y2);
    return;
  }
  drawEllipse(control, x1, y1, x2, y2);
}

void Machine::ellipseTraced(int control, int x1, int y1, int x2, int y2) {
  trace_->ellipse(x1, y1, x2, y2, colourIndex_);
  drawEllipse(control, x1, y1, x2, y2);
}

inline void Machine::drawEllipse(int control, int x1, int y1, int x2, int y2) {
  int written = 0;
  if (graphics_ && control == kOutline) {
    const raster::Box box = deviceBox(x1, y1, x2, y2);
    // The ellipse's walk marks the tiles it writes.
    written = raster::frameEllipse(picture_, box, raster::BoxRule::includeBoth,
                                   static_cast<std::uint8_t>(colourIndex_), changes_.tileMarks());
  }
  charge(written);
}

void Machine::takeEvent(const screen::InputEvent& event) {
  using Type = screen::InputEvent::Type;
  if (event.type == Type::keyDown) {
    if (const auto word = keyWordFor(event.key, event.modifiers)) appendKeyWord(*word);
  } else if (event.type == Type::close) {
    // The display is being taken away: the only way the program can end cleanly is Esc, which
    // gets in however full the buffer is.
    closeRequested_ = true;
    keyBuffer_.push_back(kEscKeyWord);
  } else if (event.type == Type::resize && endModeOnResize_ && graphics_ && !endedByResize_ &&
             (event.width != picture_.width() || event.height != picture_.height())) {
    endedByResize_ = true;
    keyBuffer_.push_back(kEscKeyWord);
  }
}

void Machine::takeEvents() {
  screen::InputEvent event;
  while (screen_.pollEvent(event))
    takeEvent(event);
}

std::uint16_t Machine::readKey() {
  pumpEvents();
  while (keyBuffer_.empty())
    takeEvent(screen_.waitEvent());
  const std::uint16_t word = keyBuffer_.front();
  keyBuffer_.pop_front();
  return word;
}

raster::RgbFramebuffer Machine::lastScreenPicture() const {
  raster::RgbFramebuffer picture(lastIndices_.width(), lastIndices_.height());
  for (int y = 0; y < lastIndices_.height(); ++y) {
    const std::uint8_t* from = lastIndices_.row(y);
    std::uint32_t* to = picture.row(y);
    for (int x = 0; x < lastIndices_.width(); ++x)
      to[x] = palette_[from[x]];
  }
  return picture;
}

screen::Frame Machine::currentFrame() {
  // The screen turns indices into colours as it copies them, and only where they changed.
  frameAreas_.clear();
  screen::Frame frame;
  frame.width = picture_.width();
  frame.height = picture_.height();
  frame.indices = picture_.data();
  frame.palette = palette_.data();
  frame.whole = changes_.take(frameAreas_);
  frame.changed = frameAreas_;
  return frame;
}

}  // namespace kolra::dos
