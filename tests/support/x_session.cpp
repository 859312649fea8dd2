/*
 * Runs programs as child processes, looks up processes in /proc, and gives tests an X server of
 * their own to open windows on and take pictures from. A Child is spawned by its constructor,
 * polled by wait and killed by its destructor if it has not been waited for. XSession runs Xvfb as
 * such a Child, learns the display number through a pipe and then connects with Xlib. Its window
 * methods need that connection, so a session whose constructor recorded a failure must not be used
 * for them. Those that change a window end with XSync, so the server has handled the request when
 * they return.
 */
#include "tests/support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/program_start.h"

namespace kolra::testing {

namespace {

using namespace std::chrono_literals;

// One number for both ways to end: exit code 3 gives 3, death by SIGKILL gives -9. A status that
// is neither gives nullopt.
std::optional<int> decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

// A name with a slash is tested as a path, as a shell does; only a bare name is looked up in PATH.
bool haveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

std::string hexId(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// The child gets this process's environment with the changes laid over it; a change to an empty
// value removes the variable. argv must hold at least the program's name. If the spawn fails, pid_
// is not set, and wait and the destructor then have nothing to do.
Child::Child(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& changes, const std::string& outputFile)
    : outputFile_(outputFile) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) environment.push_back(name + "=" + value);
  // The pointers are taken only once the list of strings is complete: a later push_back could move
  // the strings and leave the pointers dangling.
  std::vector<char*> envp;
  for (std::string& text : environment)
    envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& text : args)
    argp.push_back(text.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input gets end of file at once instead of waiting on the test runner's.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above, since it copies what standard output is at that point; both
  // streams then share one file and one write position.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes = testing::asAShellStartsIt();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

// Once status_ is set the child has been reaped and its pid may belong to another process, so it
// must not be signalled. Otherwise the waitpid after the kill keeps a zombie from staying behind.
Child::~Child() {
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

// Looks every 10 ms until the child ends or the limit passes; at the limit the child is left
// running and nullopt comes back, so a caller may wait again. After the end, further calls return
// the stored status.
std::optional<int> Child::wait(std::chrono::milliseconds limit) {
  if (status_ || pid_ <= 0) return status_;
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Zeroed on each pass: with WNOHANG, waitid also succeeds when nothing has ended, and only
    // si_pid tells the two apart.
    siginfo_t info{};
    // Not reaped yet, so that its own children can still be found by their parent.
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
      leftChildren_ = !childrenOf(pid_).empty();
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = decode(status);
      return status_;
    }
    // Tested after the look, so a limit of zero still looks once.
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

std::string Child::output() const {
  std::ifstream in(outputFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Visits the entries of /proc whose names are wholly digits. A process may end before its visit,
// so the visitor must cope with files that are gone.
template <typename Visit>
void forEachProcess(Visit visit) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    visit(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
}

}  // namespace

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> found;
  forEachProcess([&](pid_t pid) {
    // Read with the system's calls: a process that ends between the open and the read makes
    // the read fail (ESRCH), which a stream would throw for.
    const int stat = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
    if (stat < 0) return;
    // Only the first four fields are needed, so a line cut off here does no harm.
    char buffer[1024];
    const ssize_t got = ::read(stat, buffer, sizeof buffer);
    ::close(stat);
    if (got <= 0) return;
    const std::string text(buffer, static_cast<std::size_t>(got));
    // pid (name) state ppid …; the name may hold spaces and parentheses.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return;
    // From "42 (a) b) S 7 ..." this leaves " S 7 ...", so the state is S and the parent 7.
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    // A zombie has already ended and only awaits reaping, so it does not count.
    if (ppid == parent && state != "Z") found.push_back(pid);
  });
  return found;
}

// The exe link holds the resolved absolute path, so the argument must be one too; a relative path
// or a symbolic link matches nothing. Processes whose link cannot be read are passed over.
std::vector<pid_t> processesRunning(const std::string& path) {
  std::vector<pid_t> found;
  forEachProcess([&](pid_t pid) {
    char target[4096];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no terminator, so one byte is kept for it.
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return;
    target[n] = '\0';
    if (path == target) found.push_back(pid);
  });
  return found;
}

XSession::XSession(int width, int height) {
  // The server picks a free display number itself and writes it to the pipe (-displayfd), so
  // suites running side by side on one machine never take the same display.
  int pipe[2];
  // Both ends start as close-on-exec, so the read end does not leak into the server.
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    failure_ = std::string("no pipe for the Xvfb server: ") + std::strerror(errno);
    return;
  }
  ::fcntl(pipe[1], F_SETFD, 0);  // the server's end goes to the server
  char screen[64];
  std::snprintf(screen, sizeof screen, "%dx%dx24", width, height);
  // -ac: the daemon's test connects as another user.
  server_ = std::make_unique<Child>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                               screen, "-nolisten", "tcp", "-ac", "-noreset"},
      std::map<std::string, std::string>{}, "/dev/null");
  ::close(pipe[1]);
  std::string number;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (server_->started() && std::chrono::steady_clock::now() < until) {
    pollfd ready{pipe[0], POLLIN, 0};
    // Short waits let the loop keep to its deadline while the server is silent.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    // The number ends with a newline: "99\n" becomes display ":99". Our copy of the write end is
    // closed by now, so a server that dies early gives end of file here rather than a wait for the
    // full 20 seconds.
    if (::read(pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(pipe[0]);
  if (number.empty()) {
    failure_ = "the Xvfb server named no display";
    return;
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) failure_ = "the Xvfb server at " + name_ + " cannot be reached";
}

// SIGTERM lets the server remove its lock file and socket. If it is still there after five
// seconds, the destructor of server_ kills it.
XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_ && server_->started()) {
    ::kill(server_->pid(), SIGTERM);
    server_->wait(5s);
  }
}

unsigned long XSession::root() const {
  return DefaultRootWindow(display_);
}

unsigned long XSession::createWindow(int width, int height) {
  Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, BlackPixel(display_, 0), BlackPixel(display_, 0));
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

// Such a window takes input but has no pixels, so it cannot be captured. X demands a depth and
// border width of 0 for it.
unsigned long XSession::createInputOnlyWindow(int width, int height) {
  XSetWindowAttributes attributes{};
  Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, 0, &attributes);
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

void XSession::resizeWindow(unsigned long window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void XSession::setMapped(unsigned long window, bool mapped) {
  if (mapped)
    XMapWindow(display_, window);
  else
    XUnmapWindow(display_, window);
  XSync(display_, False);
}

void XSession::destroyWindow(unsigned long window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

// The picture is empty if the window's attributes or image cannot be had. The window must be
// mapped and lie wholly on the screen, or XGetImage raises BadMatch. The XSync first brings in
// drawing already requested on this connection.
Picture XSession::capture(unsigned long window) {
  XSync(display_, False);
  XWindowAttributes attributes{};
  Picture picture;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return picture;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                         static_cast<std::size_t>(picture.height));
  // Row by row, so (x, y) is at y * width + x: in a window 640 wide, (5, 2) is pixel 1285.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return picture;
}

}  // namespace kolra::testing
