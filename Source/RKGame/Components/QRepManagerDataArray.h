// FQRepManagerDataArray: a fast array of value records. As a player's m_managedData it is
// delta-replicated to that player's client, so a change of one property sends one record; as the
// game-wide manager's element store it is a plain server-side array and is never sent.
//
// On the server a record that leaves is only flagged (MarkRemoved) and the flagged records are taken
// out together in one pass (RemoveMarked), at the latest before the array is sent, so that many
// removals in a row cost in proportion to the records and not to records times removals.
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
        // what the client gets never holds a record that has left
        if (parms.IsWriting() && m_numMarkedRemoved > 0) RemoveMarked([](const FQRepManagerItemEntry&, int32) {});
        return FastArrayDeltaSerialize<FQRepManagerItemEntry>(Items, parms, *this);
    }

    // ---- server side of additions and removals --------------------------------------------------
    // Appends a copy of item (a new record: no identity yet, the value shared with item) and returns
    // its position.
    int32 AddCopy(const FQRepManagerItemEntry& item);
    // The record at index leaves: it stays where it is, flagged, until RemoveMarked; nothing moves.
    void MarkRemoved(int32 index);
    // Every record leaves at once.
    void RemoveAll();
    int32 GetNumMarkedRemoved() const { return m_numMarkedRemoved; }
    int32 GetNumLive() const { return Items.Num() - m_numMarkedRemoved; }
    // Takes every flagged record out, keeping the others' order; onMoved(record, newPosition) for each
    // record that moved down.
    template <typename TOnMoved>
    void RemoveMarked(TOnMoved&& onMoved)
    {
        int32 kept = 0;
        for (int32 i = 0; i < Items.Num(); ++i)
        {
            if (Items[i].m_removed) continue;
            if (i != kept)
            {
                Items[kept] = std::move(Items[i]);
                onMoved(Items[kept], kept);
            }
            ++kept;
        }
        Items.SetNum(kept);
        m_numMarkedRemoved = 0;
        MarkArrayDirty();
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
    int32 m_numMarkedRemoved = 0;  // server: flagged records still in Items
};
