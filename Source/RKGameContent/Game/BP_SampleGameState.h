// BP_SampleGameState: the sample world's game state (its blueprint): the co-op game state with the
// fire manager that runs the sample map's ground fire, and the sample world's shop prices: an item
// costs its base price per level, and a merchant pays half of that (at least 1 for anything of value).
#pragma once

#include "CoreGame/QGameReplicationInfo_Coop.h"

class ABP_SampleGameState : public AQGameReplicationInfo_Coop
{
    DECLARE_CLASS(ABP_SampleGameState, AQGameReplicationInfo_Coop)

public:
    explicit ABP_SampleGameState(const FObjectInitializer& init);
    int32 CalculateItemBuyPrice(int32 basePrice, int32 itemLevel, const TArray<struct FQItemPriceValue>& partPrices, int32 numMods) override;
    int32 CalculateItemSalePrice(int32 basePrice, int32 itemLevel, const TArray<struct FQItemPriceValue>& partPrices, int32 numMods) override;
};
