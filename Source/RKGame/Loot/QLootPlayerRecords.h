// Per-player loot records of a container on the server (the simple loot container, the shelves). A
// record is kept by the player's unique net id, so a player who leaves and rejoins finds his own (no
// second roll); a player without an id is kept by his controller. Records of players who left stay
// until the container empties them; past MaxRecords the oldest of them make room, so a long-running
// server's container does not grow. A record type carries the player's current controller in
// m_controller (a rejoin's replaces it).
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/OnlineReplStructs.h"

class AQPlayerController;

struct FQLootPlayerKey
{
    FUniqueNetIdRepl m_id;
    TWeakObjectPtr<AQPlayerController> m_controller;  // set only without an id

    static FQLootPlayerKey Of(const AQPlayerController& player);
    bool operator==(const FQLootPlayerKey& other) const { return m_id == other.m_id && m_controller == other.m_controller; }
    friend uint32 GetTypeHash(const FQLootPlayerKey& key) { return HashCombine(GetTypeHash(key.m_id), GetTypeHash(key.m_controller)); }
};

// Records a container keeps at most (those of players who left included).
inline constexpr int32 QMaxLootPlayerRecords = 64;

template <typename TRecord>
class TQLootPlayerRecords
{
public:
    static constexpr int32 MaxRecords = QMaxLootPlayerRecords;

    TRecord* Find(const FQLootPlayerKey& key) { return m_records.Find(key); }
    const TRecord* Find(const FQLootPlayerKey& key) const { return m_records.Find(key); }
    TRecord* Find(const AQPlayerController* player) { return player ? m_records.Find(FQLootPlayerKey::Of(*player)) : nullptr; }
    const TRecord* Find(const AQPlayerController* player) const { return player ? m_records.Find(FQLootPlayerKey::Of(*player)) : nullptr; }

    // The player's record, made when he has none; its controller becomes the player. outRejoined: the
    // record belonged to another controller of his (or is new).
    TRecord& FindOrAdd(AQPlayerController& player, FQLootPlayerKey& outKey, bool* outRejoined = nullptr)
    {
        outKey = FQLootPlayerKey::Of(player);
        if (!m_records.Contains(outKey) && m_records.Num() >= MaxRecords)
        {
            // the oldest records of players who are gone make room; those of players here stay
            TArray<FQLootPlayerKey> gone;
            for (const TPair<FQLootPlayerKey, TRecord>& record : m_records)
            {
                const AQPlayerController* controller = record.Value.m_controller.Get();
                if (!controller || !(FQLootPlayerKey::Of(*controller) == record.Key)) gone.Add(record.Key);
            }
            for (int32 i = 0; i < gone.Num() && m_records.Num() >= MaxRecords; ++i) m_records.Remove(gone[i]);
        }
        TRecord& record = m_records.FindOrAdd(outKey);
        const bool rejoined = record.m_controller.Get() != &player;
        if (rejoined) record.m_controller = &player;
        if (outRejoined) *outRejoined = rejoined;
        return record;
    }

    void Remove(const FQLootPlayerKey& key) { m_records.Remove(key); }
    void Empty() { m_records.Empty(); }
    int32 Num() const { return m_records.Num(); }
    TMap<FQLootPlayerKey, TRecord>& GetRecords() { return m_records; }

private:
    TMap<FQLootPlayerKey, TRecord> m_records;
};
