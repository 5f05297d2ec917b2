/*
 * Plays a weapon effect on a whole actor: a particle system, start and stop sounds, and a scalar
 * parameter animated on the owner's materials. InitFXActor binds an owner, picks the particle
 * template and goes on to StartFXActor, which starts particles and sound and schedules the
 * material animation. StopFXActor ends them and either runs the materials back or tries for
 * release, which waits while particles fade. Release goes through one flag-guarded method, reached
 * from scripts, a timer or the owner's destruction. PrepareAndReleaseActorToPool wipes the state
 * of a use, and the next InitFXActor arms release again.
 */
#include "Actor/QWeaponEffectFullBodyFXActor.h"

#include "Actor/QActorPoolManager.h"
#include "Assets/QAudioEvent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/LevelScriptActor.h"  // LogScript
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(AQWeaponEffectFullBodyFXActor, "/Script/RKGame", CLASS_None)

AQWeaponEffectFullBodyFXActor::AQWeaponEffectFullBodyFXActor(const FObjectInitializer& init) : Super(init)
{
    m_particleSystemComponent = CreateDefaultSubobject<UParticleSystemComponent>("ParticleSystemComponent");
    // The component must not start by itself: its template and owner are known only after
    // InitFXActor, and SetupParticles activates it.
    m_particleSystemComponent->bAutoActivate = false;
    RootComponent = m_particleSystemComponent;
}

void AQWeaponEffectFullBodyFXActor::DeclareReflection(FClassBuilder& c)
{
    constexpr auto defaults = CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_particleSystemComponent", &AQWeaponEffectFullBodyFXActor::m_particleSystemComponent, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_particleSystem", &AQWeaponEffectFullBodyFXActor::m_particleSystem, defaults);
    c.Property("m_particleSystemFirstPerson", &AQWeaponEffectFullBodyFXActor::m_particleSystemFirstPerson, defaults);
    c.Property("m_particleParameterName", &AQWeaponEffectFullBodyFXActor::m_particleParameterName, defaults);
    c.Property("m_animateMaterialsWhileActive", &AQWeaponEffectFullBodyFXActor::m_animateMaterialsWhileActive, defaults);
    c.Property("m_animateMaterialsBackWhenStopped", &AQWeaponEffectFullBodyFXActor::m_animateMaterialsBackWhenStopped, defaults);
    c.Property("m_forceMIDCreation", &AQWeaponEffectFullBodyFXActor::m_forceMIDCreation, defaults);
    c.Property("m_materialParameterName", &AQWeaponEffectFullBodyFXActor::m_materialParameterName, defaults);
    c.Property("m_materialAnimationLength", &AQWeaponEffectFullBodyFXActor::m_materialAnimationLength, defaults);
    c.Property("m_materialParameterInitialValue", &AQWeaponEffectFullBodyFXActor::m_materialParameterInitialValue, defaults);
    c.Property("m_materialParameterTargetValue", &AQWeaponEffectFullBodyFXActor::m_materialParameterTargetValue, defaults);
    c.Property("m_materialsForAnimation", &AQWeaponEffectFullBodyFXActor::m_materialsForAnimation, CPF_BlueprintVisible);
    c.Property("m_audioEventStart", &AQWeaponEffectFullBodyFXActor::m_audioEventStart, defaults);
    c.Property("m_audioEventStop", &AQWeaponEffectFullBodyFXActor::m_audioEventStop, defaults);
    c.Property("m_owningActor", &AQWeaponEffectFullBodyFXActor::m_owningActor, defaults);
    c.Function("InitFXActor", &AQWeaponEffectFullBodyFXActor::InitFXActor, FUNC_BlueprintCallable);
    c.Function("StartFXActor", &AQWeaponEffectFullBodyFXActor::StartFXActor, FUNC_BlueprintCallable);
    c.Function("StopFXActor", &AQWeaponEffectFullBodyFXActor::StopFXActor, FUNC_BlueprintCallable);
    c.Function("CollectMaterialsForPrimitive", &AQWeaponEffectFullBodyFXActor::CollectMaterialsForPrimitive, FUNC_BlueprintCallable);
    c.Function("SetParameterValueOnCollectedMaterials", &AQWeaponEffectFullBodyFXActor::SetParameterValueOnCollectedMaterials,
               FUNC_BlueprintCallable);
    c.Function("TryToReleaseToPool", &AQWeaponEffectFullBodyFXActor::TryToReleaseToPool, FUNC_BlueprintCallable);
    c.Function("ReleaseFXActorToPool", &AQWeaponEffectFullBodyFXActor::ReleaseFXActorToPool, FUNC_BlueprintCallable);
    // These two lack the blueprint-callable flag: the first is run by the animation timer, the
    // second by the owner's OnDestroyed event.
    c.Function("PrepareAndStartMaterialAnimation", &AQWeaponEffectFullBodyFXActor::PrepareAndStartMaterialAnimation);
    c.Function("OnOwningActorDestroyed", &AQWeaponEffectFullBodyFXActor::OnOwningActorDestroyed);
}

