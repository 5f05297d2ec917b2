/*
 * Gives each item container its own entry in a player's replicated list and finds that entry by
 * container pointer. FindOrAdd searches with Find before it appends, which keeps a container from
 * getting a second entry.
 */
#include "Inventory/QItemContainerComponentRepData.h"

#include "Inventory/QItemContainerComponent.h"

IMPLEMENT_STRUCT(FQItemContainerComponentRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQItemContainerComponentRepDataArray, "/Script/RKGame")

void FQItemContainerComponentRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_entry", &FQItemContainerComponentRepData::m_entry);
    c.Property("m_container", &FQItemContainerComponentRepData::m_container);
}

void FQItemContainerComponentRepDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_containerItems", &FQItemContainerComponentRepDataArray::m_containerItems);
}

const FQItemContainerComponentRepData* FQItemContainerComponentRepDataArray::Find(const UQItemContainerComponent* container) const
{
    // A null argument would otherwise match an entry whose own container pointer is null.
    if (!container) return nullptr;
    return m_containerItems.FindByPredicate([container](const FQItemContainerComponentRepData& entry) { return entry.m_container == container; });
}

FQItemContainerComponentRepData* FQItemContainerComponentRepDataArray::Find(const UQItemContainerComponent* container)
{
    if (!container) return nullptr;
    return m_containerItems.FindByPredicate([container](const FQItemContainerComponentRepData& entry) { return entry.m_container == container; });
}

FQItemContainerComponentRepData& FQItemContainerComponentRepDataArray::FindOrAdd(UQItemContainerComponent* container)
{
    if (FQItemContainerComponentRepData* entry = Find(container)) return *entry;
    // Appending can move the array's storage, so entry pointers and references obtained before
    // this call must not be used after it.
    FQItemContainerComponentRepData& added = m_containerItems[m_containerItems.AddDefaulted()];
    added.m_container = container;
    // Only a new entry is marked here; whoever changes the records of an existing one has to mark
    // it for replication himself.
    MarkItemDirty(added);
    return added;
}
