/*
 * Registers the pawn movement types and the settings of one level of detail with reflection, every
 * setting marked as editable, so that the levels can be filled in as data; nothing here reads or
 * applies a setting.
 */
#include "Pawn/QS_PawnLODInfo.h"

IMPLEMENT_ENUM(QE_PawnLODInfoMovementType, "/Script/RKGame", QPLIMT_Sweep, QPLIMT_Raycast, QPLIMT_Simplified, QPLIMT_SimplifiedAlignToNavMesh,
               QPLIMT_SimplifiedFly)
IMPLEMENT_STRUCT(FQS_PawnLODInfo, "/Script/RKGame")

void FQS_PawnLODInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_useCustomBoneRefreshFrequency", &FQS_PawnLODInfo::m_useCustomBoneRefreshFrequency, CPF_Edit);
    c.Property("m_customBoneRefreshFrequency", &FQS_PawnLODInfo::m_customBoneRefreshFrequency, CPF_Edit);
    c.Property("m_SMCCollision", &FQS_PawnLODInfo::m_SMCCollision, CPF_Edit);
    c.Property("m_usedMovementType", &FQS_PawnLODInfo::m_usedMovementType, CPF_Edit);
    c.Property("m_AILODLevel", &FQS_PawnLODInfo::m_AILODLevel, CPF_Edit);
}
