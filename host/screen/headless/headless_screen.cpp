#include "host/screen/headless/headless_screen.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <utility>

namespace kolra::screen {

HeadlessScreen::HeadlessScreen(HeadlessOptions options) : options_(options) {
  updateInputMayWait();
}

void HeadlessScreen::schedule(std::int64_t step, std::function<InputEvent()> makeEvent) {
  // After the last event of the same or an earlier step, so equal steps keep their order.
  auto at = std::upper_bound(script_.begin(), script_.end(), step,
                             [](std::int64_t s, const Scheduled& item) { return s < item.step; });
  script_.insert(at, Scheduled{step, std::move(makeEvent)});
  updateInputMayWait();
}

void HeadlessScreen::endNow() {
  if (endingDelivered_) return;
  options_.steps = std::min(options_.steps, idleCount_);
  updateInputMayWait();
}

bool HeadlessScreen::openWindow(int width, int height, std::string_view title) {
  open_ = true;
  fullScreen_ = false;
  covering_ = false;
  hostKeys_.setWindowed(true);
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  title_ = title;
  return true;
}

bool HeadlessScreen::openFullScreen(int& width, int& height) {
  if (!options_.graphics) {
    failureReason_ = "the headless screen was made without graphics";
    return false;
  }
  open_ = true;
  fullScreen_ = true;
  covering_ = false;
  hostKeys_.setWindowed(false);
  width_ = width = options_.fullScreenWidth;
  height_ = height = options_.fullScreenHeight;
  return true;
}

void HeadlessScreen::close() {
  open_ = false;
  fullScreen_ = false;
  frameSource_ = nullptr;
}

InputEvent HeadlessScreen::deliver(Scheduled& scheduled) {
  InputEvent event = scheduled.makeEvent ? scheduled.makeEvent() : InputEvent{};
  if (event.type == InputEvent::Type::resize) {
    width_ = std::max(event.width, 0);
    height_ = std::max(event.height, 0);
  }
  return event;
}

bool HeadlessScreen::takeDue(InputEvent& event) {
  if (script_.empty() || script_.front().step > idleCount_) return false;
  Scheduled scheduled = std::move(script_.front());
  script_.pop_front();
  event = deliver(scheduled);
  return true;
}

InputEvent HeadlessScreen::endingEvent(int part) const {
  InputEvent event;
  if (options_.ending == Ending::closeWindow) {
    event.type = InputEvent::Type::close;
  } else {
    event.type = part == 0 ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
    event.key = Key::escape;
  }
  return event;
}

bool HeadlessScreen::takeEnding(InputEvent& event) {
  if (!endingDelivered_) {
    // Only once every event of the last step is out.
    if (idleCount_ < options_.steps) return false;
    if (!script_.empty() && script_.front().step <= options_.steps) return false;
    endingDelivered_ = true;
    endingQueue_.push_back(endingEvent(0));
    if (options_.ending == Ending::pressEscape) endingQueue_.push_back(endingEvent(1));
  }
  if (endingQueue_.empty()) return false;
  event = endingQueue_.front();
  endingQueue_.pop_front();
  return true;
}

void HeadlessScreen::updateInputMayWait() {
  // The script's next step; the ending at the last step, or now while it is being delivered.
  std::int64_t due =
      script_.empty() ? std::numeric_limits<std::int64_t>::max() : script_.front().step;
  if (!endingDelivered_)
    due = std::min(due, options_.steps);
  else if (!endingQueue_.empty())
    due = std::numeric_limits<std::int64_t>::min();
  dueAt_ = due;
  inputMayWait_ = idleCount_ >= dueAt_;
}

bool HeadlessScreen::pollEvent(InputEvent& event) {
  // Before nearly every step nothing is due, neither from the script nor the ending: said
  // without taking anything.
  if (idleCount_ < dueAt_) return false;
  return pollDue(event);
}

bool HeadlessScreen::pollDue(InputEvent& event) {
  bool taken = false;
  while (nextEvent(event)) {
    if (!keptByScreen(event)) {
      taken = true;
      break;
    }
  }
  updateInputMayWait();
  return taken;
}

InputEvent HeadlessScreen::waitEvent() {
  // The ending comes again and again, so this ends whatever the script holds.
  for (;;) {
    InputEvent event = nextWaitedEvent();
    if (!keptByScreen(event)) {
      updateInputMayWait();
      return event;
    }
  }
}

bool HeadlessScreen::keptByScreen(InputEvent& event) {
  if (!options_.screenKeys) return false;
  switch (hostKeys_.classify(event)) {
    case HostKeyAction::none:
      return false;
    case HostKeyAction::screenshot:
      if (options_.screenshots)
        screenshotsTaken_.push_back(options_.screenshots->save(captureFrame(), std::time(nullptr)));
      return true;
    case HostKeyAction::coverDisplay: {
      // The key becomes the resize that the window system reports.
      if (!open_) return true;
      if (!covering_) {
        framedWidth_ = width_;
        framedHeight_ = height_;
      }
      covering_ = !covering_;
      width_ = covering_ ? options_.fullScreenWidth : framedWidth_;
      height_ = covering_ ? options_.fullScreenHeight : framedHeight_;
      event = InputEvent{};
      event.type = InputEvent::Type::resize;
      event.width = width_;
      event.height = height_;
      return false;
    }
    default:
      return true;  // no pace to change here
  }
}

bool HeadlessScreen::nextEvent(InputEvent& event) {
  // The ending waits for the events of its own step; events of later steps, which a program
  // that carries on after the ending could still reach, follow it.
  if (!script_.empty() && script_.front().step <= options_.steps && takeDue(event)) return true;
  if (takeEnding(event)) return true;
  return takeDue(event);
}

InputEvent HeadlessScreen::nextWaitedEvent() {
  InputEvent event;
  if (nextEvent(event)) return event;
  if (!script_.empty()) {
    Scheduled scheduled = std::move(script_.front());
    script_.pop_front();
    return deliver(scheduled);
  }
  // Nothing else will come, so waiting lets the rest of the run pass: the ending comes now,
  // and a program that waits again is told again how the run ends.
  if (!endingDelivered_) {
    endingDelivered_ = true;
    endingQueue_.push_back(endingEvent(0));
    if (options_.ending == Ending::pressEscape) endingQueue_.push_back(endingEvent(1));
  }
  if (!endingQueue_.empty()) {
    event = endingQueue_.front();
    endingQueue_.pop_front();
    return event;
  }
  return endingEvent(0);
}

Frame HeadlessScreen::captureFrame() const {
  if (frameSource_ == nullptr) return {};
  return frameSource_->currentFrame();
}

}  // namespace kolra::screen
