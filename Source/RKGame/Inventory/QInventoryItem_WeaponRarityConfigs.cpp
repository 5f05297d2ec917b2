// The rarity feat configurations of a weapon item: which configuration names its feats read and how
// the values of one rarity are produced (the generation lives with the rarity configurations).
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QWeaponRarityConfigs.h"

void UQInventoryItem_Weapon::GetExpectedFeatConfigNames(TSet<uint32>& r_names) const
{
    FQWeaponRarityConfigs::GetExpectedFeatConfigNames(*this, r_names);
}

bool UQInventoryItem_Weapon::GenerateRarityConfigs(const TArray<FQItemRarityConfig>& rarityConfigs, int32 rarity, FQS_FeatConfigSet& r_configs,
                                                   const TSet<uint32>& expectedNames, const UObject* context)
{
    return FQWeaponRarityConfigs::GenerateRarityConfigs(rarityConfigs, rarity, r_configs, expectedNames, context);
}
