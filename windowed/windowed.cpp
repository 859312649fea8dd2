// The windowed build from start to end.
//
// runWindowed is the platform's start-up code: initTask, waitEvent(0) and initApp, then
// WinMain with what initTask reported. WinMain registers the class through registerMainClass
// (first instance only), stores the instance handle, and calls createMainWindow, which builds
// the menu bar from menuBitmaps and creates the window. During createWindow the platform
// sends WM_CREATE (onCreate: accelerators, the window's own device context, the null brush)
// and then WM_SIZE (onSize: half-sizes and the origin at the centre), both through
// MAINWNDPROC, which scans messageTable. WinMain then stores the starting values and runs the
// message loop: a message goes to translateAccelerator first, then ends the loop if it is
// WM_QUIT, else is translated and dispatched; an empty queue runs one step of the selected
// family. Commands reach onCommand (menu_commands.cpp); closing the window ends in onDestroy,
// which releases the bitmaps and the device context and posts the quit message.

#include "windowed/windowed.h"

#include <cstdio>
#include <string>

#include "engine/windowed_oval_family.h"
#include "engine/windowed_pixel_family.h"
#include "engine/windowed_rect_family.h"
#include "windowed/starting_values.h"

namespace kolra::windowed {
namespace {

struct FamilyRow {
  Int16 family;
  void (*step)(Engine& engine, Int16 patternIndex);
};

constexpr FamilyRow kFamilyTable[] = {
    {kWindowedPixel, kolra::stepPixel},
    {kWindowedRect, kolra::stepRect},
    {kWindowedOval, kolra::stepOval},
};

// One step of the selected family with the selected pattern; no family selected, no step.
void runStep(Engine& engine) {
  const AnimationState& state = engine.state;
  for (const FamilyRow& row : kFamilyTable) {
    if (row.family == state.family) {
      row.step(engine, state.patternIndex);
      return;
    }
  }
}

Program* programOf(win::System& system, win::HWND window) {
  return static_cast<Program*>(system.instanceData(system.windowInstance(window)));
}

}  // namespace

Program::Program(win::System& system) : system(system) {}

int runWindowed(win::System& system) {
  Program program(system);
  return runWindowed(system, program);
}

int runWindowed(win::System& system, Program& program) {
  const std::optional<win::TaskInfo> task = system.initTask();
  if (!task) {
    const std::string reason(system.failureReason());
    std::fprintf(stderr, "kolra: no display found: %s\n", reason.c_str());
    return 255;
  }
  system.setInstanceData(task->instance, &program);
  if (!system.waitEvent(0) || !system.initApp(task->instance)) {
    std::fprintf(stderr, "kolra: the application could not be started\n");
    system.exitTask(task->instance);
    return 255;
  }
  const int exitCode = WinMain(program, task->instance, task->previousInstance, task->commandLine,
                               task->showCommand);
  system.exitTask(task->instance);
  return exitCode;
}

int WinMain(Program& program, win::HINSTANCE instance, win::HINSTANCE previousInstance,
            std::string_view /*commandLine*/, int showCommand) {
  win::System& system = program.system;
  // A failure here is reported and ends the program with a failure status, not with 0.
  if (!previousInstance && registerMainClass(program, instance) == 0) {
    std::fprintf(stderr, "kolra: the window class could not be registered\n");
    return 1;
  }
  // Before the window exists: onCreate loads the accelerators from this instance.
  program.instance = instance;
  if (createMainWindow(program, instance, showCommand) == 0) {
    const std::string reason(system.failureReason());
    std::fprintf(stderr, "kolra: the main window could not be created%s%s\n",
                 reason.empty() ? "" : ": ", reason.c_str());
    return 1;
  }

  storeStartingValues(program.animation->engine.state);

  win::MSG message;
  for (;;) {
    if (system.peekMessage(message, win::HWND{}, 0, 0, win::PM_REMOVE)) {
      if (system.translateAccelerator(program.mainWindow, program.accelerators, message)) continue;
      if (message.message == win::WM_QUIT) return static_cast<int>(message.wParam & 0xFFFF);
      system.translateMessage(message);
      system.dispatchMessage(message);
    } else {
      runStep(program.animation->engine);
    }
  }
}

int registerMainClass(Program& program, win::HINSTANCE instance) {
  win::System& system = program.system;
  win::WNDCLASS windowClass;
  windowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_OWNDC;
  windowClass.lpfnWndProc = MAINWNDPROC;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hCursor = system.loadCursor(win::HINSTANCE{}, win::IDC_ARROW);
  windowClass.hbrBackground = win::HBRUSH(system.getStockObject(win::BLACK_BRUSH));
  windowClass.lpszMenuName = {};
  windowClass.lpszClassName = kClassName;
  return system.registerClass(windowClass) != 0 ? 1 : 0;
}

int createMainWindow(Program& program, win::HINSTANCE instance, int showCommand) {
  win::System& system = program.system;
  program.menu = system.createMenu();
  for (std::size_t row = 0; row < menuBitmaps.size(); ++row) {
    program.bitmaps[row] = system.loadBitmap(instance, menuBitmaps[row].resourceName);
    system.appendMenu(program.menu, win::MF_BITMAP, menuBitmaps[row].commandId,
                      program.bitmaps[row]);
  }
  program.mainWindow = system.createWindow(
      kClassName, kStartTitle, win::WS_OVERLAPPEDWINDOW, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
      win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::HWND{}, program.menu, instance, nullptr);
  if (!program.mainWindow) return 0;
  system.showWindow(program.mainWindow, showCommand);
  system.updateWindow(program.mainWindow);
  return 1;
}

win::LRESULT MAINWNDPROC(win::System& system, win::HWND window, win::UINT message,
                         win::WPARAM wParam, win::LPARAM lParam) {
  Program* program = programOf(system, window);
  if (program != nullptr) {
    for (const MessageRow& row : messageTable) {
      if (row.message == message) return row.handler(*program, window, message, wParam, lParam);
    }
  }
  return system.defWindowProc(window, message, wParam, lParam);
}

win::LRESULT onCreate(Program& program, win::HWND window, win::UINT, win::WPARAM, win::LPARAM) {
  win::System& system = program.system;
  program.accelerators = system.loadAccelerators(program.instance, kAcceleratorTable);
  program.dc = system.getDC(window);
  program.animation.emplace(system, program.dc);
  system.selectObject(program.dc, system.getStockObject(win::NULL_BRUSH));
  return 0;
}

win::LRESULT onSize(Program& program, win::HWND, win::UINT, win::WPARAM, win::LPARAM lParam) {
  const Int16 width = win::LOWORD(lParam);
  const Int16 height = win::HIWORD(lParam);
  AnimationState& state = program.animation->engine.state;
  state.halfWidth = width / 2;
  state.halfHeight = height / 2;
  program.system.setViewportOrg(program.dc, state.halfWidth.value(), state.halfHeight.value());
  return 0;
}

win::LRESULT onDestroy(Program& program, win::HWND window, win::UINT, win::WPARAM, win::LPARAM) {
  win::System& system = program.system;
  for (win::HBITMAP& bitmap : program.bitmaps)
    system.deleteObject(bitmap);
  // The menu is attached to the window and goes with it.
  system.releaseDC(window, program.dc);
  system.postQuitMessage(0);
  return 0;
}

}  // namespace kolra::windowed
