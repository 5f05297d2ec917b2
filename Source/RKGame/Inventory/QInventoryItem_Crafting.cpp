#include "Inventory/QInventoryItem_Crafting.h"

IMPLEMENT_CLASS(UQInventoryItem_Crafting, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQInventoryItem_CraftingRecipe, "/Script/RKGame", CLASS_None)

UQInventoryItem_Crafting::UQInventoryItem_Crafting(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
    m_eventTrackerIconType = EEIT_CraftingIngredient;
}

UQInventoryItem_CraftingRecipe::UQInventoryItem_CraftingRecipe(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = false;
    m_isUnique = true;
    m_eventTrackerIconType = EEIT_Blueprint;
}
