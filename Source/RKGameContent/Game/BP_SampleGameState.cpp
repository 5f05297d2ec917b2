/*
 * Sets up the sample world's game state with its fire manager and prices items for shops. The sale
 * price is derived from the buy price, so a change to the buy formula or its cap moves both.
 */
#include "Game/BP_SampleGameState.h"

#include "Content/NativeScriptClassRegistry.h"
#include "FireManager/QFireManager.h"
#include "Inventory/QInventoryItem.h"

IMPLEMENT_CLASS(ABP_SampleGameState, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleGameState, "/Game/Blueprints/Game/BP_SampleGameState")

ABP_SampleGameState::ABP_SampleGameState(const FObjectInitializer& init) : Super(init)
{
    m_fireManager = CreateDefaultSubobject<UQFireManager>("FireManager");
    // the sample world's quests hand out serum points
    m_maximumSerumPoints = 10;
}

int32 ABP_SampleGameState::CalculateItemBuyPrice(int32 basePrice, int32 itemLevel, const TArray<FQItemPriceValue>& partPrices, int32 numMods)
{
    // Negative base prices count as 0 and levels below 1 as 1. The 64-bit product can't overflow
    // before the cap below. Parts are added once, not per level: base 100 at level 3 with a part
    // of 50 gives 350.
    int64 price = static_cast<int64>(FMath::Max(basePrice, 0)) * FMath::Max(itemLevel, 1);
    for (const FQItemPriceValue& part : partPrices) price += FMath::Max(part.m_basePrice, 0);
    return static_cast<int32>(FMath::Min<int64>(price, 65535));
}

int32 ABP_SampleGameState::CalculateItemSalePrice(int32 basePrice, int32 itemLevel, const TArray<FQItemPriceValue>& partPrices, int32 numMods)
{
    const int32 buy = CalculateItemBuyPrice(basePrice, itemLevel, partPrices, numMods);
    return buy > 0 ? FMath::Max(buy / 2, 1) : 0;
}
