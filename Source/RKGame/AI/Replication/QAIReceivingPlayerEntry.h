// FQAIReceivingPlayerEntry: what the movement replication handler keeps per player: the player's
// movement replication component and the updates waiting to go to it, at most one per slot id. An
// update gathers the change masks of its id until it is due (by the pawn's distance to the player)
// and within cull distance; it then goes into the player's array and leaves the list.
#pragma once

#include "Pawn/QReplicatedMovementData.h"

#include <array>

class UQPlayerMovementReplicationComponent;

// One update waiting for a player.
struct FQAIPendingMovementUpdate
{
    uint8 m_movementId = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;
    uint8 m_pendingFlags = 0;          // parts changed since the update was made
    float m_cullDistanceSquared = 0;   // beyond it the update waits; the largest float for a release
    float m_dueTime = 0;               // world seconds; not sent before
};

struct FQAIReceivingPlayerEntry
{
    DECLARE_STRUCT(FQAIReceivingPlayerEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQAIReceivingPlayerEntry() { m_pendingIndexById.fill(INDEX_NONE); }

    // The waiting update of id, or null.
    FQAIPendingMovementUpdate* FindPending(uint8 id);
    void AddPending(const FQAIPendingMovementUpdate& update);
    // Removes the update at index; the last one takes its place.
    void RemovePendingAt(int32 index);

    // reflected, so that the collector clears it when the component goes
    UQPlayerMovementReplicationComponent* m_replicatingComponent = nullptr;
    TArray<FQAIPendingMovementUpdate> m_pendingUpdates;
    // The player had no view location at the last send: reported once, not every frame.
    bool m_hasReportedNoViewLocation = false;

private:
    // where each id's update sits in m_pendingUpdates, so that a change finds it without a search
    std::array<int16, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT> m_pendingIndexById;
};
