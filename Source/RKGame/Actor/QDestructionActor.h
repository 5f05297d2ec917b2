// AQDestructionActor: a pooled actor that scripts place where something blew up. Told the blast's
// normal, trace offset, direction and radius and the effect classes to use, it finds the ground below
// the blast by tracing and, after a delay that grows with the distance (the fire spreading at 600
// units per second), spawns a fire effect there; trail entries do the same along further directions
// and may launch a fire-trail actor first.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Engine/Actor.h"

class UParticleSystem;
class UQAudioEvent;
class UQDataTable;

DECLARE_LOG_CATEGORY_EXTERN(LogQExplosions, Display, All);

// One further direction of an explosion's effects.
struct FQS_TrailDetails
{
    DECLARE_STRUCT(FQS_TrailDetails)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector m_locationOffset = FVector::ZeroVector;
    FVector m_direction = FVector::ZeroVector;
    float m_minTrailDistance = 0.0f;  // a nearer ground point launches no trail actor
    TSubclassOf<AActor> m_trailTffect;  // class of the trail effect actor [opt]
};

class AQDestructionActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQDestructionActor, AActor)

public:
    // How fast the effects spread from the blast (units per second).
    static constexpr float EffectSpreadSpeed = 600.0f;
    // Lengths of the ground traces.
    static constexpr float StartOffset = 10.0f;
    static constexpr float SurfaceOffset = 25.0f;
    static constexpr float GroundSearchDepth = 3000.0f;
    static constexpr float SimpleTraceAbove = 30.0f;
    static constexpr float SimpleTraceBelow = 20.0f;
    // Fire effects stand this far off the ground and burn over this size.
    static constexpr float FireEffectOffset = 10.0f;
    static constexpr float FireEffectSize = 256.0f;
    static constexpr float TrailImpulse = 25.0f;

    // One effect waiting for its delay.
    struct FPendingGroundEffect
    {
        FVector m_location = FVector::ZeroVector;
        FVector m_normal = FVector::ZeroVector;
        UClass* m_groundDecal = nullptr;
        UClass* m_wallDecal = nullptr;
        UClass* m_fireEffect = nullptr;
        UParticleSystem* m_groundFireParticles = nullptr;
        float m_fireBurnTime = 0.0f;
        float m_dueTime = 0.0f;  // world time in seconds
    };

    explicit AQDestructionActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitializeComponents() override;
    // The queued effects' classes and particles stay alive while they wait.
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- script entries ----------------------------------------------------------------------
    // Queues the effects of every trail entry, then of the blast itself. The audio events and
    // destroyOnEnd are accepted and have no effect here. groundDecal or fireEffect must be given, and
    // for each trail entry its trail effect or groundDecal.
    void ProcessExplosionEffects(float fireBurnTime, FVector normal, FVector traceOffset, FVector traceDirection,
                                 const TArray<FQS_TrailDetails>& additionalTrailEffects, float traceRadius, UQAudioEvent* audioEventBegin,
                                 UQAudioEvent* audioEventEnd, UClass* groundDecal, UClass* wallDecal, UClass* fireEffect,
                                 UParticleSystem* groundFireParticles, bool destroyOnEnd);
    static FQS_TrailDetails CreateTrailDetail(FVector locationOffset, FVector direction, float minDistance, UClass* trailEffect);
    // Script events.
    virtual void OnActorReleasedToPool() {}
    virtual void OnCauseExplosionDamage(AActor* damageCauser, AController* instigatorCtrl) {}

    // ---- pooled actor ------------------------------------------------------------------------
    void PrepareAndReleaseActorToPool() override { OnActorReleasedToPool(); }

    // ---- the steps, public for tests ---------------------------------------------------------
    // [out] outLocation, outNormal: the ground below the blast. False when no ground lies within
    // reach; the outputs are then left as they were.
    bool TraceGroundEffectLocation(const FVector& normal, const FVector& offset, const FVector& direction, float radius, FVector& outLocation,
                                   FVector& outNormal) const;
    void AddDelayedGroundEffect(const FPendingGroundEffect& effect, float delay);
    void CheckDelayedEffects();
    // Spawns the fire effect; the ground and wall decals are carried along without use.
    void SpawnGroundFireAndDecals(const FVector& location, const FVector& normal, UClass* groundDecal, UClass* wallDecal, UClass* fireEffect,
                                  UParticleSystem* groundFireParticles, float fireBurnTime);
    const TArray<FPendingGroundEffect>& GetPendingGroundEffects() const { return m_pendingGroundEffects; }

    // ---- fields ------------------------------------------------------------------------------
    FVector m_hitNormal = FVector::ZeroVector;  // for scripts
    AActor* m_hitActor = nullptr;               // for scripts
    UQDataTable* m_explosionsDatatable = nullptr;

private:
    void SpawnExplosionGroundEffects(float fireBurnTime, const FVector& normal, const FVector& traceOffset, const FVector& traceDirection,
                                     float traceRadius, UClass* groundDecal, UClass* wallDecal, UClass* fireEffect,
                                     UParticleSystem* groundFireParticles);
    void SpawnTrailGroundEffects(const FVector& normal, const FQS_TrailDetails& trail, float traceRadius, float fireBurnTime, UClass* groundDecal,
                                 UClass* wallDecal, UClass* fireEffect, UParticleSystem* groundFireParticles);

    TArray<FPendingGroundEffect> m_pendingGroundEffects;  // ordered by due time
    FTimerHandle m_groundEffectTimer;
};
