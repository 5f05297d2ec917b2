// AQPhysicalizedDecoMesh: a static-mesh prop that can be kicked, shot and blown up. It takes point and
// explosion damage, is pushed by impulses, counts its health down, plays impact sounds and, once its
// health is gone, shows its remains (another mesh, other materials) or disappears.
//
// Levels keep such props as placed pooled records: the prop is taken from the pool when a player
// comes near and its state (materials, destroyed flag, health) goes back into the record when it
// leaves, as a little-endian byte stream: destroyed i32 (0 or 1), health f32. A dedicated server
// neither simulates its physics nor damages it; the state still travels through the records.
#pragma once

#include "Actor/QInterface_PPRA.h"
#include "Actor/QInterface_PooledActor.h"
#include "Actor/QStaticMeshActor.h"

class UDamageType;
class UMaterialInterface;
class UParticleSystem;
class UQAudioEvent;
class UQDamageType;
class UQPlacedPooledRelevantComponent;
class UStaticMesh;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQDecoMeshEvent);

class AQPhysicalizedDecoMesh : public AQStaticMeshActor, public IQInterface_PooledActor, public IQInterface_PPRA
{
    DECLARE_CLASS(AQPhysicalizedDecoMesh, AQStaticMeshActor)

public:
    // Bytes of the state in a record: the destroyed flag and the health.
    static constexpr int32 PPRAStateBytes = 8;

    explicit AQPhysicalizedDecoMesh(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ------------------------------------------------------------------------
    void OnConstruction(const FTransform& transform) override;
    void BeginPlay() override;
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                   FVector hitNormal, FVector normalImpulse, const FHitResult& hit) override;
    float InternalTakePointDamage(float damage, const FPointDamageEvent& pointDamageEvent, AController* eventInstigator, AActor* damageCauser) override;

    // ---- script entries ----------------------------------------------------------------------
    // Damage at the mesh's bounds origin, pushed along fromDirection by damageType's impulse.
    void ExplosionDamage(float damage, FVector fromDirection, UDamageType* damageType);

    // ---- pooled actor ------------------------------------------------------------------------
    void OnTakenFromPool() override;
    void PrepareAndReleaseActorToPool() override {}

    // ---- placed pooled relevant actor --------------------------------------------------------
    // [out] initData: with skip false the mesh's materials are appended to the object list; the byte
    // list is always rewritten with the state.
    void BuildPPRAData(FQPPRAInitData& initData, bool skip);
    void WritePPRAData(FQPPRAInitData& initData, bool bSkip) override { BuildPPRAData(initData, bSkip); }
    // Materials and state from the record; a prop that comes back destroyed shows its remains at once.
    // A byte list that is not a whole state is logged and leaves the state as it was.
    void InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion) override;

    // ---- the steps, public for tests ---------------------------------------------------------
    void ResetMesh();
    void ApplyDecoDamage(float damage, const FVector& location, const FVector& impulse, bool push);
    FVector AdjustImpulseDirection(const FVector& shotDirection, const UDamageType* damageType) const;
    void TryPlayImpactSound();
    void DestroyDecoMesh();
    void DisplayDestroyedMesh();
    bool IsDestroyed() const { return m_isDestroyed; }
    float GetHealth() const { return m_health; }

    // ---- script events -----------------------------------------------------------------------
    FQDecoMeshEvent OnDestroyedMeshDisplayed;
    FQDecoMeshEvent OnActorResetFromPool;

    // ---- state and defaults ------------------------------------------------------------------
    UStaticMesh* m_originalStaticMesh = nullptr;  // the intact mesh, remembered at the first reset
    UQPlacedPooledRelevantComponent* m_ppraComp = nullptr;
    bool m_isDestroyed = false;
    float m_health = 10.0f;
    bool m_isVaporizable = true;
    float m_healthMax = 10.0f;
    UParticleSystem* m_destruction_ParticleSystem = nullptr;
    UQAudioEvent* m_destruction_AudioEvent = nullptr;
    UStaticMesh* m_remains_StaticMesh = nullptr;
    bool m_useMaterialOverridesOnDestruction = false;
    TArray<UMaterialInterface*> m_materialOverridesOnDestruction;  // per slot; empty entries skipped
    bool m_isPhysicalized = false;
    UQAudioEvent* m_impact_AudioEvent = nullptr;
    float m_impactThresholdForAudio = 2000.0f;
    float m_impactAudioRetriggerDelay = 1.0f;  // seconds
    bool m_canPlaySoundOnImpact = true;
    float m_damageOnPhysicalImpact = 10.0f;
    float m_impactThresholdForDamage = 10000.0f;
    int32 m_maxHitCount = 0;  // hard impacts that destroy the prop; 0: m_damageOnPhysicalImpact each
    TArray<TSubclassOf<UDamageType>> m_kickDamageTypes;
    TSubclassOf<UDamageType> m_lowKickDamageType;

private:
    void EnableImpactSound() { m_canPlaySoundOnImpact = true; }
    bool IsOnDedicatedServer() const;

    FTimerHandle m_impactSoundTimer;
    bool m_hasOriginalMesh = false;
};
