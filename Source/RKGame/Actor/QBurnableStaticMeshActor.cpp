/*
 * Declares the burn and cut settings of a static mesh to content, as plain data that no method of
 * this class reads.
 */
#include "Actor/QBurnableStaticMeshActor.h"

#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"

IMPLEMENT_CLASS(AQBurnableStaticMeshActor, "/Script/RKGame", CLASS_None)

void AQBurnableStaticMeshActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damageType", &AQBurnableStaticMeshActor::m_damageType, CPF_Edit);
    c.Property("m_spawnedDecal", &AQBurnableStaticMeshActor::m_spawnedDecal, CPF_Edit);
    c.Property("m_burnedCurve", &AQBurnableStaticMeshActor::m_burnedCurve, CPF_Edit);
    c.Property("m_burningCurve", &AQBurnableStaticMeshActor::m_burningCurve, CPF_Edit);
    c.Property("m_burnedMaterials", &AQBurnableStaticMeshActor::m_burnedMaterials, CPF_Edit);
    c.Property("m_cutMaterials", &AQBurnableStaticMeshActor::m_cutMaterials, CPF_Edit);
    c.Property("m_cuttingParticleSystem", &AQBurnableStaticMeshActor::m_cuttingParticleSystem, CPF_Edit);
    // Declared by name alone, without a method pointer, so that a script can supply the body. The
    // C++ method of that name is empty and does nothing by itself.
    c.ScriptEvent("TriggerUpdateMaterials");
}
