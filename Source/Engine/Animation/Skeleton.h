// USkeleton: what animation assets share. On the server no bone is evaluated; the skeleton keeps the
// slot groups, which decide which montages interrupt each other (one montage per group at a time).
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FAnimSlotGroup
{
    DECLARE_STRUCT(FAnimSlotGroup)
public:
    static void DeclareReflection(FClassBuilder& c);

    static const FName DefaultGroupName;  // "DefaultGroup"
    static const FName DefaultSlotName;   // "DefaultSlot"

    FName GroupName;
    TArray<FName> SlotNames;
};

class USkeleton : public UObject
{
    DECLARE_CLASS(USkeleton, UObject)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The group of a slot; DefaultGroup for slots no group lists.
    FName GetSlotGroupName(FName slotName) const;
    // Moves the slot into the group (created when missing).
    void SetSlotGroupName(FName slotName, FName groupName);
    bool ContainsSlotName(FName slotName) const;

    TArray<FAnimSlotGroup> SlotGroups;
};