// ---------------------------------------------------------------------------------------------
// AQWeaponEffectFullBodyFXActor::InitFXActor

void AQWeaponEffectFullBodyFXActor::InitFXActor(AActor* owningActor)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_Init);
    // Returns before any state changes, so a null owner leaves a running use as it was.
    if (!owningActor)
    {
        UE_LOG(LogScript, Warning, "AQWeaponEffectFullBodyFXActor::InitFXActor: No owning actor specified for %s!", *GetName());
        return;
    }
    // A second start in the same use (an effect handed to a new owner) must not keep the previous
    // owner's destruction, materials or pending release.
    UnbindFromOwner();
    if (m_owningActor != owningActor) m_materialsForAnimation.Reset();
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().ClearTimer(m_releaseTimer);
        world->GetTimerManager().ClearTimer(m_materialAnimationTimer);
    }

    m_particlesDyingOut = false;
    m_owningActor = owningActor;
    if (owningActor->RootComponent) AttachRootComponentToActor(owningActor, NAME_None, EAttachLocation::KeepRelativeOffset, false);

    const AQPawnPlayer* player = Cast<AQPawnPlayer>(owningActor);
    if (m_particleSystemFirstPerson && player && player->IsLocallyControlled())
    {
        // Only a locally controlled player gets the first-person system. Without one, that player
        // falls through to the ordinary system, like other owners.
        m_particleSystemComponent->SetTemplate(m_particleSystemFirstPerson);
    }
    else if (m_particleSystem)
    {
        m_particleSystemComponent->SetTemplate(m_particleSystem);
        m_resetParticlesOnStart = true;
    }

    // Both flags must be set before StartFXActor below: the first lets the delayed animation
    // gather this owner's materials, and the second, if left true from the last use, would make
    // ReleaseFXActorToPool return without doing anything.
    m_needsMaterialCollection = true;
    m_releasedToPool = false;
    owningActor->OnDestroyed.AddUniqueDynamic(this, &AQWeaponEffectFullBodyFXActor::OnOwningActorDestroyed);
    StartFXActor();
}

// ---------------------------------------------------------------------------------------------
// AQWeaponEffectFullBodyFXActor::StartFXActor

void AQWeaponEffectFullBodyFXActor::StartFXActor()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_StartVisuals);
    if (!m_owningActor)
    {
        UE_LOG(LogScript, Warning, "AQWeaponEffectFullBodyFXActor::StartFXActor: No owning Actor specified for %s!", *GetName());
        return;
    }
    SetupParticles();
    if (m_audioEventStart) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(m_owningActor, m_audioEventStart);
    if (m_animateMaterialsWhileActive)
    {
        if (UWorld* world = GetWorld())
        {
            // One-shot timer. Starting again before it fires restarts the wait on the same handle
            // instead of adding a second animation.
            world->GetTimerManager().SetTimer(m_materialAnimationTimer, this, &AQWeaponEffectFullBodyFXActor::PrepareAndStartMaterialAnimation,
                                              MaterialAnimationDelay, false);
        }
    }
}

