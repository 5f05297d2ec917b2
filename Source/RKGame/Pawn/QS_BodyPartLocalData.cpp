/*
 * Makes a body part record known to reflection, field by field, under names given as strings. The
 * fields fall into two groups: settings edited on the pawn class, flagged CPF_Edit, and the state
 * each machine builds up while running, flagged CPF_Transient. A new field needs its own line in
 * the right group.
 */
#include "Pawn/QS_BodyPartLocalData.h"

#include "Engine/Actor.h"
#include "Engine/StaticMesh.h"

IMPLEMENT_STRUCT(FQS_BodyPartLocalData, "/Script/RKGame")

void FQS_BodyPartLocalData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_BodyPartLocalData;
    c.Property("m_killPawnOnDismember", &T::m_killPawnOnDismember, CPF_Edit);
    c.Property("m_killPawnOnDismemberZombie", &T::m_killPawnOnDismemberZombie, CPF_Edit);
    c.Property("m_startBone", &T::m_startBone, CPF_Edit);
    c.Property("m_hitZone", &T::m_hitZone, CPF_Edit);
    c.Property("m_extentedBodyZoneBones", &T::m_extentedBodyZoneBones, CPF_Edit);
    c.Property("m_attachSocket", &T::m_attachSocket, CPF_Edit);
    // With 100 here and a break threshold of 40, the part starts at 100, breaks at 40 or below and
    // comes off at 0.
    c.Property("m_healthDismemberThreshold", &T::m_healthDismemberThreshold, CPF_Edit);
    c.Property("m_healthBreakThreshold", &T::m_healthBreakThreshold, CPF_Edit);
    c.Property("m_spawnableBodyPartBP", &T::m_spawnableBodyPartBP, CPF_Edit);
    c.Property("m_stumpMesh", &T::m_stumpMesh, CPF_Edit);
    c.Property("m_stumpMeshFat", &T::m_stumpMeshFat, CPF_Edit);
    c.Property("m_stumpMeshShambler", &T::m_stumpMeshShambler, CPF_Edit);
    c.Property("m_brokenBoneAttachSocket", &T::m_brokenBoneAttachSocket, CPF_Edit);
    c.Property("m_brokenBoneMesh", &T::m_brokenBoneMesh, CPF_Edit);
    c.Property("m_additionalMomentum", &T::m_additionalMomentum, CPF_Edit);
    c.Property("m_neededForWalking", &T::m_neededForWalking, CPF_Edit);
    c.Property("m_neededForAttackingLeft", &T::m_neededForAttackingLeft, CPF_Edit);
    c.Property("m_neededForAttackingRight", &T::m_neededForAttackingRight, CPF_Edit);
    // Transient fields are not saved with the configured defaults, so what one machine has reacted
    // to does not become part of the class settings.
    c.Property("m_isBodyPartDismembered", &T::m_isBodyPartDismembered, CPF_Transient);
    c.Property("m_isBodyPartBroken", &T::m_isBodyPartBroken, CPF_Transient);
    c.Property("m_healthAcknowledged", &T::m_healthAcknowledged, CPF_Transient);
}
