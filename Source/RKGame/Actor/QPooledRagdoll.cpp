/*
 * Turns a pooled character into the corpse of an AI pawn. It copies the pawn's mesh, pose and
 * materials, borrows its extra components, then either simulates at once or plays a montage first.
 * Timers carry it on: a repeated speed check waits for the body to rest, a blood pool is spawned,
 * the mesh is switched off, and a separate removal timer ends the whole run. Borrowed components
 * are recorded in two parallel arrays, so that release or destruction can hand them back to a pawn
 * that is still alive.
 */
#include "Actor/QPooledRagdoll.h"

#include "AI/Pawns/QPawnAI.h"
#include "Actor/QActorPoolManager.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Components/CapsuleComponent.h"
#include "Components/QBloodDecalManager.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/QComponentPoolManager.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Particles/ParticleSystem.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQPooledRagdoll, "/Script/RKGame", CLASS_None)

AQPooledRagdoll::AQPooledRagdoll(const FObjectInitializer& init) : Super(init) {}

void AQPooledRagdoll::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_copiedComponentsFromSource", &AQPooledRagdoll::m_copiedComponentsFromSource, CPF_InstancedReference);
    c.Property("m_timeUntilActorRemovedAfterActivated", &AQPooledRagdoll::m_timeUntilActorRemovedAfterActivated, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_timeUntilSimulatingPhysicsFromPlayingAnimation", &AQPooledRagdoll::m_timeUntilSimulatingPhysicsFromPlayingAnimation,
               CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_timeUntilWeaponEffectsGetDetached", &AQPooledRagdoll::m_timeUntilWeaponEffectsGetDetached, CPF_Edit);
    c.Property("m_bloodPoolDecalMaterial", &AQPooledRagdoll::m_bloodPoolDecalMaterial, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_trailLauncherParticle", &AQPooledRagdoll::m_trailLauncherParticle, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_bloodPoolSocketName", &AQPooledRagdoll::m_bloodPoolSocketName, CPF_Edit | CPF_BlueprintVisible);
    c.Function("InitilizeAndActivatePooledRagdoll", &AQPooledRagdoll::InitilizeAndActivatePooledRagdoll);
    c.Function("SetToSimulatePhysics", &AQPooledRagdoll::SetToSimulatePhysics);
    c.Function("DisablePhysicsIfVelocityIsUnderSpeed", &AQPooledRagdoll::DisablePhysicsIfVelocityIsUnderSpeed);
    c.Function("DisableSelfMesh", &AQPooledRagdoll::DisableSelfMesh);
    c.Function("OnRemoveActor", &AQPooledRagdoll::OnRemoveActor);
}

// ---------------------------------------------------------------------------------------------
// setting up

bool AQPooledRagdoll::InitilizeAndActivatePooledRagdoll(const FQS_PooledRagdollInitilizationData& initilizationData)
{
    AQPawnAI* source = initilizationData.m_sourcePawn;
    if (!source || !source->GetMesh() || !GetMesh())
    {
        // a script's mistake must not take the server down: the ragdoll goes back unused
        UE_LOG(LogQBodyParts, Warning, "AQPooledRagdoll::InitilizeAndActivatePooledRagdoll: %s got no source pawn with a mesh; released",
               *GetName());
        UQActorPoolManager::ReleasePooledActor(this, this);
        return false;
    }
    // Activation animates or simulates the mesh that initialisation sets up, so this order must
    // stay.
    InitilizePooledRagdoll(initilizationData);
    ActivatePooledRagdoll(initilizationData);
    return true;
}

void AQPooledRagdoll::InitilizePooledRagdoll(const FQS_PooledRagdollInitilizationData& data)
{
    // Expects a source pawn with a mesh, which the caller has checked. The main mesh goes first,
    // because the later steps attach borrowed components to it.
    AQPawnAI* source = data.m_sourcePawn;
    CopyMeshAndPose(source);
    CopyMeshMaterials(source);
    CopyExtraSkeletalMeshes(source);
    CopyComponentsToMove(source);
    if (UWorld* world = GetWorld())
    {
        // Removal is timed from here, before activation, so montage time counts towards it and a
        // body that never comes to rest is still removed.
        world->GetTimerManager().SetTimer(m_removalTimer, this, &AQPooledRagdoll::OnRemoveActor, m_timeUntilActorRemovedAfterActivated, false);
    }
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->SetUpdatedComponent(GetCapsuleComponent());
    // The capsule needs collision while a montage plays with walking movement; both ways into
    // simulation switch it off again.
    GetCapsuleComponent()->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    GetMesh()->SetVisibility(true, false);
}

