#include "engine/commands.h"

#include <initializer_list>

#include "engine/counters.h"

namespace kolra {

namespace {

void periodUp(AnimationState& state) {
  // No upper limit: a long run of presses wraps a period past 32767 to a negative value.
  state.pixelPeriod += 4;
  state.ovalPeriod += 4;
  state.rectPeriod += 4;
}

void periodDown(AnimationState& state) {
  state.ovalPeriod -= 4;
  state.rectPeriod -= 4;
  state.pixelPeriod -= 4;
  for (Int16* period : {&state.pixelPeriod, &state.rectPeriod, &state.ovalPeriod})
    if (*period < 0) *period = 0;
}

void patternNext(AnimationState& state) {
  ++state.patternIndex;
  if (state.patternIndex > 7) state.patternIndex = 1;
}

void patternPrev(AnimationState& state) {
  --state.patternIndex;
  if (state.patternIndex < 1) state.patternIndex = 7;
}

// Both spread commands test the value before the change, so spread overshoots its limit by
// one before it is brought back.
void spreadUp(AnimationState& state) {
  advanceAndWrap(state.spread, state.halfWidth, 0);
}

void spreadDown(AnimationState& state, Build build) {
  const Int16 old = state.spread;
  state.spread = old - 1;
  if (old < 0) state.spread = build == Build::windowed ? state.halfWidth : Int16(0);
}

// The full-screen family codes are ten apart: Oval 0, Pixel 10, Rect 20.
void familyNext(AnimationState& state) {
  state.family += 10;
  if (state.family > 20) state.family = 0;
}

void familyPrev(AnimationState& state) {
  state.family -= 10;
  if (state.family < 0) state.family = 20;
}

}  // namespace

void applyCommand(AnimationState& state, Build build, int command) {
  const bool windowed = build == Build::windowed;
  switch (command) {
    case kSelectPixel:
      state.family = windowed ? kWindowedPixel : kFullScreenPixel;
      break;
    case kSelectRect:
      state.family = windowed ? kWindowedRect : kFullScreenRect;
      break;
    case kSelectOval:
      state.family = windowed ? kWindowedOval : kFullScreenOval;
      break;
    case kPeriodUp:
      periodUp(state);
      break;
    case kPeriodDown:
      periodDown(state);
      break;
    case kPatternNext:
      patternNext(state);
      break;
    case kPatternPrev:
      patternPrev(state);
      break;
    case kSpreadUp:
      spreadUp(state);
      break;
    case kSpreadDown:
      spreadDown(state, build);
      break;
    case kFamilyNext:
      if (!windowed) familyNext(state);
      break;
    case kFamilyPrev:
      if (!windowed) familyPrev(state);
      break;
    default:
      // kQuit changes no field (the key loop ends on it) and anything else is ignored.
      break;
  }
}

}  // namespace kolra
