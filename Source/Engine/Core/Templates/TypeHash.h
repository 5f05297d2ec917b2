// GetTypeHash: the hash every keyed container uses, found by argument-dependent lookup
// so that engine and game types can add their own overloads next to the type.
#pragma once

#include "Core/CoreTypes.h"

#include <cstring>
#include <type_traits>

inline uint32 HashCombine(uint32 a, uint32 c)
{
    uint32 b = 0x9e3779b9;
    a += b;
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}

template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
inline uint32 GetTypeHash(T value)
{
    const uint64 v = static_cast<uint64>(value);
    return static_cast<uint32>(v) ^ static_cast<uint32>(v >> 32);
}

inline uint32 GetTypeHash(float value)
{
    uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline uint32 GetTypeHash(double value)
{
    uint64 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return GetTypeHash(bits);
}

template <typename T>
inline uint32 GetTypeHash(T* ptr)
{
    const UPTRINT v = reinterpret_cast<UPTRINT>(ptr) >> 4;
    return GetTypeHash(static_cast<uint64>(v));
}

// Hash and equality adapters for the standard containers underneath ours.
struct FTypeHashFunctor
{
    template <typename T>
    std::size_t operator()(const T& value) const { return GetTypeHash(value); }
};
