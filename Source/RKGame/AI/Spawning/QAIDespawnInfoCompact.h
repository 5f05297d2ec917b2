// FQAIDespawnInfoCompact: what scripts see of one despawned AI the director remembers: where it will
// come back and what it is.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "Core/CoreMinimal.h"
#include "CoreUObject/StructMacros.h"

struct FQAIDespawnInfoCompact
{
    DECLARE_STRUCT(FQAIDespawnInfoCompact)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_location = FVector::ZeroVector;
    QE_EnemyType m_enemyType = QET_Invalid;
    QE_CharacterAttribute m_characterAttribute = QCA_None;
};