void AQWeaponEffectFullBodyFXActor::SetupParticles()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_SetupParticles);
    if (!m_particleSystemComponent->Template) return;
    // The flag is used up here, so calling StartFXActor again without a new InitFXActor does not
    // switch running particles off.
    if (m_resetParticlesOnStart)
    {
        m_particleSystemComponent->Deactivate();
        m_resetParticlesOnStart = false;
    }
    const ACharacter* character = Cast<ACharacter>(m_owningActor);
    // A character counts as having a body when it has a mesh, another actor when it has a root
    // component. Without a body the particles stay off, though StartFXActor still plays the sound
    // and schedules the animation.
    const bool hasBody = character ? character->GetMesh() != nullptr : m_owningActor->RootComponent != nullptr;
    if (!hasBody) return;
    const FVector at = m_owningActor->RootComponent ? m_owningActor->RootComponent->GetComponentLocation() : FVector::ZeroVector;
    SetActorLocation(at, false);
    // Set before Activate, so the particles can read the owner from their first moment.
    if (m_particleParameterName != NAME_None) m_particleSystemComponent->SetActorParameter(m_particleParameterName, m_owningActor);
    m_particleSystemComponent->Activate();
}

// ---------------------------------------------------------------------------------------------
// the material animation

void AQWeaponEffectFullBodyFXActor::PrepareAndStartMaterialAnimation()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_PrepareAndStartMaterialAnimation);
    // the player's own body is seen from the first person: its materials stay as they are
    if (!m_owningActor || Cast<AQPawnPlayer>(m_owningActor)) return;
    CollectMaterialsForAnimation();
    // PlayMaterialAnimation reads element 0, so the list must not be empty; StopFXActor makes the
    // same check.
    if (!m_materialsForAnimation.IsEmpty()) PlayMaterialAnimation(1.0f, false);
}

// Stores the start and end values, then hands over to the timeline. The start is read from the
// first material and stands for all of them. Because it is the current value, a stop halfway does
// not jump: with the parameter at 0.4, the way back runs from 0.4 to 0.
void AQWeaponEffectFullBodyFXActor::PlayMaterialAnimation(float targetValue, bool stopAnimation)
{
    UMaterialInstanceDynamic* first = m_materialsForAnimation[0];
    m_materialParameterInitialValue = first ? first->K2_GetScalarParameterValue(m_materialParameterName) : 0.0f;
    m_materialParameterTargetValue = targetValue;
    PlayMaterialAnimationTimeline(stopAnimation);
}

void AQWeaponEffectFullBodyFXActor::CollectMaterialsForAnimation()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_CollectMaterialsForAnimation);
    // Gathers once per InitFXActor; later starts in the same use work with the list already built.
    if (!m_needsMaterialCollection) return;
    m_needsMaterialCollection = false;
    TArray<USkeletalMeshComponent*> skeletalMeshes;
    UQKismetFunctionLibrary::GetAllSkeletalMeshComponents(m_owningActor, skeletalMeshes);
    for (USkeletalMeshComponent* mesh : skeletalMeshes) CollectMaterialsForPrimitive(mesh);
    TArray<UStaticMeshComponent*> staticMeshes;
    UQKismetFunctionLibrary::GetAllStaticMeshComponents(m_owningActor, staticMeshes);
    for (UStaticMeshComponent* mesh : staticMeshes) CollectMaterialsForPrimitive(mesh);
    OnMaterialsCollected();
}

// Appends to the list without clearing it, so calls for several components add up. A slot that
// already holds a dynamic instance contributes that instance; another slot gets a new one only
// when m_forceMIDCreation is set, and is otherwise passed over silently.
void AQWeaponEffectFullBodyFXActor::CollectMaterialsForPrimitive(UPrimitiveComponent* primitiveComponent)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_CollectMaterialsForPrimitive);
    if (!primitiveComponent)
    {
        UE_LOG(LogScript, Warning, "AQWeaponEffectFullBodyFXActor::CollectMaterialsForPrimitive: No primitive component specified for %s!", *GetName());
        return;
    }
    UMeshComponent* mesh = Cast<UMeshComponent>(primitiveComponent);
    for (int32 slot = 0; slot < primitiveComponent->GetNumMaterials(); ++slot)
    {
        if (UMaterialInstanceDynamic* dynamic = Cast<UMaterialInstanceDynamic>(primitiveComponent->GetMaterial(slot)))
        {
            m_materialsForAnimation.Add(dynamic);
            continue;
        }
        if (!m_forceMIDCreation) continue;
        UMaterialInstanceDynamic* created = nullptr;
        {
            QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_CreateMID);
            // Only mesh components can create an instance here; for another kind of primitive the
            // result stays null and the slot is logged.
            if (mesh) created = mesh->CreateDynamicMaterialInstance(slot);
        }
        if (created) m_materialsForAnimation.Add(created);
        else
        {
            UE_LOG(LogScript, Warning, "AQWeaponEffectFullBodyFXActor::CollectMaterialsForPrimitive: Invalid material on primitive %s at index %i!",
                   *primitiveComponent->GetName(), slot);
        }
    }
}