void AQPooledRagdoll::CopyMeshAndPose(AQPawnAI* source)
{
    USkeletalMeshComponent* mesh = GetMesh();
    USkeletalMeshComponent* sourceMesh = source->GetMesh();
    // The mesh asset has to be in place before the pose is copied onto its bones. The offset is
    // set before attaching, and the attachment keeps relative values, so the body sits in this
    // capsule as it sat in the pawn's.
    mesh->SetSkeletalMesh(sourceMesh->GetSkeletalMesh());
    mesh->SetRelativeLocation(source->BaseTranslationOffset);
    mesh->AttachToComponent(GetCapsuleComponent(), FAttachmentTransformRules::KeepRelativeTransform);
    mesh->CopyPose(sourceMesh);
}

void AQPooledRagdoll::CopyMeshMaterials(AQPawnAI* source)
{
    USkeletalMeshComponent* mesh = GetMesh();
    USkeletalMeshComponent* sourceMesh = source->GetMesh();
    for (int32 slot = 0; slot < sourceMesh->GetNumMaterials(); ++slot)
    {
        UMaterialInterface* material = sourceMesh->GetMaterial(slot);
        if (!material) continue;
        // the ragdoll's own copy, owned by its mesh: an instance over the same parent with the same values
        UMaterialInstanceDynamic* sourceInstance = Cast<UMaterialInstanceDynamic>(material);
        // A dynamic source is not used as the parent itself: the copy takes the source's parent
        // and then its overrides, so later parameter changes on the pawn's instance do not reach
        // the corpse. A plain material becomes the parent directly. Empty slots were skipped above
        // and stay as they are.
        UMaterialInstanceDynamic* copy = UMaterialInstanceDynamic::Create(sourceInstance ? sourceInstance->GetParent() : material, mesh);
        if (sourceInstance) copy->CopyParameterOverrides(sourceInstance);
        mesh->SetMaterial(slot, copy);
    }
}

void AQPooledRagdoll::CopyExtraSkeletalMeshes(AQPawnAI* source)
{
    // The components are gathered into a local array first, so changing owners inside the loop
    // does not disturb the iteration.
    TArray<USkeletalMeshComponent*> extras;
    source->GetComponents(extras);
    for (USkeletalMeshComponent* extra : extras)
    {
        if (!extra || extra == source->GetMesh()) continue;
        // Each record is added together with one entry in m_copiedComponentsFromSource, so index i
        // means the same component in both arrays. The attachment and transform must be read
        // before the snap below overwrites them.
        FQBorrowedComponent& borrowed = m_borrowed.Emplace_GetRef();
        borrowed.m_pawn = source;
        borrowed.m_parent = extra->GetAttachParent();
        borrowed.m_socket = extra->GetAttachSocketName();
        borrowed.m_relativeTransform = extra->GetRelativeTransform();
        borrowed.m_wasMasterPosed = extra->GetMasterPoseComponent() == source->GetMesh();
        // The component is unregistered while its owner changes and registered again under the
        // ragdoll.
        extra->UnregisterComponent();
        extra->AttachToComponent(GetMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true));
        AQComponentPoolManager::SetNewComponentOwner(extra, this);
        extra->RegisterComponent();
        // Following the ragdoll's mesh as master makes the extra mesh take its bone poses, so
        // clothing or similar parts fall with the body.
        extra->SetMasterPoseComponent(GetMesh());
        m_copiedComponentsFromSource.Add(extra);
    }
}

void AQPooledRagdoll::CopyComponentsToMove(AQPawnAI* source)
{
    // Works on a copy of the pawn's list. The skip below also covers skeletal meshes already taken
    // by CopyExtraSkeletalMeshes, which would otherwise be recorded twice.
    const TArray<USceneComponent*> toMove = source->m_componentsToMoveToRagdoll;
    for (USceneComponent* component : toMove)
    {
        // one still lying on an earlier corpse of the same (reused) pawn stays there
        if (!component || component->GetOwner() != source || m_copiedComponentsFromSource.Contains(component)) continue;
        FQBorrowedComponent& borrowed = m_borrowed.Emplace_GetRef();
        borrowed.m_pawn = source;
        borrowed.m_parent = component->GetAttachParent();
        borrowed.m_socket = component->GetAttachSocketName();
        borrowed.m_relativeTransform = component->GetRelativeTransform();
        // The pawn's socket name is used again on the ragdoll's mesh, which by now has the same
        // mesh asset as the pawn's.
        component->AttachToComponent(GetMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true), borrowed.m_socket);
        AQComponentPoolManager::SetNewComponentOwner(component, this);
        m_copiedComponentsFromSource.Add(component);
    }
}

