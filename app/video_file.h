#pragma once

// Writes a clip, frame by frame, completely or not at all and only ever in place of a regular
// file, under the rules of PngFile (WholeFile): open() checks the target and its extension
// before the run, begin() makes the temporary file and the encoder, add() encodes one frame,
// finish() ends the stream and renames the file into place. A file that is not finished is
// removed (abandon, the destructor, or a cleanup signal).
//
// The format follows the extension: .mp4 H.264 in 4:2:0 (what browsers and phones play),
// .webm VP9 in 4:2:0, .mkv FFV1 with the colours exact, .gif with a palette of the picture's
// own colours (exact up to 256 of them; later ones take the nearest). The 4:2:0 formats need
// an even size: an odd one gets a black column or row on the right or at the bottom, the
// picture itself unchanged.
//
// The encoder lives in video_file_av.cpp; a build without it (KOLRA_VIDEO off) has
// video_file_none.cpp, whose open() refuses every target with one line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kolra::app {

enum class VideoFormat { mp4, webm, mkv, gif };

// The format a file name's extension (case-insensitive) asks for; none for anything else.
std::optional<VideoFormat> videoFormatFor(std::string_view path);

// Whether this build can write clips at all.
bool videoAvailable();

struct VideoSettings {
  int fps = 30;
  // Encoder threads: 0 lets the codec choose from the processors this process may use, 1
  // encodes in the caller's thread alone.
  int threads = 0;
  // Frames come as they are shown and must leave the encoder at once (a recording): no
  // frames held back for look-ahead, and the cheapest search.
  bool live = false;
};

class VideoFile {
 public:
  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Checks that `path` can take a clip in a known format; false with a one-line reason that
  // starts with `option`. Nothing is made on disk.
  bool open(std::string_view option, const std::string& path, std::string& error);
  // Makes the temporary file and the encoder for width × height pictures.
  bool begin(int width, int height, const VideoSettings& settings, std::string& error);
  // Encodes one picture of the size given to begin(): `pixels` holds its rows, 0x00RRGGBB,
  // `stride` pixels apart.
  bool add(const std::uint32_t* pixels, std::ptrdiff_t stride, std::string& error);
  // Ends the stream and puts the file in place.
  bool finish(std::string& error);
  // Drops what was written.
  void abandon();

  std::int64_t frames() const;
  int width() const;  // of the pictures, as given to begin()
  int height() const;

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace kolra::app
