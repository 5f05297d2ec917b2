// UQInventoryItem_Crafting: a crafting resource (metal, chemicals and the like); recipes consume it.
// UQInventoryItem_CraftingRecipe: a recipe the player has learnt. So far the kinds the inventory tells
// apart when items arrive; ingredients and products come with crafting.
#pragma once

#include "Inventory/QInventoryItem.h"

class UQInventoryItem_Crafting : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Crafting, UQInventoryItem)

public:
    explicit UQInventoryItem_Crafting(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c) {}
};

class UQInventoryItem_CraftingRecipe : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_CraftingRecipe, UQInventoryItem)

public:
    // A recipe is learnt once per rarity.
    explicit UQInventoryItem_CraftingRecipe(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c) {}
};
