#include "support/RandomBlocks.h"

#include <windows.h>

#include <atomic>
#include <random>

namespace sweepora {

namespace {

// Seeded from the high-resolution clock; the counter keeps two seeds taken in the same tick apart, so
// every repetition gets blocks of its own.
std::mt19937 ClockSeededGenerator() {
    static std::atomic<uint32_t> calls{0};
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::seed_seq seed{static_cast<uint32_t>(now.QuadPart), static_cast<uint32_t>(now.QuadPart >> 32), calls++};
    return std::mt19937(seed);
}

}  // namespace

void FillRandomBlocks(uint8_t* random, uint8_t* complement, uint8_t* second, size_t size) {
    std::mt19937 generator = ClockSeededGenerator();
    std::uniform_int_distribution<int> byte(0, 254);
    for (size_t i = 0; i < size; ++i) {
        random[i] = static_cast<uint8_t>(byte(generator));
        complement[i] = static_cast<uint8_t>(255 - random[i]);
        second[i] = static_cast<uint8_t>(byte(generator));
    }
}

int RandomBetween(int low, int high) {
    std::mt19937 generator = ClockSeededGenerator();
    return std::uniform_int_distribution<int>(low, high)(generator);
}

}  // namespace sweepora
