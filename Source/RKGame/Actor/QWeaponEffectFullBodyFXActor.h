// AQWeaponEffectFullBodyFXActor: a weapon effect shown over the whole body of an actor (a burning,
// shocked or frozen pawn, a severed body part, a ragdoll): particles that follow the owner and know it
// as an actor parameter, start and stop sounds on the owner, and a scalar parameter animated on every
// material of the owner's meshes. The animation itself is a timeline in the effect's script: this
// class collects the materials, fixes the start and target values and raises the events that run it.
//
// The actor is pooled: whoever shows the effect takes one of the effect class from the pool and calls
// InitFXActor with the owner; StopFXActor ends it and the actor returns itself to the pool, at once or
// once its particles have died out. Body parts and ragdolls take effects over from their pawn by
// calling InitFXActor with themselves as the new owner.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Engine/Actor.h"

class UMaterialInstanceDynamic;
class UParticleSystem;
class UParticleSystemComponent;
class UPrimitiveComponent;
class UQAudioEvent;

class AQWeaponEffectFullBodyFXActor : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQWeaponEffectFullBodyFXActor, AActor)

public:
    // The material animation starts this long after the effect, once the owner's meshes are set up.
    static constexpr float MaterialAnimationDelay = 0.1f;
    // Live particles get this long to die out before the actor goes back to the pool.
    static constexpr float ReleaseDelay = 2.0f;

    explicit AQWeaponEffectFullBodyFXActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script entries ----------------------------------------------------------------------
    // Attaches the effect to owningActor [opt] and starts it; without an owner it warns and does nothing.
    void InitFXActor(AActor* owningActor);
    void StartFXActor();
    // Stops the particles and the sound; animates the materials back first when asked, else releases.
    void StopFXActor();

    // ---- script events (the effect's timeline) -----------------------------------------------
    virtual void OnMaterialsCollected() {}
    // Runs the timeline from m_materialParameterInitialValue to m_materialParameterTargetValue;
    // with stopAnimation the script releases the actor (ReleaseFXActorToPool) when it has run back.
    virtual void PlayMaterialAnimationTimeline(bool stopAnimation) {}

    // ---- pooled actor ------------------------------------------------------------------------
    void PrepareAndReleaseActorToPool() override;

    // ---- for the effect's script (protected in the game's scripts) ----------------------------
    void CollectMaterialsForPrimitive(UPrimitiveComponent* primitiveComponent);
    void SetParameterValueOnCollectedMaterials(FName parameterName, float parameterValue);
    void TryToReleaseToPool();
    void ReleaseFXActorToPool();

    bool IsReleasedToPool() const { return m_releasedToPool; }

    // ---- defaults ----------------------------------------------------------------------------
    UParticleSystemComponent* m_particleSystemComponent = nullptr;  // root, "ParticleSystemComponent"
    UParticleSystem* m_particleSystem = nullptr;                   // template in every other case
    UParticleSystem* m_particleSystemFirstPerson = nullptr;        // template on the locally controlled player pawn
    FName m_particleParameterName;                                 // actor parameter that receives the owner
    bool m_animateMaterialsWhileActive = true;
    bool m_animateMaterialsBackWhenStopped = false;
    bool m_forceMIDCreation = true;  // make plain materials dynamic so they can be animated
    FName m_materialParameterName;
    float m_materialAnimationLength = 5.0f;  // seconds, for the timeline
    float m_materialParameterInitialValue = 0.0f;
    float m_materialParameterTargetValue = 0.0f;
    TArray<UMaterialInstanceDynamic*> m_materialsForAnimation;
    UQAudioEvent* m_audioEventStart = nullptr;
    UQAudioEvent* m_audioEventStop = nullptr;
    AActor* m_owningActor = nullptr;

private:
    void SetupParticles();
    void PrepareAndStartMaterialAnimation();
    void CollectMaterialsForAnimation();
    void OnOwningActorDestroyed(AActor* destroyedActor);
    void UnbindFromOwner();
    // Reads the parameter's current value from the first collected material and raises the timeline.
    void PlayMaterialAnimation(float targetValue, bool stopAnimation);

    FTimerHandle m_materialAnimationTimer;
    FTimerHandle m_releaseTimer;
    bool m_resetParticlesOnStart = false;
    bool m_needsMaterialCollection = false;
    bool m_releasedToPool = false;
    // Stopped while its particles were playing: the platform's component reports inactive at
    // once, but the emitted particles still need their time before the actor may be reused.
    bool m_particlesDyingOut = false;
};
