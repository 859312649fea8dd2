#pragma once

#include <optional>
#include <string_view>

#include "engine/animation_state.h"
#include "engine/engine.h"

namespace kolra {

// Command ids: the nine of both builds are also the windowed menu and accelerator ids.
inline constexpr int kSelectPixel = 101;
inline constexpr int kSelectRect = 102;
inline constexpr int kSelectOval = 103;
inline constexpr int kPeriodUp = 104;
inline constexpr int kPeriodDown = 105;
inline constexpr int kPatternNext = 106;
inline constexpr int kPatternPrev = 107;
inline constexpr int kSpreadUp = 108;
inline constexpr int kSpreadDown = 109;
// Full-screen only; these have no menu id, so they are numbered clear of 101 to 109.
inline constexpr int kFamilyPrev = 201;
inline constexpr int kFamilyNext = 202;
inline constexpr int kQuit = 203;

// Applies one command to the state by the rules of the given build. Anything that is not a
// command of that build changes nothing.
void applyCommand(AnimationState& state, Build build, int command);

// The catalogue name of pattern patternIndex of the windowed family code family, or nothing
// for a code other than 101 to 103 or a pattern outside 1 to 7.
std::optional<std::string_view> patternName(Int16 family, Int16 patternIndex);

}  // namespace kolra
