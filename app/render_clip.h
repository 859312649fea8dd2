#pragma once

// The clip of a kolra-render run (--video): the run as a screen at the emulated pace would
// show it. Every step's work is charged to an emulated clock as the pacer charges it; frame i
// (from 1) is the picture as it stands once that clock has passed i / fps seconds, and a step
// that passes several frame times shows in all of them. With --seconds the run ends as its
// last frame is taken; with --steps the picture the run ends with follows as a last frame when
// steps ran after the last frame time, so that the clip always ends on the final picture.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/png_file.h"
#include "app/render_options.h"
#include "app/video_file.h"
#include "host/screen/headless/headless_screen.h"
#include "host/screen/pacing/pacer.h"

namespace kolra::app {

class RenderClip final : public screen::StepWatcher {
 public:
  // `file` has been opened; `progress` draws a progress line on standard error.
  RenderClip(VideoFile& file, const RenderOptions& options, bool progress);

  // Starts the encoder for the run's picture size; false with one line when it cannot.
  bool begin(std::string& error);
  // The screen of the run, which the clip ends and takes its frames from.
  void attach(screen::HeadlessScreen& screen) { screen_ = &screen; }

  void stepDone(const screen::Work& work) override;

  // After the run: `rows` gives the picture it ended with (as the PNG has it). Adds the last
  // frame where it is due and puts the file in place; false with one line on failure.
  bool finish(int width, int height, const RowFiller& rows, std::string& error);
  // Drops the clip (the run failed).
  void abandon() { file_.abandon(); }

 private:
  void capture();
  bool encode();
  void showProgress(bool last);

  VideoFile& file_;
  const RenderOptions& options_;
  screen::HeadlessScreen* screen_ = nullptr;
  std::int64_t total_ = -1;  // frames of a --seconds clip; -1 for a --steps one
  std::int64_t steps_ = 0;
  screen::Time clock_{0};       // emulated time so far
  std::int64_t nextFrame_ = 1;  // the frame whose time comes next
  bool ranSinceFrame_ = true;   // steps ended since the last frame was taken
  bool pending_ = false;        // picture_ holds a frame still to be encoded
  std::vector<std::uint32_t> picture_;
  std::string error_;  // the first failure of the run
  bool progress_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_;
  bool progressShown_ = false;
};

}  // namespace kolra::app
