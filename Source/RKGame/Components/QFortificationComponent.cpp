/*
 * Turns one health number into planks across a frame. SetupFortification comes first: it settles
 * the settings and the seed, lays out one placement per possible plank and fills as many as the
 * health calls for. After that, damage, repair and count changes all pass through
 * SetFortificationHealth, and UpdateBarricades adds or removes planks until their number fits. On
 * a client the replicated health takes the same path through OnRep_Health. Heights, tilts and
 * meshes are drawn from m_randomStream, so the order of the draws is part of the result.
 */
#include "Components/QFortificationComponent.h"

#include "Assets/QAudioEvent.h"
#include "Engine/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Materials/MaterialInterface.h"
#include "Net/UnrealNetwork.h"
#include "Particles/Emitter.h"
#include "Particles/ParticleSystem.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <cmath>

IMPLEMENT_STRUCT(FQFortificationPlacement, "/Script/RKGame")
IMPLEMENT_CLASS(UQFortificationComponent, "/Script/RKGame", CLASS_None)

namespace
{
// the effect of a falling plank has no end on a machine that draws nothing: it goes after this
constexpr float FortificationEffectLifeSeconds = 5.0f;
constexpr int32 FortificationMaxRandomModifier = 100;
constexpr int32 FortificationMaxTiltDegrees = 5;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// floor(r / 32768 x n) over the process-wide generator, as the engine's RandHelper does
int32 FortificationGlobalRandIndex(int32 n)
{
    // With n = 4 a draw of 16384 gives 0.5 x 4 = 2. This generator is separate from
    // m_randomStream, so using it does not shift the stream's sequence.
    return static_cast<int32>(std::floor(static_cast<double>(FMath::Rand()) / 32768.0 * n));
}
}

void FQFortificationPlacement::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_height", &FQFortificationPlacement::m_height);
    c.Property("m_actualMesh", &FQFortificationPlacement::m_actualMesh);
}

UQFortificationComponent::UQFortificationComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this the component's own properties, m_health among them, would not be sent to
    // clients.
    bReplicates = true;
    // The engine calls InitializeComponent only on components that ask for it here.
    bWantsInitializeComponent = true;
}

void UQFortificationComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQFortificationComponent;
    c.Property("m_singleBarricadeHealth", &T::m_singleBarricadeHealth, CPF_Edit);
    c.Property("m_barricadeMaxDrawDistance", &T::m_barricadeMaxDrawDistance, CPF_Edit);
    c.Property("m_barricadePlacementUpperLimit", &T::m_barricadePlacementUpperLimit, CPF_Edit);
    c.Property("m_barricadePlacementLowerLimit", &T::m_barricadePlacementLowerLimit, CPF_Edit);
    c.Property("m_numberOfBarricades", &T::m_numberOfBarricades, CPF_Edit);
    c.Property("m_numberOfBarricadesMax", &T::m_numberOfBarricadesMax, CPF_Edit);
    c.Property("m_randomModifier", &T::m_randomModifier, CPF_Edit);
    c.Property("m_randomSeed", &T::m_randomSeed, CPF_Edit);
    c.Property("m_randomizeBarricades", &T::m_randomizeBarricades, CPF_Edit);
    c.Property("m_startsBarricaded", &T::m_startsBarricaded, CPF_Edit);
    c.Property("m_barricadeMeshes", &T::m_barricadeMeshes, CPF_Edit);
    c.Property("m_barricadeOverrideMaterial", &T::m_barricadeOverrideMaterial, CPF_Edit);
    c.Property("m_barricadeDamageAudio", &T::m_barricadeDamageAudio, CPF_Edit);
    c.Property("m_barricadeDestructionAudio", &T::m_barricadeDestructionAudio, CPF_Edit);
    c.Property("m_barricadeRepairAudioStart", &T::m_barricadeRepairAudioStart, CPF_Edit);
    c.Property("m_barricadeRepairAudioEnd", &T::m_barricadeRepairAudioEnd, CPF_Edit);
    c.Property("m_barricadeRepairAudioDuration", &T::m_barricadeRepairAudioDuration, CPF_Edit);
    c.Property("m_barricadeDestructionParticleSystem", &T::m_barricadeDestructionParticleSystem, CPF_Edit);
    c.Property("m_onDestroyedLevelScriptEventName", &T::m_onDestroyedLevelScriptEventName, CPF_Edit);
    c.Property("m_damageAiNoiseRange", &T::m_damageAiNoiseRange, CPF_Edit);
    // The frame and the placements are runtime state: they are not saved but built again by
    // SetupFortification.
    c.Property("m_frameSmc", &T::m_frameSmc, CPF_Transient);
    c.Property("m_placements", &T::m_placements, CPF_Transient);
    // The notify is found by its name, so the string has to stay equal to that of the OnRep_Health
    // function registered below.
    c.Property("m_health", &T::m_health, CPF_Net | CPF_Transient).RepNotify("OnRep_Health");
    c.Function("SetupFortification", &T::SetupFortification);
    c.Function("SetBarricadeCount", &T::SetBarricadeCount);
    c.Function("SetFortificationHealth", &T::SetFortificationHealth);
    c.Function("RestoreFortification", &T::RestoreFortification);
    c.Function("ApplyDamage", &T::ApplyDamage);
    c.Function("Repair", &T::Repair);
    c.Function("OnRepairEnd", &T::OnRepairEnd);
    c.Function("OnRep_Health", &T::OnRep_Health);
    c.Function("GetCurrentBarricadeCount", &T::GetCurrentBarricadeCount);
    c.Function("GetFortificationHealth", &T::GetFortificationHealth);
    c.Function("GetFortificationHealthMax", &T::GetFortificationHealthMax);
    c.Function("IsFortificationDestroyed", &T::IsFortificationDestroyed);
    c.Function("IsInitialized", &T::IsInitialized);
    c.ScriptEvent("OnStateChanged");
}

void UQFortificationComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Sent without a condition to every connection that receives the component. The settings are
    // not sent, so planks match across machines only where those settings are equal.
    DOREPLIFETIME(UQFortificationComponent, m_health);
}

void UQFortificationComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // Before SetupFortification there are no placements, so this adds nothing then; the state
    // event below is still raised.
    UpdateBarricades(true);
    OnStateChanged(m_health, IsFortificationDestroyed());
}

void UQFortificationComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    // The planks are components of their own, attached to the frame, which may outlive this
    // component; they would stay on it if not removed here. No effects, since nothing was broken.
    RemoveAllBarricades(false);
    Super::OnComponentDestroyed(bDestroyingHierarchy);
}

FString UQFortificationComponent::OwnerName() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetName() : FString("None");
}

// ---- set-up --------------------------------------------------------------------------------------

bool UQFortificationComponent::SetupFortification(UStaticMeshComponent* frameSmc)
{
    // A new component has no frame, so passing null to it also ends here.
    if (frameSmc == m_frameSmc) return false;
    // Stored before the settings are checked, so IsInitialized is true even when PrepareData
    // fails. The order of the next steps is fixed: PrepareData bounds the heights and seeds the
    // stream, CreatePlacements draws from that stream, and UpdateBarricades needs the placements.
    // The first planks appear without effects.
    m_frameSmc = frameSmc;
    if (!PrepareData()) return false;
    CreatePlacements();
    UpdateBarricades(false);
    return true;
}