void AQPooledRagdoll::ActivatePooledRagdoll(const FQS_PooledRagdollInitilizationData& data)
{
    // The montage way needs a montage, the Animation type and a source pawn that is not prone. In
    // any other case the body goes limp at once.
    if (data.m_montageToBlendInto && data.m_ragdollActivationType == QE_ActivatePooledRagdoll::Animation && data.m_sourcePawn &&
        !data.m_sourcePawn->IsProne())
    {
        PlayActivationAnimation(data);
        return;
    }
    // The capsule goes off first so that it does not collide with the simulated bodies inside it.
    GetCapsuleComponent()->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    GetMesh()->SetSimulatePhysics(true);
    // The impulse is used as a velocity and replaces the current one, so body mass plays no part:
    // (0, 0, 300) sends each body upwards at 300 units per second. A zero impulse leaves the
    // velocities alone.
    if (!data.m_impulse.IsZero()) GetMesh()->SetAllPhysicsLinearVelocity(data.m_impulse, false);
    m_state = EQPooledRagdollState::Simulating;
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().SetTimer(m_physicsCheckTimer, this, &AQPooledRagdoll::DisablePhysicsIfVelocityIsUnderSpeed, PhysicsCheckInterval,
                                          false);
    }
}

void AQPooledRagdoll::PlayActivationAnimation(const FQS_PooledRagdollInitilizationData& data)
{
    UAnimMontage* montage = data.m_montageToBlendInto;
    // Without an anim instance no montage plays, but the switch to physics is still scheduled.
    if (UAnimInstance* anim = GetMesh()->GetAnimInstance()) anim->Montage_Play(montage, 1.0f);
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->SetMovementMode(MOVE_Walking);
    // At full length, physics takes over where the blend-out would begin: a 2.0 s montage with a
    // 0.25 s blend-out gives 1.75 s, so the body does not blend back to its base pose first.
    const float delay = data.m_useFullLengthAnimationUntilPhysics ? montage->GetPlayLength() - montage->GetDefaultBlendOutTime()
                                                                  : m_timeUntilSimulatingPhysicsFromPlayingAnimation;
    m_state = EQPooledRagdollState::PlayingMontage;
    UWorld* world = GetWorld();
    if (!world) return;
    // a montage shorter than its blend-out (or a delay of 0) would set no timer and leave the body
    // standing until removal: it falls at once instead
    if (delay > 0.0f) world->GetTimerManager().SetTimer(m_simulatePhysicsTimer, this, &AQPooledRagdoll::SetToSimulatePhysics, delay, false);
    else SetToSimulatePhysics();
    // (the trail effect m_trailLauncherParticle is presentation: nothing plays on the server)
}

// ---------------------------------------------------------------------------------------------
// timer targets

void AQPooledRagdoll::SetToSimulatePhysics()
{
    GetCapsuleComponent()->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    GetMesh()->SetSimulatePhysics(true);
    m_state = EQPooledRagdollState::Simulating;
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().SetTimer(m_physicsCheckTimer, this, &AQPooledRagdoll::DisablePhysicsIfVelocityIsUnderSpeed, PhysicsCheckInterval,
                                          false);
    }
}

void AQPooledRagdoll::DisablePhysicsIfVelocityIsUnderSpeed()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // A one-shot timer that sets itself again while the body is faster than RestingSpeed; a speed
    // equal to it counts as rest. The resting branch does not set it again, so one activation
    // spawns at most one blood pool.
    if (GetMesh()->GetComponentVelocity().Size() > RestingSpeed)
    {
        world->GetTimerManager().SetTimer(m_physicsCheckTimer, this, &AQPooledRagdoll::DisablePhysicsIfVelocityIsUnderSpeed, PhysicsCheckInterval,
                                          false);
        return;
    }
    SpawnBloodPool();
    m_state = EQPooledRagdollState::Resting;
    // Physics stays on for MeshOffDelay more, letting the body settle, until DisableSelfMesh stops
    // it.
    world->GetTimerManager().SetTimer(m_meshOffTimer, this, &AQPooledRagdoll::DisableSelfMesh, MeshOffDelay, false);
}

