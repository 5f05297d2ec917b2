// FQRepManagerDataArray: a fast array of value records. As a player's m_managedData it is
// delta-replicated to that player's client, so a change of one property sends one record; as the
// game-wide manager's element store it is a plain server-side array and is never sent.
//
// On a client one update may add, change and remove several records at once, and the engine removes
// records only after all callbacks ran. So the callbacks only note what happened here; the player's
// manager applies the notes once the update is in (ApplyReceivedChanges), when every record is at its
// final position: each linked property's data index then equals its record's position.
#pragma once

#include "Components/QRepManagerItemEntry.h"

class UQReplicatedActorComponent;

struct FQRepManagerDataArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQRepManagerDataArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQRepManagerItemEntry>(Items, parms, *this);
    }

    // ---- client side of an update ----------------------------------------------------------
    // Positions are those while the update is read, before its removals.
    // The record at position leaves; its property is unlinked and notified when the update is applied.
    void NoteRemoved(int32 position, UQReplicatedActorComponent* component, int32 propertyDefIndex);
    // The record at position arrived or changed.
    void NoteReceived(int32 position);
    bool HasReceivedChanges() const { return !m_removedNotes.IsEmpty() || !m_receivedPositions.IsEmpty(); }
    // Once the removals are done: unlinks the removed properties, links every record from the first
    // removed position on and every received one to its final position, then fires the change
    // notifications (once per property); clears the notes.
    void ApplyReceivedChanges();

    TArray<FQRepManagerItemEntry> Items;

private:
    struct FRemovedNote
    {
        TWeakObjectPtr<UQReplicatedActorComponent> component;
        int32 propertyDefIndex = INDEX_NONE;
        int32 position = INDEX_NONE;
    };
    // not replicated: what the update being read did
    TArray<FRemovedNote> m_removedNotes;
    TArray<int32> m_receivedPositions;
};
