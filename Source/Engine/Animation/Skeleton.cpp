/*
 * Maps animation slots to their groups by searching SlotGroups in order. SetSlotGroupName keeps a
 * slot in one group at a time, which is why a lookup can stop at the first group that lists it.
 */
#include "Animation/Skeleton.h"

IMPLEMENT_STRUCT(FAnimSlotGroup, "/Script/Engine")
IMPLEMENT_CLASS(USkeleton, "/Script/Engine", CLASS_None)

const FName FAnimSlotGroup::DefaultGroupName("DefaultGroup");
const FName FAnimSlotGroup::DefaultSlotName("DefaultSlot");

void FAnimSlotGroup::DeclareReflection(FClassBuilder& c)
{
    c.Property("GroupName", &FAnimSlotGroup::GroupName);
    c.Property("SlotNames", &FAnimSlotGroup::SlotNames);
}

void USkeleton::DeclareReflection(FClassBuilder& c)
{
    c.Property("SlotGroups", &USkeleton::SlotGroups);
}

FName USkeleton::GetSlotGroupName(FName slotName) const
{
    for (const FAnimSlotGroup& group : SlotGroups)
    {
        if (group.SlotNames.Contains(slotName)) return group.GroupName;
    }
    // This name is returned even when SlotGroups holds no such group; ContainsSlotName tells a
    // listed slot from this fallback.
    return FAnimSlotGroup::DefaultGroupName;
}

void USkeleton::SetSlotGroupName(FName slotName, FName groupName)
{
    // Without this removal, a slot moved to a later group would still resolve to its earlier one.
    // A group emptied here stays in the list.
    for (FAnimSlotGroup& group : SlotGroups) group.SlotNames.Remove(slotName);
    for (FAnimSlotGroup& group : SlotGroups)
    {
        if (group.GroupName == groupName)
        {
            group.SlotNames.Add(slotName);
            return;
        }
    }
    FAnimSlotGroup& group = SlotGroups.Emplace_GetRef();
    group.GroupName = groupName;
    group.SlotNames.Add(slotName);
}

bool USkeleton::ContainsSlotName(FName slotName) const
{
    for (const FAnimSlotGroup& group : SlotGroups)
    {
        if (group.SlotNames.Contains(slotName)) return true;
    }
    return false;
}
