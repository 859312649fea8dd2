#pragma once

// kolra.scr's settings, per user, in the registry under HKEY_CURRENT_USER\Software\kolra:
// "Speed" (as KOLRA_SPEED and --speed take it) and "Family" (pixel, rect or oval), both
// strings. The settings dialog (/c) writes them; /s and /p read them.

#include <string>

#include "app/screensaver_options.h"

namespace kolra::app {

inline constexpr char kSettingsKey[] = "Software\\kolra";

// What is stored; a value never stored, or one that is not valid, is left at its default.
ScreensaverOptions loadScreensaverSettings();

// Shows the settings dialog, owned by window `owner` (0 for none), until the user closes it.
// OK stores the choices; false, with `error` saying why, when they could not be stored.
bool runSettingsDialog(unsigned long owner, std::string& error);

}  // namespace kolra::app
