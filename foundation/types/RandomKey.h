#pragma once
// The record-key generator. Keys below 2,000,000 belong to the shipped
// reference data, so every key drawn here is at least 2,000,000.
//
// All generators draw from one process-wide seed. It is seeded once from a
// high-resolution, per-process source (not the time in seconds), so two
// programs started in the same second do not draw the same keys.

#include <cstdint>

namespace ulvo {

class CRandomKey
{
public:
    virtual ~CRandomKey() = default;

    // seed = seed * 214013 + 2531011 (mod 2^32); the new seed's low 31 bits.
    std::int32_t NextRandom();
    // Draws until the value is at least 2,000,000.
    std::int32_t NextKey();

    static constexpr std::int32_t kFirstUserKey = 2'000'000;

    // For tests: the process-wide seed.
    static void SetSeed(std::uint32_t seed);
    static std::uint32_t GetSeed();
};

} // namespace ulvo
