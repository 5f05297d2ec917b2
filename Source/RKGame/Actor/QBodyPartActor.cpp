/*
 * Turns a pooled skeletal mesh actor into a severed piece of a pawn and back again.
 * InitializeBodyPart runs the setup in a fixed order: pawn type, mesh, materials, blood, body-part
 * states, physics. Later steps rely on m_originalPawn and on the mesh set earlier. Timers then end
 * slow motion, simulation and at last the use itself, through DestroySelf.
 * PrepareAndReleaseActorToPool undoes what setup left behind, so a new step that adds lasting
 * state needs its counterpart there.
 */
#include "Actor/QBodyPartActor.h"

#include "AI/Pawns/QPawnAI.h"
#include "Actor/QActorPoolManager.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/QComponentPoolManager.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(AQBodyPartActor, "/Script/RKGame", CLASS_None)

DECLARE_STATS_GROUP("QBodyPart", STATGROUP_QBodyPart, STATCAT_Advanced);
DECLARE_CYCLE_STAT("QSTAT_QBodyPart_InitializeBodyPart", QSTAT_QBodyPart_InitializeBodyPart, STATGROUP_QBodyPart);
// This scope runs inside InitializeBodyPart, so its time is also counted in that stat; the two
// must not be added up.
DECLARE_CYCLE_STAT("QSTAT_QBodyPart_TransferBodyPartStates", QSTAT_QBodyPart_TransferBodyPartStates, STATGROUP_QBodyPart);
DECLARE_CYCLE_STAT("QSTAT_QBodyPart_PrepareAndReleaseActorToPool", QSTAT_QBodyPart_PrepareAndReleaseActorToPool, STATGROUP_QBodyPart);

namespace
{
const FName NAME_QRagdollProfile("QRagdoll");
}

// Sets component defaults only. With overlap events off, a flying part sets off no triggers
// through this mesh, and decals do not show on it.
AQBodyPartActor::AQBodyPartActor(const FObjectInitializer& init) : Super(init)
{
    USkeletalMeshComponent* mesh = GetSkeletalMeshComponent();
    mesh->SetCollisionProfileName(NAME_QRagdollProfile);
    mesh->bGenerateOverlapEvents = false;
    mesh->bReceivesDecals = false;
    mesh->bAutoActivate = false;
}

