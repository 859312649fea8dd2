// The command handler: menu buttons and accelerators arrive here as WM_COMMAND, are applied
// to the animation state, and the commands that choose a family or a pattern put its name
// in the title bar.

#include "engine/commands.h"

#include "windowed/windowed.h"

namespace kolra::windowed {

win::LRESULT onCommand(Program& program, win::HWND window, win::UINT, win::WPARAM wParam,
                       win::LPARAM) {
  // lParam says whether a menu or an accelerator sent it; both act alike.
  const int id = static_cast<int>(wParam);
  AnimationState& state = program.animation->engine.state;
  applyCommand(state, Build::windowed, id);
  switch (id) {
    case kSelectPixel:
    case kSelectRect:
    case kSelectOval:
    case kPatternNext:
    case kPatternPrev:
      setPatternTitle(program, window, state.family, state.patternIndex);
      break;
    default:
      break;
  }
  return 0;
}

void setPatternTitle(Program& program, win::HWND window, Int16 family, Int16 patternIndex) {
  if (const std::optional<std::string_view> name = patternName(family, patternIndex))
    program.system.setWindowText(window, *name);
}

}  // namespace kolra::windowed
