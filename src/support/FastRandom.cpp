#include "support/FastRandom.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>

#include "support/Error.h"

namespace sweepora {

namespace {

constexpr uint64_t RotateLeft(uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

// Spreads one number over the whole state; a state of all zeros would stay zero for ever, and this never
// gives one.
uint64_t SplitMix(uint64_t& x) noexcept {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

FastRandom::FastRandom() {
    NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(state_.data()), sizeof(state_),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw AppError(L"The system's random source did not answer.");
    if (state_ == std::array<uint64_t, 4>{}) {
        uint64_t x = 0;
        for (uint64_t& word : state_) word = SplitMix(x);
    }
}

FastRandom::FastRandom(uint64_t seed) {
    for (uint64_t& word : state_) word = SplitMix(seed);
}

namespace {

// One step of xoshiro256** over the state s; returns the step's number.
inline uint64_t Step(uint64_t& s0, uint64_t& s1, uint64_t& s2, uint64_t& s3) noexcept {
    const uint64_t result = RotateLeft(s1 * 5, 7) * 9;
    const uint64_t t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = RotateLeft(s3, 45);
    return result;
}

}  // namespace

uint64_t FastRandom::Next() noexcept { return Step(state_[0], state_[1], state_[2], state_[3]); }

void FastRandom::Fill(void* out, size_t size) noexcept {
    auto* bytes = static_cast<uint8_t*>(out);
    // The state in locals: written through a byte pointer, a member could be the bytes themselves as far as
    // the compiler knows, and would be stored and loaded again at every step (half the speed).
    uint64_t s0 = state_[0], s1 = state_[1], s2 = state_[2], s3 = state_[3];
    while (size >= sizeof(uint64_t)) {
        const uint64_t word = Step(s0, s1, s2, s3);
        std::memcpy(bytes, &word, sizeof(word));
        bytes += sizeof(word);
        size -= sizeof(word);
    }
    if (size > 0) {
        const uint64_t word = Step(s0, s1, s2, s3);
        std::memcpy(bytes, &word, size);
    }
    state_ = {s0, s1, s2, s3};
}

}  // namespace sweepora