// Content knows these properties by their strings, so renaming one breaks the link to saved
// values. CPF_Edit marks configuration; the pawn, the type flags, m_clothMID and the components
// are run-time state visible to Blueprints. The timer handles are not declared.
void AQBodyPartActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_skeletalMeshRegular", &AQBodyPartActor::m_skeletalMeshRegular, CPF_Edit);
    c.Property("m_skeletalMeshFat", &AQBodyPartActor::m_skeletalMeshFat, CPF_Edit);
    c.Property("m_skeletalMeshShambler", &AQBodyPartActor::m_skeletalMeshShambler, CPF_Edit);
    c.Property("m_bloodParticleComponent", &AQBodyPartActor::m_bloodParticleComponent, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("m_bloodParticleSystem", &AQBodyPartActor::m_bloodParticleSystem, CPF_Edit);
    c.Property("m_bloodParticlesAttachSocket", &AQBodyPartActor::m_bloodParticlesAttachSocket, CPF_Edit);
    c.Property("m_lifetime", &AQBodyPartActor::m_lifetime, CPF_Edit);
    c.Property("m_physicsDuration", &AQBodyPartActor::m_physicsDuration, CPF_Edit);
    c.Property("m_originalPawn", &AQBodyPartActor::m_originalPawn, CPF_BlueprintVisible);
    c.Property("m_isFat", &AQBodyPartActor::m_isFat, CPF_BlueprintVisible);
    c.Property("m_isShambler", &AQBodyPartActor::m_isShambler, CPF_BlueprintVisible);
    c.Property("m_isHeadBodyPart", &AQBodyPartActor::m_isHeadBodyPart, CPF_Edit);
    c.Property("m_copyOriginalPawnMesh", &AQBodyPartActor::m_copyOriginalPawnMesh, CPF_Edit);
    c.Property("m_physicsAssetForMeshCopy", &AQBodyPartActor::m_physicsAssetForMeshCopy, CPF_Edit);
    c.Property("m_bodyPartsToTransfer", &AQBodyPartActor::m_bodyPartsToTransfer, CPF_Edit);
    c.Property("m_attachedPrimitives", &AQBodyPartActor::m_attachedPrimitives, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("m_preventMaterialSetup", &AQBodyPartActor::m_preventMaterialSetup, CPF_Edit);
    c.Property("m_clothParametersScalar", &AQBodyPartActor::m_clothParametersScalar, CPF_Edit);
    c.Property("m_clothParametersVector", &AQBodyPartActor::m_clothParametersVector, CPF_Edit);
    c.Property("m_clothParametersTexture", &AQBodyPartActor::m_clothParametersTexture, CPF_Edit);
    c.Property("m_skinMaterialIndex", &AQBodyPartActor::m_skinMaterialIndex, CPF_Edit);
    c.Property("m_clothMaterialIndex", &AQBodyPartActor::m_clothMaterialIndex, CPF_Edit);
    c.Property("m_originalPawnSkinMaterialIndex", &AQBodyPartActor::m_originalPawnSkinMaterialIndex, CPF_Edit);
    c.Property("m_originalPawnClothMaterialIndex", &AQBodyPartActor::m_originalPawnClothMaterialIndex, CPF_Edit);
    c.Property("m_clothMaterial", &AQBodyPartActor::m_clothMaterial, CPF_Edit);
    c.Property("m_nakedMaterial", &AQBodyPartActor::m_nakedMaterial, CPF_Edit);
    c.Property("m_clothMID", &AQBodyPartActor::m_clothMID, CPF_BlueprintVisible);
    c.Property("m_impulseBoneName", &AQBodyPartActor::m_impulseBoneName, CPF_Edit);
    c.Property("m_slomoDuration", &AQBodyPartActor::m_slomoDuration, CPF_Edit);
    c.Property("m_slomoInitialDelay", &AQBodyPartActor::m_slomoInitialDelay, CPF_Edit);
    c.Property("m_slomoDamping", &AQBodyPartActor::m_slomoDamping, CPF_Edit);
    c.Function("InitializeBodyPart", &AQBodyPartActor::InitializeBodyPart);
    c.Function("DestroySelf", &AQBodyPartActor::DestroySelf);
    c.Function("StopPhysicsSimulation", &AQBodyPartActor::StopPhysicsSimulation);
    c.Function("ActivateSlomo", &AQBodyPartActor::ActivateSlomo);
    c.Function("ResetDampingAfterSlomo", &AQBodyPartActor::ResetDampingAfterSlomo);
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void AQBodyPartActor::PostInitProperties()
{
    Super::PostInitProperties();
    // The configured values are in place by now, which they are not in the constructor. Without a
    // regular mesh the component keeps the one it has.
    if (USkeletalMeshComponent* mesh = GetPartMesh(); mesh && m_skeletalMeshRegular) mesh->SetSkeletalMesh(m_skeletalMeshRegular);
}

void AQBodyPartActor::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (m_bloodParticleComponent)
    {
        // A component already held is removed first, so the part ends up with one blood component
        // or none.
        static_cast<UActorComponent*>(m_bloodParticleComponent)->DestroyComponent();
        m_bloodParticleComponent = nullptr;
    }
    if (m_bloodParticleSystem)
    {
        m_bloodParticleComponent = NewObject<UParticleSystemComponent>(this);
        // Auto-activation is turned off before registration, so that registering does not start
        // the effect.
        m_bloodParticleComponent->bAutoActivate = false;
        m_bloodParticleComponent->SetTemplate(m_bloodParticleSystem);
        m_bloodParticleComponent->AttachToComponent(mesh, FAttachmentTransformRules::KeepRelativeTransform);
        m_bloodParticleComponent->RegisterComponent();
    }
    if (!m_preventMaterialSetup && m_clothMaterialIndex >= 0 && m_clothMaterial && mesh)
    {
        // Made here once and reused by later uses of the part: ResetMaterials takes it out of the
        // slot, but m_clothMID keeps it for SetupClothMaterial to put back. With the default index
        // of -1 there is none.
        m_clothMID = mesh->CreateDynamicMaterialInstance(m_clothMaterialIndex, m_clothMaterial);
    }
}

// ---------------------------------------------------------------------------------------------
// setting up

void AQBodyPartActor::InitializeBodyPart(AQPawn* originalPawn, FVector initialImpulse, bool slomoActive)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QBodyPart_InitializeBodyPart);
    if (!originalPawn)
    {
        UE_LOG(LogQBodyParts, Warning, "AQBodyPartActor::InitializeBodyPart: No original pawn specified for %s!", *GetName());
        DestroySelf();
        return;
    }
    m_originalPawn = originalPawn;
    // The type comes first because the mesh and the stumps are chosen by it. The mesh must be set
    // before the materials, whose slots belong to it, and before TransferBodyPartStates, which
    // hides its bones. Simulation starts last, on the finished part.
    DeterminePawnType();
    if (m_copyOriginalPawnMesh) CopyOriginalPawnMesh();
    else SetBodyPartMesh();
    if (!m_preventMaterialSetup) SetupMaterials();
    SetupBloodParticles();
    TransferBodyPartStates();
    StartPhysicsSimulation(initialImpulse);

    UWorld* world = GetWorld();
    if (!world) return;
    FTimerManager& timers = world->GetTimerManager();
    // With the default values and slomoActive, damping rises at 0.1 s and drops at 0.1 + 1.0 = 1.1
    // s, simulation stops at 5 s and the part is released at 25 s.
    timers.SetTimer(m_lifetimeTimer, this, &AQBodyPartActor::DestroySelf, m_lifetime, false);
    timers.SetTimer(m_physicsTimer, this, &AQBodyPartActor::StopPhysicsSimulation, m_physicsDuration, false);
    if (slomoActive)
    {
        // Unreal's timer manager takes a rate of zero or less as a request to clear the timer, so
        // a part without delay is slowed directly.
        if (m_slomoInitialDelay > 0.0f) timers.SetTimer(m_slomoStartTimer, this, &AQBodyPartActor::ActivateSlomo, m_slomoInitialDelay, false);
        else ActivateSlomo();
    }
}

