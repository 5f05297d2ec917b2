// AQInventoryPlayer: the inventory actor of a player pawn. It replicates to the clients that find its
// pawn relevant; the player's rules for adding items and for what it may hold are its own.
#pragma once

#include "Inventory/QInventory.h"

struct FQS_QuestItem;

class AQInventoryPlayer : public AQInventory
{
    DECLARE_CLASS(AQInventoryPlayer, AQInventory)

public:
    using Super::Super;

    // The player's add (QInventoryAdding.cpp): unless the items come from records, the count is scaled
    // by the template's gameplay attribute, items that trigger feats on resource gain fire
    // ResourceGainFeatTrigger, and on the server the player's quests that collect the item take the
    // count. Then the core add, a pickup statistic and, for recipes, the achievement for many recipes.
    UQInventoryItem* AddInventoryItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool fromReplicatedData) override;
    // Always room for an item a quest still collects.
    bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const override;
    // The owning player's active, open quests that collect the item (their target names its
    // m_itemName, in any case) and still need some. Without r_quests: whether there is one; with it,
    // all are appended.
    bool GetQuestsNeedingItem(TSubclassOf<UQInventoryItem> itemBlueprint, TArray<FQS_QuestItem*>* r_quests) const;
    // Whether a recipe that is not hidden has every ingredient held.
    bool HasCraftableBlueprints() const;
};
