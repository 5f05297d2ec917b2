// UQDetermineSpawnRuleDataTableUtility: the lookups of the spawn-rule table (rows
// FQDetermineSpawnRuleDataTableRow): a weighted pick of a visual definition for an enemy, and the
// assets the AI world preloads.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "CoreTypes/QThemeTag.h"
#include "SpawnRule/QSpawnRuleOptions.h"

class UQDataTable;

class UQDetermineSpawnRuleDataTableUtility : public UObject
{
    DECLARE_CLASS(UQDetermineSpawnRuleDataTableUtility, UObject)

public:
    using UObject::UObject;

    // Picks, by weight, one of the rows for the enemy type and attribute: among the rows of the theme
    // when there are any, else among those for any theme. Both options get its definition; the fallback
    // becomes that of the row its m_fallback names when that row exists. False (with a warning in
    // LogQAISpawn when no row fits) when nothing was chosen.
    static bool GetWeightedVisualDefinition(UQDataTable* datatable, EQThemeTag themeTag, QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute,
                                            FQSpawnRuleOptions& result);
    // The definitions of the rows marked "preload", in table order.
    static TArray<FStringAssetReference> GetAllVisualDefinitionAssets(UQDataTable* datatable);
};
