// kolra: picks the build as the platforms did, by how the program was started, and wires the
// real screen, the platform stand-in and the front end of that build together. The command
// line is ignored whatever it holds, but for --help and --version, which print and end before
// anything is opened, and by the screensaver build, whose daemon passes the options of its
// settings dialog.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/build_choice.h"
#include "app/clip_writer.h"
#include "app/icon_design.h"
#include "app/screensaver_options.h"
#include "app/screenshot_writer.h"
#include "fullscreen/full_screen.h"
#include "host/dos/key_words.h"
#include "host/dos/machine.h"
#include "host/os/ending_signals.h"
#include "host/os/shown_text.h"
#include "host/raster/framebuffer.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/sdl/sdl_screen.h"
#include "host/screen/terminal/terminal_screen.h"
#include "host/win/resource_formats.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

constexpr std::string_view kUsage =
    "usage: kolra | kolra-fullscreen | kolra --help | kolra --version\n"
    "\n"
    "Fills the screen with endlessly evolving symmetric figures. How kolra is started picks\n"
    "the build, never its command line, which the desktop builds ignore:\n"
    "  with DISPLAY or WAYLAND_DISPLAY set        the windowed build\n"
    "  on a text console, or as kolra-fullscreen  the full-screen build\n"
    "  with XSCREENSAVER_WINDOW set               the full-screen build in that window\n"
    "\n"
    "  --help                    print this and end\n"
    "  --version                 print the version and end\n"
    "\n"
    "The screensaver build takes the options its daemon's settings dialog writes, with one\n"
    "dash or two:\n"
    "  --speed F                 the starting speed, 0.01 to 1000 or max, as KOLRA_SPEED\n"
    "  --family pixel|rect|oval  the family the figures start with (default pixel)\n"
    "  --root, --window          the daemon's own; they change nothing\n"
    "  --window-id ID            the window to draw in, in place of XSCREENSAVER_WINDOW\n"
    "\n"
    "Keys: F1 ... F9 as the menu buttons; full-screen also Space, Left, Right and Esc (quit).\n"
    "The screen's own: Ctrl+F11 slower, Ctrl+F12 faster, Alt+Pause pause, Ctrl+F5 screenshot,\n"
    "Alt+Enter borderless window. KOLRA_SPEED sets the starting speed (0.01 to 1000, or max).\n"
    "\n"
    "Exit status: 0 when the program ends normally; 1 when the full-screen build has neither\n"
    "a display nor a terminal, the screensaver window is not one, or the picture does not\n"
    "fit in memory; 2 for a bad KOLRA_SPEED or screensaver option; 255 when the windowed\n"
    "build finds no display.\n"
    "\n"
    "man kolra tells the whole story; kolra-render makes stills without a display.\n";

// --help or --version anywhere on the command line: printed, and nothing else happens.
std::optional<int> answeredQuestion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument != "--help" && argument != "--version") continue;
    if (argument == "--help")
      std::fputs(kUsage.data(), stdout);
    else
      std::fputs("kolra " KOLRA_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool onTextConsole() {
  const char* name = ::isatty(STDIN_FILENO) ? ::ttyname(STDIN_FILENO) : nullptr;
  return name && kolra::app::isTextConsoleName(name);
}

// Runs the program; a picture the process cannot have (a window resized, or a display, larger
// than its memory allows) ends it with one line and status 1 instead of an abort. The caller's
// screen is still there and gives the display back as it goes.
template <class Run>
int endingCleanlyWithoutMemory(const char* picture, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    if (kolra::raster::pictureAllocationFailed())
      std::fprintf(stderr, "kolra: not enough memory for %s\n", picture);
    else
      std::fprintf(stderr, "kolra: not enough memory\n");
    return 1;
  }
}

// On a desktop the program's window shows the icon its executable carries, offering its larger
// sizes too, the screen's screenshot key saves PNG pictures and its recording key records MP4
// clips.
void equip(kolra::screen::SdlScreen& screen) {
  const kolra::win::ResourceEntry* entry = kolra::win::findResource(
      kolra::resources::embeddedResources(), kolra::win::ResourceType::icon, "Kolra");
  std::optional<kolra::raster::RgbFramebuffer> icon =
      entry ? kolra::win::parseIcon(entry->bytes) : std::nullopt;
  if (icon) {
    const auto count = static_cast<std::size_t>(icon->width()) * icon->height();
    screen.setIcon(icon->width(), icon->height(), {icon->data(), icon->data() + count});
    // The larger sizes the launchers have, drawn from the same design.
    for (int size : {48, 64, 128})
      screen.addIconSize(size, size, kolra::app::drawDesignedIcon(size, 4));
  }
  static const kolra::screen::Screenshots screenshots(
      kolra::app::pngPictureWriter(),
      [](const std::string& line) { std::fprintf(stderr, "kolra: %s\n", line.c_str()); });
  screen.setScreenshots(&screenshots);
  static kolra::screen::Recorder recorder(
      kolra::app::mp4ClipStarter(), ".mp4",
      [](const std::string& line) { std::fprintf(stderr, "kolra: %s\n", line.c_str()); });
  screen.setRecorder(&recorder);
}

