// FQS_SpawningDataTableRow: a row of the AI spawning table: the character data row and the spawn
// blueprint of an enemy type, or of an enemy type with one attribute. Rows are named "QET_Walker" or
// "QET_Walker QCA_Fat" (type, one blank, attribute).
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

struct FQS_SpawningDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_SpawningDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The row for the type and attribute in the spawning table of the owner's world settings: the row
    // "type attribute", else the row "type"; null when neither exists, and when the owner, its world's
    // game mode (an AQGameInfo) or its world settings (AQWorldSettings) are missing. A missing table is
    // logged (Error, LogQAISpawningDatatableRow).
    static const FQS_SpawningDataTableRow* GetRow(const UObject* owner, QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute);

    FName m_characterDataName;                 // a row of the character table
    FStringAssetReference m_spawnInfoBlueprint;  // the spawn blueprint
};
