// FQMerchantSlots: the item slots a merchant offers; FQMerchantComponentSlotsArray: the slots of each
// merchant as one player sees them. The merchants fill them; so far the item records alone.
#pragma once

#include "Inventory/QInvItemRepArray.h"

struct FQMerchantSlots
{
    DECLARE_STRUCT(FQMerchantSlots)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQInvItemRepArray m_slots;
};

struct FQMerchantComponentSlotsArray
{
    DECLARE_STRUCT(FQMerchantComponentSlotsArray)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQMerchantSlots> m_items;
};
