/*
 * Finds zeros in character rows that would quietly disable a behaviour and returns each as a line
 * of text. QAICheckSpawningContent follows every spawning row to its spawn info and character row,
 * and hands the behaviours gathered by QAIGenericBehaviors to QAICheckCharacterRow. That function
 * turns each behaviour into its factory and asks QAIBehaviorRowNeeds which fields must not be 0.
 * Factories are recognised by their function address, so the needs have to be kept in step by hand
 * with what the factories and their nodes use.
 */
#include "AI/Behaviors/QAIBehaviorRowCheck.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behaviors/QAIBehaviors.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "CoreUObject/Class.h"
#include "Engine/DataTable.h"

namespace
{
using Row = FQS_CharacterDataTableRow;

// Holds a pointer to member, so one check can read the field from whichever row it is given. This
// need and the next each serve three behaviours; their texts therefore have to hold for all of
// them.
const FQAIRowFieldNeed RowNeedMeleeAngle{"m_meleeAttackAngle", &Row::m_meleeAttackAngle,
                                         "its facing cosine is 1, so it swings only at a target exactly before it (never, in play)"};
const FQAIRowFieldNeed RowNeedPursueTime{"m_meleeAttackPursueTime", &Row::m_meleeAttackPursueTime,
                                         "it gives up a target the moment it is out of sight and stands"};
}

// A factory without an entry yields an empty list and an empty name. That means only that nothing
// is checked for it, not that it reads no row fields.
TArray<FQAIRowFieldNeed> QAIBehaviorRowNeeds(QAIBehaviorFactory factory, const char*& outBehaviorName)
{
    outBehaviorName = "";
    if (factory == &QAIBHV_SimpleShoot)
    {
        // The names repeat the ones the factories pass to QAIBuildBehavior, so that a finding can
        // be matched with the behaviour's name in the tree.
        outBehaviorName = "Simple Shoot";
        return {
            {"m_recentlyAttackedTime", &Row::m_recentlyAttackedTime, "no target ever counts as recently attacked, so every burst at a player is planned at accuracy 0"},
            {"m_numShotsPerReload", &Row::m_numShotsPerReload, "it never reloads, and stops firing once the magazine is empty"},
            {"m_combatDistanceStrafeMax", &Row::m_combatDistanceStrafeMax, "every target is too far: it closes in instead of strafing and shooting"},
            {"m_maxStrafeDistance", &Row::m_maxStrafeDistance, "its strafe steps have no length"},
            {"m_maxCombatStrafeDistance", &Row::m_maxCombatStrafeDistance, "its strafe positions around the target lie on the target"},
            {"m_notVisTargetCombatTime", &Row::m_notVisTargetCombatTime, "a target out of sight for a frame is handed to the investigation"},
            {"m_shootingMissPointLeftOffsetY", &Row::m_shootingMissPointLeftOffsetY, "planned misses to the left aim at the target's head"},
            {"m_shootingMissPointRightOffsetY", &Row::m_shootingMissPointRightOffsetY, "planned misses to the right aim at the target's head"},
            RowNeedMeleeAngle,
        };
    }
    if (factory == &QAIBHV_HumanCover)
    {
        outBehaviorName = "Human Cover";
        return {
            {"m_recentlyAttackedTime", &Row::m_recentlyAttackedTime, "no target ever counts as recently attacked, so every burst at a player is planned at accuracy 0"},
            {"m_numShotsPerReload", &Row::m_numShotsPerReload, "it never reloads, and stops firing once the magazine is empty"},
            {"m_notVisTargetCombatTime", &Row::m_notVisTargetCombatTime, "a target out of sight for a frame is handed to the investigation"},
            {"m_shootingMissPointLeftOffsetY", &Row::m_shootingMissPointLeftOffsetY, "planned misses to the left aim at the target's head"},
            {"m_shootingMissPointRightOffsetY", &Row::m_shootingMissPointRightOffsetY, "planned misses to the right aim at the target's head"},
        };
    }
    if (factory == &QAIBHV_SimpleMelee)
    {
        outBehaviorName = "Simple Melee";
        return {RowNeedMeleeAngle, RowNeedPursueTime,
                {"m_maxAttackRange", &Row::m_maxAttackRange, "no target is ever within its attack range"}};
    }
    if (factory == &QAIBHV_HumanMelee)
    {
        outBehaviorName = "Human Melee";
        return {RowNeedMeleeAngle, RowNeedPursueTime};
    }
    if (factory == &QAIBHV_SimpleInvestigate || factory == &QAIBHV_HumanInvestigate)
    {
        // Both investigations share one need, so the address is compared once more to pick the
        // right name.
        outBehaviorName = factory == &QAIBHV_SimpleInvestigate ? "Simple Investigate" : "Human Investigate";
        return {{"m_recentlyHeardTime", &Row::m_recentlyHeardTime, "a target it hears is never recently sensed, so it never goes to see"}};
    }
    if (factory == &QAIBHV_ThugCombat)
    {
        outBehaviorName = "Thug Combat";
        return {RowNeedPursueTime};
    }
    return {};
}

