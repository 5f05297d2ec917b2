// UQBloodDecalManager: the game state's one entry point for blood decals (hits, pools, body explosions
// and splits, dismemberment, head stomps, dying blood particles). The server places no blood decals
// of its own: its spawn operations only measure themselves. A dying particle's path is still traced
// for where its decal would go.
#pragma once

#include "Engine/ActorComponent.h"
#include "GameFramework/DamageType.h"
#include "Materials/MaterialInterface.h"

class AActor;
class AQPooledBloodDecalActor;
class UDamageType;
class UMaterialInterface;

class UQBloodDecalManager : public UActorComponent
{
    DECLARE_CLASS(UQBloodDecalManager, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- placements (presentation: measured only) ------------------------------------------
    void SpawnBloodDecalOnHit(const FVector& hitLocation, AActor* damageCauser, UDamageType* damageType);
    void SpawnBloodPoolDecal(UMaterialInterface* material, const FVector& forLocation);
    void SpawnBodyExplosionDecal(UMaterialInterface* material, const FVector& fromLocation);
    void SpawnBodySplitDecal(UMaterialInterface* material, const FVector& fromDirection, const FVector& fromLocation);
    void SpawnDismembermentDecal(const FVector& hitLocation, const FVector& direction);
    void SpawnHeadStompDecal(UMaterialInterface* material, const FVector& fromLocation);
    void SpawnPooledBloodDecal(UMaterialInterface* material, const FTransform& spawnTransform, float lifetime, float fadeDuration,
                               float initialDelay, bool playMaterialAnimation);
    // A particle system component's dying particles would place decals; nothing on the server.
    void RegisterParticlesForBloodDecalManager(UActorComponent* particleSystemComponent) {}

    // ---- dying particles -------------------------------------------------------------------
    void OnParticleDied(FName EventName, float EmitterTime, int32 ParticleTime, FVector Location, FVector Velocity, FVector Direction);
    // Where a decal from a particle's path goes: false when the path (Location - Velocity to
    // Location + Velocity) meets no static geometry.
    bool ComputeDecalTransformOnParticlePath(const FVector& location, const FVector& velocity, FTransform& outTransform) const;
    // A random entry of m_bloodDecalMaterials, none when it is empty.
    UMaterialInterface* GetRandomBloodDecalMaterial() const;

    TSubclassOf<AQPooledBloodDecalActor> m_defaultBloodDecalActor;
    TArray<UMaterialInterface*> m_bloodDecalMaterials;
    float m_maxSpawnDistance = 8000.0f;
    float m_defaultBloodDecalLifetime = 25.0f;
    float m_defaultTraceDistance = 300.0f;
    float m_defaultDecalSizeMin = 32.0f;
    float m_defaultDecalSizeMax = 96.0f;
    float m_defaultDecalHeight = 8.0f;
    float m_poolDecalSizeMin = 128.0f;
    float m_poolDecalSizeMax = 165.0f;
    float m_poolDecalHeight = 8.0f;
    float m_poolDecalFadeDuration = 3.0f;
    float m_headStompDecalSizeMin = 96.0f;
    float m_headStompDecalSizeMax = 128.0f;
    float m_bodyExplosionDecalSizeMin = 128.0f;
    float m_bodyExplosionDecalSizeMax = 165.0f;
    FVector m_dismembermentDecalTraceDirection = FVector(1000.0f, 0.0f, -200.0f);
    FVector m_bodySplitDecalTraceDirection = FVector(-1000.0f, 0.0f, -600.0f);
};
