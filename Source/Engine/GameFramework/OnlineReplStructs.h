// A player's identity on the online service. The online layer derives its own ids (a Steam id, a
// platform account) from FUniqueNetId; the framework only compares, prints and carries them. The
// engine passes one shared id object along a connection (pre-login, login, the player state), so code
// that must recognise "the same join" may compare the pointers; code that must recognise "the same
// player" compares the ids (operator==, which compares the bytes).
// FUniqueNetIdRepl is the replicated holder the player state keeps.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"

class FUniqueNetId
{
public:
    virtual ~FUniqueNetId() = default;

    // The raw id (what the service compares); GetSize bytes at GetBytes.
    virtual const uint8* GetBytes() const = 0;
    virtual int32 GetSize() const = 0;
    virtual bool IsValid() const = 0;
    // The printable form, also what travels over the network.
    virtual FString ToString() const = 0;
    virtual FString ToDebugString() const { return ToString(); }

    bool operator==(const FUniqueNetId& other) const;
    bool operator!=(const FUniqueNetId& other) const { return !(*this == other); }
};

// An id that is its text: the form ids take when nothing more specific knows them (a text id read
// from the network, a test's player, the null online service).
class FUniqueNetIdString : public FUniqueNetId
{
public:
    FUniqueNetIdString() = default;
    explicit FUniqueNetIdString(const FString& text) : UniqueNetIdStr(text) {}

    const uint8* GetBytes() const override { return reinterpret_cast<const uint8*>(*UniqueNetIdStr); }
    int32 GetSize() const override { return UniqueNetIdStr.Len(); }
    bool IsValid() const override { return !UniqueNetIdStr.IsEmpty(); }
    FString ToString() const override { return UniqueNetIdStr; }

    FString UniqueNetIdStr;
};

struct FUniqueNetIdRepl
{
    FUniqueNetIdRepl() = default;
    FUniqueNetIdRepl(const TSharedPtr<const FUniqueNetId>& id) : UniqueNetId(id) {}

    bool IsValid() const { return UniqueNetId.IsValid() && UniqueNetId->IsValid(); }
    // "INVALID" for an empty holder, so log lines always show something.
    FString ToString() const { return UniqueNetId.IsValid() ? UniqueNetId->ToString() : FString("INVALID"); }
    void SetUniqueNetId(const TSharedPtr<const FUniqueNetId>& id) { UniqueNetId = id; }
    const TSharedPtr<const FUniqueNetId>& GetUniqueNetId() const { return UniqueNetId; }
    const FUniqueNetId* operator->() const { return UniqueNetId.Get(); }

    // Two holders are equal when both are empty or both hold equal ids.
    bool operator==(const FUniqueNetIdRepl& other) const;
    bool operator!=(const FUniqueNetIdRepl& other) const { return !(*this == other); }

    // Wire form: the id's byte size (0 for none) then its text. A received id becomes an
    // FUniqueNetIdString; a negative or oversized size marks the archive as failed.
    friend FArchive& operator<<(FArchive& ar, FUniqueNetIdRepl& value);

    TSharedPtr<const FUniqueNetId> UniqueNetId;
};

uint32 GetTypeHash(const FUniqueNetIdRepl& value);

template <>
struct TPropertyTraits<FUniqueNetIdRepl>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static FString CPPType() { return "FUniqueNetIdRepl"; }
    static void Serialize(FArchive& ar, FUniqueNetIdRepl& v) { ar << v; }
    static void Export(FString& out, const FUniqueNetIdRepl& v, bool) { out += v.IsValid() ? v.ToString() : FString(); }
    static bool Import(const char*& buffer, FUniqueNetIdRepl& v, bool bDelimited);
};
