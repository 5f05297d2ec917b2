// AQProjectile_Acid: a thrown bottle of acid. It never leaves a pickup; reported hit, it raises its
// impact script event as a stop; its ProcessExplosion takes the acid's pooled actor (a pool of acid
// with its damage area) at the impact point.
#pragma once

#include "Weapons/QProjectile.h"

class USkeletalMeshComponent;

class AQProjectile_Acid : public AQProjectile
{
    DECLARE_CLASS(AQProjectile_Acid, AQProjectile)

public:
    explicit AQProjectile_Acid(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Every machine: the impact script event, as a stop.
    void OnProjectileHaveBeenHit(const FHitResult& hitResult) override;
    // An actor of class explosion from the pool at the impact point. explosionDecalSpawner is accepted
    // and not used (an acid pool brings its own decal).
    void ProcessExplosion(FHitResult hitResult, UClass* explosion, UClass* explosionDecalSpawner);

    USkeletalMeshComponent* m_mesh = nullptr;  // default subobject, the root
    float m_gravityScaleQuickToss = 0.0f;      // accepted, not used by the acid
};
