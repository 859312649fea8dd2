// The full-screen front end.
//
// runFullScreenProgram builds a FullScreenProgram over the DOS machine and calls
// runFullScreen. That sets the highest-resolution video mode, reads the video configuration,
// puts the logical origin one pixel up and left of the centre, stores the half-sizes, the
// number of colours and the build's starting values in AnimationState, and then alternates:
// runFamilyLoop calls the selected family's step (stepPixel, stepRect or stepOval in
// families.h, which draw through PaletteSurface onto the machine) until keyReady reports a
// waiting key; readKey takes it and commandForKey looks it up in kKeyTable for applyCommand.
// Esc ends the alternation and the video mode found at start is restored.

#include "fullscreen/full_screen.h"

#include "fullscreen/families.h"
#include "fullscreen/starting_values.h"

namespace kolra::fullscreen {

std::optional<int> commandForKey(std::uint16_t keyWord) {
  for (const KeyBinding& binding : kKeyTable)
    if (binding.keyWord == keyWord) return binding.command;
  return std::nullopt;
}

FullScreenProgram::FullScreenProgram(dos::Machine& machine)
    : machine_(machine), surface_(machine), engine_(Build::fullScreen, surface_) {}

std::uint16_t FullScreenProgram::keyReady() {
  const std::optional<std::uint16_t> word = machine_.keyReady();
  if (!word) return 0;
  return *word == 0 ? kZeroKey : *word;
}

std::uint16_t FullScreenProgram::readKey() {
  const std::uint16_t word = machine_.readKey();
  return word == 0 ? kZeroKey : word;
}

namespace {

struct FamilyRow {
  Int16 family;
  void (*step)(Engine& engine);
};

constexpr FamilyRow kFamilyTable[] = {
    {kFullScreenPixel, fullscreen::stepPixel},
    {kFullScreenRect, fullscreen::stepRect},
    {kFullScreenOval, fullscreen::stepOval},
};

}  // namespace

void FullScreenProgram::runFamilyLoop() {
  // A command changes the family only between two calls.
  void (*step)(Engine&) = nullptr;
  for (const FamilyRow& row : kFamilyTable)
    if (row.family == engine_.state.family) step = row.step;
  if (step == nullptr) return;
  do {
    step(engine_);
    lastKey = keyReady();
  } while (lastKey == 0);
}

void FullScreenProgram::runFullScreen() {
  machine_.setVideoMode(dos::kMaxResolutionMode);
  const dos::VideoConfig config = machine_.getVideoConfig();
  const Int16 across = config.numXPixels;
  const Int16 down = config.numYPixels;
  machine_.setLogicalOrigin((across / 2 - 1).value(), (down / 2 - 1).value());

  AnimationState& s = engine_.state;
  s.halfWidth = across / 2;
  s.halfHeight = down / 2;
  s.numColours = config.numColours;
  storeStartingValues(s);

  while (lastKey != kEscKey) {
    runFamilyLoop();
    lastKey = readKey();
    if (lastKey == kEscKey) continue;
    if (const std::optional<int> command = commandForKey(lastKey))
      applyCommand(s, Build::fullScreen, *command);
  }
  machine_.setVideoMode(dos::kDefaultMode);
}

int runFullScreenProgram(dos::Machine& machine) {
  FullScreenProgram program(machine);
  program.runFullScreen();
  return 0;
}

}  // namespace kolra::fullscreen
