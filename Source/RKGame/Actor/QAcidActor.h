// AQAcidActor: a pooled pool of acid. Started, it registers its damage area with the AI world's acid
// manager (which damages what stands in it) and, where someone sees it (a client or a standalone game),
// brings its own pooled acid decal; stopped, it returns itself to the pool, which also returns the
// decal and removes the damage area.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Engine/Actor.h"
#include "CoreTypes/QDamageType.h"

class AQAcidActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQAcidActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Registers the damage area (once per use) and, on a client or standalone game, takes the decal.
    // A second start while the decal is held is reported and changes nothing.
    void StartAcid();
    // Server: returns the actor to the pool of the world's game state.
    void StopAcid();
    // Script event: the acid shows (taken from the pool and shown again).
    virtual void StartAcidBlueprint() {}
    // Script event: the acid manager damaged target through this pool.
    virtual void OnAcidTarget(AActor* target) {}
    bool IsAcidAreaRegistered() const { return m_isAcidAreaRegistered; }

    // ---- pooled actor ----------------------------------------------------------------------
    void OnTakenFromPool() override {}
    // Returns the decal, then removes the damage area.
    void PrepareAndReleaseActorToPool() override;
    // Shown again after being hidden: StartAcidBlueprint.
    void SetActorHiddenInGame(bool bNewHidden) override;

    float m_surfaceAcidLifeTime = 0.0f;
    float m_overlapDamagePerSec = 0.0f;
    float m_damageRadius = 256.0f;
    TSubclassOf<UQDamageType> m_acidDamageType;
    UObject* m_acidParticleSystem = nullptr;  // presentation
    TSubclassOf<AActor> m_acidDecalBlueprint;
    AActor* m_acidDecal = nullptr;

private:
    // The AI world's area is registered once per use, however often the acid is started, so that the
    // one removal on release leaves no stale area behind.
    bool m_isAcidAreaRegistered = false;
};
