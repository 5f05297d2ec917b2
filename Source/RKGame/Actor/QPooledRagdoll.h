// AQPooledRagdoll: takes the body of a dead AI pawn over, so the pawn itself can go back to its pool
// while the corpse stays in the world. It copies the pawn's mesh, pose and materials, borrows its extra
// skeletal meshes and the components the pawn lists in m_componentsToMoveToRagdoll, falls as a ragdoll
// (at once, or after a montage), leaves a blood pool once it has come to rest and returns itself to the
// actor pool m_timeUntilActorRemovedAfterActivated seconds after it was set up.
//
// Borrowed components are given back to their pawn when the ragdoll is released (the pawn is reused
// and needs them); only those whose pawn is gone are destroyed.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Actor/QS_PooledRagdollInitilizationData.h"
#include "Engine/TimerManager.h"
#include "GameFramework/Character.h"

class AQPawnAI;
class UMaterialInterface;
class UParticleSystem;

// Where the ragdoll is in its use; one switch drives the timers' checks.
enum class EQPooledRagdollState : uint8
{
    Pooled,          // in the pool, or released
    PlayingMontage,  // the montage runs until the simulate-physics timer
    Simulating,      // a ragdoll whose speed is tested every second
    Resting,         // slow enough: blood pool spawned, mesh goes off after a second
    MeshOff,         // the mesh no longer simulates; the corpse stays until removal
};

class AQPooledRagdoll : public ACharacter, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQPooledRagdoll, ACharacter)

public:
    static constexpr float PhysicsCheckInterval = 1.0f;     // seconds between two speed tests
    static constexpr float MeshOffDelay = 1.0f;             // seconds from rest to mesh off
    static constexpr float RestingSpeed = 20.0f;            // units per second
    static constexpr float BloodPoolHeightOffset = 100.0f;  // above the socket

    explicit AQPooledRagdoll(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- setting up (scripts) ----------------------------------------------------------------
    // Takes the source pawn's body over and starts it. A record without a source pawn, or whose pawn
    // has no mesh, is refused (logged) and the ragdoll goes back to the pool; false then.
    bool InitilizeAndActivatePooledRagdoll(const FQS_PooledRagdollInitilizationData& initilizationData);

    // ---- timer targets -------------------------------------------------------------------------
    void SetToSimulatePhysics();
    void DisablePhysicsIfVelocityIsUnderSpeed();
    void DisableSelfMesh();
    void OnRemoveActor();

    // ---- pooled actor --------------------------------------------------------------------------
    // Script event, raised first on release.
    virtual void OnActorReleasedToPool() {}
    // Stops the mesh, clears every timer and gives the borrowed components back to their pawn.
    void PrepareAndReleaseActorToPool() override;
    // Without pooling (-QPoolMode=NoPooling) a release destroys the ragdoll without preparing it: the
    // borrowed components still go back to their pawn.
    void Destroyed() override;

    // ---- state ---------------------------------------------------------------------------------
    EQPooledRagdollState GetState() const { return m_state; }
    const TArray<USceneComponent*>& GetCopiedComponents() const { return m_copiedComponentsFromSource; }
    // Where the last blood pool was placed (zero before the first).
    const FVector& GetLastBloodPoolLocation() const { return m_lastBloodPoolLocation; }

    // ---- configuration, in declaration order ---------------------------------------------------
    float m_timeUntilActorRemovedAfterActivated = 60.0f;
    float m_timeUntilSimulatingPhysicsFromPlayingAnimation = 0.25f;
    float m_timeUntilWeaponEffectsGetDetached = 8.0f;
    UMaterialInterface* m_bloodPoolDecalMaterial = nullptr;
    UParticleSystem* m_trailLauncherParticle = nullptr;
    FName m_bloodPoolSocketName = FName("Hip");

protected:
    void InitilizePooledRagdoll(const FQS_PooledRagdollInitilizationData& data);
    void ActivatePooledRagdoll(const FQS_PooledRagdollInitilizationData& data);
    void CopyMeshAndPose(AQPawnAI* source);
    void CopyMeshMaterials(AQPawnAI* source);
    void CopyExtraSkeletalMeshes(AQPawnAI* source);
    void CopyComponentsToMove(AQPawnAI* source);
    void PlayActivationAnimation(const FQS_PooledRagdollInitilizationData& data);
    void SpawnBloodPool();
    void StopMesh();
    void ClearTimers();
    // Each borrowed component back on its pawn where it hung before; destroyed when the pawn is gone.
    void ReturnCopiedComponents();

    // A borrowed component's place on its pawn.
    struct FQBorrowedComponent
    {
        TWeakObjectPtr<AQPawnAI> m_pawn;
        TWeakObjectPtr<USceneComponent> m_parent;
        FName m_socket;
        FTransform m_relativeTransform;
        bool m_wasMasterPosed = false;  // an extra skeletal mesh following the pawn's mesh
    };

    TArray<USceneComponent*> m_copiedComponentsFromSource;  // same order as m_borrowed
    TArray<FQBorrowedComponent> m_borrowed;
    EQPooledRagdollState m_state = EQPooledRagdollState::Pooled;
    FVector m_lastBloodPoolLocation = FVector::ZeroVector;

    FTimerHandle m_physicsCheckTimer;
    FTimerHandle m_removalTimer;
    FTimerHandle m_simulatePhysicsTimer;
    FTimerHandle m_meshOffTimer;
};