// A pawn that is not an AQPawnAI gives false for both flags and so gets the regular mesh and
// stumps. The flags are independent and can both be true; the code that chooses by them tests
// m_isFat first.
void AQBodyPartActor::DeterminePawnType()
{
    const AQPawnAI* ai = Cast<AQPawnAI>(m_originalPawn);
    m_isFat = ai && ai->m_characterAttribute == QCA_Fat;
    m_isShambler = ai && ai->GetEnemyType() == QET_Shambler;
}

void AQBodyPartActor::SetBodyPartMesh()
{
    // Falls back step by step: a fat shambler takes the fat mesh, without one the shambler mesh,
    // and without either the regular one.
    USkeletalMesh* chosen = m_skeletalMeshRegular;
    if (m_isFat && m_skeletalMeshFat) chosen = m_skeletalMeshFat;
    else if (m_isShambler && m_skeletalMeshShambler) chosen = m_skeletalMeshShambler;
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!chosen || !mesh)
    {
        UE_LOG(LogQBodyParts, Warning, "AQBodyPartActor::SetBodyPartMesh: No skeletal mesh for %s!", *GetName());
        return;
    }
    mesh->SetSkeletalMesh(chosen);
    // Moves the physics bodies to the new mesh's pose as a teleport, so that the jump is not
    // turned into velocity.
    mesh->UpdateKinematicBonesToAnim(ETeleportType::TeleportPhysics);
}

