#pragma once
// The test executable replaces the C library's rand with one that can be told
// what to return, so a test can reach the rare draws (a zero direction, a launch
// with both components 0). Without a script it hands out the library's own
// sequence, so the rest of the suite sees the game's usual numbers.

#include <initializer_list>

// The next calls of rand return these values, in order; then the library's again.
void ScriptRand(std::initializer_list<int> values);
