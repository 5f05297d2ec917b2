// EQCorpseSpawnOption: whether a spawn position's AI may appear as a corpse. The director's script
// (GetCorpseSpawnVaration) turns the option into the pose the pawn takes.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQCorpseSpawnOption : uint8
{
    QCSO_DontSpawnAsCorpse = 0,
    QCSO_SpawnAsCorpse = 1,
};
DECLARE_ENUM(EQCorpseSpawnOption)
