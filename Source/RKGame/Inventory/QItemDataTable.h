// FQItemDataTable: a row of the item table: an item's base price and what salvaging it yields
// (resource amounts, and items that come with a chance).
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQItemDataTable : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQItemDataTable, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_baseCost = 0;
    FString m_recipeBlueprint;          // the recipe item salvaging may yield (asset path); empty: none
    float m_recipeSalvageChance = 0.0f; // 0 to 1
    int32 m_flammable = 0;              // resource amounts
    int32 m_metal = 0;
    int32 m_electronics = 0;
    int32 m_chemicals = 0;
    int32 m_medicine = 0;
    FString m_miscItem1;                // further items salvaging may yield (asset paths), with their chances
    float m_miscItem1Chance = 0.0f;
    FString m_miscItem2;
    float m_miscItem2Chance = 0.0f;
};
