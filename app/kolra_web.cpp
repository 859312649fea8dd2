// kolra for the browser page: the same builds as the desktop executable, on the web screen.
// The page decides which build runs, as a host would: the windowed one unless its address
// asks for the full-screen one. Its address may also carry a starting speed, read as the
// desktop reads KOLRA_SPEED, and a family and pattern to start on, which are typed as the
// keys that select them; a value none of these can be is refused with one sentence.

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/commands.h"
#include "fullscreen/full_screen.h"
#include "fullscreen/starting_values.h"
#include "host/dos/machine.h"
#include "host/os/shown_text.h"
#include "host/screen/pacing/pacer.h"
#include "host/screen/web/web_screen.h"
#include "host/win/probes.h"
#include "host/win/win.h"
#include "resources/embedded_resources.h"
#include "windowed/starting_values.h"
#include "windowed/windowed.h"

namespace {

using kolra::Int16;
using kolra::screen::Key;

// clang-format off
EM_JS(int, pageWantsFullScreen, (), { return Module.kolraPage.build() === "fullscreen" ? 1 : 0; });
// The value of one of the address's settings, null when it has none.
EM_JS(char*, pageSetting, (const char* name), {
  const text = Module.kolraPage.setting(UTF8ToString(name));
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

std::optional<std::string> setting(const char* name) {
  char* text = pageSetting(name);
  if (text == nullptr) return std::nullopt;
  std::string value(text);
  std::free(text);
  return value;
}

struct Family {
  std::string_view name;  // as a link writes it
  Int16 windowedCode;     // the catalogue's code
  int selectCommand;
  Key key;  // the key of that command in both builds
};
constexpr Family kFamilies[] = {
    {"pixel", kolra::kWindowedPixel, kolra::kSelectPixel, Key::f4},
    {"rect", kolra::kWindowedRect, kolra::kSelectRect, Key::f5},
    {"oval", kolra::kWindowedOval, kolra::kSelectOval, Key::f6},
};
constexpr Key kPatternNextKey = Key::f2;

const Family* familyOfCode(Int16 code) {
  for (const Family& family : kFamilies) {
    // The full-screen codes: Oval 0, Pixel 10, Rect 20.
    const Int16 fullScreen = family.windowedCode == kolra::kWindowedPixel  ? kolra::kFullScreenPixel
                             : family.windowedCode == kolra::kWindowedRect ? kolra::kFullScreenRect
                                                                           : kolra::kFullScreenOval;
    if (code == family.windowedCode || code == fullScreen) return &family;
  }
  return nullptr;
}

// A pattern's name as a link writes it: lower case, a hyphen for a space.
std::string linkName(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a link asks to start on: the family (none: the build's own) and the pattern (0: the
// build's own).
struct StartView {
  const Family* family = nullptr;
  int pattern = 0;
};

// The link's family= and pattern=; false with a one-line reason for a value that is neither.
bool readStartView(const std::optional<std::string>& familyText,
                   const std::optional<std::string>& patternText, StartView& view,
                   std::string& reason) {
  auto quoted = [](const std::string& text) { return '"' + kolra::os::shownText(text, 40) + '"'; };
  if (familyText) {
    for (const Family& family : kFamilies) {
      if (linkName(*familyText) == family.name) view.family = &family;
    }
    if (view.family == nullptr) {
      reason = "family=" + quoted(*familyText) + ": expected pixel, rect or oval";
      return false;
    }
  }
  if (!patternText) return true;
  const std::string& text = *patternText;
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '7') {
    view.pattern = text[0] - '0';
    return true;
  }
  std::string wanted = linkName(text);
  std::replace(wanted.begin(), wanted.end(), '_', '-');
  for (const Family& family : kFamilies) {
    if (view.family != nullptr && view.family != &family) continue;
    for (int index = 1; index <= 7; ++index) {
      if (linkName(*kolra::patternName(family.windowedCode, Int16(index))) != wanted) continue;
      view.family = &family;
      view.pattern = index;
      return true;
    }
  }
  reason = "pattern=" + quoted(text) + ": expected 1 to 7 or the name of a pattern" +
           (view.family ? " of the " + std::string(view.family->name) + " family" : "") +
           ", such as " +
           linkName(*kolra::patternName(
               view.family ? view.family->windowedCode : kolra::kWindowedRect, Int16(1)));
  return false;
}

// Types the keys that take a program from its starting values to the link's view.
void pressStartView(kolra::screen::WebScreen& screen, const StartView& view,
                    const kolra::AnimationState& start) {
  if (view.family != nullptr) screen.press(view.family->key);
  if (view.pattern == 0) return;
  const int presses = (view.pattern - start.patternIndex.value() + 7) % 7;
  for (int i = 0; i < presses; ++i)
    screen.press(kPatternNextKey);
}

std::string viewOf(const kolra::AnimationState& state) {
  const Family* family = familyOfCode(state.family);
  if (family == nullptr) return {};
  const auto name = kolra::patternName(family->windowedCode, state.patternIndex);
  if (!name) return {};
  return "family=" + std::string(family->name) + "&pattern=" + linkName(*name);
}

int runFullScreen(kolra::screen::WebScreen& screen, const StartView& view) {
  kolra::dos::Machine machine(screen);
  kolra::fullscreen::FullScreenProgram program(machine);
  screen.setFactsSource([&program] {
    return kolra::screen::PageFacts{viewOf(program.engine().state), {}};
  });
  kolra::AnimationState start;
  kolra::fullscreen::storeStartingValues(start);
  pressStartView(screen, view, start);
  program.runFullScreen();
  return 0;
}

int runWindowed(kolra::screen::WebScreen& screen, const StartView& view) {
  kolra::win::System system(screen, kolra::resources::embeddedResources(), {});
  kolra::windowed::Program program(system);
  const kolra::win::Inspector inspect(system);
  screen.setFactsSource([&] {
    kolra::screen::PageFacts facts;
    if (program.animation) facts.view = viewOf(program.animation->engine.state);
    const kolra::win::HWND window = inspect.mainWindow();
    if (window != kolra::win::HWND{}) {
      for (const kolra::win::MenuItemBox& box : inspect.menuBarLayout(window).items)
        facts.buttons.push_back({box.left, box.top, box.right - box.left, box.bottom - box.top});
    }
    return facts;
  });
  kolra::AnimationState start;
  kolra::windowed::storeStartingValues(start);
  pressStartView(screen, view, start);
  return kolra::windowed::runWindowed(system, program);
}

}  // namespace

int main() {
  const std::optional<std::string> speedText = setting("speed");
  kolra::screen::SpeedParseResult speed =
      kolra::screen::parseSpeedSetting(speedText ? speedText->c_str() : nullptr);
  if (!speed.setting) {
    // The page's address carries the setting as speed=, not as the environment's name.
    std::string reason = speed.error;
    const std::string_view name = "KOLRA_SPEED=";
    if (reason.starts_with(name)) reason.replace(0, name.size(), "speed=");
    return ended(2, reason);
  }
  StartView view;
  std::string reason;
  if (!readStartView(setting("family"), setting("pattern"), view, reason)) return ended(2, reason);

  kolra::screen::WebScreen screen(*speed.setting);
  const int status =
      pageWantsFullScreen() ? runFullScreen(screen, view) : runWindowed(screen, view);
  return ended(status, std::string(screen.failureReason()));
}
