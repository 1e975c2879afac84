#pragma once
// The random overwrite patterns of the shredder and of the engine's file deletion. They come from an
// ordinary pseudo-random generator (not a cryptographic one), reseeded from the clock at every call.
#include <cstddef>
#include <cstdint>

namespace sweepora {

// random[i] is drawn from 0..254 (255 never occurs), complement[i] = 255 - random[i], and second[i] is an
// independent draw from 0..254; the draws alternate random[0], second[0], random[1], second[1], ...
void FillRandomBlocks(uint8_t* random, uint8_t* complement, uint8_t* second, size_t size);

// A number from low to high inclusive, from a freshly seeded generator.
int RandomBetween(int low, int high);

}  // namespace sweepora
