/*
 * Applies its tests in a fixed order, the first match deciding the build, and recognises a text
 * console by the spelling of its device name alone.
 */
#include "app/build_choice.h"

namespace kolra::app {

BuildChoice chooseBuild(const StartContext& context) {
  if (context.screensaverWindow) return BuildChoice::screensaver;
  std::string_view name = context.programPath;
  // Drops the directories, so that "/usr/bin/kolra-fullscreen" still matches the bare name below.
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name == "kolra-fullscreen") return BuildChoice::fullScreen;
  if (!context.display.empty() || !context.waylandDisplay.empty()) return BuildChoice::windowed;
  if (context.onTextConsole) return BuildChoice::fullScreen;
  // Neither a desktop nor a console: the windowed build says that no display was found.
  return BuildChoice::windowed;
}

bool isTextConsoleName(std::string_view ttyName) {
  if (ttyName == "/dev/console") return true;
  constexpr std::string_view kPrefix = "/dev/tty";
  // A bare "/dev/tty" fails for want of a number, while "/dev/tty1" goes on to the digit check.
  if (!ttyName.starts_with(kPrefix) || ttyName.size() == kPrefix.size()) return false;
  for (char c : ttyName.substr(kPrefix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace kolra::app
