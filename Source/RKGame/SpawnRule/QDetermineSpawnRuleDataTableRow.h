// FQDetermineSpawnRuleDataTableRow: a row of the spawn-rule table: a weighted visual definition for a
// theme (empty: any theme), enemy type and character attribute, named as their enumerators are. The
// fallback names another row of the table whose definition serves when this one can not; the word
// "preload" instead marks a row whose asset the AI world preloads.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

struct FQDetermineSpawnRuleDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQDetermineSpawnRuleDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_themeTag;                       // "Beach"; empty for any theme
    FString m_enemyType;                      // "QET_Walker", compared exactly
    FString m_characterAttribute;             // "QCA_Fat", compared exactly
    float m_weight = 1.0f;
    FStringAssetReference m_visualDefinition;  // a UQSpawnRule asset
    FName m_fallback;                          // a row of this table, None, or "preload"
};
