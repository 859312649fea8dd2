// kolra: picks the build as the platforms did, by how the program was started, and wires the
// real screen, the platform stand-in and the front end of that build together. The command
// line is ignored whatever it holds.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/build_choice.h"
#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/pacer.h"
#include "host/screen/sdl/sdl_screen.h"
#include "host/screen/terminal_screen.h"
#include "host/win/resource_formats.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool onTextConsole() {
  const char* name = ::isatty(STDIN_FILENO) ? ::ttyname(STDIN_FILENO) : nullptr;
  return name && kolra::app::isTextConsoleName(name);
}

// The desktop shows the program by the icon its executable carries.
void showIcon(kolra::screen::SdlScreen& screen) {
  const kolra::win::ResourceEntry* entry = kolra::win::findResource(
      kolra::resources::embeddedResources(), kolra::win::ResourceType::icon, "Kolra");
  std::optional<kolra::raster::RgbFramebuffer> icon =
      entry ? kolra::win::parseIcon(entry->bytes) : std::nullopt;
  if (!icon) return;
  const auto count = static_cast<std::size_t>(icon->width()) * icon->height();
  screen.setIcon(icon->width(), icon->height(), {icon->data(), icon->data() + count});
}

int runWindowed(kolra::screen::SpeedSetting speed) {
  kolra::screen::SdlScreen screen(speed);
  showIcon(screen);
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  return kolra::windowed::runWindowed(system);
}

int runFullScreen(kolra::screen::SpeedSetting speed) {
  kolra::screen::SdlScreen screen(speed);
  showIcon(screen);
  if (screen.connect()) {
    kolra::dos::Machine machine(screen);
    return kolra::fullscreen::runFullScreenProgram(machine);
  }
  // No display at all: the program carries on without a graphics mode, reading its keys
  // from the terminal, unless there is no terminal either and it would wait forever.
  if (!kolra::screen::TerminalScreen::available()) {
    std::fprintf(stderr,
                 "kolra: no display found (%.*s) and standard input is not a terminal to read "
                 "keys from\n",
                 static_cast<int>(screen.failureReason().size()), screen.failureReason().data());
    return 1;
  }
  std::fprintf(stderr, "kolra: no graphics mode available (%.*s); press Esc to end\n",
               static_cast<int>(screen.failureReason().size()), screen.failureReason().data());
  kolra::screen::TerminalScreen terminal(speed);
  kolra::dos::Machine machine(terminal);
  return kolra::fullscreen::runFullScreenProgram(machine);
}

}  // namespace

int main(int, char** argv) {
  kolra::screen::SpeedParseResult speed =
      kolra::screen::parseSpeedSetting(std::getenv("KOLRA_SPEED"));
  if (!speed.setting) {
    std::fprintf(stderr, "kolra: %s\n", speed.error.c_str());
    return 2;
  }
  kolra::app::StartContext context{argv[0], environment("DISPLAY"), environment("WAYLAND_DISPLAY"),
                                   onTextConsole()};
  return kolra::app::chooseBuild(context) == kolra::app::BuildChoice::fullScreen
             ? runFullScreen(*speed.setting)
             : runWindowed(*speed.setting);
}
