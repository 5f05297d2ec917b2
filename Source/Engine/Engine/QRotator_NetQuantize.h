// FQRotator_NetQuantize: a rotator that travels over the network in a compact form: pitch and yaw as
// 16-bit angles (about 0.0055 degrees), roll as an 8-bit angle (1.4 degrees), each axis that is zero
// as a single bit. It aims a launch or a reaction, where roll hardly matters. It is an FRotator in
// every other respect, and saves (and exports) as one.
#pragma once

#include "Core/Math/Rotator.h"
#include "CoreUObject/CoreTypeTraits.h"

class FArchive;
class UPackageMap;

struct FQRotator_NetQuantize : public FRotator
{
    constexpr FQRotator_NetQuantize() = default;
    constexpr FQRotator_NetQuantize(float InPitch, float InYaw, float InRoll) : FRotator(InPitch, InYaw, InRoll) {}
    constexpr FQRotator_NetQuantize(const FRotator& InRotator) : FRotator(InRotator) {}

    // The compact form; bOutSuccess is false when the stream was broken.
    bool NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess);
    // The compact form on any archive (NetSerialize without its extras).
    void SerializeQuantized(FArchive& Ar);
};

// Reflected as a rotator; as a member of a replicated struct it takes the compact form on the wire.
template <>
struct TPropertyTraits<FQRotator_NetQuantize>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FQRotator_NetQuantize"; }
    static void Serialize(FArchive& ar, FQRotator_NetQuantize& v)
    {
        if (ar.IsNetArchive()) v.SerializeQuantized(ar);
        else ar << static_cast<FRotator&>(v);
    }
    static void Export(FString& out, const FQRotator_NetQuantize& v, bool d) { TPropertyTraits<FRotator>::Export(out, v, d); }
    static bool Import(const char*& b, FQRotator_NetQuantize& v, bool d) { return TPropertyTraits<FRotator>::Import(b, v, d); }
};
