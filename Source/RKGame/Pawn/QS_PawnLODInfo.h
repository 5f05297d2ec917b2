// FQS_PawnLODInfo: the settings of one pawn level of detail (six per pawn class): how often the mesh
// refreshes its bones, how its mesh collides, the movement type meant for the level and whether the
// AI stays active. QE_PawnLODInfoMovementType is stored per level for the movement code; the pawn
// itself does not apply it.
#pragma once

#include "CoreTypes/QAILODLevel.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "Physics/EngineTypes.h"

enum QE_PawnLODInfoMovementType : uint8
{
    QPLIMT_Sweep = 0,
    QPLIMT_Raycast = 1,
    QPLIMT_Simplified = 2,
    QPLIMT_SimplifiedAlignToNavMesh = 3,
    QPLIMT_SimplifiedFly = 4,
};
DECLARE_ENUM(QE_PawnLODInfoMovementType)

struct FQS_PawnLODInfo
{
    DECLARE_STRUCT(FQS_PawnLODInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_useCustomBoneRefreshFrequency = false;  // the mesh refreshes bones at m_customBoneRefreshFrequency
    float m_customBoneRefreshFrequency = 0.0f;
    ECollisionEnabled::Type m_SMCCollision = ECollisionEnabled::QueryOnly;  // of the pawn's skeletal mesh
    QE_PawnLODInfoMovementType m_usedMovementType = QPLIMT_Sweep;
    QE_AILODLevel m_AILODLevel = QAILOD_Active;
};
