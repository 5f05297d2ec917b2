/*
 * Registers the fields of the ragdoll setup record with reflection, so that the editor and scripts
 * can fill them in.
 */
#include "Actor/QS_PooledRagdollInitilizationData.h"

#include "AI/Pawns/QPawnAI.h"
#include "Animation/AnimMontage.h"

IMPLEMENT_STRUCT(FQS_PooledRagdollInitilizationData, "/Script/RKGame")

void FQS_PooledRagdollInitilizationData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_sourcePawn", &FQS_PooledRagdollInitilizationData::m_sourcePawn, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_impulse", &FQS_PooledRagdollInitilizationData::m_impulse, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_hitBone", &FQS_PooledRagdollInitilizationData::m_hitBone, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_montageToBlendInto", &FQS_PooledRagdollInitilizationData::m_montageToBlendInto, CPF_Edit | CPF_BlueprintVisible);
    // Registered as the plain uint8 it is stored as, so the field's type does not limit it to the
    // enum's values; a record left untouched holds Invalid, which is neither way of starting.
    c.Property("m_ragdollActivationType", &FQS_PooledRagdollInitilizationData::m_ragdollActivationType, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_useFullLengthAnimationUntilPhysics", &FQS_PooledRagdollInitilizationData::m_useFullLengthAnimationUntilPhysics,
               CPF_Edit | CPF_BlueprintVisible);
}