bool UQFortificationComponent::PrepareData()
{
    if (m_barricadeMeshes.Num() == 0)
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::PrepareData. Barricade meshes are missing for fortification component. %s",
               *OwnerName());
        return false;
    }
    // Keeps the lower limit from lying above the upper one: 60 with an upper limit of 40 becomes
    // 40, which puts all placements at one height. A negative lower limit becomes 0.
    m_barricadePlacementLowerLimit =
        m_barricadePlacementLowerLimit < 0.0f ? 0.0f : FMath::Min(m_barricadePlacementLowerLimit, m_barricadePlacementUpperLimit);
    // Draws a count of 1 to the maximum and a modifier of 0 to 100. Clearing the flag keeps this
    // draw for a later set-up, and m_startsBarricaded has to be set or the next step would reset
    // the count to 0.
    if (m_randomizeBarricades && m_numberOfBarricadesMax > 0)
    {
        m_numberOfBarricades = 1 + FortificationGlobalRandIndex(m_numberOfBarricadesMax);
        m_randomModifier = FortificationGlobalRandIndex(FortificationMaxRandomModifier + 1);
        m_randomizeBarricades = false;
        m_startsBarricaded = true;
    }
    if (!m_startsBarricaded) m_numberOfBarricades = 0;

    // A seed from the settings is multiplied by the modifier, unsigned so that an overflow wraps
    // instead of being undefined: 7 with modifier 3 gives 21, and modifier 0 gives 0. Otherwise
    // the owner's distance from the world origin is used: at (300, 400, 0) it is 500, so 50000
    // plus the modifier. An owner without a root counts as standing at the origin; with no owner
    // the seed stays 0.
    int32 seed = 0;
    if (m_randomSeed != 0)
        seed = static_cast<int32>(static_cast<uint32>(m_randomSeed) * static_cast<uint32>(m_randomModifier));
    else if (const AActor* owner = GetOwner())
    {
        const USceneComponent* root = owner->GetRootComponent();
        const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        seed = static_cast<int32>(std::floor(location.Size() * 100.0f)) + m_randomModifier;
    }
    m_randomSeed = seed;
    // Written directly, not through SetFortificationHealth, so no plank is touched yet and no
    // state event is raised; SetupFortification builds the planks once the placements exist.
    m_health = m_numberOfBarricades * m_singleBarricadeHealth;
    m_randomStream.Initialize(seed);

    // Measured once from the first mesh. GetRandomBarricadeTransform stretches whichever mesh is
    // drawn by this size, so the meshes in the list should be equally long.
    FVector size, halfSize, center;
    GetStaticMeshBounds(m_barricadeMeshes[0], size, halfSize, center);
    m_barricadeBounds = size;
    return true;
}

// On false the three results are left untouched. The size is rounded to whole units but the low
// corner is not: a box from -50.2 to 49.9 on one axis has size 100, half size 50 and centre 50 -
// 50.2 = -0.2.
bool UQFortificationComponent::GetStaticMeshBounds(const UStaticMesh* mesh, FVector& r_size, FVector& r_halfSize, FVector& r_center)
{
    if (!mesh) return false;
    const FBoxSphereBounds bounds = mesh->GetBounds();
    const FVector low = bounds.Origin - bounds.BoxExtent;
    const FVector high = bounds.Origin + bounds.BoxExtent;
    r_size = FVector(RoundHalfUp(high.X - low.X), RoundHalfUp(high.Y - low.Y), RoundHalfUp(high.Z - low.Z));
    r_halfSize = r_size / 2.0f;
    r_center = r_halfSize + low;
    return true;
}

void UQFortificationComponent::CreatePlacements()
{
    m_placements.Empty();
    const int32 count = FMath::Max(0, m_numberOfBarricadesMax);
    m_placements.Reserve(count);
    // Both limits get a placement, hence the division by count - 1: limits 20 and 80 with four
    // placements give a step of 20 and heights 20, 40, 60 and 80. A single placement sits at the
    // lower limit, and the test avoids a division by zero.
    const float step = count >= 2 ? (m_barricadePlacementUpperLimit - m_barricadePlacementLowerLimit) / (count - 1) : 0.0f;
    TArray<float> heights;
    for (int32 index = 0; index < count; ++index) heights.Add(m_barricadePlacementLowerLimit + index * step);
    for (int32 index = 0; index < count; ++index)
    {
        // Each height is taken out once drawn, so none is used twice. The list ends up in random
        // order, and since UpdateBarricades walks it from the front, this draw also decides which
        // heights are filled first.
        const int32 taken = m_randomStream.RandHelper(heights.Num());
        FQFortificationPlacement placement;
        placement.m_height = heights[taken];
        heights.RemoveAt(taken);
        m_placements.Add(placement);
    }
}

// ---- barricades ------------------------------------------------------------------------------------

int32 UQFortificationComponent::GetCurrentBarricadeCount() const
{
    int32 count = 0;
    for (const FQFortificationPlacement& placement : m_placements)
        if (placement.m_actualMesh) ++count;
    return count;
}

