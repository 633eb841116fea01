#pragma once
// The seed of the random generator: the time at start, unless the program
// was given one (--seed), so that a driven run draws the same numbers each time.

#include <optional>

void SetRandomSeed(std::optional<unsigned> seed);
// Seeds the calling thread's generator (the user-interface thread's at start).
void SeedRandomGenerator();
