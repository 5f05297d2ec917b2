/*
 * Collects the feat configuration names a weapon's class needs and fills in their values for a
 * rarity. GetExpectedFeatConfigNames gathers the name hashes from the class defaults.
 * GenerateRarityConfigs takes such a set and tries the table of the exact rarity, then a blend of
 * two entries or a lone lower table, then zeros. No state is kept between calls, and the caller's
 * set is written just before a return.
 */
#include "Inventory/QWeaponRarityConfigs.h"

#include "Core/Stats/Stats.h"
#include "CoreUObject/ObjectHash.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "RKGameModule.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"

DECLARE_CYCLE_STAT("QIIW_GetExpectedFeatConfigNames", STAT_QIIW_GetExpectedFeatConfigNames, STATGROUP_QGameplay);
DECLARE_CYCLE_STAT("QIIW_GenerateRarityConfigs", STAT_QIIW_GenerateRarityConfigs, STATGROUP_QGameplay);

// Reads the class default object, so no weapon has to be spawned to learn the names. A class that
// is no AQWeapon leaves r_hashes as it was, without a log line.
void FQWeaponRarityConfigs::GetExpectedFeatConfigNames(const UQInventoryItem_Weapon& item, TSet<uint32>& r_hashes)
{
    SCOPE_CYCLE_COUNTER(STAT_QIIW_GetExpectedFeatConfigNames);
    UClass* actorClass = item.m_activeItemActor.Get();
    const UObject* defaults = actorClass ? actorClass->GetDefaultObject() : nullptr;
    if (!defaults)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_Weapon::GetExpectedFeatConfigNames: no active item actor for %s", *item.GetName());
        return;
    }
    const AQWeapon* weapon = Cast<AQWeapon>(const_cast<UObject*>(defaults));
    if (!weapon) return;
    // An empty list for featTables to refer to when the defaults have no feats component; it must
    // stay in scope as long as that reference.
    const TArray<UQDataTable*> noTables;
    const TArray<UQDataTable*>& featTables = weapon->m_featsComponent ? weapon->m_featsComponent->m_featsDataTablesToLookUp : noTables;
    // the class's component templates are the subobjects of its defaults
    TArray<UObject*> templates;
    GetObjectsWithOuter(defaults, templates);
    for (const UObject* object : templates)
    {
        const UQWeaponComponentMelee* melee = Cast<UQWeaponComponentMelee>(const_cast<UObject*>(object));
        if (!melee) continue;
        for (const FName& feat : melee->m_weaponFeats)
        {
            // A feat missing from the tables costs a warning and the loop goes on, so the names of
            // the other feats are still collected.
            if (const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(feat, featTables)) FQFeatConfigGeneration::ExtractConfigNames(*row, r_hashes, featTables);
            else UE_LOG(LogQWeapon, Warning, "UQWeaponModification::GetExpectedFeatConfigNames: can't find feat %s on weapon %s", *feat.ToString(), *item.GetName());
        }
    }
}

namespace
{
// The fallback: every expected name, each "0".
void FillFeatConfigsWithZeros(FQS_FeatConfigSet& r_set, const TSet<uint32>& expectedHashes)
{
    // The reset comes first because the loop below only adds: values still held would otherwise
    // stay mixed with the zeros.
    FQFeatConfigGeneration::Reset(r_set);
    for (const uint32 hash : expectedHashes) r_set.m_configs.Add({hash, FString("0")});
}
}

