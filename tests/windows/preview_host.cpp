// Stands in for the display settings' preview under Wine: opens a window titled
// "kolra preview host" with a client area of 320 x 240, starts `SCR /p HWND` on it as the
// settings do, keeps the window for SECONDS, then destroys it and waits for the screensaver
// to end on its own. Before destroying it, it says how many of a grid of its client's pixels
// on the screen are not its own white background. Exits 0 when it ended with status 0 within five
// seconds, 3 when it had to be stopped, 4 when it could not be started, else the screensaver's own
// status.
//   kolra-preview-host.exe SCR SECONDS

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    KillTimer(window, 1);
    HDC screenDc = GetDC(nullptr);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    int drawn = 0;
    for (int y = 0; y < 240; y += 4)
      for (int x = 0; x < 320; x += 4) {
        COLORREF c = GetPixel(screenDc, origin.x + x, origin.y + y);
        if (c != RGB(255, 255, 255) && c != CLR_INVALID) ++drawn;
      }
    ReleaseDC(nullptr, screenDc);
    // What the screen shows of the preview, for the test's report.
    std::printf("preview pixels not white: %d of %d sampled\n", drawn, 80 * 60);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kolra-preview-host SCR SECONDS\n");
    return 2;
  }
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = hostProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "KolraPreviewHost";
  RegisterClassA(&windowClass);
  RECT frame{0, 0, 320, 240};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window =
      CreateWindowA("KolraPreviewHost", "kolra preview host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                    windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  std::string command = std::string("\"") + argv[1] + "\" /p " +
                        std::to_string(reinterpret_cast<std::uintptr_t>(window));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "kolra-preview-host: cannot start %s\n", command.c_str());
    return 4;
  }
  SetTimer(window, 1, static_cast<UINT>(std::atof(argv[2]) * 1000), nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    std::fprintf(stderr, "kolra-preview-host: the screensaver did not end with its window\n");
    return 3;
  }
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
