// The records of the statistics: event types, the 16-bit context ids that stand for the objects of an
// event, one recorded event and the per-type collections a database keeps.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/Enum.h"

enum class EQStatisticsEventType : uint8
{
    PlayerKill = 0,
    PlayerDeath = 1,
    PlayerWeaponSwitch = 2,  // nothing posts it
    PlayerMovement = 3,      // nothing posts it
    PlayerTakeDamage = 4,
    PlayerDealDamage = 5,
    PlayerPickupItem = 6,
    ZombiesBeheaded = 7,
    MAX = 8,  // a query for it matches nothing
};
DECLARE_ENUM(EQStatisticsEventType)

// The event type's name ("PlayerKill"); "MAX" for MAX and beyond.
const char* QStatisticsEventTypeName(EQStatisticsEventType type);

// A context id: an index into the statistics' directory of names; 0xFFFF is none.
struct FQStatisticsContextItem
{
    static constexpr uint16 None = 0xFFFF;

    FQStatisticsContextItem() = default;
    explicit FQStatisticsContextItem(uint16 idx) : m_idx(idx) {}
    // The id an object has; addToDirectory creates it when missing. Without it, the directory is
    // searched for the object's own path name (a player only when that is his id).
    FQStatisticsContextItem(const class UObject* object, bool addToDirectory);
    // A name: with isObjectId a player unique name (his id), with createDirectoryEntry a directory
    // name that is added when missing, else a directory name that must exist.
    FQStatisticsContextItem(FName id, bool createDirectoryEntry, bool isObjectId);

    bool IsValid() const { return m_idx != None; }
    bool operator==(const FQStatisticsContextItem& other) const { return m_idx == other.m_idx; }

    uint16 m_idx = None;
};

// The objects of one event by position; at most the player and four more. Kept inline: every hit adds
// an entry, and a heap block each would cost more than the entry.
struct FQStatisticsContextItems
{
    static constexpr int32 Capacity = 5;

    int32 Num() const { return m_num; }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < m_num; }
    const FQStatisticsContextItem& operator[](int32 index) const { return m_items[index]; }
    // false when full
    bool Add(FQStatisticsContextItem item)
    {
        if (m_num >= Capacity) return false;
        m_items[m_num++] = item;
        return true;
    }
    void Empty() { m_num = 0; }

private:
    FQStatisticsContextItem m_items[Capacity];
    uint8 m_num = 0;
};

struct FQStatisticsEntry
{
    FQStatisticsContextItems m_contextItems;
    FVector m_location = FVector::ZeroVector;
    int64 m_timeCreated = 0;  // UTC ticks
    int16 m_amount = 0;
    uint8 m_ctxValue = 4;  // the posting player's class index, 4 for none
};

struct FQStatisticsCollection
{
    EQStatisticsEventType m_event = EQStatisticsEventType::MAX;
    TArray<FQStatisticsEntry> m_entries;  // oldest first
};

// One name of the directory; its position is its id.
struct FQStatisticsContextItemEntry
{
    FName m_name;
};

// What a player's id stands for: his unique name (marker 0 for a player).
struct FQStatisticsContextEntry
{
    FName m_playerUniqueName;
    int32 m_marker = 0;

    // Among the world's local player controllers, the one with this unique name; none on a
    // dedicated server, which has no local players.
    class AQPlayerController* ResolvePlayerController(const class UWorld* world) const;
};

// Declared for statistics files and persistent context objects; nothing writes or reads them.
enum class EQStatisticsPersistencyType : uint8
{
    Object = 0,
    PlayerId = 1,
};
struct FQStatisticsFile
{
    FString m_filename;
    int64 m_filesize = 0;
    int64 m_maxTimestamp = 0;
    bool m_isClosed = false;
};
struct FQStatisticsPersistentContextObject
{
    EQStatisticsPersistencyType m_type = EQStatisticsPersistencyType::Object;
    FString m_object;
};
