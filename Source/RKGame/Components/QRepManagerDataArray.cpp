#include "Components/QRepManagerDataArray.h"

#include "Components/QReplicatedActorComponent.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQRepManagerDataArray, "/Script/RKGame")

void FQRepManagerDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQRepManagerDataArray::Items);
}

int32 FQRepManagerDataArray::AddCopy(const FQRepManagerItemEntry& item)
{
    // the copy shares the value, so that one of ours may move meanwhile
    FQRepManagerItemEntry copy = item;
    return Items.Add(std::move(copy));
}

void FQRepManagerDataArray::MarkRemoved(int32 index)
{
    FQRepManagerItemEntry& item = Items[index];
    if (item.m_removed) return;
    item.m_removed = true;
    // its value is of no use any more; the records that share it keep it
    item.ResetData();
    ++m_numMarkedRemoved;
    MarkArrayDirty();
}

void FQRepManagerDataArray::RemoveAll()
{
    Items.Empty();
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
