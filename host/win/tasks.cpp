// Tasks: the program's instances, from start-up to exit.
//
// initTask reaches the screen (Screen::connect) the first time it is called and starts a new
// instance, reporting the instance that was already running, if any, as the previous one;
// waitEvent and initApp complete the platform's start-up. Each instance has its own data, as
// each had its own data segment: setInstanceData stores it, and the message queue puts the
// owning instance in force while a window procedure runs (callWindowProc), so a procedure
// shared through a class finds the data of the window's own instance. exitTask takes the
// windows an instance left behind with it, without messages to code that has ended, and the
// module's classes go with its last instance.

#include "host/win/system_state.h"

namespace kolra::win {

std::optional<TaskInfo> System::initTask() {
  State::Tasks& tasks = state_->tasks;
  if (!tasks.connected) tasks.connected = screen_.connect();
  if (!tasks.connected) return std::nullopt;
  const HINSTANCE previous{tasks.instances.findIf([](const State::Instance&) { return true; })};
  const HINSTANCE instance{tasks.instances.add(std::make_unique<State::Instance>())};
  if (!instance) return std::nullopt;
  tasks.current = instance;
  return TaskInfo{instance, previous, "", SW_SHOWNORMAL};
}

bool System::waitEvent(WORD) {
  return state_->tasks.connected;
}

bool System::initApp(HINSTANCE instance) {
  return state_->tasks.instances.contains(instance.value);
}

void System::exitTask(HINSTANCE instance) {
  State::Tasks& tasks = state_->tasks;
  std::vector<HWND> left;
  state_->windows.records.forEach([&](std::uint16_t handle, const Window& window) {
    if (window.instance == instance) left.push_back(HWND{handle});
  });
  for (HWND window : left)
    destroyWindowRecord(window);
  tasks.instances.remove(instance.value);
  if (tasks.current == instance) tasks.current = {};
  // A module's classes live as long as one of its instances runs.
  if (tasks.instances.empty()) state_->windows.classes.clear();
}

void System::setInstanceData(HINSTANCE instance, void* data) {
  if (State::Instance* record = state_->tasks.instances.find(instance.value)) record->data = data;
}

void* System::instanceData(HINSTANCE instance) const {
  const State::Instance* record = state_->tasks.instances.find(instance.value);
  return record ? record->data : nullptr;
}

HINSTANCE System::windowInstance(HWND window) const {
  const Window* record = findWindow(window);
  return record ? record->instance : HINSTANCE{};
}

}  // namespace kolra::win
