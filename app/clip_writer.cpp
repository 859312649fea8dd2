/*
 * Adapts VideoFile to the recorder's sink interface. The starter hands a sink over only once its
 * file is open and begun; frames and the finish then pass straight through to that file, and a
 * failure's text loses its path prefix on the way back.
 */
#include "app/clip_writer.h"

#include "app/video_file.h"

namespace kolra::app {
namespace {

std::string withoutPath(std::string error, const std::string& path) {
  // Only an error that opens with exactly this text, path included, is shortened; any other comes
  // back unchanged.
  const std::string named = "clip: cannot write '" + path + "': ";
  if (error.starts_with(named)) error.erase(0, named.size());
  return error;
}

class VideoSink final : public screen::ClipSink {
 public:
  explicit VideoSink(std::string path) : path_(std::move(path)) {}
  bool start(int width, int height, int fps, std::string& error) {
    // begin is skipped when open fails, so it cannot overwrite the error left by open.
    if (file_.open("clip", path_, error) &&
        file_.begin(width, height, VideoSettings{.fps = fps, .threads = 1, .live = true}, error))
      return true;
    error = withoutPath(error, path_);
    return false;
  }
  bool add(const std::uint32_t* pixels, std::ptrdiff_t stride, std::string& error) override {
    if (file_.add(pixels, stride, error)) return true;
    error = withoutPath(error, path_);
    return false;
  }
  bool finish(std::string& error) override {
    if (file_.finish(error)) return true;
    error = withoutPath(error, path_);
    return false;
  }

 private:
  std::string path_;
  VideoFile file_;
};

}  // namespace

screen::ClipStarter mp4ClipStarter() {
  return [](const std::string& path, int width, int height, int fps,
            std::string& error) -> std::unique_ptr<screen::ClipSink> {
    auto sink = std::make_unique<VideoSink>(path);
    if (!sink->start(width, height, fps, error)) return nullptr;
    return sink;
  };
}

}  // namespace kolra::app
