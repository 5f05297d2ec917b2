// FQSpawnGroupDataTableRow: one member of a spawn group: which enemy, how many, and the chance that it
// spawns as a crawler. Enemy type and attribute are enumerator names, turned into values on use.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "Engine/DataTableRowBase.h"

struct FQSpawnGroupDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQSpawnGroupDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The enumerator named; QET_Invalid / QCA_None (with a warning in LogQAISpawn) for another name.
    QE_EnemyType GetEnemyType() const;
    QE_CharacterAttribute GetCharacterAttribute() const;

    FName m_group;
    FName m_enemyType;
    FName m_characterAttribute;
    float m_chanceSpawnAsCrawler = 0.0f;
    float m_count = 0.0f;
};