bool FQWeaponRarityConfigs::GenerateRarityConfigs(const TArray<FQItemRarityConfig>& rarityConfigs, int32 rarity, FQS_FeatConfigSet& r_configs,
                                                  const TSet<uint32>& expectedHashes, const UObject* context)
{
    SCOPE_CYCLE_COUNTER(STAT_QIIW_GenerateRarityConfigs);
    const FString contextName = context ? context->GetName() : FString("None");
    // QIR_None without configs means nothing to configure: the set is reset and the call succeeds.
    // With configs it counts as QIR_Common.
    if (rarity == QIR_None)
    {
        if (rarityConfigs.IsEmpty())
        {
            FQFeatConfigGeneration::Reset(r_configs);
            return true;
        }
        rarity = QIR_Common;
    }
    // the work happens on a copy: the caller's set changes once, to a whole result
    FQS_FeatConfigSet result = r_configs;
    if (rarity < QIR_Common || rarity > QIR_None)
    {
        // a rarity from a damaged record would extrapolate without bound
        UE_LOG(LogQInventory, Error, "UQInventoryItem_Weapon::GenerateRarityConfigs: %s: Failure generating configs for rarity level %d (check if rarity level is supported)",
               *contextName, rarity);
        FillFeatConfigsWithZeros(result, expectedHashes);
        r_configs = std::move(result);
        return false;
    }

    // The first entry of the level decides. If its table is missing or fails, the break leads on
    // to the blend below.
    for (int32 i = 0; i < rarityConfigs.Num(); ++i)
    {
        if (rarityConfigs[i].m_rarityLevel != rarity) continue;
        if (UQDataTable* table = rarityConfigs[i].m_featConfigsDataTable)
        {
            // The try works on its own copy, so a failure halfway leaves result fit for the next
            // step.
            FQS_FeatConfigSet attempt = result;
            if (FQFeatConfigGeneration::GenerateConfigs(table, attempt, &expectedHashes))
            {
                r_configs = std::move(attempt);
                return true;
            }
            UE_LOG(LogQInventory, Warning, "UQInventoryItem_Weapon::GenerateRarityConfigs: %s: Failure generating configs for rarity level %d", *contextName, rarity);
        }
        else
        {
            UE_LOG(LogQWeapon, Log, "UQInventoryItem_Weapon::GenerateRarityConfigs: %s: Rarity level %d has no feat configs specified!", *contextName, i);
        }
        break;
    }

    // Finds the highest entry below the rarity, which relies on the ascending order. That one
    // entry ends the loop, by a return or a break.
    for (int32 b = rarityConfigs.Num() - 1; b >= 0; --b)
    {
        if (rarityConfigs[b].m_rarityLevel >= rarity) continue;
        if (rarityConfigs.Num() < 2)
        {
            FQS_FeatConfigSet attempt = result;
            if (FQFeatConfigGeneration::GenerateConfigs(rarityConfigs[b].m_featConfigsDataTable, attempt, &expectedHashes))
            {
                r_configs = std::move(attempt);
                return true;
            }
            break;
        }
        // With levels 1, 2 and 4, rarity 3 finds b = 1 and mixes entries 1 and 2. A rarity above 4
        // finds b = 2, the last, and steps back to the same pair, since b + 1 would run past the
        // end.
        const int32 fromIndex = b == rarityConfigs.Num() - 1 ? b - 1 : b;
        const FQItemRarityConfig& from = rarityConfigs[fromIndex];
        const FQItemRarityConfig& to = rarityConfigs[fromIndex + 1];
        if (from.m_rarityLevel == to.m_rarityLevel)
        {
            // two configs of one level: no span to mix over
            UE_LOG(LogQInventory, Error, "UQInventoryItem_Weapon::GenerateRarityConfigs: %s: rarity configs %d and %d have the same rarity level %d", *contextName,
                   fromIndex, fromIndex + 1, static_cast<int32>(from.m_rarityLevel));
            break;
        }
        // Both sides start empty. The held values are in result, where the blend adds just the
        // names still lacking, so a held value wins over a mixed one.
        FQS_FeatConfigSet fromSet;
        FQS_FeatConfigSet toSet;
        // a blend with one side missing would pass the other side's values off as mixed
        if (!FQFeatConfigGeneration::GenerateConfigs(from.m_featConfigsDataTable, fromSet, &expectedHashes) ||
            !FQFeatConfigGeneration::GenerateConfigs(to.m_featConfigsDataTable, toSet, &expectedHashes))
            break;
        // R over the span, not (R - from) over it: the game's own mixing
        const float alpha = static_cast<float>(rarity) / static_cast<float>(static_cast<int32>(to.m_rarityLevel) - static_cast<int32>(from.m_rarityLevel));
        // Alpha can pass 1: rarity 3 between levels 2 and 4 gives 3 / 2 = 1.5.
        LerpConfigSets(fromSet, toSet, alpha, result);
        r_configs = std::move(result);
        return true;
    }

    UE_LOG(LogQInventory, Error, "UQInventoryItem_Weapon::GenerateRarityConfigs: %s: Failure generating configs for rarity level %d (check if rarity level is supported)",
           *contextName, rarity);
    // Also reached when no entry lies below the rarity. The zeros replace values the caller
    // already held.
    FillFeatConfigsWithZeros(result, expectedHashes);
    r_configs = std::move(result);
    return false;
}

bool FQWeaponRarityConfigs::LerpConfigSets(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, FQS_FeatConfigSet& r_out)
{
    return FQFeatConfigGeneration::LerpConfigs(from, to, alpha, r_out);
}
