// kolra for the browser page: the same builds as the desktop executable, on the web screen.
// The page decides which build runs, as a host would: the windowed one unless its address
// asks for the full-screen one; its address may also carry a starting speed, read as the
// desktop reads KOLRA_SPEED.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fullscreen/full_screen.h"
#include "host/dos/machine.h"
#include "host/screen/pacer.h"
#include "host/screen/web/web_screen.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/windowed.h"

namespace {

// clang-format off
EM_JS(int, pageWantsFullScreen, (), { return Module.kolraPage.build() === "fullscreen" ? 1 : 0; });
EM_JS(char*, pageSpeed, (), {
  const text = Module.kolraPage.speed();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
EM_JS(void, pageEnded, (int status, const char* reason), {
  Module.kolraPage.ended(status, UTF8ToString(reason));
});
// clang-format on

int ended(int status, const std::string& reason = {}) {
  pageEnded(status, reason.c_str());
  return status;
}

}  // namespace

int main() {
  char* speedText = pageSpeed();
  kolra::screen::SpeedParseResult speed = kolra::screen::parseSpeedSetting(speedText);
  std::free(speedText);
  if (!speed.setting) {
    // The page's address carries the setting as speed=, not as the environment's name.
    std::string reason = speed.error;
    const std::string_view name = "KOLRA_SPEED=";
    if (reason.starts_with(name)) reason.replace(0, name.size(), "speed=");
    return ended(2, reason);
  }

  kolra::screen::WebScreen screen(*speed.setting);
  if (pageWantsFullScreen()) {
    kolra::dos::Machine machine(screen);
    return ended(kolra::fullscreen::runFullScreenProgram(machine),
                 std::string(screen.failureReason()));
  }
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  int status = kolra::windowed::runWindowed(system);
  return ended(status, std::string(screen.failureReason()));
}