void UQFortificationComponent::UpdateBarricades(bool withEffects)
{
    // A started plank counts as a whole one: with four planks of 100 each, a health of 250 is
    // 0.625 of the maximum, 4 x 0.625 = 2.5, so three planks are wanted. A health of 1 still shows
    // one, and 0 shows none.
    int32 wanted = 0;
    if (m_health > 0.0f)
    {
        const float maxHealth = m_numberOfBarricadesMax * m_singleBarricadeHealth;
        const float fraction = maxHealth > 0.0f ? m_health / maxHealth : 0.0f;
        wanted = static_cast<int32>(std::ceil(m_numberOfBarricadesMax * fraction));
    }
    int32 present = GetCurrentBarricadeCount();
    // Either adds or removes in one call, never both, and stops as soon as the number fits. Adding
    // and removing both start at the front of the list. Without placements the loop does nothing.
    for (int32 index = 0; index < m_placements.Num() && present != wanted; ++index)
    {
        FQFortificationPlacement& placement = m_placements[index];
        if (present > wanted && placement.m_actualMesh)
        {
            RemoveBarricade(placement, withEffects);
            --present;
        }
        else if (present < wanted && !placement.m_actualMesh)
        {
            // counted even when it failed: a plank that can not be made is not tried elsewhere
            AddBarricade(placement);
            ++present;
        }
    }
}

// Leaves the placement empty on every early return. The tilt is drawn before the mesh; swapping
// these two draws would change the look of every fortification for a given seed.
void UQFortificationComponent::AddBarricade(FQFortificationPlacement& placement)
{
    if (!m_frameSmc)
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::AddBarricade. Frame static mesh is not set. %s", *OwnerName());
        return;
    }
    if (placement.m_actualMesh)
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::AddBarricade. Trying to barricade a placement which is already barricaded. %s",
               *OwnerName());
        return;
    }
    FTransform transform;
    // The placement holds percent, the transform wants a fraction: 25 becomes 0.25.
    if (!GetRandomBarricadeTransform(placement.m_height * 0.01f, transform))
    {
        UE_LOG(LogQFortification, Warning,
               "UQFortificationComponent::AddBarricade. Unable to determine the transforms for a barricade requested to add. Ignoring it now. %s",
               *OwnerName());
        return;
    }
    if (!GetOwner())
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::AddBarricade. Component does not belong to any actor. %s", *OwnerName());
        return;
    }
    UStaticMesh* mesh = GetRandomBarricadeMesh();
    // A list that is not empty can still hold an empty entry, and the draw may hit it.
    if (!mesh)
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::AddBarricade. Unable to find a random barricade mesh. %s", *OwnerName());
        return;
    }
    UStaticMeshComponent* barricade = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), NAME_None);
    if (!barricade)
    {
        UE_LOG(LogQFortification, Warning,
               "UQFortificationComponent::AddBarricade. Spawning of a barricade mesh component failed. Possibly out of memory. %s", *OwnerName());
        return;
    }
    barricade->SetRelativeTransform(transform);
    barricade->SetStaticMesh(mesh);
    if (m_barricadeMaxDrawDistance > 0.0f)
    {
        // The renderer works with the cached distance, so it is set along with the designer's
        // value.
        barricade->LDMaxDrawDistance = m_barricadeMaxDrawDistance;
        barricade->CachedMaxDrawDistance = m_barricadeMaxDrawDistance;
    }
    if (UMaterialInterface* material = m_barricadeOverrideMaterial.Get())
        for (int32 slot = 0; slot < barricade->GetNumMaterials(); ++slot) barricade->SetMaterial(slot, material);
    // The relative transform set above is kept, so it now counts in the frame's space and the
    // plank follows the frame. Registering comes last, when mesh, materials and parent are in
    // place for the render and physics state it creates.
    barricade->AttachToComponent(m_frameSmc, FAttachmentTransformRules::KeepRelativeTransform);
    barricade->RegisterComponent();
    placement.m_actualMesh = barricade;
}

UStaticMesh* UQFortificationComponent::GetRandomBarricadeMesh()
{
    if (m_barricadeMeshes.Num() == 0) return nullptr;
    // Takes one number from the stream per plank, even when the list holds a single mesh.
    return m_barricadeMeshes[m_randomStream.RandHelper(m_barricadeMeshes.Num())];
}

