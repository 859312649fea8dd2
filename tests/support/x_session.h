#pragma once

// What the screensaver tests need of a real X display: a private Xvfb server, windows on it
// as a daemon would create them, their pictures, and child processes started with a chosen
// environment and watched to their end.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's Display, by Xlib's own name, so that this header needs no Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace kolra::testing {

// Whether a program is on PATH (or, given with a slash, exists and is executable).
bool haveProgram(const std::string& name);

// A child process whose standard output and error go to one file.
class Child {
 public:
  // Starts argv[0] (searched on PATH) with the current environment changed by `changes`;
  // an empty value removes the variable.
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& changes,
        const std::string& outputFile);
  ~Child();  // kills the child if it is still running
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Waits up to `limit` for the child to end; its exit status, or -signal when a signal
  // ended it, or nothing when it is still running. Before reaping it, records in
  // `leftChildren` whether any process of its own was still running.
  std::optional<int> wait(std::chrono::milliseconds limit);
  bool leftChildren() const { return leftChildren_; }
  std::string output() const;

 private:
  pid_t pid_ = -1;
  std::string outputFile_;
  std::optional<int> status_;
  bool leftChildren_ = false;
};

// Processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent);
// Running processes whose executable is `path`.
std::vector<pid_t> processesRunning(const std::string& path);

// A picture read back from the display, 0x00RRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// A private Xvfb server and one connection to it.
class XSession {
 public:
  // Starts Xvfb on a display it finds free, `width` × `height` × 24 bits.
  XSession(int width, int height);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ready() const { return display_ != nullptr; }
  const std::string& failure() const { return failure_; }
  const std::string& name() const { return name_; }  // ":131"

  unsigned long root() const;
  unsigned long createWindow(int width, int height);
  // A mapped window without pixels, which only takes input.
  unsigned long createInputOnlyWindow(int width, int height);
  void resizeWindow(unsigned long window, int width, int height);
  void destroyWindow(unsigned long window);
  void setMapped(unsigned long window, bool mapped);
  // The window's content as the server holds it now.
  Picture capture(unsigned long window);

 private:
  std::unique_ptr<Child> server_;
  _XDisplay* display_ = nullptr;
  std::string name_;
  std::string failure_;
};

std::string hexId(unsigned long id);

}  // namespace kolra::testing
