/*
 * Builds BMP and accelerator bytes for the tests and sets up a System with one started task.
 * WinTest stores its Recorder as the data of that task's instance; recordingProcedure fetches it
 * back through the window, notes the message, then answers it or passes it to defWindowProc. Input
 * goes from inject through the screen to pumpMessages, which dispatches what it takes, while trace
 * lines collect in TraceCapture. A window needs a registered class first, which makeWindow sees
 * to.
 */
#pragma once

// A platform with a headless screen and a recording window procedure, for the conformance
// tests of the windowing stand-in.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/screen/headless/headless_screen.h"
#include "host/win/probes.h"
#include "host/win/win.h"
#include "tests/support/memory_stream.h"

namespace kolra::win::testing {

// A BMP file of 8 bits per pixel with a 256-entry colour table (0x00RRGGBB entries), pixels
// given top row first; stored bottom-up unless topDown.
inline std::vector<std::uint8_t> makeBmp8(int width, int height,
                                          const std::vector<std::uint32_t>& palette,
                                          const std::vector<std::uint8_t>& pixels,
                                          bool topDown = false) {
  // Rounds a row up to a multiple of four bytes: a width of 3 gives 4, a width of 5 gives 8.
  const int stride = (width + 3) / 4 * 4;
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  const std::uint32_t size = offset + static_cast<std::uint32_t>(stride * height);
  std::vector<std::uint8_t> bytes;
  auto put = [&bytes](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  // Tests patch these headers at fixed offsets, such as 10 for the pixel offset, 18 for the width
  // and 28 for the depth, so the order and size of the fields must stay.
  bytes.push_back('B');
  bytes.push_back('M');
  put(size, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(topDown ? -height : height), 4);
  put(1, 2);
  put(8, 2);
  put(0, 4);
  put(static_cast<std::uint32_t>(stride * height), 4);
  put(2835, 4);
  put(2835, 4);
  put(256, 4);
  put(0, 4);
  for (int i = 0; i < 256; ++i) {
    // Entries beyond the given palette are black. Each goes out as blue, green, red, zero:
    // 0x112233 becomes 33 22 11 00.
    const std::uint32_t rgb = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    put(rgb & 0xFF, 1);
    put(rgb >> 8 & 0xFF, 1);
    put(rgb >> 16 & 0xFF, 1);
    put(0, 1);
  }
  for (int row = 0; row < height; ++row) {
    // Bottom-up, the last picture row is written first: with a height of 2, row 0 takes source row
    // 1. The pixels vector must hold width times height values.
    const int source = topDown ? row : height - 1 - row;
    for (int x = 0; x < stride; ++x)
      bytes.push_back(x < width ? pixels[static_cast<std::size_t>(source * width + x)] : 0);
  }
  return bytes;
}

// An accelerator table: 5 bytes per entry, the last one marked.
struct Accel {
  std::uint8_t flags;
  std::uint16_t key;
  std::uint16_t command;
};
inline std::vector<std::uint8_t> makeAccelerators(const std::vector<Accel>& entries) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Accel& entry = entries[i];
    // A single entry {FVIRTKEY, 0x70, 108} becomes 81 70 00 6C 00. An empty list gives no bytes
    // and so no mark.
    bytes.push_back(static_cast<std::uint8_t>(entry.flags | (i + 1 == entries.size() ? 0x80 : 0)));
    bytes.push_back(static_cast<std::uint8_t>(entry.key & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(entry.key >> 8));
    bytes.push_back(static_cast<std::uint8_t>(entry.command & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(entry.command >> 8));
  }
  return bytes;
}

// Captures what a TraceWriter prints.
class TraceCapture {
 public:
  TraceCapture() : writer_(stream_.file()) {}
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  TraceWriter* writer() { return &writer_; }
  std::vector<std::string> lines() {
    std::vector<std::string> result;
    std::istringstream in(stream_.text());
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }

 private:
  // Must be declared before writer_, whose constructor takes the file of this stream.
  kolra::testing::MemoryStream stream_;
  TraceWriter writer_;
};

// What the window procedure saw, and what it should answer.
struct Recorder {
  std::vector<MSG> messages;
  LRESULT createResult = 0;
  // Called for every message before the default handling; true means handled.
  std::function<bool(System&, HWND, UINT, WPARAM, LPARAM)> handle;

  std::vector<UINT> messageNumbers() const {
    std::vector<UINT> numbers;
    for (const MSG& message : messages)
      numbers.push_back(message.message);
    return numbers;
  }
  int count(UINT number) const {
    int n = 0;
    for (const MSG& message : messages)
      n += message.message == number ? 1 : 0;
    return n;
  }
};

inline LRESULT recordingProcedure(System& system, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  // Null when a test starts a System without setting instance data; its messages then get just the
  // default handling.
  auto* recorder = static_cast<Recorder*>(system.instanceData(system.windowInstance(window)));
  if (recorder != nullptr) {
    recorder->messages.push_back(MSG{window, message, wParam, lParam});
    // Answered before handle is asked, so a handler does not see WM_CREATE. A createResult of -1
    // makes the creation fail.
    if (message == WM_CREATE) return recorder->createResult;
    if (recorder->handle && recorder->handle(system, window, message, wParam, lParam)) return 0;
  }
  return system.defWindowProc(window, message, wParam, lParam);
}

class WinTest : public ::testing::Test {
 protected:
  explicit WinTest(std::vector<ResourceEntry> resources = {}, SystemOptions options = {})
      : screen(screen::HeadlessOptions{.steps = 1'000'000}),
        resources_(std::move(resources)),
        system(screen, resources_, withTrace(options)) {
    task = *system.initTask();
    system.setInstanceData(task.instance, &recorder);
  }

  SystemOptions withTrace(SystemOptions options) {
    if (options.trace == nullptr) options.trace = trace.writer();
    return options;
  }

  void registerTestClass(UINT style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW) {
    WNDCLASS windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hInstance = task.instance;
    windowClass.hbrBackground = HBRUSH(system.getStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "Test";
    // A failed ASSERT leaves only this function, so the caller goes on.
    ASSERT_NE(system.registerClass(windowClass), 0);
  }

  HWND makeWindow(HMENU menu = {}, UINT style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW) {
    // Registers the class on each call, and a second registration of the same name is refused, so
    // use makeWindow once per test and not after registerTestClass.
    registerTestClass(style);
    return system.createWindow("Test", "First", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, HWND{}, menu, task.instance, nullptr);
  }

  // Makes the event due at the next PeekMessage.
  void inject(const screen::InputEvent& event) {
    screen.schedule(screen.idleCount(), [event] { return event; });
  }
  static screen::InputEvent keyEvent(bool down, screen::Key key, screen::Modifiers modifiers = {}) {
    screen::InputEvent event;
    event.type = down ? screen::InputEvent::Type::keyDown : screen::InputEvent::Type::keyUp;
    event.key = key;
    event.modifiers = modifiers;
    return event;
  }

  // Every message PeekMessage hands out until the queue is empty, each dispatched.
  std::vector<MSG> pumpMessages() {
    std::vector<MSG> taken;
    MSG message;
    while (system.peekMessage(message, HWND{}, 0, 0, PM_REMOVE)) {
      // Kept before the dispatch, so the list has the message even if handling it destroys the
      // window.
      taken.push_back(message);
      system.dispatchMessage(message);
      if (taken.size() > 1000) break;  // a queue that never empties is a fault of its own
    }
    return taken;
  }

  // Members are built in this order, which the constructor relies on: withTrace needs trace, and
  // system needs screen and resources_.
  TraceCapture trace;
  screen::HeadlessScreen screen;
  std::vector<ResourceEntry> resources_;
  System system;
  Inspector inspect{system};
  TaskInfo task;
  Recorder recorder;
};

}  // namespace kolra::win::testing