void AQWeaponEffectFullBodyFXActor::SetParameterValueOnCollectedMaterials(FName parameterName, float parameterValue)
{
    for (UMaterialInstanceDynamic* material : m_materialsForAnimation)
    {
        if (material) material->SetScalarParameterValue(parameterName, parameterValue);
    }
}

// ---------------------------------------------------------------------------------------------
// stopping and releasing

void AQWeaponEffectFullBodyFXActor::StopFXActor()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_FXActor_Stop);
    // switched off, the particles already emitted still live for a while
    m_particlesDyingOut = m_particlesDyingOut || m_particleSystemComponent->IsActive();
    // The active state is read above, before this call can change it. The or there keeps an
    // earlier true when StopFXActor runs twice.
    m_particleSystemComponent->Deactivate();
    if (m_owningActor && m_audioEventStop) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(m_owningActor, m_audioEventStop);
    // A list that is still empty, as when the stop comes before the delayed collection, skips the
    // way back and goes straight to the release attempt.
    if (m_animateMaterialsBackWhenStopped && !Cast<AQPawnPlayer>(m_owningActor) && !m_materialsForAnimation.IsEmpty())
    {
        // the script releases the actor once its timeline has run back
        PlayMaterialAnimation(0.0f, true);
        return;
    }
    TryToReleaseToPool();
}

// Releases at once when no particles are left, otherwise after ReleaseDelay. In the run-back case
// m_particlesDyingOut stays set from StopFXActor until the script calls this, so the particles
// still get their delay.
void AQWeaponEffectFullBodyFXActor::TryToReleaseToPool()
{
    const bool liveParticles = m_particleSystemComponent->IsActive() || m_particlesDyingOut;
    // Cleared after being read, so one stop grants one delay.
    m_particlesDyingOut = false;
    if (!liveParticles)
    {
        ReleaseFXActorToPool();
        return;
    }
    m_particleSystemComponent->Deactivate();
    if (UWorld* world = GetWorld())
        world->GetTimerManager().SetTimer(m_releaseTimer, this, &AQWeaponEffectFullBodyFXActor::ReleaseFXActorToPool, ReleaseDelay, false);
}

void AQWeaponEffectFullBodyFXActor::ReleaseFXActorToPool()
{
    // The timer, a script and the owner's destruction can each ask for release in the same use;
    // after the first success the rest do nothing.
    if (m_releasedToPool) return;
    UQActorPoolManager* pool = UQActorPoolManager::GetInstance(this);
    // A missing pool counts as a failed release. The flag then stays false, so a later call can
    // try again.
    m_releasedToPool = pool ? pool->ReleaseActor(this) : false;
    if (!m_releasedToPool) UE_LOG(LogScript, Warning, "Releasing of %s failed!", *GetName());
}

// Skips the fade-out delay and releases at once, since the owner is going away.
void AQWeaponEffectFullBodyFXActor::OnOwningActorDestroyed(AActor* destroyedActor)
{
    UnbindFromOwner();
    ReleaseFXActorToPool();
}

void AQWeaponEffectFullBodyFXActor::UnbindFromOwner()
{
    // Leaves m_owningActor set: InitFXActor still compares it with the new owner to decide whether
    // the materials are dropped.
    if (m_owningActor) m_owningActor->OnDestroyed.RemoveDynamic(this, &AQWeaponEffectFullBodyFXActor::OnOwningActorDestroyed);
}

void AQWeaponEffectFullBodyFXActor::PrepareAndReleaseActorToPool()
{
    // Has to come before the owner is cleared, because unbinding goes through that pointer.
    UnbindFromOwner();
    m_owningActor = nullptr;
    m_materialsForAnimation.Empty();
    // a timer of this use must not reach into the next one
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().ClearTimer(m_materialAnimationTimer);
        world->GetTimerManager().ClearTimer(m_releaseTimer);
    }
    m_particleSystemComponent->Deactivate();
    m_particlesDyingOut = false;
    // Passing true keeps the world position on detaching. m_releasedToPool is left alone here;
    // InitFXActor clears it for the next use.
    DetachRootComponentFromParent(true);
}
