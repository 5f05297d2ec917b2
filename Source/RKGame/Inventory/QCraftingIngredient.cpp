/*
 * Declares the ingredient's two fields to reflection and builds one from a class or from an asset
 * path.
 */
#include "Inventory/QCraftingIngredient.h"

IMPLEMENT_STRUCT(FQCraftingIngredient, "/Script/RKGame")

void FQCraftingIngredient::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_itemBlueprint", &FQCraftingIngredient::m_itemBlueprint, CPF_Edit);
    c.Property("m_itemQuantity", &FQCraftingIngredient::m_itemQuantity, CPF_Edit);
}

FQCraftingIngredient::FQCraftingIngredient(UClass* itemClass, int32 quantity) : m_itemBlueprint(itemClass), m_itemQuantity(quantity)
{
    check(itemClass);
}

FQCraftingIngredient::FQCraftingIngredient(const FString& itemPath, int32 quantity) : m_itemQuantity(quantity)
{
    // The quantity is kept even when the path names no item: "none" with 3 gives an empty
    // reference and 3.
    if (!itemPath.IsEmpty() && !itemPath.Equals("None", ESearchCase::IgnoreCase)) m_itemBlueprint = TAssetSubclassOf<UQInventoryItem>(FStringAssetReference(itemPath));
}
