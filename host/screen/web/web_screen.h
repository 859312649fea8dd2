#pragma once

// The screen of the browser page: the window or the full-screen surface is a canvas, input
// comes from the page's key, mouse and resize handlers, and the period machine's pace is kept
// by sleeping where the desktop screen sleeps. The program's blocking loops stay as they are:
// a sleep hands the browser its turn (asyncify) and the program resumes where it slept.

#include <functional>
#include <string>
#include <vector>

#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/pacing/pending_input.h"
#include "host/screen/screen.h"

namespace kolra::screen {

// The browser's monotonic clock; sleeping gives the page its turn.
class PageClock final : public Clock {
 public:
  Time now() override;
  void sleepUntil(Time until) override;
  // When the page last had its turn in a sleep.
  Time lastSleep() const { return lastSleep_; }
  void slept(Time at) { lastSleep_ = at; }

 private:
  Time lastSleep_{Time::zero()};
};

// What the page shows beside the picture that only the program knows: the view a link to the
// page would start on, and where the menu bar's buttons are, which the page's touch layer
// covers with targets a finger can hit.
struct PageFacts {
  std::string view;           // "family=rect&pattern=dolmen", as the page's address writes it
  std::vector<Area> buttons;  // in surface pixels, left to right; none in the full-screen build
  friend bool operator==(const PageFacts&, const PageFacts&) = default;
};

class WebScreen final : public Screen, private PacerHooks {
 public:
  explicit WebScreen(SpeedSetting speed = SpeedSetting{});
  ~WebScreen() override;
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;

  bool connect() override;
  std::string_view failureReason() const override { return failure_; }
  bool openWindow(int width, int height, std::string_view title) override;
  bool openFullScreen(int& width, int& height) override;
  void close() override;
  void setTitle(std::string_view title) override;
  void setFrameSource(FrameSource* source) override {
    source_ = source;
    wholeWanted_ = true;
  }
  bool pollEvent(InputEvent& event) override;
  InputEvent waitEvent() override;
  void idle(const Work& work) override;

  // Where the page's facts come from; asked at every frame the page is offered, and only a
  // change goes to the page. The screen adds the speed to the view.
  void setFactsSource(std::function<PageFacts()> source) { factsSource_ = std::move(source); }
  // A key pressed and released for the program, as if typed: a link's starting view.
  void press(Key key);

 private:
  Time service(Time now) override;
  bool interrupted() override;

  void opened(int width, int height, bool fullScreen);
  void pump(Time now);
  void queue(const InputEvent& event, bool repeat);
  bool takeEvent(InputEvent& event);
  void presentWhenDue(Time now);
  void present(Time now);
  // Brings the area of rgba_ up to date with the frame.
  void convertArea(const Frame& frame, const Area& area);
  void putArea(const Frame& frame, const Area& area);
  void showLabel(Time now);
  void reportFacts();

  PageClock clock_;
  Pacer pacer_;
  PendingInput input_;
  std::string failure_;
  FrameSource* source_ = nullptr;
  bool open_ = false;
  // Whether the picture may have changed since it was last put on the canvas.
  bool stale_ = true;
  std::string label_;        // the speed label the page shows, empty for none
  bool wholeWanted_ = true;  // the next frame goes to the canvas whole
  int surfaceWidth_ = 0;     // the surface's size as the page last reported it
  int surfaceHeight_ = 0;
  int shownWidth_ = 0;  // the size of the picture on the canvas
  int shownHeight_ = 0;
  std::vector<std::uint32_t> rgba_;  // the picture as the canvas wants it
  std::vector<Area> puts_;           // the areas of one present, joined along their bands
  std::uint64_t calls_ = 0;          // drawing calls so far, for the page's status line
  Work held_;                        // work of the last yields, not yet charged to the pacer
  int pollsUnclocked_ = 0;           // polls since pollEvent() last read the clock
  Time lastPump_{Time::zero()};
  Time labelUntil_{Time::zero()};
  std::function<PageFacts()> factsSource_;
  PageFacts facts_;  // as the page last heard them
  bool factsSent_ = false;
};

}  // namespace kolra::screen
