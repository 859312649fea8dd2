// kolra on Windows: one source for the three programs a Windows user starts. Which one runs
// is decided by the program's own file name, as the platforms decided it by how the program
// was started: kolra.exe the windowed build, kolra-fullscreen.exe the full-screen build, and
// kolra.scr the full-screen build as the system's screensaver, which the display settings
// start with the arguments of app/scr_arguments.h. A window program has no standard error
// a user sees, so what goes wrong is said in a message box as well.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scr_arguments.h"
#include "app/screensaver_settings_windows.h"
#include "app/screenshot_writer.h"
#include "app/windows_desktop.h"
#include "fullscreen/full_screen.h"
#include "host/dos/key_words.h"
#include "host/dos/machine.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/sdl/screensaver_input.h"
#include "host/screen/sdl/sdl_screen.h"
#include "host/win/resource_formats.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

// The pointer may tremble this far before a running screensaver takes it as the user's return.
constexpr int kPointerSlack = 4;

int complain(const std::string& title, const std::string& line, int status) {
  kolra::app::showError(title, line);
  return status;
}

template <class Run>
int endingCleanlyWithoutMemory(const char* picture, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return complain("kolra", std::string("not enough memory for ") + picture, 1);
  }
}

// The window shows the icon the executable carries, and Ctrl+F5 saves PNG pictures in the
// user's Pictures folder.
void equip(kolra::screen::SdlScreen& screen) {
  const kolra::win::ResourceEntry* entry = kolra::win::findResource(
      kolra::resources::embeddedResources(), kolra::win::ResourceType::icon, "Kolra");
  std::optional<kolra::raster::RgbFramebuffer> icon =
      entry ? kolra::win::parseIcon(entry->bytes) : std::nullopt;
  if (icon) {
    const auto count = static_cast<std::size_t>(icon->width()) * icon->height();
    screen.setIcon(icon->width(), icon->height(), {icon->data(), icon->data() + count});
  }
  static const kolra::screen::Screenshots screenshots(
      kolra::app::pngPictureWriter(),
      [](const std::string& line) { std::fprintf(stderr, "kolra: %s\n", line.c_str()); });
  screen.setScreenshots(&screenshots);
}

int runWindowed(kolra::screen::SpeedSetting speed) {
  kolra::screen::SdlScreen screen(speed);
  equip(screen);
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  return endingCleanlyWithoutMemory("the picture of the window at the size it was given",
                                    [&] { return kolra::windowed::runWindowed(system); });
}

// The starting family reaches the program as its key, pressed before the first step.
void pressFamilyKey(kolra::dos::Machine& machine, kolra::app::StartingFamily family) {
  using kolra::app::StartingFamily;
  const kolra::screen::Key key = family == StartingFamily::rect   ? kolra::screen::Key::f5
                                 : family == StartingFamily::oval ? kolra::screen::Key::f6
                                                                  : kolra::screen::Key::none;
  if (key != kolra::screen::Key::none) machine.appendKeyWord(*kolra::dos::keyWordFor(key, {}));
}

int runFullScreen(kolra::screen::SpeedSetting speed, bool screensaver,
                  kolra::app::StartingFamily family) {
  kolra::screen::SdlScreen screen(speed);
  equip(screen);
  if (!screen.connect())
    return complain(screensaver ? "kolra.scr" : "kolra", std::string(screen.failureReason()), 1);
  if (screensaver) kolra::screen::endOnUserInput(kPointerSlack);
  // The screensaver's other monitors go dark.
  std::optional<kolra::app::OtherMonitorsBlanked> blanked;
  if (screensaver) blanked.emplace(kPointerSlack);
  kolra::dos::Machine machine(screen, {.keyBufferKeys = kolra::dos::kBiosKeyBufferKeys});
  pressFamilyKey(machine, family);
  return endingCleanlyWithoutMemory("a picture of the whole display", [&] {
    return kolra::fullscreen::runFullScreenProgram(machine);
  });
}

// The preview in the display settings: the full-screen build in a window inside theirs,
// started again afresh in a mode of the new size when that window changes size, and ended
// when it goes.
int runPreview(unsigned long window, kolra::screen::SpeedSetting speed,
               kolra::app::StartingFamily family) {
  kolra::screen::SdlScreen screen(speed);
  if (!screen.adoptWindow(window))
    return complain("kolra.scr", std::string(screen.failureReason()), 1);
  for (;;) {
    kolra::dos::Machine machine(screen, {.endModeOnResize = true});
    pressFamilyKey(machine, family);
    const int status = kolra::fullscreen::runFullScreenProgram(machine);
    if (screen.windowGone()) return 0;
    if (!machine.modeEndedByResize()) return status;
  }
}

int runScreensaver(const std::vector<std::string_view>& arguments,
                   kolra::screen::SpeedSetting speed) {
  kolra::app::ScrParse parsed = kolra::app::parseScrArguments(arguments);
  if (!parsed.request) return complain("kolra.scr", parsed.error, 2);
  const kolra::app::ScrRequest& request = *parsed.request;
  if (request.action == kolra::app::ScrAction::configure) {
    std::string error;
    if (!kolra::app::runSettingsDialog(request.window.value_or(0), error))
      return complain("kolra.scr", error, 1);
    return 0;
  }
  const kolra::app::ScreensaverOptions settings = kolra::app::loadScreensaverSettings();
  const kolra::screen::SpeedSetting chosen = settings.speed.value_or(speed);
  if (request.action == kolra::app::ScrAction::preview)
    return runPreview(*request.window, chosen, settings.family);
  return runFullScreen(chosen, true, settings.family);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = kolra::app::programFileName();
  const bool screensaver = name.ends_with(".scr");
  const char* title = screensaver ? "kolra.scr" : "kolra";
  kolra::screen::SpeedParseResult speed =
      kolra::screen::parseSpeedSetting(std::getenv("KOLRA_SPEED"));
  if (!speed.setting) return complain(title, speed.error, 2);
  if (screensaver) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runScreensaver(arguments, *speed.setting);
  }
  if (name == "kolra-fullscreen.exe")
    return runFullScreen(*speed.setting, false, kolra::app::StartingFamily::pixel);
  return runWindowed(*speed.setting);
}
