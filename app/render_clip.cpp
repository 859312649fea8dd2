#include "app/render_clip.h"

#include <algorithm>
#include <cstdio>

namespace kolra::app {
namespace {

using Clock = std::chrono::steady_clock;

// The progress line is redrawn at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds{200};

}  // namespace

RenderClip::RenderClip(VideoFile& file, const RenderOptions& options, bool progress)
    : file_(file), options_(options), progress_(progress) {
  if (options.seconds) total_ = clipFrames(*options.seconds, options.fps);
}

bool RenderClip::begin(std::string& error) {
  picture_.assign(static_cast<std::size_t>(options_.width) * options_.height, 0);
  started_ = shown_ = Clock::now();
  return file_.begin(options_.width, options_.height,
                     VideoSettings{.fps = options_.fps, .threads = 0, .live = false}, error);
}

void RenderClip::capture() {
  // The program's picture below the host's bar, at its place; black where it is missing.
  const screen::Frame frame = screen_ != nullptr ? screen_->captureFrame() : screen::Frame{};
  const int top = std::max(frame.barRows, 0);
  const int width = frame.empty() ? 0 : std::min(frame.width, options_.width);
  const int rows = frame.empty() ? 0 : std::min(frame.height - top, options_.height);
  if (width < options_.width || rows < options_.height)
    std::fill(picture_.begin(), picture_.end(), 0);
  for (int y = 0; y < rows; ++y)
    frame.copyRow(0, top + y, width,
                  picture_.data() + static_cast<std::ptrdiff_t>(y) * options_.width);
}

bool RenderClip::encode() {
  std::string error;
  if (file_.add(picture_.data(), options_.width, error)) return true;
  if (error_.empty()) error_ = error;
  return false;
}

void RenderClip::stepDone(const screen::Work& work) {
  ++steps_;
  ranSinceFrame_ = true;
  if (!error_.empty()) return;
  clock_ += screen::emulatedCost(work, screen::kPeriodMachine, options_.speed.factor);
  bool captured = false;
  for (;;) {
    if (total_ >= 0 && nextFrame_ > total_) break;
    // Frame i is due at i / fps seconds, in whole nanoseconds.
    const screen::Time due{nextFrame_ * std::int64_t{1'000'000'000} / options_.fps};
    if (clock_ < due) break;
    // A frame is encoded once the next one is due, so that the last one can still become the
    // picture the run ends with.
    if (pending_ && !encode()) {
      // Nothing more can be written: the run ends now and says why.
      if (screen_ != nullptr) screen_->endNow();
      return;
    }
    if (!captured) capture();
    captured = true;
    pending_ = true;
    ++nextFrame_;
    ranSinceFrame_ = false;
  }
  if (total_ >= 0 && nextFrame_ > total_ && screen_ != nullptr) screen_->endNow();
  if (progress_ && (steps_ & 255) == 0) showProgress(false);
}

void RenderClip::showProgress(bool last) {
  const Clock::time_point now = Clock::now();
  if (!last && now - shown_ < kProgressInterval) return;
  shown_ = now;
  if (last) {
    if (progressShown_) std::fputs("\r\033[K", stderr);
    return;
  }
  // Done so far, as a share of the run: frames of a timed clip, else steps.
  const double done = total_ >= 0
                          ? static_cast<double>(file_.frames()) / total_
                          : static_cast<double>(steps_) / std::max<std::int64_t>(options_.steps, 1);
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  char left[32] = "";
  if (done > 0) std::snprintf(left, sizeof left, ", %.0f s left", elapsed * (1 - done) / done);
  if (total_ >= 0)
    std::fprintf(stderr, "\r\033[Kkolra-render: frame %lld of %lld%s",
                 static_cast<long long>(file_.frames()), static_cast<long long>(total_), left);
  else
    std::fprintf(stderr, "\r\033[Kkolra-render: frame %lld, step %lld of %lld%s",
                 static_cast<long long>(file_.frames()), static_cast<long long>(steps_),
                 static_cast<long long>(options_.steps), left);
  std::fflush(stderr);
  progressShown_ = true;
}

bool RenderClip::finish(int width, int height, const RowFiller& rows, std::string& error) {
  if (progress_) showProgress(true);
  if (!error_.empty()) {
    error = error_;
    file_.abandon();
    return false;
  }
  // The clip ends on the picture the PNG holds: the last frame becomes it, or, when steps
  // ran after the last frame time of a --steps run, it follows as a frame of its own.
  if (pending_ && total_ < 0 && ranSinceFrame_ && !encode()) {
    error = error_;
    return false;
  }
  std::fill(picture_.begin(), picture_.end(), 0);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(std::max(width, 0)) * 3);
  const int columns = std::min(width, options_.width);
  for (int y = 0; y < std::min(height, options_.height); ++y) {
    rows(y, rgb);
    std::uint32_t* to = picture_.data() + static_cast<std::ptrdiff_t>(y) * options_.width;
    for (int x = 0; x < columns; ++x)
      to[x] =
          (std::uint32_t{rgb[3 * x]} << 16) | (std::uint32_t{rgb[3 * x + 1]} << 8) | rgb[3 * x + 2];
  }
  if (!encode()) {
    error = error_;
    return false;
  }
  return file_.finish(error);
}

}  // namespace kolra::app
