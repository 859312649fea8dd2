#include "host/screen/terminal/terminal_keys.h"

// TerminalKeyDecoder::next takes the pending bytes a key at a time: a byte that is a key by
// itself (plainKey), ESC and a key (Alt), or a CSI or SS3 sequence whose final byte names the
// key (keyOfFinal, or keyOfNumber for ESC [ n ~) and whose parameters carry the modifiers
// (modifiersFromParameter). An unfinished sequence waits for more bytes unless none are coming.

#include <array>

namespace kolra::screen {
namespace {

constexpr char kEsc = 0x1B;

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
Modifiers modifiersFromParameter(int parameter) {
  Modifiers m;
  if (parameter > 1) {
    const int bits = parameter - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

InputEvent keyDown(Key key, Modifiers modifiers = {}) {
  InputEvent event;
  event.type = InputEvent::Type::keyDown;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

// The key of the final letter of an SS3 or CSI sequence, or none.
Key keyOfFinal(char c) {
  switch (c) {
    case 'A':
      return Key::up;
    case 'B':
      return Key::down;
    case 'C':
      return Key::right;
    case 'D':
      return Key::left;
    case 'P':
      return Key::f1;
    case 'Q':
      return Key::f2;
    case 'R':
      return Key::f3;
    case 'S':
      return Key::f4;
    default:
      return Key::none;
  }
}

// The key of ESC [ n ~.
Key keyOfNumber(int n) {
  switch (n) {
    case 11:
      return Key::f1;
    case 12:
      return Key::f2;
    case 13:
      return Key::f3;
    case 14:
      return Key::f4;
    case 15:
      return Key::f5;
    case 17:
      return Key::f6;
    case 18:
      return Key::f7;
    case 19:
      return Key::f8;
    case 20:
      return Key::f9;
    case 21:
      return Key::f10;
    case 23:
      return Key::f11;
    case 24:
      return Key::f12;
    default:
      return Key::none;
  }
}

// A single byte that is a key by itself; none for bytes that are not.
bool plainKey(char c, InputEvent& event) {
  const auto u = static_cast<unsigned char>(c);
  if (c == ' ')
    event = keyDown(Key::space);
  else if (c == '\t')
    event = keyDown(Key::tab);
  else if (c == '\r' || c == '\n')
    event = keyDown(Key::enter);
  else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    event = keyDown(static_cast<Key>(u));
  else if (c >= 'A' && c <= 'Z')
    event = keyDown(static_cast<Key>(u - 'A' + 'a'), {true, false, false});
  else if (u >= 1 && u <= 26)
    event = keyDown(static_cast<Key>(u - 1 + 'a'), {false, true, false});
  else
    return false;
  return true;
}

}  // namespace

bool TerminalKeyDecoder::next(InputEvent& event, bool final) {
  while (!pending_.empty()) {
    const std::string& p = pending_;
    if (p[0] != kEsc) {
      const bool known = plainKey(p[0], event);
      pending_.erase(0, 1);
      if (known) return true;
      continue;
    }
    if (p.size() == 1) {
      if (!final) return false;
      pending_.clear();
      event = keyDown(Key::escape);
      return true;
    }
    if (p[1] != '[' && p[1] != 'O') {
      // ESC then a key: the key with Alt. ESC ESC is Alt+Esc.
      InputEvent inner;
      if (p[1] == kEsc) {
        inner = keyDown(Key::escape);
      } else if (!plainKey(p[1], inner)) {
        pending_.erase(0, 2);
        continue;
      }
      inner.modifiers.alt = true;
      pending_.erase(0, 2);
      event = inner;
      return true;
    }
    // CSI or SS3: parameters (digits and ';') up to a final byte; the linux console also sends
    // ESC [ [ A … E for F1 … F5.
    std::size_t i = 2;
    if (p[1] == '[' && p.size() > 2 && p[2] == '[') {
      if (p.size() < 4 || p[3] == kEsc) {
        // A new ESC starts a new key: what came before it was cut short.
        if (p.size() < 4 && !final) return false;
        pending_.erase(0, 3);
        continue;
      }
      const char f = p[3];
      pending_.erase(0, 4);
      if (f >= 'A' && f <= 'E') {
        event = keyDown(static_cast<Key>(static_cast<int>(Key::f1) + (f - 'A')));
        return true;
      }
      continue;
    }
    std::array<int, 2> params{0, 0};
    std::size_t count = 0;
    bool any = false;
    while (i < p.size() && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) {
      if (p[i] == ';') {
        if (count < params.size()) ++count;
      } else if (count < params.size() && params[count] < 1000) {
        params[count] = params[count] * 10 + (p[i] - '0');
        any = true;
      }
      ++i;
    }
    if (i == p.size() || p[i] == kEsc) {
      if (i == p.size() && !final) return false;
      // No more is coming, or a new ESC starts a new key. ESC with just '[' or 'O' was Alt
      // with that key; anything longer is a sequence cut short and no key at all. Neither is
      // Esc, which would end the program.
      InputEvent inner;
      const bool alone = i == 2 && plainKey(p[1], inner);
      pending_.erase(0, i);
      if (!alone) continue;
      inner.modifiers.alt = true;
      event = inner;
      return true;
    }
    const char finalByte = p[i];
    pending_.erase(0, i + 1);
    Key key = Key::none;
    int modifierParameter = count >= 1 ? params[1] : 0;
    if (finalByte == '~') {
      key = keyOfNumber(params[0]);
    } else {
      key = keyOfFinal(finalByte);
      // SS3 with a single parameter (ESC O 2 P) carries the modifiers in it.
      if (count == 0 && any) modifierParameter = params[0];
    }
    if (key == Key::none) continue;
    event = keyDown(key, modifiersFromParameter(modifierParameter));
    return true;
  }
  return false;
}

}  // namespace kolra::screen
