#pragma once

// Every field of the animation and every coordinate formula is a 16-bit signed word that
// wraps on overflow, as the registers of the machines it was made for did. Int16 is the one
// type that carries such a word: arithmetic is done in int and folded back modulo 2^16, so a
// formula reads as it is written and can never overflow into undefined behaviour.

#include <compare>
#include <cstdint>

namespace kolra {

class Int16 {
 public:
  constexpr Int16() = default;
  // Implicit, so that literals and int expressions take part in formulas; the value wraps.
  constexpr Int16(int value)  // NOLINT(google-explicit-constructor)
      : value_(static_cast<std::int16_t>(static_cast<std::uint16_t>(value))) {}

  constexpr std::int16_t value() const { return value_; }

  friend constexpr Int16 operator+(Int16 a, Int16 b) { return Int16(int{a.value_} + b.value_); }
  friend constexpr Int16 operator-(Int16 a, Int16 b) { return Int16(int{a.value_} - b.value_); }
  friend constexpr Int16 operator*(Int16 a, Int16 b) { return Int16(int{a.value_} * b.value_); }
  constexpr Int16 operator-() const { return Int16(-int{value_}); }
  constexpr Int16 operator+() const { return *this; }

  // Signed division rounding toward zero. A divisor of 0 gives 0: the program's only
  // divisions are by half-sizes that a tiny window makes 0, and it must carry on.
  friend constexpr Int16 operator/(Int16 a, Int16 b) {
    return b.value_ == 0 ? Int16(0) : Int16(int{a.value_} / b.value_);
  }
  // Remainder with the sign of the dividend; a remainder by 0 gives 0 (see operator/).
  friend constexpr Int16 operator%(Int16 a, Int16 b) {
    return b.value_ == 0 ? Int16(0) : Int16(int{a.value_} % b.value_);
  }

  constexpr Int16& operator+=(Int16 b) { return *this = *this + b; }
  constexpr Int16& operator-=(Int16 b) { return *this = *this - b; }
  constexpr Int16& operator++() { return *this += 1; }
  constexpr Int16& operator--() { return *this -= 1; }
  constexpr Int16 operator++(int) {
    Int16 old = *this;
    ++*this;
    return old;
  }
  constexpr Int16 operator--(int) {
    Int16 old = *this;
    --*this;
    return old;
  }

  friend constexpr bool operator==(Int16 a, Int16 b) = default;
  friend constexpr std::strong_ordering operator<=>(Int16 a, Int16 b) = default;

 private:
  std::int16_t value_ = 0;
};

}  // namespace kolra
