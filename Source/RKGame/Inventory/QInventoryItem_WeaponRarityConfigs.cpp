// The rarity feat configurations of a weapon item: which configuration names its feats read and how
// the values of one rarity are produced. The generation from feat configuration tables belongs with
// the feat configuration code; until it is in, a weapon expects no names and keeps the values its
// record brought.
#include "Inventory/QInventoryItem_Weapon.h"

void UQInventoryItem_Weapon::GetExpectedFeatConfigNames(TSet<uint32>& /*r_names*/) const
{
}

bool UQInventoryItem_Weapon::GenerateRarityConfigs(const TArray<FQItemRarityConfig>& /*rarityConfigs*/, int32 /*rarity*/, FQS_FeatConfigSet& /*r_configs*/,
                                                   const TSet<uint32>& /*expectedNames*/, const UObject* /*context*/)
{
    return false;
}