void AQPooledRagdoll::SpawnBloodPool()
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return;
    // The location is stored even when there is no decal manager to draw the pool. The offset
    // lifts it along world Z from the socket.
    m_lastBloodPoolLocation = GetMesh()->GetSocketLocation(m_bloodPoolSocketName) + FVector(0.0f, 0.0f, BloodPoolHeightOffset);
    if (gameState->m_bloodDecalManager) gameState->m_bloodDecalManager->SpawnBloodPoolDecal(m_bloodPoolDecalMaterial, m_lastBloodPoolLocation);
}

void AQPooledRagdoll::StopMesh()
{
    GetMesh()->Deactivate();
    GetMesh()->SetSimulatePhysics(false);
}

void AQPooledRagdoll::DisableSelfMesh()
{
    StopMesh();
    m_state = EQPooledRagdollState::MeshOff;
}

void AQPooledRagdoll::ClearTimers()
{
    UWorld* world = GetWorld();
    if (!world) return;
    FTimerManager& timers = world->GetTimerManager();
    // Covers the four timers this class sets. One left running could fire after the release and
    // act on the ragdoll's next use.
    timers.ClearTimer(m_physicsCheckTimer);
    timers.ClearTimer(m_removalTimer);
    timers.ClearTimer(m_simulatePhysicsTimer);
    timers.ClearTimer(m_meshOffTimer);
}

void AQPooledRagdoll::OnRemoveActor()
{
    StopMesh();
    ClearTimers();
    UQActorPoolManager::ReleasePooledActor(this, this);
}

// ---------------------------------------------------------------------------------------------
// pooled actor

void AQPooledRagdoll::PrepareAndReleaseActorToPool()
{
    // The release event comes first, while the corpse still has its pose and its borrowed
    // components.
    OnActorReleasedToPool();
    StopMesh();
    ClearTimers();
    ReturnCopiedComponents();
    m_state = EQPooledRagdollState::Pooled;
}

void AQPooledRagdoll::Destroyed()
{
    // Covers a ragdoll destroyed while in use. After a normal release both arrays are empty and
    // this does nothing.
    ReturnCopiedComponents();
    Super::Destroyed();
}

void AQPooledRagdoll::ReturnCopiedComponents()
{
    for (int32 i = 0; i < m_copiedComponentsFromSource.Num(); ++i)
    {
        USceneComponent* component = m_copiedComponentsFromSource[i];
        // gone, or no longer ours to give back
        if (!component || component->IsPendingKill() || component->GetOwner() != this) continue;
        // A component without a record, or whose pawn is gone, has no one to return to and is
        // destroyed below.
        const FQBorrowedComponent* borrowed = m_borrowed.IsValidIndex(i) ? &m_borrowed[i] : nullptr;
        AQPawnAI* pawn = borrowed ? borrowed->m_pawn.Get() : nullptr;
        USceneComponent* parent = borrowed ? borrowed->m_parent.Get() : nullptr;
        if (!pawn || pawn->IsPendingKill())
        {
            static_cast<UActorComponent*>(component)->DestroyComponent(false);
            continue;
        }
        // the pawn lives on (a pooled AI about to be reused): it gets back what it lent
        component->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
        // Ownership goes back before the component is attached to its old parent and socket. The
        // relative transform is restored last, because borrowing had snapped it to the ragdoll's
        // mesh.
        AQComponentPoolManager::SetNewComponentOwner(component, pawn);
        if (parent) component->AttachToComponent(parent, FAttachmentTransformRules::KeepRelativeTransform, borrowed->m_socket);
        component->SetRelativeTransform(borrowed->m_relativeTransform);
        if (USkeletalMeshComponent* skeletal = Cast<USkeletalMeshComponent>(component))
        {
            // Only a mesh that followed the pawn's main mesh before gets it back as master; for
            // others null ends the link to the ragdoll.
            skeletal->SetMasterPoseComponent(borrowed->m_wasMasterPosed ? pawn->GetMesh() : nullptr);
        }
    }
    // Both arrays are emptied together, which keeps their indices paired and makes a second call
    // harmless.
    m_copiedComponentsFromSource.Reset();
    m_borrowed.Reset();
}
