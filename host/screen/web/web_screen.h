#pragma once

// The screen of the browser page: the window or the full-screen surface is a canvas, input
// comes from the page's key, mouse and resize handlers, and the period machine's pace is kept
// by sleeping where the desktop screen sleeps. The program's blocking loops stay as they are:
// a sleep hands the browser its turn (asyncify) and the program resumes where it slept.

#include <functional>
#include <string>
#include <vector>

#include "host/screen/pacing/clock.h"
#include "host/screen/pacing/paced_screen.h"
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

class WebScreen final : private OwnClock<PageClock>, public PacedScreen {
 public:
  explicit WebScreen(SpeedSetting speed = SpeedSetting{});
  ~WebScreen() override;
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;

  bool connect() override;
  bool openWindow(int width, int height, std::string_view title) override;
  bool openFullScreen(int& width, int& height) override;
  void close() override;
  void setTitle(std::string_view title) override;
  InputEvent waitEvent() override;
  void idle(const Work& work) override;

  // Where the page's facts come from; asked at every frame the page is offered, and only a
  // change goes to the page. The screen adds the speed to the view.
  void setFactsSource(std::function<PageFacts()> source) { factsSource_ = std::move(source); }
  // A key pressed and released for the program, as if typed: a link's starting view.
  void press(Key key);

 private:
  Time service(Time now) override;
  void takeInput() override;
  void screenshotKey(Time now) override;
  void recordKey(Time) override {}  // the page records nothing
  void coverDisplayKey() override;

  void opened(int width, int height, bool fullScreen);
  void presentWhenDue(Time now);
  void present(Time now);
  // Brings the area of rgba_ up to date with the frame.
  void convertArea(const Frame& frame, const Area& area);
  void putArea(const Frame& frame, const Area& area);
  void putLabel(Time now);  // the speed label as the page shows it, beside the picture
  void reportFacts();

  bool open_ = false;
  std::string label_;     // the speed label the page shows, empty for none
  int surfaceWidth_ = 0;  // the surface's size as the page last reported it
  int surfaceHeight_ = 0;
  int shownWidth_ = 0;  // the size of the picture on the canvas
  int shownHeight_ = 0;
  std::vector<std::uint32_t> rgba_;  // the picture as the canvas wants it
  std::vector<Area> puts_;           // the areas of one present, joined along their bands
  std::uint64_t calls_ = 0;          // drawing calls so far, for the page's status line
  Work held_;                        // work of the last yields, not yet charged to the pacer
  std::function<PageFacts()> factsSource_;
  PageFacts facts_;  // as the page last heard them
  bool factsSent_ = false;
};

}  // namespace kolra::screen