// Takes the place of SetBodyPartMesh when m_copyOriginalPawnMesh is set. The physics asset is
// checked before the mesh is touched, so a part without one keeps its current mesh and pose.
void AQBodyPartActor::CopyOriginalPawnMesh()
{
    if (!m_physicsAssetForMeshCopy)
    {
        UE_LOG(LogQBodyParts, Warning, "AQBodyPartActor::CopyOriginalPawnMesh: No physics asset specified for %s!", *GetName());
        return;
    }
    USkeletalMeshComponent* pawnMesh = m_originalPawn ? m_originalPawn->GetMesh() : nullptr;
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!pawnMesh || !pawnMesh->GetSkeletalMesh() || !mesh) return;
    // The pose can be copied bone for bone once both components show the same mesh. The physics
    // asset follows, so that the bodies come from it and not from the asset of the pawn's mesh;
    // the true argument forces them to be rebuilt.
    mesh->SetSkeletalMesh(pawnMesh->GetSkeletalMesh());
    mesh->CopyPose(pawnMesh);
    mesh->SetPhysicsAsset(m_physicsAssetForMeshCopy, true);
}

// SetupMaterials is empty in this class, so this is a step for subclasses that override it. If the
// pawn or either mesh component is missing, the slot stays as it is.
void AQBodyPartActor::CopySkinMaterial()
{
    USkeletalMeshComponent* pawnMesh = m_originalPawn ? m_originalPawn->GetMesh() : nullptr;
    if (!pawnMesh || !GetPartMesh()) return;
    GetPartMesh()->SetMaterial(m_skinMaterialIndex, pawnMesh->GetMaterial(m_originalPawnSkinMaterialIndex));
}

// Fills the cloth slot from one of three sources: the pawn's own material if the pawn is not an
// AQPawnAI, m_nakedMaterial if it wears no clothes, and m_clothMID if it does. All three cases
// need m_clothMID, which PreInitializeComponents makes only when m_clothMaterial is set; otherwise
// the slot is left alone.
void AQBodyPartActor::SetupClothMaterial()
{
    if (m_clothMaterialIndex < 0 || !m_clothMID || !GetPartMesh()) return;
    USkeletalMeshComponent* pawnMesh = m_originalPawn ? m_originalPawn->GetMesh() : nullptr;
    UMaterialInterface* pawnCloth = pawnMesh ? pawnMesh->GetMaterial(m_originalPawnClothMaterialIndex) : nullptr;
    const AQPawnAI* ai = Cast<AQPawnAI>(m_originalPawn);
    if (!ai)
    {
        GetPartMesh()->SetMaterial(m_clothMaterialIndex, pawnCloth);
        return;
    }
    if (!ai->m_visualDefinition.m_isWearingClothes)
    {
        if (m_nakedMaterial) GetPartMesh()->SetMaterial(m_clothMaterialIndex, m_nakedMaterial);
        return;
    }
    // The part shows its own instance and copies values into it, so changing it later does not
    // alter the pawn's material.
    GetPartMesh()->SetMaterial(m_clothMaterialIndex, m_clothMID);
    if (Cast<UMaterialInstanceDynamic>(pawnCloth)) CopyMaterialProperties(m_clothMID, pawnCloth);
}

// The getters' result decides whether a value is written. If the source lacks a listed scalar, the
// local value is not passed on, and the target keeps its own number instead of being set to 0.
void AQBodyPartActor::CopyMaterialProperties(UMaterialInstanceDynamic* target, const UMaterialInterface* source) const
{
    if (!target || !source) return;
    for (const FName& name : m_clothParametersScalar)
    {
        float value = 0.0f;
        if (source->GetScalarParameterValue(name, value)) target->SetScalarParameterValue(name, value);
    }
    for (const FName& name : m_clothParametersVector)
    {
        FLinearColor value;
        if (source->GetVectorParameterValue(name, value)) target->SetVectorParameterValue(name, value);
    }
    for (const FName& name : m_clothParametersTexture)
    {
        UObject* value = nullptr;
        if (source->GetTextureParameterValue(name, value)) target->SetTextureParameterValue(name, value);
    }
}

