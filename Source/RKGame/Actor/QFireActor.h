// AQFireActor: a burning area placed or spawned by scripts (a burning barrel, a fire pool, a wall fire).
// Once its burn process runs it hands every actor in its range to the script once a second (downwind
// actors get more), damages the pawns standing in it and may place burn decals on the walls the wind
// blows it against. Its looks come from scripts.
#pragma once

#include "Engine/Actor.h"
#include "GameFramework/DamageType.h"

class UQDecalManager;

class AQFireActor : public AActor
{
    DECLARE_CLASS(AQFireActor, AActor)

public:
    explicit AQFireActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void StartFire() { m_isBurning = true; }
    void StopFire();
    // Wall decals (of class wallDecal [opt]) when m_spawnDecalsOnObstacles, then the one-second burn timer.
    void ProcessFire(UClass* wallDecal);
    // Script event: one burn hit on an actor in range.
    virtual void OnBurnActor(AActor* actor, float fireDamage, const FVector& direction) {}

    // The burn timer's work, public for tests.
    void BurnActorsInRange();
    void DamageOverlappingPawns();
    void SpawnDecalsOnObstacles(UClass* wallDecal);
    // Probes the surface around an impact: false when nothing around it was hit.
    bool ProbeObstacleSurface(const FVector& impactPoint, const FVector& impactNormal, FVector& outPosition, FVector& outNormal,
                              float& outSize) const;
    bool IsBurnTimerActive() const;

    FVector m_burningMeshDimension = FVector::ZeroVector;
    UObject* m_fireParticleSystem = nullptr;  // presentation
    float m_surfaceBurnTime = 0.0f;
    bool m_isBigFire = false;
    bool m_isBurning = false;
    bool m_spawnDecalsOnObstacles = true;
    float m_overlapDamagePerSec = 5.0f;
    float m_radius = 0.0f;
    float m_windStrength = 0.0f;
    float m_spreadingFireDamageMultiplier = 10.0f;
    FVector m_windDirection = FVector::ZeroVector;
    TSubclassOf<UDamageType> m_fireDamagetype;

private:
    void OnBurnTimer();
    // The fire system's decal manager of the world's game state, or none.
    UQDecalManager* FindDecalManager() const;

    FTimerHandle m_burnTimer;
};
