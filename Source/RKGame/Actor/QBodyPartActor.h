// AQBodyPartActor: a piece cut off a pawn (head, limb, half a body), shown as its own physically
// simulated skeletal mesh. It takes mesh and materials from the pawn it came from, hides the bones the
// pawn still carries, shows stumps and broken bones where the pawn's body-part state asks for them, is
// thrown by an initial impulse, may be slowed for a moment of slow motion, and goes back to the actor
// pool after m_lifetime. It lives in the actor pool and is never destroyed during play: the one entry
// that sets it up is InitializeBodyPart, and PrepareAndReleaseActorToPool undoes all of it.
//
// The variants differ only in how they take mesh and materials: AQLimbBodyPartActor,
// AQVerticalSplitBodyPartActor and AQHorizontalSplitBodyPartActor.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Engine/SkeletalMeshActor.h"
#include "Engine/TimerManager.h"
#include "RKGameModule.h"

class AQPawn;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UParticleSystem;
class UParticleSystemComponent;
class UPhysicsAsset;
class UPrimitiveComponent;
class USkeletalMesh;
class UStaticMesh;

class AQBodyPartActor : public ASkeletalMeshActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQBodyPartActor, ASkeletalMeshActor)

public:
    // The engine's damping, restored after slow motion.
    static constexpr float DefaultLinearDamping = 0.01f;
    static constexpr float DefaultAngularDamping = 0.0f;

    explicit AQBodyPartActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- setting up (scripts) ----------------------------------------------------------------
    // Sets the part up from the pawn it was cut from and starts it: mesh, materials, blood, the
    // pawn's body-part states, physics with the impulse (a velocity change), the lifetime and physics
    // timers, and slow-motion damping when slomoActive. Without a pawn the part goes straight back
    // to the pool (logged).
    virtual void InitializeBodyPart(AQPawn* originalPawn, FVector initialImpulse, bool slomoActive);

    // ---- timer targets -------------------------------------------------------------------------
    // Back to the pool of the world's game state.
    void DestroySelf();
    void StopPhysicsSimulation();
    void ActivateSlomo();
    void ResetDampingAfterSlomo();

    // ---- pooled actor --------------------------------------------------------------------------
    // Forgets the pawn, gives back or destroys the attached stumps, empties the material overrides
    // and clears every timer, so nothing of this use reaches the next one.
    void PrepareAndReleaseActorToPool() override;

    // ---- engine hooks --------------------------------------------------------------------------
    void PostInitProperties() override;
    void PreInitializeComponents() override;

    // ---- state ---------------------------------------------------------------------------------
    USkeletalMeshComponent* GetPartMesh() const { return GetSkeletalMeshComponent(); }
    AQPawn* GetOriginalPawn() const { return m_originalPawn; }
    const TArray<UPrimitiveComponent*>& GetAttachedPrimitives() const { return m_attachedPrimitives; }
    const FTimerHandle& GetLifetimeTimer() const { return m_lifetimeTimer; }
    const FTimerHandle& GetPhysicsTimer() const { return m_physicsTimer; }
    const FTimerHandle& GetSlomoStartTimer() const { return m_slomoStartTimer; }
    const FTimerHandle& GetSlomoEndTimer() const { return m_slomoEndTimer; }

    // ---- configuration (class defaults) and state, in declaration order ---------------------------
    USkeletalMesh* m_skeletalMeshRegular = nullptr;
    USkeletalMesh* m_skeletalMeshFat = nullptr;
    USkeletalMesh* m_skeletalMeshShambler = nullptr;
    UParticleSystemComponent* m_bloodParticleComponent = nullptr;  // made at component initialisation
    UParticleSystem* m_bloodParticleSystem = nullptr;
    FName m_bloodParticlesAttachSocket;
    float m_lifetime = 25.0f;        // seconds from initialisation to the pool
    float m_physicsDuration = 5.0f;  // seconds from initialisation to the end of simulation
    AQPawn* m_originalPawn = nullptr;
    bool m_isFat = false;
    bool m_isShambler = false;
    bool m_isHeadBodyPart = false;
    bool m_copyOriginalPawnMesh = false;
    UPhysicsAsset* m_physicsAssetForMeshCopy = nullptr;
    TArray<FName> m_bodyPartsToTransfer;  // start bones of the pawn's parts this part shows
    TArray<UPrimitiveComponent*> m_attachedPrimitives;  // stumps, broken bones, copied meshes
    bool m_preventMaterialSetup = false;
    TArray<FName> m_clothParametersScalar;
    TArray<FName> m_clothParametersVector;
    TArray<FName> m_clothParametersTexture;
    int32 m_skinMaterialIndex = 0;
    int32 m_clothMaterialIndex = -1;  // negative: none
    int32 m_originalPawnSkinMaterialIndex = 0;
    int32 m_originalPawnClothMaterialIndex = 1;
    UMaterialInterface* m_clothMaterial = nullptr;
    UMaterialInterface* m_nakedMaterial = nullptr;
    UMaterialInstanceDynamic* m_clothMID = nullptr;
    FName m_impulseBoneName;  // None: the whole body
    float m_slomoDuration = 1.0f;
    float m_slomoInitialDelay = 0.1f;
    float m_slomoDamping = 18.0f;

protected:
    // ---- the steps of InitializeBodyPart -------------------------------------------------------
    virtual void SetBodyPartMesh();
    virtual void CopyOriginalPawnMesh();
    virtual void SetupMaterials() {}
    virtual void ResetMaterials();
    void DeterminePawnType();
    void SetupBloodParticles();
    void TransferBodyPartStates();
    void StartPhysicsSimulation(const FVector& impulse);
    // Slot m_skinMaterialIndex from the pawn mesh's slot m_originalPawnSkinMaterialIndex.
    void CopySkinMaterial();
    void SetupClothMaterial();
    // The scalar, vector and texture parameters named by the m_clothParameters lists, where the
    // source has them.
    void CopyMaterialProperties(UMaterialInstanceDynamic* target, const UMaterialInterface* source) const;
    // A pooled static mesh attached to the part mesh at the socket; nothing without a pool.
    void AddAttachmentMesh(UStaticMesh* mesh, FName socket);
    void ClearTimers();

    FTimerHandle m_lifetimeTimer;
    FTimerHandle m_physicsTimer;
    FTimerHandle m_slomoStartTimer;
    FTimerHandle m_slomoEndTimer;
};
