#include "foundation/types/RandomKey.h"

#include <atomic>
#include <chrono>
#include <random>
#include <unistd.h>

namespace ulvo {

namespace {

std::uint32_t InitialSeed()
{
    std::uint64_t mix =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    mix ^= static_cast<std::uint64_t>(::getpid()) << 32;
    try {
        std::random_device device;
        mix ^= (static_cast<std::uint64_t>(device()) << 16) ^ device();
    } catch (...) {
        // No entropy device: the clock and the process id still differ
        // between programs.
    }
    // Fold 64 bits into 32 with a multiplicative hash.
    mix *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(mix >> 32);
}

std::atomic<std::uint32_t>& Seed()
{
    static std::atomic<std::uint32_t> seed{InitialSeed()};
    return seed;
}

} // namespace

std::int32_t CRandomKey::NextRandom()
{
    std::uint32_t current = Seed().load();
    std::uint32_t next = 0;
    do {
        next = current * 214013u + 2531011u;
    } while (!Seed().compare_exchange_weak(current, next));
    return static_cast<std::int32_t>(next & 0x7FFFFFFFu);
}

std::int32_t CRandomKey::NextKey()
{
    std::int32_t key = NextRandom();
    while (key < kFirstUserKey)
        key = NextRandom();
    return key;
}

void CRandomKey::SetSeed(std::uint32_t seed)
{
    Seed().store(seed);
}

std::uint32_t CRandomKey::GetSeed()
{
    return Seed().load();
}

} // namespace ulvo
