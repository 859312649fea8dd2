#pragma once

// The command line of kolra-render: options, the event script, and the checks that refuse a
// bad argument before anything starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/screen/pacing/speed_setting.h"
#include "host/screen/screen.h"

namespace kolra::app {

struct ScriptEvent {
  enum class Kind { key, rawKey, menu, size, close };
  std::int64_t step = 0;
  Kind kind = Kind::key;
  screen::Key key = screen::Key::none;  // key
  screen::Modifiers modifiers;          // key
  int value = 0;                        // rawKey: the key word; menu: the button 1 to 9
  int width = 0;                        // size
  int height = 0;
  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

struct RenderOptions {
  bool fullScreen = false;
  int width = 640;
  int height = 480;
  int colours = 16;
  bool noGraphics = false;
  std::int64_t steps = 0;
  // In delivery order: by step, and in the order given among events of the same step.
  std::vector<ScriptEvent> script;
  bool trace = false;
  std::optional<std::string> png;
  // A clip of the run (--video): frames a second of emulated time, the pace, and the run's
  // length in emulated seconds when --seconds gives it instead of --steps.
  std::optional<std::string> video;
  int fps = 30;
  screen::SpeedSetting speed;
  std::optional<double> seconds;
  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

struct ParsedRenderOptions {
  std::optional<RenderOptions> options;
  std::string error;  // one line naming the offending argument, when options is empty
  bool help = false;  // --help was asked for
};

ParsedRenderOptions parseRenderOptions(std::span<const std::string_view> arguments);

// The arguments that give these options back when parsed, events in delivery order.
std::vector<std::string> renderArguments(const RenderOptions& options);

// How many frames a clip of `seconds` at `fps` has.
std::int64_t clipFrames(double seconds, int fps);

// The usage text of --help.
std::string_view renderUsage();

// What ends every refusal of the command line, so that it says where the usage is.
inline constexpr std::string_view kRenderHelpPointer = " (kolra-render --help shows the usage)";

}  // namespace kolra::app
