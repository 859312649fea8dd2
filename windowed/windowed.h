#pragma once

// The windowed build: a program for the windowing platform that registers its class, builds
// a menu bar of nine bitmap buttons, opens its window and animates in idle time.

#include <array>
#include <optional>
#include <string_view>

#include "engine/commands.h"
#include "engine/engine.h"
#include "host/win/win.h"
#include "windowed/windowed_surface.h"

namespace kolra::windowed {

struct Program;

using MessageHandler = win::LRESULT (*)(Program& program, win::HWND window, win::UINT message,
                                        win::WPARAM wParam, win::LPARAM lParam);

struct MessageRow {
  win::UINT message;
  MessageHandler handler;
};

struct MenuBitmapRow {
  std::string_view resourceName;
  win::UINT commandId;
};

// The buttons of the menu bar from left to right, in the order of the keys F1 to F9.
inline constexpr std::array<MenuBitmapRow, 9> menuBitmaps{{
    {"bmUps", kSpreadUp},
    {"bmUpi", kPatternNext},
    {"bmUpc", kPeriodUp},
    {"bmPixl", kSelectPixel},
    {"bmRect", kSelectRect},
    {"bmOval", kSelectOval},
    {"bmDnc", kPeriodDown},
    {"bmDni", kPatternPrev},
    {"bmDns", kSpreadDown},
}};

inline constexpr std::string_view kClassName = "Kolra";
inline constexpr std::string_view kStartTitle = "Travendel";
inline constexpr std::string_view kAcceleratorTable = "Kolra";

// The engine and the surface it draws on, which draws on the window's own device context and
// so is made once the window exists (onCreate).
struct Animation {
  Animation(win::System& system, win::HDC dc)
      : surface(system, dc), engine(Build::windowed, surface) {}
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  WindowedSurface surface;
  Engine engine;
};

// Everything one running instance owns. Each instance has its own, as each instance of a
// program on the platform has its own data; only the window class is shared.
struct Program {
  explicit Program(win::System& system);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  win::System& system;
  win::HINSTANCE instance;
  win::HWND mainWindow;
  win::HMENU menu;
  win::HACCEL accelerators;
  win::HDC dc;
  std::array<win::HBITMAP, menuBitmaps.size()> bitmaps{};  // row by row of menuBitmaps
  std::optional<Animation> animation;                      // from WM_CREATE on
};

// Runs the platform's start-up (initTask, waitEvent(0), initApp), then WinMain, and returns
// the program's exit code: 0 after a normal end, 255 when the start-up fails (there is no
// display), 1 when the class or the window cannot be made.
int runWindowed(win::System& system);
// The same with the instance's data given, so a test can look at it after the run.
int runWindowed(win::System& system, Program& program);

int WinMain(Program& program, win::HINSTANCE instance, win::HINSTANCE previousInstance,
            std::string_view commandLine, int showCommand);
int registerMainClass(Program& program, win::HINSTANCE instance);
int createMainWindow(Program& program, win::HINSTANCE instance, int showCommand);

// The window procedure of the class: the handler of the first row of messageTable for the
// message, else the default handling.
win::LRESULT MAINWNDPROC(win::System& system, win::HWND window, win::UINT message,
                         win::WPARAM wParam, win::LPARAM lParam);

win::LRESULT onCreate(Program& program, win::HWND window, win::UINT message, win::WPARAM wParam,
                      win::LPARAM lParam);
win::LRESULT onSize(Program& program, win::HWND window, win::UINT message, win::WPARAM wParam,
                    win::LPARAM lParam);
win::LRESULT onCommand(Program& program, win::HWND window, win::UINT message, win::WPARAM wParam,
                       win::LPARAM lParam);
win::LRESULT onDestroy(Program& program, win::HWND window, win::UINT message, win::WPARAM wParam,
                       win::LPARAM lParam);

inline constexpr std::array<MessageRow, 4> messageTable{{
    {win::WM_CREATE, onCreate},
    {win::WM_SIZE, onSize},
    {win::WM_COMMAND, onCommand},
    {win::WM_DESTROY, onDestroy},
}};

// Shows the catalogue name of the pattern in the title bar; an unknown family or pattern
// leaves the title as it is.
void setPatternTitle(Program& program, win::HWND window, Int16 family, Int16 patternIndex);

}  // namespace kolra::windowed
