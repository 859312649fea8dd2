#pragma once

// Counts the allocations of the C++ code of a test program while asked to (SDL and the X
// libraries are C, and theirs are not counted). A program that uses it links
// tests/support/counted_allocations.cpp, which replaces the global operator new.

namespace kolra::testing {

// From now on every operator new counts, from zero.
void startCountingAllocations();
// Stops counting and says how many there were.
long stopCountingAllocations();

}  // namespace kolra::testing
