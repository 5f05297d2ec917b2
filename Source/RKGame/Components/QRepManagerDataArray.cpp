#include "Components/QRepManagerDataArray.h"

#include "Components/QReplicatedActorComponent.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQRepManagerDataArray, "/Script/RKGame")

void FQRepManagerDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQRepManagerDataArray::Items);
}

namespace RepManagerSpareValues
{
template <typename... TRecords>
void ClearVars(FQReplicatedActorData& value)
{
    (value.GetVars<TRecords>().Reset(), ...);
}

// Every array of the bag emptied, its storage kept (a copy over it overwrites every array anyway).
void Clear(FQReplicatedActorData& value)
{
    ClearVars<FQBoolDataVar, FQVectorDataVar, FQByteDataVar, FQIntDataVar, FQFloatDataVar, FQNameDataVar, FQStringDataVar, FQTextDataVar,
              FQRotatorDataVar, FQTransformDataVar, FQActorDataVar, FQObjectDataVar, FQHitResultDataVar>(value);
}
}

int32 FQRepManagerDataArray::AddCopy(const FQRepManagerItemEntry& item)
{
    if (Items.GetData() <= &item && &item < Items.GetData() + Items.Num())
    {
        // one of ours: the append may move it
        const FQRepManagerItemEntry copy = item;
        return AddCopy(copy);
    }
    const int32 index = Items.AddDefaulted();
    FQRepManagerItemEntry& added = Items[index];
    added.m_propertyDefIndex = item.m_propertyDefIndex;
    added.m_owner = item.m_owner;
    added.m_ownerGUID = item.m_ownerGUID;
    added.m_removed = item.m_removed;
    if (!m_spareValues.IsEmpty())
    {
        added.m_data = std::move(m_spareValues.Last());
        m_spareValues.RemoveAt(m_spareValues.Num() - 1);
    }
    // a copy over the spare's arrays keeps their storage where it is large enough
    added.m_data = item.m_data;
    return index;
}

void FQRepManagerDataArray::MarkRemoved(int32 index)
{
    FQRepManagerItemEntry& item = Items[index];
    if (item.m_removed) return;
    item.m_removed = true;
    // its value is of no use any more; its storage is, to the next record added
    if (m_spareValues.Num() < Items.Num() - m_numMarkedRemoved)
    {
        // moved out, the record's arrays are left empty
        RepManagerSpareValues::Clear(m_spareValues.Emplace_GetRef(std::move(item.m_data)));
    }
    else
    {
        item.m_data = FQReplicatedActorData();
    }
    ++m_numMarkedRemoved;
    MarkArrayDirty();
}

void FQRepManagerDataArray::RemoveAll()
{
    Items.Empty();
    m_spareValues.Empty();
    m_numMarkedRemoved = 0;
    MarkArrayDirty();
}

void FQRepManagerDataArray::NoteRemoved(int32 position, UQReplicatedActorComponent* component, int32 propertyDefIndex)
{
    m_removedNotes.Add({TWeakObjectPtr<UQReplicatedActorComponent>(component), propertyDefIndex, position});
}

void FQRepManagerDataArray::NoteReceived(int32 position)
{
    m_receivedPositions.AddUnique(position);
}

namespace
{
UQReplicatedActorComponent* LinkRecord(const FQRepManagerItemEntry& item, int32 position)
{
    AActor* owner = item.m_owner.Get();
    UQReplicatedActorComponent* component = owner ? owner->FindComponentByClass<UQReplicatedActorComponent>() : nullptr;
    if (component) component->SetDataIndex(item.m_propertyDefIndex, position);
    return component;
}
}

void FQRepManagerDataArray::ApplyReceivedChanges()
{
    struct FNotify
    {
        TWeakObjectPtr<UQReplicatedActorComponent> component;
        int32 propertyDefIndex = INDEX_NONE;
        bool operator==(const FNotify& other) const { return component == other.component && propertyDefIndex == other.propertyDefIndex; }
    };
    TArray<FNotify> notifies;
    TArray<int32> removedPositions;

    // removed properties read as their default from now on (unless this update brought them again)
    for (const FRemovedNote& note : m_removedNotes)
    {
        if (note.position != INDEX_NONE) removedPositions.Add(note.position);
        UQReplicatedActorComponent* component = note.component.Get();
        if (!component) continue;
        component->SetDataIndex(note.propertyDefIndex, INDEX_NONE);
        notifies.AddUnique({TWeakObjectPtr<UQReplicatedActorComponent>(component), note.propertyDefIndex});
    }
    removedPositions.Sort();

    // every record behind the first removal moved down by the removals before it
    if (!removedPositions.IsEmpty())
    {
        for (int32 i = FMath::Max(0, removedPositions[0]); i < Items.Num(); ++i) LinkRecord(Items[i], i);
    }
    for (int32 position : m_receivedPositions)
    {
        int32 shift = 0;
        while (shift < removedPositions.Num() && removedPositions[shift] < position) ++shift;
        const int32 finalPosition = position - shift;
        if (!Items.IsValidIndex(finalPosition)) continue;
        if (UQReplicatedActorComponent* component = LinkRecord(Items[finalPosition], finalPosition))
        {
            notifies.AddUnique({TWeakObjectPtr<UQReplicatedActorComponent>(component), Items[finalPosition].m_propertyDefIndex});
        }
    }
    m_removedNotes.Reset();
    m_receivedPositions.Reset();

    // listeners may read any property: notify only once everything is linked
    for (const FNotify& notify : notifies)
    {
        if (UQReplicatedActorComponent* component = notify.component.Get()) component->NotifyPropertyChanged(notify.propertyDefIndex);
    }
}
