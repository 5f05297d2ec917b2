// FQItemContainerComponentRepData: the contents of one item container as one player sees them;
// FQItemContainerComponentRepDataArray: those of every container the player used.
#pragma once

#include "Inventory/QInvItemRepArray.h"
#include "Inventory/QItemContainerComponentBase.h"

struct FQItemContainerComponentRepData
{
    DECLARE_STRUCT(FQItemContainerComponentRepData)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQItemContainerComponentBase* m_container = nullptr;
    FQInvItemRepArray m_items;
};

struct FQItemContainerComponentRepDataArray
{
    DECLARE_STRUCT(FQItemContainerComponentRepDataArray)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The entry of the container, or null.
    const FQItemContainerComponentRepData* Find(const UQItemContainerComponentBase* container) const;
    FQItemContainerComponentRepData& FindOrAdd(UQItemContainerComponentBase* container);

    TArray<FQItemContainerComponentRepData> m_items;
};
