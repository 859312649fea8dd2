#include "host/screen/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kolra::screen {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};

struct Pressed {
  Key key;
  Modifiers modifiers;
  friend bool operator==(const Pressed&, const Pressed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Pressed& p) {
  return out << "key " << static_cast<int>(p.key) << (p.modifiers.shift ? " shift" : "")
             << (p.modifiers.ctrl ? " ctrl" : "") << (p.modifiers.alt ? " alt" : "");
}

std::vector<Pressed> decodeAll(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<Pressed> keys;
  InputEvent event;
  while (decoder.next(event, true)) {
    EXPECT_EQ(event.type, InputEvent::Type::keyDown);
    keys.push_back({event.key, event.modifiers});
  }
  return keys;
}

TEST(TerminalKeyDecoder, DecodesTheSequencesOfCommonTerminals) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Pressed> keys;
  };
  const Case cases[] = {
      {"F1 to F4, SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {{Key::f1, kNone}, {Key::f2, kNone}, {Key::f3, kNone}, {Key::f4, kNone}}},
      {"F1 and F4, CSI numbers", "\x1b[11~\x1b[14~", {{Key::f1, kNone}, {Key::f4, kNone}}},
      {"F5 to F9",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~",
       {{Key::f5, kNone}, {Key::f6, kNone}, {Key::f7, kNone}, {Key::f8, kNone}, {Key::f9, kNone}}},
      {"F10 to F12",
       "\x1b[21~\x1b[23~\x1b[24~",
       {{Key::f10, kNone}, {Key::f11, kNone}, {Key::f12, kNone}}},
      {"linux console F1 and F5", "\x1b[[A\x1b[[E", {{Key::f1, kNone}, {Key::f5, kNone}}},
      {"arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOD",
       {{Key::up, kNone},
        {Key::down, kNone},
        {Key::right, kNone},
        {Key::left, kNone},
        {Key::left, kNone}}},
      {"modified function keys",
       "\x1b[1;2P\x1b[15;5~\x1b[20;3~",
       {{Key::f1, kShift}, {Key::f5, kCtrl}, {Key::f9, kAlt}}},
      {"modified arrows", "\x1b[1;5D\x1b[1;2C", {{Key::left, kCtrl}, {Key::right, kShift}}},
      {"modified function keys, SS3 with one parameter",
       "\x1bO2P\x1bO5S\x1bO3Q",
       {{Key::f1, kShift}, {Key::f4, kCtrl}, {Key::f2, kAlt}}},
      {"Esc alone at the end", "\x1b", {{Key::escape, kNone}}},
      {"Alt+letter and Alt+Esc", "\x1bx\x1b\x1b", {{Key('x'), kAlt}, {Key::escape, kAlt}}},
      {"Space, Tab, Enter",
       " \t\r\n",
       {{Key::space, kNone}, {Key::tab, kNone}, {Key::enter, kNone}, {Key::enter, kNone}}},
      {"letters and digits", "aZ7", {{Key('a'), kNone}, {Key('z'), kShift}, {Key('7'), kNone}}},
      {"control characters", "\x01\x1a", {{Key('a'), kCtrl}, {Key('z'), kCtrl}}},
      {"unknown bytes and sequences are skipped", "#\x7f\x1b[99~\x1b[Zq", {{Key('q'), kNone}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeyDecoder, WaitsForTheRestOfASequenceUnlessNoMoreIsComing) {
  TerminalKeyDecoder decoder;
  InputEvent event;
  decoder.feed("\x1b[1");
  EXPECT_FALSE(decoder.next(event, false)) << "half a sequence is not yet a key";
  decoder.feed("5~");
  ASSERT_TRUE(decoder.next(event, false));
  EXPECT_EQ(event.key, Key::f5);

  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next(event, false));
  ASSERT_TRUE(decoder.next(event, true)) << "nothing followed: the Esc key";
  EXPECT_EQ(event.key, Key::escape);
  EXPECT_TRUE(decoder.empty());
}

// Only a lone ESC is the Esc key, which ends the program. Alt with '[' or Shift+O sends the
// start of a sequence, and a sequence cut short by a slow line is not a key press at all.
TEST(TerminalKeyDecoder, AnUnfinishedSequenceIsNeverTakenForEsc) {
  constexpr Modifiers kShiftAlt{true, false, true};
  const std::pair<std::string, std::vector<Pressed>> cases[] = {
      {"\x1bO", {{Key('o'), kShiftAlt}}},
      {"\x1b[", {}},
      {"\x1b[15", {}},
      {"\x1b[1;5", {}},
      {"\x1b[[", {}},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(decodeAll(bytes), keys) << bytes.substr(1);
  }
}

// The bytes fed in two parts, keys taken as the screen takes them: those complete so far after
// each part, then the rest once no more is coming.
std::vector<Pressed> decodeSplit(const std::string& bytes, std::size_t at) {
  TerminalKeyDecoder decoder;
  std::vector<Pressed> keys;
  InputEvent event;
  decoder.feed(std::string_view(bytes).substr(0, at));
  while (decoder.next(event, false))
    keys.push_back({event.key, event.modifiers});
  decoder.feed(std::string_view(bytes).substr(at));
  while (decoder.next(event, false))
    keys.push_back({event.key, event.modifiers});
  while (decoder.next(event, true))
    keys.push_back({event.key, event.modifiers});
  return keys;
}

// An ESC that arrives while a sequence is still open is a new key, never that sequence's last
// byte: otherwise an Esc typed after a sequence cut short would be lost and never end the
// program. However the bytes are split between reads, the keys are the same.
TEST(TerminalKeyDecoder, ANewEscStartsANewKeyWhateverWasPending) {
  constexpr Modifiers kShiftAlt{true, false, true};
  const std::pair<std::string, std::vector<Pressed>> cases[] = {
      {"\x1b[1;\x1b", {{Key::escape, kNone}}},
      {"\x1b[\x1b", {{Key::escape, kNone}}},
      {"\x1b[15\x1b[15~", {{Key::f5, kNone}}},
      {"\x1b[[\x1b", {{Key::escape, kNone}}},
      {"\x1bO\x1b", {{Key('o'), kShiftAlt}, {Key::escape, kNone}}},
      {"\x1b[1;5\x1bOP\x1b", {{Key::f1, kNone}, {Key::escape, kNone}}},
      {"\x1b\x1b", {{Key::escape, kAlt}}},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(decodeAll(bytes), keys) << bytes.substr(1);
    for (std::size_t at = 0; at <= bytes.size(); ++at)
      EXPECT_EQ(decodeSplit(bytes, at), keys) << bytes.substr(1) << " split at " << at;
  }
}

}  // namespace
}  // namespace kolra::screen
