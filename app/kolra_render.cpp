// kolra-render: runs either build on the headless screen, plays a scripted sequence of user
// events against the program's own steps, and writes its drawing calls and final picture.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/picture_memory.h"
#include "app/png_file.h"
#include "app/render_clip.h"
#include "app/render_options.h"
#include "app/standard_streams.h"
#include "app/video_file.h"
#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/os/ending_signals.h"
#include "host/raster/framebuffer.h"
#include "host/screen/headless/headless_screen.h"
#include "host/win/probes.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

using kolra::app::RenderOptions;
using kolra::app::ScriptEvent;
using kolra::screen::InputEvent;

// What asked for the picture the process holds: the option, or the latest resize of the script.
// It names the culprit when memory runs out.
struct PictureRequest {
  std::string what;
  int width = 0;
  int height = 0;
};

// Ends the run's output: false, after one line on standard error, when the trace could not be
// written in full. A reader that went away (a closed pipe) is no failure worth a message.
bool traceWritten(bool tracing) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  const int reason = errno;
  if (!failed || !tracing) return !failed || !tracing;
  if (reason != EPIPE) {
    if (reason != 0)
      std::fprintf(stderr, "kolra-render: cannot write the trace: %s\n", std::strerror(reason));
    else
      std::fprintf(stderr, "kolra-render: cannot write the trace\n");
  }
  return false;
}

InputEvent keyEvent(InputEvent::Type type, const ScriptEvent& event) {
  InputEvent input;
  input.type = type;
  input.key = event.key;
  input.modifiers = event.modifiers;
  return input;
}

// A key press is a key down and then a key up.
void scheduleKey(kolra::screen::HeadlessScreen& screen, const ScriptEvent& event) {
  screen.schedule(event.step, [event] { return keyEvent(InputEvent::Type::keyDown, event); });
  screen.schedule(event.step, [event] { return keyEvent(InputEvent::Type::keyUp, event); });
}

// After the program has ended with `status`: the trace is flushed, the clip ended and the last
// picture written, row by row from where the host keeps it; a trace, clip or picture that
// cannot be written turns a success into a failure.
int finishRun(int status, bool tracing, kolra::app::PngFile* png, kolra::app::RenderClip* clip,
              int width, int height, const kolra::app::RowFiller& rows) {
  if (!traceWritten(tracing)) {
    if (clip) clip->abandon();
    return status == 0 ? 1 : status;
  }
  if (clip) {
    std::string error;
    if (!clip->finish(width, height, rows, error)) {
      std::fprintf(stderr, "kolra-render: %s\n", error.c_str());
      return status == 0 ? 1 : status;
    }
  }
  if (png) {
    std::string error;
    if (!png->write(width, height, rows, error)) {
      std::fprintf(stderr, "kolra-render: %s\n", error.c_str());
      return status == 0 ? 1 : status;
    }
  }
  return status;
}

// Each build writes its own trace lines to `traceOut` when it is set.
int runWindowed(const RenderOptions& options, std::FILE* traceOut, kolra::app::PngFile* png,
                kolra::app::RenderClip* clip, PictureRequest& request) {
  kolra::screen::HeadlessScreen screen(
      {.steps = options.steps, .ending = kolra::screen::Ending::closeWindow, .watcher = clip});
  if (clip) clip->attach(screen);
  std::optional<kolra::win::TraceWriter> trace;
  if (traceOut) trace.emplace(traceOut);
  kolra::win::System system(screen, kolra::resources::embeddedResources(),
                            {.defaultClientWidth = options.width,
                             .defaultClientHeight = options.height,
                             .trace = trace ? &*trace : nullptr});
  kolra::win::Inspector inspect(system);
  for (const ScriptEvent& event : options.script) {
    switch (event.kind) {
      case ScriptEvent::Kind::key:
        scheduleKey(screen, event);
        break;
      case ScriptEvent::Kind::menu:
        screen.schedule(event.step, [&inspect, button = event.value] {
          return inspect.menuClickEvent(button).value_or(InputEvent{});
        });
        break;
      case ScriptEvent::Kind::size:
        screen.schedule(event.step, [&inspect, &request, event] {
          request = {"the size:" + std::to_string(event.width) + "x" +
                         std::to_string(event.height) + " event at step " +
                         std::to_string(event.step),
                     event.width, event.height};
          return inspect.resizeEventForClient(event.width, event.height);
        });
        break;
      case ScriptEvent::Kind::close:
        screen.schedule(event.step, [] {
          InputEvent close;
          close.type = InputEvent::Type::close;
          return close;
        });
        break;
      case ScriptEvent::Kind::rawKey:
        break;  // refused by the option parser for this build
    }
  }
  const int status = kolra::windowed::runWindowed(system);
  const kolra::raster::RgbFramebuffer& picture = inspect.lastClientPicture();
  return finishRun(status, traceOut != nullptr, png, clip, picture.width(), picture.height(),
                   kolra::app::rowsOf(picture));
}

