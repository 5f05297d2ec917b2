// FQSpawnReplicationIdStack: the one-byte spawn replication ids the game state hands to pawns (the AI
// world for each AI pawn it spawns, the player controller for a possessed player pawn). An id is
// small so that it fits the spawn messages; there are 255 of them, and 255 itself means no id.
//
// Free ids form a stack, filled with 0..254 so that the first id handed out is 254 and a released id
// is the next one handed out. The stack also remembers which ids are free, so that releasing an id
// twice (a pawn destroyed twice, a release after a failed spawn and again on destruction) is reported
// and keeps the id on the stack once instead of twice, which would give it to two pawns at once.
// Game thread only.
#pragma once

#include "Core/CoreMinimal.h"

#include <bitset>

class FQSpawnReplicationIdStack
{
public:
    static constexpr uint8 NoId = 255;
    static constexpr int32 NumIds = NoId;  // ids 0..254

    FQSpawnReplicationIdStack();

    // Takes the id on top of the stack. When none is left: a failed ensure, and NoId.
    uint8 Acquire();
    // Puts the id back on top. NoId is ignored; an id that is already free moves to the top, with a
    // warning, and stays on the stack once.
    void Release(uint8 id);

    bool IsFree(uint8 id) const { return id != NoId && m_isFree.test(id); }
    int32 NumFree() const { return m_freeIds.Num(); }
    // Every id free again, in the starting order.
    void Reset();

private:
    TArray<uint8> m_freeIds;  // the stack; the top is the last element
    std::bitset<NumIds> m_isFree;  // m_isFree[id] == id is on the stack
};
