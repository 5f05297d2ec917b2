// AQBurnableStaticMeshActor: a static mesh that fire burns and cuts. What it looks like burnt is the client's
// business (TriggerUpdateMaterials); the server keeps the data.
#pragma once

#include "Actor/QStaticMeshActor.h"

class UCurveFloat;
class UMaterialInterface;
class UParticleSystem;
class UQDamageType;

class AQBurnableStaticMeshActor : public AQStaticMeshActor
{
    DECLARE_CLASS(AQBurnableStaticMeshActor, AQStaticMeshActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Script event; nothing on the server raises it.
    virtual void TriggerUpdateMaterials(float Burned, float Burning) {}

    TSubclassOf<UQDamageType> m_damageType;
    AActor* m_spawnedDecal = nullptr;
    UCurveFloat* m_burnedCurve = nullptr;
    UCurveFloat* m_burningCurve = nullptr;
    TArray<UMaterialInterface*> m_burnedMaterials;
    TArray<UMaterialInterface*> m_cutMaterials;
    UParticleSystem* m_cuttingParticleSystem = nullptr;
};
