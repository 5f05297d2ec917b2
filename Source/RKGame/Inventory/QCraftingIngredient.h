// FQCraftingIngredient: an item (as a class reference) and how many of it; what crafting takes and
// what salvaging gives.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Inventory/QInventoryItem.h"

struct FQCraftingIngredient
{
    DECLARE_STRUCT(FQCraftingIngredient)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQCraftingIngredient() = default;
    // The class must be given.
    FQCraftingIngredient(UClass* itemClass, int32 quantity);
    // An asset path; "None" (any case) or an empty path gives an empty item reference.
    FQCraftingIngredient(const FString& itemPath, int32 quantity);

    bool operator==(const FQCraftingIngredient& other) const { return m_itemBlueprint == other.m_itemBlueprint && m_itemQuantity == other.m_itemQuantity; }

    TAssetSubclassOf<UQInventoryItem> m_itemBlueprint;
    int32 m_itemQuantity = 0;
};