// Without overrides, each slot shows the skeletal mesh asset's own material again.
void AQBodyPartActor::ResetMaterials()
{
    if (USkeletalMeshComponent* mesh = GetPartMesh()) mesh->EmptyOverrideMaterials();
}

// Needed on each use, because release attaches the component to the mesh without a socket.
// Snapping also drops any offset it had.
void AQBodyPartActor::SetupBloodParticles()
{
    if (!m_bloodParticleComponent) return;
    m_bloodParticleComponent->AttachToComponent(GetPartMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true),
                                                m_bloodParticlesAttachSocket);
}

// Repeats on this part the damage the pawn already had in the areas it covers. An entry counts if
// its start bone is in m_bodyPartsToTransfer and the pawn reports it as found. Loss and breakage
// are tested separately: an entry with both can get a stump and a broken-bone mesh, two attached
// components.
void AQBodyPartActor::TransferBodyPartStates()
{
    SCOPE_CYCLE_COUNTER(QSTAT_QBodyPart_TransferBodyPartStates);
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!m_originalPawn || !mesh) return;
    for (const FQS_BodyPartLocalData& entry : m_originalPawn->m_bodyPartsLocalData)
    {
        if (!m_bodyPartsToTransfer.Contains(entry.m_startBone)) continue;
        bool isBroken = false;
        bool isDismembered = false;
        bool found = false;
        float health = 0.0f;
        FName hitZone;
        m_originalPawn->GetBodyPartDetails(entry.m_startBone, isBroken, isDismembered, health, hitZone, found);
        if (!found) continue;
        if (isDismembered)
        {
            // Unlike SetBodyPartMesh, this has no fallback: a fat pawn needs m_stumpMeshFat even
            // when m_stumpMesh is set.
            UStaticMesh* stump = m_isFat ? entry.m_stumpMeshFat : (m_isShambler ? entry.m_stumpMeshShambler : entry.m_stumpMesh);
            if (!stump)
            {
                UE_LOG(LogQBodyParts, Warning, "AQBodyPartActor::TransferBodyPartStates: No attach mesh defined in pawn!");
                return;
            }
            // PBO_None hides the bone and its children from view and leaves their physics bodies
            // as they are.
            mesh->HideBoneByName(entry.m_startBone, PBO_None);
            AddAttachmentMesh(stump, entry.m_attachSocket);
        }
        if (isBroken && entry.m_brokenBoneMesh) AddAttachmentMesh(entry.m_brokenBoneMesh, entry.m_brokenBoneAttachSocket);
    }
}

void AQBodyPartActor::AddAttachmentMesh(UStaticMesh* mesh, FName socket)
{
    // The transform is only a starting value, since the attachment below snaps to the socket.
    UStaticMeshComponent* component = AQComponentPoolManager::GetPooledStaticMeshComponent(this, mesh, GetActorTransform());
    if (!component) return;
    component->AttachToComponent(GetPartMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true), socket);
    AQComponentPoolManager::SetNewComponentOwner(component, this);
    // Release gives back only what is in this list; a component left out would still hang on the
    // part in its next use.
    m_attachedPrimitives.Add(component);
}

// Simulation has to be on before the impulse, which does not move a body that is not simulated. As
// a velocity change it does not depend on mass: (0, 0, 300) adds 300 cm/s upwards to a light part
// and a heavy one alike.
void AQBodyPartActor::StartPhysicsSimulation(const FVector& impulse)
{
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!mesh) return;
    mesh->SetSimulatePhysics(true);
    mesh->AddImpulse(impulse, m_impulseBoneName, true);
}

