#include "Inventory/QItemContainerComponentRepData.h"

#include "Inventory/QItemContainerComponentBase.h"

IMPLEMENT_STRUCT(FQItemContainerComponentRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQItemContainerComponentRepDataArray, "/Script/RKGame")

void FQItemContainerComponentRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_container", &FQItemContainerComponentRepData::m_container);
    c.Property("m_items", &FQItemContainerComponentRepData::m_items);
}

void FQItemContainerComponentRepDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQItemContainerComponentRepDataArray::m_items);
}

const FQItemContainerComponentRepData* FQItemContainerComponentRepDataArray::Find(const UQItemContainerComponentBase* container) const
{
    return m_items.FindByPredicate([container](const FQItemContainerComponentRepData& entry) { return entry.m_container == container; });
}

FQItemContainerComponentRepData& FQItemContainerComponentRepDataArray::FindOrAdd(UQItemContainerComponentBase* container)
{
    if (FQItemContainerComponentRepData* entry =
            m_items.FindByPredicate([container](const FQItemContainerComponentRepData& item) { return item.m_container == container; }))
        return *entry;
    FQItemContainerComponentRepData& added = m_items[m_items.AddDefaulted()];
    added.m_container = container;
    return added;
}