bool UQFortificationComponent::GetRandomBarricadeTransform(float heightFraction, FTransform& r_transform)
{
    const UStaticMesh* frameMesh = m_frameSmc ? m_frameSmc->GetStaticMesh() : nullptr;
    if (!frameMesh)
    {
        UE_LOG(LogQFortification, Warning, "UQFortificationComponent::GetRandomBarricadeTransform. Frame static mesh is not set. %s", *OwnerName());
        return false;
    }
    if (!m_frameSmc->GetOwner())
    {
        UE_LOG(LogQFortification, Warning,
               "UQFortificationComponent::GetRandomBarricadeTransform. This fortification component does not belong to an actor. %s", *OwnerName());
        return false;
    }
    FVector frameSize, frameHalfSize, frameCenter;
    if (!GetStaticMeshBounds(frameMesh, frameSize, frameHalfSize, frameCenter))
    {
        UE_LOG(LogQFortification, Warning,
               "UQFortificationComponent::GetRandomBarricadeTransform. Unable to retrieve static mesh bounds of the frame. %s", *OwnerName());
        return false;
    }
    const FVector centerWorld = m_frameSmc->GetComponentTransform().TransformPosition(frameCenter);
    const FVector frameWorld = m_frameSmc->GetComponentLocation();
    // This size is the divisor of the scale below.
    if (m_barricadeBounds.X <= 0.0f)
    {
        UE_LOG(LogQFortification, Warning,
               "UQFortificationComponent::GetRandomBarricadeTransform. Internal Error. Barricade have a negative/zero bound on X axis.");
        return false;
    }
    // The bracket is the height of the frame's top above its origin. For an unscaled upright frame
    // 200 high with its origin at the foot, that is 100 + 100 = 200, so a fraction of 0.25 puts
    // the plank at 50. With the origin in the middle it is 100 + 0, and the plank sits 25 above
    // the origin.
    const FVector translation(frameCenter.X, frameCenter.Y, (frameHalfSize.Z + (centerWorld.Z - frameWorld.Z)) * heightFraction);
    // A draw of 0 to 10 less 5 gives a tilt of -5 to 5 whole degrees.
    const float pitch = static_cast<float>(m_randomStream.RandHelper(2 * FortificationMaxTiltDegrees + 1) - FortificationMaxTiltDegrees);
    // Only the length is fitted: a frame 150 wide and a plank 100 long give 1.5, while the other
    // two axes keep the mesh's size.
    const FVector scale(frameSize.X / m_barricadeBounds.X, 1.0f, 1.0f);
    r_transform = FTransform(FRotator(pitch, 0.0f, 0.0f), translation, scale);
    return !r_transform.ContainsNaN();
}

void UQFortificationComponent::RemoveBarricade(FQFortificationPlacement& placement, bool withEffects)
{
    UStaticMeshComponent* barricade = placement.m_actualMesh;
    if (!barricade) return;
    UWorld* world = GetWorld();
    // A dedicated server has nobody to see or hear this, so it only takes the plank away.
    if (withEffects && world && !world->IsNetMode(NM_DedicatedServer))
    {
        AActor* owner = GetOwner();
        if (UQAudioEvent* sound = m_barricadeDestructionAudio.Get(); sound && owner) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(owner, sound);
        if (UParticleSystem* effect = m_barricadeDestructionParticleSystem.Get())
        {
            FActorSpawnParameters params;
            params.bNoFail = true;
            // Has to happen before the plank is detached and destroyed, as its place in the world
            // is where the effect appears.
            AEmitter* emitter = world->SpawnActor<AEmitter>(AEmitter::StaticClass(), barricade->GetComponentLocation(),
                                                            barricade->GetComponentRotation(), params);
            if (emitter)
            {
                emitter->SetTemplate(effect);
                emitter->bAutoDestroyWhenFinished = true;
                emitter->SetLifeSpan(FortificationEffectLifeSeconds);
            }
        }
    }
    barricade->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
    static_cast<UActorComponent*>(barricade)->DestroyComponent();
    // An empty pointer is what marks the placement as free for GetCurrentBarricadeCount and
    // UpdateBarricades.
    placement.m_actualMesh = nullptr;
}

void UQFortificationComponent::RemoveAllBarricades(bool withEffects)
{
    for (FQFortificationPlacement& placement : m_placements) RemoveBarricade(placement, withEffects);
}