int runFullScreen(const RenderOptions& options, std::FILE* traceOut, kolra::app::PngFile* png,
                  kolra::app::RenderClip* clip, PictureRequest&) {
  kolra::screen::HeadlessScreen screen({.steps = options.steps,
                                        .ending = kolra::screen::Ending::pressEscape,
                                        .graphics = !options.noGraphics,
                                        .fullScreenWidth = options.width,
                                        .fullScreenHeight = options.height,
                                        .watcher = clip});
  if (clip) clip->attach(screen);
  std::optional<kolra::dos::TraceWriter> trace;
  if (traceOut) trace.emplace(traceOut);
  kolra::dos::Machine machine(screen,
                              {.numColours = options.colours, .trace = trace ? &*trace : nullptr});
  for (const ScriptEvent& event : options.script) {
    if (event.kind == ScriptEvent::Kind::key) {
      scheduleKey(screen, event);
    } else if (event.kind == ScriptEvent::Kind::rawKey) {
      // A raw key word goes straight into the keyboard buffer at its turn in the script.
      screen.schedule(event.step, [&machine, word = event.value] {
        machine.appendKeyWord(static_cast<std::uint16_t>(word));
        return InputEvent{};
      });
    }
  }
  const int status = kolra::fullscreen::runFullScreenProgram(machine);
  // Palette indices become colours one row at a time, as the PNG asks for them.
  const kolra::raster::IndexFramebuffer& indices = machine.lastScreenIndices();
  const kolra::dos::Palette& palette = machine.palette();
  return finishRun(status, traceOut != nullptr, png, clip, indices.width(), indices.height(),
                   [&](int y, std::span<std::uint8_t> rgb) {
                     const std::uint8_t* row = indices.row(y);
                     for (int x = 0; x < indices.width(); ++x) {
                       const std::uint32_t colour = palette[row[x]];
                       rgb[3 * x] = static_cast<std::uint8_t>(colour >> 16);
                       rgb[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
                       rgb[3 * x + 2] = static_cast<std::uint8_t>(colour);
                     }
                   });
}

int run(int argc, char** argv) {
  const bool outputOpen = kolra::app::holdStandardDescriptors();
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  kolra::app::ParsedRenderOptions parsed = kolra::app::parseRenderOptions(arguments);
  if (parsed.help) {
    std::fputs(kolra::app::renderUsage().data(), stdout);
    return traceWritten(true) ? 0 : 1;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "kolra-render: %s\n", parsed.error.c_str());
    return 2;
  }
  const RenderOptions& options = *parsed.options;
  if (options.trace && !outputOpen) {
    // Nothing of the trace could be written; no use running for it.
    std::fprintf(stderr, "kolra-render: cannot write the trace: standard output is closed\n");
    return 1;
  }

  // A picture the machine cannot hold is refused now, not part-way through the run. Without
  // a graphics mode the full-screen build makes none.
  const bool makesPicture = !(options.fullScreen && options.noGraphics);
  if (const auto refused = makesPicture ? kolra::app::refusedPictureSize(
                                              options.width, options.height, options.fullScreen,
                                              kolra::app::memoryAvailable())
                                        : std::nullopt) {
    std::fprintf(stderr, "kolra-render: %s\n", refused->c_str());
    return 1;
  }

  std::optional<kolra::app::PngFile> png;
  if (options.png) {
    std::string error;
    png.emplace();
    if (!png->open(*options.png, error)) {
      std::fprintf(stderr, "kolra-render: %s%s\n", error.c_str(),
                   kolra::app::kRenderHelpPointer.data());
      return 2;
    }
  }
  kolra::app::VideoFile video;
  if (options.video) {
    std::string error;
    if (!video.open("--video", *options.video, error)) {
      std::fprintf(stderr, "kolra-render: %s%s\n", error.c_str(),
                   kolra::app::kRenderHelpPointer.data());
      return 2;
    }
  }
  // The trace is the only thing on standard output, so it can go through a large buffer.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::FILE* traceOut = options.trace ? stdout : nullptr;

  kolra::app::PngFile* target = png ? &*png : nullptr;
  PictureRequest request{
      "--size " + std::to_string(options.width) + "x" + std::to_string(options.height),
      options.width, options.height};
  std::optional<kolra::app::RenderClip> clip;
  int status = 0;
  try {
    if (options.video) {
      clip.emplace(video, options, kolra::app::standardErrorIsTerminal());
      std::string error;
      if (!clip->begin(error)) {
        std::fprintf(stderr, "kolra-render: %s\n", error.c_str());
        return 1;
      }
    }
    kolra::app::RenderClip* recording = clip ? &*clip : nullptr;
    status = options.fullScreen ? runFullScreen(options, traceOut, target, recording, request)
                                : runWindowed(options, traceOut, target, recording, request);
  } catch (const std::bad_alloc&) {
    // The largest sizes the command line allows need gigabytes of picture; with far less
    // memory than the tool needs, something else may be what could not be had.
    std::fflush(stdout);
    if (kolra::raster::pictureAllocationFailed())
      std::fprintf(stderr,
                   "kolra-render: not enough memory for a %dx%d picture (asked for by %s)\n",
                   request.width, request.height, request.what.c_str());
    else
      std::fprintf(stderr, "kolra-render: not enough memory\n");
    return 1;
  }
  // The runs check the trace themselves; this catches only what the end of the run printed.
  if (status == 0 && !traceWritten(options.trace)) return 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  kolra::app::removeTemporaryFilesOnSignals();
  kolra::os::endQuietlyWhenOutOfMemory("kolra-render");
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // What the tool needs besides the picture, at a limit so tight that even that fails.
    std::fflush(stdout);
    std::fprintf(stderr, "kolra-render: not enough memory\n");
    return 1;
  }
}