// ---------------------------------------------------------------------------------------------
// timer targets

void AQBodyPartActor::DestroySelf()
{
    // Without a pool manager nothing happens and the part stays where it is.
    if (UQActorPoolManager* manager = UQActorPoolManager::GetInstance(this)) manager->ReleaseActor(this);
}

// If m_physicsDuration is longer than m_lifetime, release comes first and ClearTimers cancels this
// call.
void AQBodyPartActor::StopPhysicsSimulation()
{
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!mesh) return;
    mesh->Deactivate();
    mesh->SetSimulatePhysics(false);
}

// Imitates slow motion for this part alone by strong damping of its linear and angular motion; the
// world's time is not changed. The end timer starts here, so m_slomoDuration counts from the
// damping and not from InitializeBodyPart.
void AQBodyPartActor::ActivateSlomo()
{
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!mesh) return;
    mesh->SetLinearDamping(m_slomoDamping);
    mesh->SetAngularDamping(m_slomoDamping);
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().SetTimer(m_slomoEndTimer, this, &AQBodyPartActor::ResetDampingAfterSlomo, m_slomoDuration, false);
    }
}

// Runs from the end timer and also on each release, so it must do no harm when no slow motion was
// active; it then just sets the default values again.
void AQBodyPartActor::ResetDampingAfterSlomo()
{
    USkeletalMeshComponent* mesh = GetPartMesh();
    if (!mesh) return;
    mesh->SetLinearDamping(DefaultLinearDamping);
    mesh->SetAngularDamping(DefaultAngularDamping);
}

// ---------------------------------------------------------------------------------------------
// pooled actor

void AQBodyPartActor::ClearTimers()
{
    UWorld* world = GetWorld();
    if (!world) return;
    FTimerManager& timers = world->GetTimerManager();
    // Clearing a handle that was never set or has already fired does nothing, so all four can be
    // cleared whatever stage the part had reached.
    timers.ClearTimer(m_lifetimeTimer);
    timers.ClearTimer(m_physicsTimer);
    timers.ClearTimer(m_slomoStartTimer);
    timers.ClearTimer(m_slomoEndTimer);
}

void AQBodyPartActor::PrepareAndReleaseActorToPool()
{
    SCOPE_CYCLE_COUNTER(QSTAT_QBodyPart_PrepareAndReleaseActorToPool);
    m_originalPawn = nullptr;
    if (m_bloodParticleComponent) m_bloodParticleComponent->AttachToComponent(GetPartMesh(), FAttachmentTransformRules::KeepRelativeTransform);
    if (!m_preventMaterialSetup) ResetMaterials();
    for (UPrimitiveComponent* primitive : m_attachedPrimitives)
    {
        // An attached component may have been destroyed during play, and such an entry is passed
        // over. One that the component pool does not take back is destroyed here, so it cannot
        // stay on the part.
        if (!primitive || primitive->IsPendingKill()) continue;
        if (!AQComponentPoolManager::ReleasePooledComponent(GetWorld(), primitive)) static_cast<UActorComponent*>(primitive)->DestroyComponent();
    }
    m_attachedPrimitives.Reset();
    // A part released before its time (fallen out of the world, taken back by a script) would
    // otherwise be released, stopped or slowed by this use's timers during its next use.
    ClearTimers();
    // The end timer has just been cleared and can no longer restore the damping. Without this
    // call, a part released during slow motion would carry a damping of 18 into its next use.
    ResetDampingAfterSlomo();
    if (USkeletalMeshComponent* mesh = GetPartMesh())
    {
        // Which bones TransferBodyPartStates hid is not recorded, so all of them are shown again.
        for (int32 bone = 0; bone < mesh->GetNumBones(); ++bone) mesh->UnHideBone(bone);
    }
    m_isFat = false;
    m_isShambler = false;
}
