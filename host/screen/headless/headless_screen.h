#pragma once

// A screen without a display: it plays a script of input events against the program's own
// steps and ends the run after a given number of them. Tests and the render tool use it.
//
// A step boundary is each idle() call. The windowed host yields at every empty PeekMessage,
// just before a step; the DOS host yields after every step at its keyboard check. Either way
// the number of idle() calls so far is the number of steps finished when pollEvent() runs, so
// an event scheduled for step K reaches the program after step K and before step K + 1.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen/capture/screenshot.h"
#include "host/screen/pacing/host_key_filter.h"
#include "host/screen/screen.h"

namespace kolra::screen {

// How the run ends once the events of the last step are delivered.
enum class Ending {
  closeWindow,  // a close event, as from the window's system menu
  pressEscape,  // Esc pressed and released
};

// Hears of every step as it ends, with the work done in it (the render tool's clip).
class StepWatcher {
 public:
  virtual ~StepWatcher() = default;
  virtual void stepDone(const Work& work) = 0;
};

struct HeadlessOptions {
  std::int64_t steps = 0;
  Ending ending = Ending::closeWindow;
  bool graphics = true;       // false: openFullScreen fails
  int fullScreenWidth = 640;  // also the display a window covers after Alt+Enter
  int fullScreenHeight = 480;
  // The screen's own keys, as a desktop screen has them: Ctrl+F5 saves the picture through
  // `screenshots`, Alt+Enter makes a window cover the display and back (a resize each time),
  // and the speed and pause keys are kept from the program. Off, every key is the program's.
  bool screenKeys = false;
  const Screenshots* screenshots = nullptr;
  StepWatcher* watcher = nullptr;
};

class HeadlessScreen : public Screen {
 public:
  explicit HeadlessScreen(HeadlessOptions options);

  // Adds an event for after step `step`. The event is made when it is delivered, so a script
  // can ask the host for its current layout. Events of one step are delivered in the order
  // they were scheduled; steps are delivered in ascending order.
  void schedule(std::int64_t step, std::function<InputEvent()> makeEvent);

  bool connect() override { return true; }
  std::string_view failureReason() const override { return failureReason_; }
  bool openWindow(int width, int height, std::string_view title) override;
  bool openFullScreen(int& width, int& height) override;
  void close() override;
  void setTitle(std::string_view title) override { title_ = title; }
  void setFrameSource(FrameSource* source) override { frameSource_ = source; }
  bool pollEvent(InputEvent& event) override;
  // Never blocks: the next due event, else the next scheduled one (waiting lets time pass),
  // else the ending again, since nothing else will come.
  InputEvent waitEvent() override;
  // Inline for the screens made from this one, which yield here at every step.
  void idle(const Work& work) override {
    ++idleCount_;
    totalWork_.calls += work.calls;
    totalWork_.pixels += work.pixels;
    // The next step's event, or the ending, may now be due.
    inputMayWait_ = idleCount_ >= dueAt_;
    if (options_.watcher != nullptr) options_.watcher->stepDone(work);
  }

  // Ends the run after the step that is ending now, instead of after the given number.
  void endNow();

  // What the program has shown, for tests and the render tool.
  std::int64_t idleCount() const { return idleCount_; }
  const Work& totalWork() const { return totalWork_; }
  const std::string& title() const { return title_; }
  bool isOpen() const { return open_; }
  bool isFullScreen() const { return fullScreen_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool endingDelivered() const { return endingDelivered_; }
  FrameSource* frameSource() const { return frameSource_; }
  // Asks the frame source for its picture now; an empty frame when there is none.
  Frame captureFrame() const;
  // What each Ctrl+F5 did, in order.
  const std::vector<ScreenshotResult>& screenshotsTaken() const { return screenshotsTaken_; }

 private:
  struct Scheduled {
    std::int64_t step;
    std::function<InputEvent()> makeEvent;
  };

  // pollEvent once something may be due.
  [[gnu::noinline]] bool pollDue(InputEvent& event);
  // dueAt_ and inputMayWait anew, after the script or the ending changed.
  void updateInputMayWait();
  bool nextEvent(InputEvent& event);
  InputEvent nextWaitedEvent();
  bool keptByScreen(InputEvent& event);
  bool takeDue(InputEvent& event);
  InputEvent deliver(Scheduled& scheduled);
  bool takeEnding(InputEvent& event);
  InputEvent endingEvent(int part) const;

  HeadlessOptions options_;
  std::deque<Scheduled> script_;  // ascending by step, scheduling order within a step
  std::deque<InputEvent> endingQueue_;
  std::int64_t idleCount_ = 0;
  // The first idleCount_ at which the script or the ending has an event due: until then a
  // poll takes nothing, and inputMayWait is false.
  std::int64_t dueAt_ = 0;
  Work totalWork_;
  std::string title_;
  std::string failureReason_;
  FrameSource* frameSource_ = nullptr;
  bool open_ = false;
  bool fullScreen_ = false;
  bool endingDelivered_ = false;
  HostKeyFilter hostKeys_;
  std::vector<ScreenshotResult> screenshotsTaken_;
  bool covering_ = false;  // the window covers the display
  int framedWidth_ = 0;    // the window's own size, to go back to
  int framedHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace kolra::screen
