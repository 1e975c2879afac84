#pragma once
// A fast generator of random bytes for overwriting: several gigabytes a second, so that the disk, not the
// generator, sets the pace. Not for secrets: it is a small-state generator (xoshiro256**), whose seed comes
// from the system's random source, so that no two runs write the same data and no pattern of ours is
// predictable or compressible.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sweepora {

class FastRandom {
public:
    // Seeded from the system's random source (BCryptGenRandom). Raises an AppError when it cannot answer.
    FastRandom();
    // A fixed seed gives a fixed sequence (any seed, all zeros included).
    explicit FastRandom(uint64_t seed);

    uint64_t Next() noexcept;
    // size bytes of random data at out; any address and length.
    void Fill(void* out, size_t size) noexcept;

private:
    std::array<uint64_t, 4> state_{};
};

}  // namespace sweepora