// ---- health ----------------------------------------------------------------------------------------

void UQFortificationComponent::SetBarricadeCount(int32 count)
{
    // With planks of 100, a count of 2 sets the health to 200, which UpdateBarricades turns back
    // into two planks.
    SetFortificationHealth(FMath::Clamp(count, 0, m_numberOfBarricadesMax) * m_singleBarricadeHealth);
}

void UQFortificationComponent::SetFortificationHealth(float newHealth)
{
    // A NaN equals nothing, so it passes this test and is dealt with below.
    if (newHealth == m_health) return;
    // A dormant actor does not replicate; waking it before the change lets the new health reach
    // the clients.
    if (AActor* owner = GetOwner()) owner->FlushNetDormancy();
    // a NaN from a script would stick and hide every plank: it counts as none
    m_health = FMath::IsNaN(newHealth) ? 0.0f : FMath::Clamp(newHealth, 0.0f, GetFortificationHealthMax());
    UpdateBarricades(true);
    OnStateChanged(m_health, IsFortificationDestroyed());
}

void UQFortificationComponent::RestoreFortification()
{
    SetFortificationHealth(GetFortificationHealthMax());
}

void UQFortificationComponent::ApplyDamage(float damage, APlayerController* player)
{
    AActor* owner = GetOwner();
    if (player && owner)
    {
        const AQPlayerController* qPlayer = Cast<AQPlayerController>(player);
        // The noise carries the player's team, or no team for a controller of another class.
        // Damage without a player makes no noise for the AI.
        UQKismetFunctionLibrary::MakeNoiseForAI(owner, m_damageAiNoiseRange, 0.0f, qPlayer ? qPlayer->GetTeamIndex() : QTI_NoTeam);
    }
    if (UQAudioEvent* sound = m_barricadeDamageAudio.Get(); sound && owner && damage > 0.0f && m_health < GetFortificationHealthMax())
        UQAudioKismetFunctionLibrary::CallAudioEventOnActor(owner, sound);
    SetFortificationHealth(m_health - damage);
    // Has to follow the health change above, as it asks for the state after the hit.
    if (owner && IsFortificationDestroyed() && !m_onDestroyedLevelScriptEventName.IsEmpty())
    {
        // no actor of ours listens for named events; the line tells content makers it was raised
        UE_LOG(LogQFortification, Log, "UQFortificationComponent::ApplyDamage: %s raises %s", *OwnerName(), *m_onDestroyedLevelScriptEventName);
    }
}

float UQFortificationComponent::Repair(float amount)
{
    // Kept so the gain can be told after clamping: at 350 of 400 a repair of 100 returns 50.
    const float old = m_health;
    SetFortificationHealth(old + amount);
    AActor* owner = GetOwner();
    UQAudioEvent* startSound = m_barricadeRepairAudioStart.Get();
    // Without a start sound there is no end sound either; the health has been changed all the
    // same.
    if (!owner || !startSound) return m_health - old;
    UWorld* world = GetWorld();
    // An end sound still pending from an earlier repair would otherwise play in the middle of this
    // one.
    if (world) world->GetTimerManager().ClearTimer(m_repairTimer);
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(owner, startSound);
    if (m_barricadeRepairAudioEnd.Get())
    {
        // A timer needs a positive delay, so with none the end sound is played at once.
        if (m_barricadeRepairAudioDuration <= 0.0f)
            OnRepairEnd();
        else if (world)
            world->GetTimerManager().SetTimer(m_repairTimer, this, &UQFortificationComponent::OnRepairEnd, m_barricadeRepairAudioDuration, false);
    }
    return m_health - old;
}

void UQFortificationComponent::OnRepairEnd()
{
    // May run seconds after the repair, from the timer, so owner and sound are looked up anew. A
    // sound that is not set or not loaded is skipped.
    AActor* owner = GetOwner();
    if (UQAudioEvent* sound = m_barricadeRepairAudioEnd.Get(); sound && owner) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(owner, sound);
}

void UQFortificationComponent::OnRep_Health()
{
    // m_health already holds the server's value here, so this only brings the client's planks into
    // line, with effects for those that fall, and then tells the scripts.
    UpdateBarricades(true);
    OnStateChanged(m_health, IsFortificationDestroyed());
}