// A window another program destroyed ended the run; that is no end the user asked for.
int statusAfter(const kolra::screen::SdlScreen& screen, int status) {
  if (!screen.windowDestroyed()) return status;
  std::fprintf(stderr, "kolra: the window was destroyed\n");
  return 1;
}

int runWindowed(kolra::screen::SpeedSetting speed) {
  kolra::screen::SdlScreen screen(speed);
  equip(screen);
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  return statusAfter(
      screen, endingCleanlyWithoutMemory("the picture of the window at the size it was given",
                                         [&] { return kolra::windowed::runWindowed(system); }));
}

int runFullScreen(kolra::screen::SpeedSetting speed) {
  kolra::screen::SdlScreen screen(speed);
  equip(screen);
  if (screen.connect()) {
    kolra::dos::Machine machine(screen, {.keyBufferKeys = kolra::dos::kBiosKeyBufferKeys});
    return statusAfter(screen, endingCleanlyWithoutMemory("a picture of the whole display", [&] {
                         return kolra::fullscreen::runFullScreenProgram(machine);
                       }));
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
  kolra::dos::Machine machine(terminal, {.keyBufferKeys = kolra::dos::kBiosKeyBufferKeys});
  return kolra::fullscreen::runFullScreenProgram(machine);
}

// The full-screen build in a screensaver daemon's window. The starting family reaches the
// program as its key, pressed before the first step. When the daemon resizes the window the
// program's mode ends and the program starts again, afresh, in a mode of the new size.
int runScreensaver(std::string_view windowText, std::span<const char* const> arguments,
                   kolra::screen::SpeedSetting speed) {
  using kolra::app::StartingFamily;
  kolra::app::ScreensaverParse parsed = kolra::app::parseScreensaverOptions(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "kolra: %s\n", parsed.error.c_str());
    return parsed.status;
  }
  const kolra::app::ScreensaverOptions& options = *parsed.options;
  std::optional<unsigned long> window =
      options.windowId ? options.windowId : kolra::app::parseWindowId(windowText);
  if (!window) {
    std::fprintf(stderr, "kolra: XSCREENSAVER_WINDOW=\"%s\" is not a window id\n",
                 kolra::os::shownText(windowText, 40).c_str());
    return 1;
  }
  kolra::screen::SdlScreen screen(options.speed.value_or(speed));
  if (!screen.adoptWindow(*window)) {
    std::fprintf(stderr, "kolra: %s\n", kolra::os::shownText(screen.failureReason()).c_str());
    return 1;
  }
  const kolra::screen::Key familyKey =
      options.family == StartingFamily::rect   ? kolra::screen::Key::f5
      : options.family == StartingFamily::oval ? kolra::screen::Key::f6
                                               : kolra::screen::Key::none;
  for (;;) {
    kolra::dos::Machine machine(screen, {.endModeOnResize = true});
    if (familyKey != kolra::screen::Key::none)
      machine.appendKeyWord(*kolra::dos::keyWordFor(familyKey, {}));
    int status = kolra::fullscreen::runFullScreenProgram(machine);
    if (screen.windowGone()) {
      std::fprintf(stderr, "kolra: the screensaver window 0x%lx went away; stopping\n", *window);
      return 0;
    }
    if (!machine.modeEndedByResize()) return status;
  }
}

// Ends the program as `status` says, or by the signal that asked for its end once everything
// it had was given back.
int ending(int status) {
  kolra::os::endByPendingSignal();
  return status;
}

int run(int argc, char** argv) {
  if (const std::optional<int> status = answeredQuestion(argc, argv)) return *status;
  kolra::screen::SpeedParseResult speed =
      kolra::screen::parseSpeedSetting(std::getenv("KOLRA_SPEED"));
  if (!speed.setting) {
    std::fprintf(stderr, "kolra: %s\n", speed.error.c_str());
    return 2;
  }
  const char* screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
  kolra::app::StartContext context{
      argv[0], environment("DISPLAY"), environment("WAYLAND_DISPLAY"), onTextConsole(),
      screensaverWindow ? std::optional<std::string_view>(screensaverWindow) : std::nullopt};
  switch (kolra::app::chooseBuild(context)) {
    case kolra::app::BuildChoice::screensaver:
      return ending(runScreensaver(*context.screensaverWindow,
                                   {argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)},
                                   *speed.setting));
    case kolra::app::BuildChoice::fullScreen:
      return ending(runFullScreen(*speed.setting));
    case kolra::app::BuildChoice::windowed:
      break;
  }
  return ending(runWindowed(*speed.setting));
}

}  // namespace

int main(int argc, char** argv) {
  kolra::os::endCleanlyOnSignals();
  kolra::os::endQuietlyWhenOutOfMemory("kolra");
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // What the program needs besides its pictures, at a limit so tight that even that fails.
    std::fprintf(stderr, "kolra: not enough memory\n");
    return 1;
  }
}
