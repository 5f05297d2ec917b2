#include "CoreGame/QSpawnReplicationIdStack.h"

#include "RKGameModule.h"

FQSpawnReplicationIdStack::FQSpawnReplicationIdStack()
{
    Reset();
}

void FQSpawnReplicationIdStack::Reset()
{
    m_freeIds.Reset(NumIds);
    for (int32 id = 0; id < NumIds; ++id) m_freeIds.Add(static_cast<uint8>(id));
    m_isFree.set();
}

// ---------------------------------------------------------------------------------------------
// FQSpawnReplicationIdStack::Acquire
// ---------------------------------------------------------------------------------------------
uint8 FQSpawnReplicationIdStack::Acquire()
{
    if (m_freeIds.Num() == 0)
    {
        ensure(false);
        return NoId;
    }
    const uint8 id = m_freeIds.Pop(/*allowShrinking*/ false);
    m_isFree.reset(id);
    return id;
}

// ---------------------------------------------------------------------------------------------
// FQSpawnReplicationIdStack::Release
// ---------------------------------------------------------------------------------------------
void FQSpawnReplicationIdStack::Release(uint8 id)
{
    if (id == NoId) return;
    if (m_isFree.test(id))
    {
        // On the stack twice, the id would go to two pawns; it moves to the top instead, so it is
        // still the next one handed out.
        UE_LOG(LogRKGame, Warning, "ReleaseSpawnReplicationId: id %d is already free (released twice?); kept once, on top. ",
               static_cast<int32>(id));
        m_freeIds.Remove(id);
        m_freeIds.Push(id);
        return;
    }
    m_isFree.set(id);
    m_freeIds.Push(id);
}
