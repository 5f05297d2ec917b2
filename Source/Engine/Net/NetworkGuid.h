// FNetworkGUID: the name an object has on the wire. A pointer means nothing to the other process, so
// the server gives every object it sends an id: static ids (odd) for objects both sides can find by
// path (placed map actors, levels, classes, assets), dynamic ids (even) for what the server spawns and
// the client must be told about (its actors and their subobjects). 0 is no object; 1 is reserved for a
// reference that travels by path alone, which is how a client names a static object the server has
// not given an id yet.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/TypeHash.h"

struct FNetworkGUID
{
    uint32 Value = 0;

    FNetworkGUID() = default;
    explicit FNetworkGUID(uint32 value) : Value(value) {}

    static FNetworkGUID MakeStatic(uint32 index) { return FNetworkGUID((index << 1) | 1u); }
    static FNetworkGUID MakeDynamic(uint32 index) { return FNetworkGUID(index << 1); }
    // The reserved id of a reference sent by path without an id.
    static FNetworkGUID PathOnly() { return FNetworkGUID(1u); }

    bool IsValid() const { return Value > 1; }
    bool IsStatic() const { return (Value & 1u) != 0; }
    bool IsDynamic() const { return Value > 1 && (Value & 1u) == 0; }
    bool IsPathOnly() const { return Value == 1; }
    void Reset() { Value = 0; }
    FString ToString() const { return FString::Printf("%u", Value); }

    bool operator==(const FNetworkGUID& other) const { return Value == other.Value; }
    bool operator!=(const FNetworkGUID& other) const { return Value != other.Value; }

    // Packed: small ids cost a byte.
    friend FArchive& operator<<(FArchive& ar, FNetworkGUID& guid)
    {
        ar.SerializeIntPacked(guid.Value);
        return ar;
    }
};

inline uint32 GetTypeHash(const FNetworkGUID& guid) { return GetTypeHash(guid.Value); }
