/*
 * Uses up one item of a stack, with the server deciding. On a client Consume only forwards the
 * item's id; with authority the script event is asked first, and the count drops only if it
 * agrees. Using the last item takes the object out of the inventory and equips another consumable
 * stack in the drugs slot, if one qualifies.
 */
#include "Inventory/QInventoryItem_Consumable.h"

#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQInventoryItem_Consumable, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQDrugTypes, "/Script/RKGame", EQDrugTypes::None, EQDrugTypes::Adrenaline, EQDrugTypes::Morphine, EQDrugTypes::Steroids, EQDrugTypes::Ritalin)

void UQInventoryItem_Consumable::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Consumable;
    c.Property("m_drugType", &T::m_drugType, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_canBeEquipped", &T::m_canBeEquipped, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_maximumItemCount", &T::m_maximumItemCount, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Protected);
    c.Function("Consume", &T::Consume, FUNC_BlueprintCallable);
    c.ScriptEvent("IsItemNotConsumable");
    c.ScriptEvent("OnItemConsumed");
}

bool UQInventoryItem_Consumable::Consume()
{
    if (m_itemCount < 1) return false;
    AQInventory* inventory = GetOwningInventory();
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_Consumable::Consume: %s is in no inventory", *m_itemName.ToString());
        return false;
    }
    if (!inventory->HasAuthority())
    {
        inventory->ServerConsumeItemByUniqueID(m_uniqueItemID);
        // True here means the request was sent, not that the item was used; the local count is
        // left as it is.
        return true;
    }
    // A false answer ends the call with the stack untouched. The pawn passed is null when the
    // inventory's owner is not an AQPawn.
    if (!OnItemConsumed(Cast<AQPawn>(inventory->GetOwner()))) return false;
    if (m_itemCount >= 2)
    {
        // The count is lowered before the broadcasts, so listeners already read the new value.
        SetItemCount(m_itemCount - 1);
        inventory->OnItemsChanged.Broadcast(inventory, this);
        AQInventory::OnAnyItemChanged.Broadcast(inventory, this);
        return true;
    }
    inventory->RemoveInventoryItemInstance(this, 1, true);
    // the drugs slot takes the largest stack that may stand there (the first on ties)
    UQInventoryItem_Consumable* next = nullptr;
    for (UQInventoryItem* item : inventory->GetInventoryItems())
    {
        UQInventoryItem_Consumable* consumable = Cast<UQInventoryItem_Consumable>(item);
        if (!consumable || consumable == this || !consumable->m_canBeEquipped) continue;
        // The strict comparison keeps the earlier stack on a tie: with counts 3, 5, 5 the first 5
        // is chosen.
        if (!next || consumable->m_itemCount > next->m_itemCount) next = consumable;
    }
    if (next) inventory->EquipItemFromInventory(next, AQInventory::DrugsEquipSlot, false);
    return true;
}