// Reports per behaviour, not per field: with a pursue time of 0, a list holding Human Melee and
// Thug Combat gives two findings, while Human Melee listed twice gives one.
TArray<FString> QAICheckCharacterRow(FName rowName, const FQS_CharacterDataTableRow& row, const TArray<FQS_AIKismetBehavior>& behaviors)
{
    TArray<FString> findings;
    TArray<QAIBehaviorFactory> checked;
    for (const FQS_AIKismetBehavior& behavior : behaviors)
    {
        const QAIBehaviorFactory factory = behavior.m_isNoBehavior ? nullptr : QAIBehaviorFactoryList::Get(behavior.m_index);
        // A null factory stands for an entry marked as no behaviour or an index without a factory.
        // The same factory can sit in several slots, and checking it again would only repeat its
        // findings.
        if (!factory || checked.Contains(factory)) continue;
        checked.Add(factory);
        const char* name = "";
        for (const FQAIRowFieldNeed& need : QAIBehaviorRowNeeds(factory, name))
        {
            // Only an exact 0 counts as not filled in; 0.01 or a negative number passes.
            if (row.*(need.m_member) != 0.0f) continue;
            findings.Add(FString::Printf("character row %s: %s is 0 for \"%s\": %s", *rowName.ToString(), need.m_field, name, need.m_disables));
        }
    }
    return findings;
}

// Gathers the slots that hold a behaviour. The slots are listed by hand, so one added to
// UQAIGenericBehavior must be added here too, or its needs go unchecked. Duplicates stay in, since
// QAICheckCharacterRow drops them.
TArray<FQS_AIKismetBehavior> QAIGenericBehaviors(const UQAIGenericBehavior& generic)
{
    TArray<FQS_AIKismetBehavior> all;
    for (const FQS_AIKismetBehavior* each :
         {&generic.m_inactive, &generic.m_idle, &generic.m_suspicious, &generic.m_threaten, &generic.m_defensive, &generic.m_inCombat,
          &generic.m_stuck, &generic.m_inCombatSecondary, &generic.m_evadeGrenade, &generic.m_onFire, &generic.m_corpse, &generic.m_reset})
    {
        // A negative index marks a slot without a behaviour. The entry is copied, so the result
        // does not depend on the generic behaviour staying alive.
        if (each->m_index >= 0 && !each->m_isNoBehavior) all.Add(*each);
    }
    return all;
}

TArray<FString> QAICheckSpawningContent(const UDataTable* spawningTable, const UDataTable* characterTable)
{
    TArray<FString> findings;
    // No table gives the same empty answer as a table without findings, so a caller who must tell
    // them apart has to test the table first.
    if (!spawningTable) return findings;
    for (const FName& spawningRowName : spawningTable->GetRowNames())
    {
        const FQS_SpawningDataTableRow* spawningRow = spawningTable->FindRow<FQS_SpawningDataTableRow>(spawningRowName, FString(), false);
        if (!spawningRow) continue;
        const FString lead = FString::Printf("spawning row %s, ", *spawningRowName.ToString());
        // ResolveObject finds only a class that is already in memory; TryLoad below then loads it
        // from its package. The check can therefore load assets as it runs.
        UClass* cls = Cast<UClass>(spawningRow->m_spawnInfoBlueprint.ResolveObject());
        if (!cls) cls = Cast<UClass>(spawningRow->m_spawnInfoBlueprint.TryLoad());
        // The settings are read from the class default object, so no spawn info has to be spawned.
        // A class of another kind gives null and is reported below.
        UQAISpawnInfo* info = cls && cls->IsChildOf(UQAISpawnInfo::StaticClass()) ? Cast<UQAISpawnInfo>(cls->GetDefaultObject()) : nullptr;
        if (!info)
        {
            findings.Add(lead + FString::Printf("spawn info %s: no spawn info class", *spawningRow->m_spawnInfoBlueprint.ToString()));
            continue;
        }
        // Created on the default object and left there, so a second spawning row with the same
        // spawn info finds it ready.
        if (!info->m_genericBehavior) info->CreateGenericBehavior();
        // Without a character table the row is null for every spawning row that gets this far, and
        // each of them is reported as missing.
        const FQS_CharacterDataTableRow* row =
            characterTable ? characterTable->FindRow<FQS_CharacterDataTableRow>(spawningRow->m_characterDataName, FString(), false) : nullptr;
        if (!row)
        {
            findings.Add(lead + FString::Printf("character row %s: not in the character table", *spawningRow->m_characterDataName.ToString()));
            continue;
        }
        // If there is still no generic behaviour there is nothing to check, and the spawning row
        // is passed over without a finding.
        if (!info->m_genericBehavior) continue;
        for (const FString& finding : QAICheckCharacterRow(spawningRow->m_characterDataName, *row, QAIGenericBehaviors(*info->m_genericBehavior)))
            findings.Add(lead + finding);
    }
    return findings;
}
