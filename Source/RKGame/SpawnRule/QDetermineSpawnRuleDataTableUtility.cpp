/*
 * Answers two questions by scanning the whole spawn-rule table: which visual definition an enemy
 * gets, and which definitions to load ahead. The pick filters rows by enemy type and attribute,
 * prefers rows of the theme over generic ones, draws one by weight and then resolves its fallback
 * row. Both functions read m_fallback, which holds either a row name or the preload marker.
 * Neither changes the table.
 */
#include "SpawnRule/QDetermineSpawnRuleDataTableUtility.h"

#include "Core/Math/UnrealMathUtility.h"
#include "DataTable/QDataTable.h"
#include "RKGameModule.h"
#include "SpawnRule/QDetermineSpawnRuleDataTableRow.h"

IMPLEMENT_CLASS(UQDetermineSpawnRuleDataTableUtility, "/Script/RKGame", CLASS_None)

namespace
{
// The word is reserved: a row with this name can't serve as a fallback, because the pick takes the
// name for the marker.
const FName GPreload("preload");
}

bool UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(UQDataTable* datatable, EQThemeTag themeTag, QE_EnemyType enemyType,
                                                                       QE_CharacterAttribute characterAttribute, FQSpawnRuleOptions& result)
{
    // Looked up once, on the first call, and kept even when null, so the enums must be registered
    // before anything asks for a definition.
    static UEnum* const themeEnum = FindObject<UEnum>(nullptr, "RKGame.EQThemeTag");
    static UEnum* const enemyEnum = FindObject<UEnum>(nullptr, "RKGame.QE_EnemyType");
    static UEnum* const attributeEnum = FindObject<UEnum>(nullptr, "RKGame.QE_CharacterAttribute");
    if (!themeEnum || !enemyEnum || !attributeEnum || !datatable) return false;

    // Rows hold enumerator names as text, so the values are turned into names such as "QET_Walker"
    // before comparing.
    const FString themeName = themeEnum->GetNameStringByValue(static_cast<int64>(themeTag));
    const FString enemyName = enemyEnum->GetNameStringByValue(static_cast<int64>(enemyType));
    const FString attributeName = attributeEnum->GetNameStringByValue(static_cast<int64>(characterAttribute));

    TArray<const FQDetermineSpawnRuleDataTableRow*> themeRows;
    TArray<const FQDetermineSpawnRuleDataTableRow*> genericRows;
    for (const FName& rowName : datatable->GetRowNames())
    {
        const FQDetermineSpawnRuleDataTableRow* row = datatable->FindRowOverride<FQDetermineSpawnRuleDataTableRow>(rowName, FString(), false);
        if (!row || !row->m_enemyType.Equals(enemyName, ESearchCase::CaseSensitive) ||
            !row->m_characterAttribute.Equals(attributeName, ESearchCase::CaseSensitive))
            continue;
        // Rows naming a different theme join neither list.
        if (row->m_themeTag.Equals(themeName, ESearchCase::CaseSensitive))
            themeRows.Add(row);
        else if (row->m_themeTag.IsEmpty())
            genericRows.Add(row);
    }
    // The lists are not mixed: a single theme row of weight 0.1 shuts out generic rows of any
    // weight.
    const TArray<const FQDetermineSpawnRuleDataTableRow*>& candidates = themeRows.IsEmpty() ? genericRows : themeRows;
    if (candidates.IsEmpty())
    {
        UE_LOG(LogQAISpawn, Warning, "Can not find valid visual definition rule for enemy configuration. Theme Tag: %s. Enemy Type: %s. Character Attribute: %s.",
               *themeName, *enemyName, *attributeName);
        return false;
    }

    float total = 0.0f;
    for (const FQDetermineSpawnRuleDataTableRow* row : candidates) total += row->m_weight;
    // With weights 1 and 3 the total is 4; a random 0.5 gives a threshold of 2, the running sum
    // goes 1, then 4, and the second row is chosen. It wins about three draws in four.
    const float threshold = FMath::FRand() * total;
    const FQDetermineSpawnRuleDataTableRow* chosen = nullptr;
    float running = 0.0f;
    for (const FQDetermineSpawnRuleDataTableRow* row : candidates)
    {
        running += row->m_weight;
        // Because equality counts, a table whose weights are all zero still yields its first
        // candidate.
        if (running >= threshold)
        {
            chosen = row;
            break;
        }
    }
    if (!chosen) return false;  // only negative weights get here

    result.m_spawnRulePreferred = TAssetPtr<UQSpawnRule>(chosen->m_visualDefinition);
    // The fallback starts as the chosen row's own definition, so it is filled even when no other
    // row is named or the named one is not found.
    result.m_spawnRuleFallback = TAssetPtr<UQSpawnRule>(chosen->m_visualDefinition);
    if (!chosen->m_fallback.IsNone() && chosen->m_fallback != GPreload)
    {
        // Only one step is followed: the fallback row's own m_fallback, enemy type and theme are
        // not looked at.
        if (const FQDetermineSpawnRuleDataTableRow* fallback = datatable->FindRowOverride<FQDetermineSpawnRuleDataTableRow>(chosen->m_fallback, FString(), false))
            result.m_spawnRuleFallback = TAssetPtr<UQSpawnRule>(fallback->m_visualDefinition);
    }
    return true;
}

TArray<FStringAssetReference> UQDetermineSpawnRuleDataTableUtility::GetAllVisualDefinitionAssets(UQDataTable* datatable)
{
    TArray<FStringAssetReference> assets;
    if (!datatable) return assets;
    for (const FName& rowName : datatable->GetRowNames())
    {
        const FQDetermineSpawnRuleDataTableRow* row = datatable->FindRowOverride<FQDetermineSpawnRuleDataTableRow>(rowName, FString(), false);
        // Theme, enemy and weight play no part here, and a definition marked in two rows is listed
        // twice.
        if (row && row->m_fallback == GPreload) assets.Add(row->m_visualDefinition);
    }
    return assets;
}
