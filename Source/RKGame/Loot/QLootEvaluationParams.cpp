/*
 * Fills in the place-dependent inputs of a loot evaluation on demand and keeps earlier draws by
 * name. The rarity and theme getters share one look-up in the theme volume; with a snapshot set
 * they read only what the record already holds.
 */
#include "Loot/QLootEvaluationParams.h"

#include "AI/Volumes/QThemeVolume.h"
#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/Enum.h"
#include "Engine/World.h"
#include "Inventory/QItemRandomizer.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"

FString FQLootPoolResult::ToString() const
{
    return m_object ? m_object->GetPathName() : m_value;
}

int32 QLootEvaluationParams::GetLootRarity()
{
    if (m_lootRarity == QLR_None) return QLR_None;
    if (m_lootRarityModifier == RarityModifierNotLookedUp && !m_snapshot) PullDataFromThemeVolume();
    // Reached when a snapshot kept the look-up from running. Adding the marker 1024 as if it were
    // an offset would clamp any requested rarity to Legendary.
    if (m_lootRarityModifier == RarityModifierNotLookedUp) return m_lootRarity;
    return FMath::Clamp(m_lootRarity + m_lootRarityModifier, static_cast<int32>(QLR_Common), static_cast<int32>(QLR_Legendary));
}

FName QLootEvaluationParams::GetLootTheme()
{
    // a task's record was looked up at dispatch: the worker touches no world
    if (m_lootTheme.IsNone() && !m_snapshot) PullDataFromThemeVolume();
    return m_lootTheme;
}

void QLootEvaluationParams::PullDataFromThemeVolume()
{
    // A theme the caller set stays: the rarity's look-up must not wipe it.
    const bool keepTheme = !m_lootTheme.IsNone();
    // Written before the early returns, so a place without a volume counts as looked up with
    // offset 0 and the rarity getter does not search again.
    m_lootRarityModifier = 0;
    if (m_location.X == 0.0f && m_location.Y == 0.0f && m_location.Z == 0.0f) return;
    const UQLootDirectorComponent* director = m_lootDirector.Get();
    UWorld* world = director ? director->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQItemRandomizer, Error, "QLootEvaluationParams::PullDataFromThemeVolume: location specified but no world available!");
        return;
    }
    const AQThemeVolume* volume = UQLootPool::GetLootTheme(world, m_location);
    if (!volume) return;
    m_lootRarityModifier = volume->m_lootRarityModifier;
    UEnum* themes = TEnumRegistration<EQLootThemeTag>::Get();
    checkf(themes, "EQLootThemeTag is registered");
    if (!keepTheme) m_lootTheme = FName(*themes->GetNameStringByValue(static_cast<int64>(volume->m_lootThemeTag)));
}

const FQLootPoolResult* QLootEvaluationParams::FindPreviousResult(FName name) const
{
    for (const TPair<FName, FQLootPoolResult>& entry : m_previousResults)
        if (entry.Key == name) return &entry.Value;
    return nullptr;
}

void QLootEvaluationParams::SetPreviousResult(FName name, const FQLootPoolResult& result)
{
    for (TPair<FName, FQLootPoolResult>& entry : m_previousResults)
    {
        // Overwriting in place keeps the order of first insertion: storing A, B and then A again
        // leaves A first, with the new value.
        if (entry.Key != name) continue;
        entry.Value = result;
        return;
    }
    m_previousResults.Add(TPair<FName, FQLootPoolResult>(name, result));
}
