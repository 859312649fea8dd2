/*
 * Applies commands to prepared AnimationState values and checks what changes as well as what stays
 * put. Single commands go through a table: runningState supplies the base, expectCommand edits a
 * copy into the expected result and compares it field by field with what applyCommand produced.
 * Other tests press one command repeatedly on the same state, because wraps, clamps and cycles
 * show only as values build up. The rest look up patternName, at the end for a state that commands
 * have moved.
 */
#include "engine/commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "fullscreen/starting_values.h"
#include "windowed/starting_values.h"

namespace kolra {
namespace {

using Field = Int16 AnimationState::*;

// Pairs a member pointer with its text, so that a failed comparison in a loop can still say which
// field differed.
struct NamedField {
  Field field;
  const char* name;
};

// The fields expectCommand compares. A field absent from here can change unnoticed, so a new Int16
// field of AnimationState needs a row. penColour has another type than Field and is compared
// separately.
constexpr NamedField kFields[] = {
    {&AnimationState::family, "family"},
    {&AnimationState::patternIndex, "patternIndex"},
    {&AnimationState::x, "x"},
    {&AnimationState::y, "y"},
    {&AnimationState::spread, "spread"},
    {&AnimationState::tick, "tick"},
    {&AnimationState::phase, "phase"},
    {&AnimationState::pixelPeriod, "pixelPeriod"},
    {&AnimationState::rectPeriod, "rectPeriod"},
    {&AnimationState::ovalPeriod, "ovalPeriod"},
    {&AnimationState::halfWidth, "halfWidth"},
    {&AnimationState::halfHeight, "halfHeight"},
    {&AnimationState::dolmenLimit, "dolmenLimit"},
    {&AnimationState::dolmenCount, "dolmenCount"},
    {&AnimationState::numColours, "numColours"},
};

struct Assign {
  Field field;
  int value;
};

// A running state of the given build, with every field distinct so that a command touching
// the wrong field shows.
AnimationState runningState(Build build) {
  AnimationState state;
  const bool windowed = build == Build::windowed;
  // The build's own values go in first and the assignments below replace some of them. Family and
  // the three periods are left as stored, and the tables rely on them: a windowed PeriodUp expects
  // 1564, 154 and 76 because that build starts at 1560, 150 and 72.
  if (windowed)
    windowed::storeStartingValues(state);
  else
    fullscreen::storeStartingValues(state);
  state.patternIndex = 3;
  state.x = 11;
  state.y = -12;
  state.spread = 5;
  state.tick = 13;
  state.phase = 14;
  state.halfWidth = 100;
  state.halfHeight = 80;
  state.penColour = 0x123456;
  state.numColours = windowed ? 0 : 16;
  return state;
}

// One command applied once. An empty before list means the plain running state; an empty after
// list means that the command must leave every compared field alone.
struct CommandCase {
  const char* name;
  Build build;
  int command;
  std::vector<Assign> before;  // set on top of runningState(build)
  std::vector<Assign> after;   // the fields that change; every other field must not
};

void expectCommand(const CommandCase& c) {
  AnimationState state = runningState(c.build);
  for (const Assign& a : c.before)
    state.*a.field = a.value;
  // The copy is taken after the before list and ahead of the command, so it holds the exact input.
  // Copying later would carry the command's own changes into the expectation and hide them.
  AnimationState expected = state;
  for (const Assign& a : c.after)
    expected.*a.field = a.value;

  applyCommand(state, c.build, c.command);

  for (const NamedField& f : kFields)
    EXPECT_EQ((state.*f.field).value(), (expected.*f.field).value()) << c.name << ": " << f.name;
  // No command in the table picks a colour, so the pen must keep the 0x123456 that runningState
  // gave it.
  EXPECT_EQ(state.penColour, expected.penColour) << c.name << ": penColour";
}

constexpr Build kW = Build::windowed;
constexpr Build kF = Build::fullScreen;
constexpr Field kFamily = &AnimationState::family;
constexpr Field kPattern = &AnimationState::patternIndex;
constexpr Field kSpread = &AnimationState::spread;
constexpr Field kHalfWidth = &AnimationState::halfWidth;
constexpr Field kPixelP = &AnimationState::pixelPeriod;
constexpr Field kRectP = &AnimationState::rectPeriod;
constexpr Field kOvalP = &AnimationState::ovalPeriod;

// The period rows fix the order of steps: 4 is subtracted with 16-bit wrapping and only then is a
// negative result raised to 0. So 2 becomes -2 and ends at 0, while -32767 - 4 wraps to 32765,
// which is positive and stays. Testing the sign before subtracting would turn that row into 0. The
// id 101 + 65536 shows that a command is matched as a full int, since cut to 16 bits it would read
// as 101.
TEST(ApplyCommand, EachCommandChangesExactlyItsFields) {
  const CommandCase cases[] = {
      // Family selection: the build's own codes; nothing else moves.
      {"W SelectPixel from Oval", kW, kSelectPixel, {{kFamily, 103}}, {{kFamily, 101}}},
      {"W SelectRect", kW, kSelectRect, {}, {{kFamily, 102}}},
      {"W SelectOval", kW, kSelectOval, {}, {{kFamily, 103}}},
      {"W SelectPixel while Pixel", kW, kSelectPixel, {}, {}},
      {"F SelectPixel from Oval", kF, kSelectPixel, {{kFamily, 0}}, {{kFamily, 10}}},
      {"F SelectRect", kF, kSelectRect, {}, {{kFamily, 20}}},
      {"F SelectOval", kF, kSelectOval, {}, {{kFamily, 0}}},

      // Periods move together, whichever family runs.
      {"W PeriodUp", kW, kPeriodUp, {}, {{kPixelP, 1564}, {kRectP, 154}, {kOvalP, 76}}},
      {"F PeriodUp while Oval",
       kF,
       kPeriodUp,
       {{kFamily, 0}},
       {{kPixelP, 2564}, {kRectP, 55}, {kOvalP, 76}}},
      {"PeriodUp wraps past 32767",
       kW,
       kPeriodUp,
       {{kPixelP, 32765}, {kRectP, 32764}, {kOvalP, 32763}},
       {{kPixelP, -32767}, {kRectP, -32768}, {kOvalP, 32767}}},
      {"W PeriodDown", kW, kPeriodDown, {}, {{kPixelP, 1556}, {kRectP, 146}, {kOvalP, 68}}},
      {"PeriodDown clamps each period at 0",
       kF,
       kPeriodDown,
       {{kPixelP, 2}, {kRectP, 4}, {kOvalP, 5}},
       {{kPixelP, 0}, {kRectP, 0}, {kOvalP, 1}}},
      {"PeriodDown at 0 stays 0",
       kW,
       kPeriodDown,
       {{kPixelP, 0}, {kRectP, 0}, {kOvalP, 0}},
       {{kPixelP, 0}, {kRectP, 0}, {kOvalP, 0}}},
      // A period that PeriodUp wrapped negative wraps back to a large positive one.
      {"PeriodDown from a wrapped period",
       kW,
       kPeriodDown,
       {{kPixelP, -32767}, {kRectP, -32768}, {kOvalP, -1}},
       {{kPixelP, 32765}, {kRectP, 32764}, {kOvalP, 0}}},

      {"W PatternNext", kW, kPatternNext, {}, {{kPattern, 4}}},
      {"W PatternNext at 7", kW, kPatternNext, {{kPattern, 7}}, {{kPattern, 1}}},
      {"F PatternNext at 7", kF, kPatternNext, {{kPattern, 7}}, {{kPattern, 1}}},
      {"W PatternPrev", kW, kPatternPrev, {}, {{kPattern, 2}}},
      {"W PatternPrev at 1", kW, kPatternPrev, {{kPattern, 1}}, {{kPattern, 7}}},
      {"F PatternPrev at 1", kF, kPatternPrev, {{kPattern, 1}}, {{kPattern, 7}}},

      // SpreadUp tests the old value, so spread reaches halfWidth + 1 before it drops to 0.
      {"W SpreadUp", kW, kSpreadUp, {}, {{kSpread, 6}}},
      {"W SpreadUp at halfWidth", kW, kSpreadUp, {{kSpread, 100}}, {{kSpread, 101}}},
      {"W SpreadUp past halfWidth", kW, kSpreadUp, {{kSpread, 101}}, {{kSpread, 0}}},
      {"W SpreadUp after shrink", kW, kSpreadUp, {{kSpread, 90}, {kHalfWidth, 40}}, {{kSpread, 0}}},
      {"F SpreadUp past halfWidth", kF, kSpreadUp, {{kSpread, 101}}, {{kSpread, 0}}},
      {"W SpreadUp from -1", kW, kSpreadUp, {{kSpread, -1}}, {{kSpread, 0}}},

      // SpreadDown: the windowed build jumps to halfWidth, the full-screen build to 0.
      {"W SpreadDown", kW, kSpreadDown, {}, {{kSpread, 4}}},
      {"W SpreadDown at 0", kW, kSpreadDown, {{kSpread, 0}}, {{kSpread, -1}}},
      {"W SpreadDown at -1", kW, kSpreadDown, {{kSpread, -1}}, {{kSpread, 100}}},
      {"F SpreadDown at 0", kF, kSpreadDown, {{kSpread, 0}}, {{kSpread, -1}}},
      {"F SpreadDown at -1", kF, kSpreadDown, {{kSpread, -1}}, {{kSpread, 0}}},
      {"F SpreadDown", kF, kSpreadDown, {}, {{kSpread, 4}}},

      // Family stepping exists only in the full-screen build.
      {"F FamilyNext Oval", kF, kFamilyNext, {{kFamily, 0}}, {{kFamily, 10}}},
      {"F FamilyNext Pixel", kF, kFamilyNext, {{kFamily, 10}}, {{kFamily, 20}}},
      {"F FamilyNext Rect", kF, kFamilyNext, {{kFamily, 20}}, {{kFamily, 0}}},
      {"F FamilyPrev Oval", kF, kFamilyPrev, {{kFamily, 0}}, {{kFamily, 20}}},
      {"F FamilyPrev Rect", kF, kFamilyPrev, {{kFamily, 20}}, {{kFamily, 10}}},
      {"F FamilyPrev Pixel", kF, kFamilyPrev, {{kFamily, 10}}, {{kFamily, 0}}},
      {"F Quit", kF, kQuit, {}, {}},

      // Anything that is not a command of the build changes nothing.
      {"W FamilyNext", kW, kFamilyNext, {}, {}},
      {"W FamilyPrev", kW, kFamilyPrev, {}, {}},
      {"W Quit", kW, kQuit, {}, {}},
      {"W id 100", kW, 100, {}, {}},
      {"W id 110", kW, 110, {}, {}},
      {"W id 0", kW, 0, {}, {}},
      {"W id -1", kW, -1, {}, {}},
      {"W id 101 + 65536", kW, 101 + 65536, {}, {}},
      {"F id 100", kF, 100, {}, {}},
      {"F id 110", kF, 110, {}, {}},
      {"F id 204", kF, 204, {}, {}},
  };
  for (const CommandCase& c : cases)
    expectCommand(c);
}

struct Periods {
  int pixel, rect, oval;
};

// Presses one command on a single state, so each press starts from the last result. The start
// values pass through Int16 on the way in, and the wrapped results come back as plain ints. Only
// the windowed build is used here.
Periods pressRepeatedly(int command, int presses, Periods start) {
  AnimationState state = runningState(Build::windowed);
  state.pixelPeriod = start.pixel;
  state.rectPeriod = start.rect;
  state.ovalPeriod = start.oval;
  for (int i = 0; i < presses; ++i)
    applyCommand(state, Build::windowed, command);
  return {state.pixelPeriod.value(), state.rectPeriod.value(), state.ovalPeriod.value()};
}

TEST(ApplyCommand, RepeatedPeriodPresses) {
  struct Case {
    const char* name;
    int command, presses;
    Periods start, expected;
  };
  // Each press moves a period by 4. Eighteen downs take 72 off, which brings the oval period
  // exactly to 0 and the others to 1488 and 78. After 7801 ups the pixel period is 1560 + 31204 =
  // 32764; one more makes 32768, which wraps to -32768 while the two smaller periods are still
  // positive.
  const Case cases[] = {
      {"18 downs from the windowed start", kPeriodDown, 18, {1560, 150, 72}, {1488, 78, 0}},
      {"downs hold at 0", kPeriodDown, 1000, {1560, 150, 72}, {0, 0, 0}},
      {"7801 ups stay positive", kPeriodUp, 7801, {1560, 150, 72}, {32764, 31354, 31276}},
      {"7802 ups wrap the pixel period", kPeriodUp, 7802, {1560, 150, 72}, {-32768, 31358, 31280}},
  };
  for (const Case& c : cases) {
    const Periods got = pressRepeatedly(c.command, c.presses, c.start);
    EXPECT_EQ(got.pixel, c.expected.pixel) << c.name;
    EXPECT_EQ(got.rect, c.expected.rect) << c.name;
    EXPECT_EQ(got.oval, c.expected.oval) << c.name;
  }
}

// Follows one field through several presses, so that leaving a limit is checked as well as
// reaching it. With halfWidth 100, spread goes 99, 100, 101, 0, 1. Going down from 1, the windowed
// build passes 0 and -1 and then continues from 100, whereas the full-screen build stays between 0
// and -1.
TEST(ApplyCommand, RepeatedPressesCycle) {
  struct Case {
    const char* name;
    Build build;
    int command;
    Field field;
    int start;
    std::vector<int> sequence;  // the field after each press
  };
  const Case cases[] = {
      {"W SpreadUp with halfWidth 100", kW, kSpreadUp, kSpread, 99, {100, 101, 0, 1}},
      {"W SpreadDown at the bottom", kW, kSpreadDown, kSpread, 1, {0, -1, 100, 99}},
      {"F SpreadDown alternates -1 and 0", kF, kSpreadDown, kSpread, 1, {0, -1, 0, -1, 0}},
      {"PatternNext", kW, kPatternNext, kPattern, 5, {6, 7, 1, 2}},
      {"PatternPrev", kF, kPatternPrev, kPattern, 3, {2, 1, 7, 6}},
      {"F FamilyNext", kF, kFamilyNext, kFamily, 0, {10, 20, 0, 10}},
      {"F FamilyPrev", kF, kFamilyPrev, kFamily, 20, {10, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    // The state is built once per case and kept across its presses; rebuilding it inside the loop
    // would test the first step again and again.
    AnimationState state = runningState(c.build);
    state.*c.field = c.start;
    for (std::size_t i = 0; i < c.sequence.size(); ++i) {
      applyCommand(state, c.build, c.command);
      EXPECT_EQ((state.*c.field).value(), c.sequence[i]) << c.name << " press " << i + 1;
    }
  }
}

// Rows follow the family codes 101 to 103 and columns the pattern numbers. Patterns count from 1,
// so pattern 3 of family 102 is expected[1][2], "Edge".
TEST(PatternName, EveryWindowedFamilyAndPattern) {
  const char* const expected[3][7] = {
      {"Diamonds", "Crystals", "Weaver", "Stria", "Symmetric", "Synchro", "Mantra"},
      {"Dolmen", "Dueling", "Edge", "Kilter", "Press", "Doors", "Dimensions"},
      {"Orbits", "Enlace", "Digenesis", "Efflorescence", "Star Burst", "Spatial", "Sonance"},
  };
  for (int family = 0; family < 3; ++family) {
    for (int pattern = 1; pattern <= 7; ++pattern) {
      const std::optional<std::string_view> name = patternName(101 + family, pattern);
      // The assertion stops the test before an empty optional is dereferenced on the next line.
      ASSERT_TRUE(name.has_value()) << family << " " << pattern;
      EXPECT_EQ(*name, expected[family][pattern - 1]);
    }
  }
}

TEST(PatternName, NothingOutsideTheWindowedCodesAndOneToSeven) {
  // Covers both neighbours of each range and some far values. The full-screen family codes 0, 10
  // and 20 are here too: they have no name even with a valid pattern.
  const struct {
    int family, pattern;
  } cases[] = {{100, 1}, {104, 1}, {10, 1},   {0, 1},   {20, 1},      {-32768, 1},
               {101, 0}, {101, 8}, {102, -1}, {103, 8}, {103, 32767}, {101, -32768}};
  for (const auto& c : cases)
    EXPECT_EQ(patternName(c.family, c.pattern), std::nullopt) << c.family << " " << c.pattern;
}

// What the window title follows: the name of the state a command has just produced.
TEST(PatternName, FollowsCommandsFromSelectRectAtPatternThree) {
  AnimationState state = runningState(Build::windowed);
  state.patternIndex = 3;
  // Selecting a family keeps the pattern index, so 3 now names the third Rect pattern. PatternPrev
  // then moves to 2, and SpreadUp touches neither part of the name.
  applyCommand(state, Build::windowed, kSelectRect);
  EXPECT_EQ(patternName(state.family, state.patternIndex), "Edge");
  applyCommand(state, Build::windowed, kPatternPrev);
  EXPECT_EQ(patternName(state.family, state.patternIndex), "Dueling");
  applyCommand(state, Build::windowed, kSpreadUp);
  EXPECT_EQ(patternName(state.family, state.patternIndex), "Dueling");
}

}  // namespace
}  // namespace kolra
