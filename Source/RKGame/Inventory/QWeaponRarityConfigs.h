// FQWeaponRarityConfigs: how a weapon (or a weapon mod, or a randomised item) gets the feat
// configuration values of its rarity. Each weapon class lists per rarity a configuration table
// (FQItemRarityConfig); a rarity without its own table mixes the sets of the nearest two.
#pragma once

#include "Core/Containers/Set.h"
#include "Inventory/QItemRarity.h"
#include "RPG/QFeatConfigSet.h"

class UObject;
class UQInventoryItem_Weapon;
struct FQItemRarityConfig;

struct FQWeaponRarityConfigs
{
    // Adds the configuration names the feats of the weapon's melee components use (rows looked up in
    // the weapon class's feats component's tables). Nothing, and an error, without an actor class.
    static void GetExpectedFeatConfigNames(const UQInventoryItem_Weapon& item, TSet<uint32>& r_hashes);

    // Completes r_configs for rarity from rarityConfigs (ascending rarity, distinct levels): values
    // already held stay while they fit. When nothing can generate the set, every expected name gets
    // "0" and the result is false. r_configs changes once, at the end: never half a set.
    // context [opt] only names the caller in the log.
    static bool GenerateRarityConfigs(const TArray<FQItemRarityConfig>& rarityConfigs, int32 rarity, FQS_FeatConfigSet& r_configs,
                                      const TSet<uint32>& expectedHashes, const UObject* context);

    // Appends the blend of from and to (by alpha) of every name r_out lacks; always true.
    static bool LerpConfigSets(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, FQS_FeatConfigSet& r_out);
};
