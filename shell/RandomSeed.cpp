/*
 * SetRandomSeed only stores the seed, so it takes effect at the next SeedRandomGenerator call.
 */
#include "shell/RandomSeed.h"

#include <cstdlib>
#include <ctime>

#include "platform/base/Numbers.h"

namespace {
std::optional<unsigned> g_seed;
}

void SetRandomSeed(std::optional<unsigned> seed) { g_seed = seed; }

void SeedRandomGenerator() { srand(g_seed ? *g_seed : static_cast<unsigned>(std::time(nullptr))); }
