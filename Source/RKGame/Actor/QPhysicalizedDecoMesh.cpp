/*
 * Implements a prop that can be shot, kicked, blown about and broken, and put back to new when it
 * is taken from the actor pool. Point damage, explosions and hard impacts meet in ApplyDecoDamage,
 * which pushes the mesh, lowers m_health and calls DestroyDecoMesh once nothing is left.
 * DisplayDestroyedMesh then changes the look, and ResetMesh restores mesh, visibility, collision
 * and physics. BuildPPRAData and InitFromPPRAData carry materials, destroyed flag and health
 * through a placement record; a restore has to come after a reset, which would wipe the flag and
 * the health again.
 */
#include "Actor/QPhysicalizedDecoMesh.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QPlacedPooledRelevantComponent.h"
#include "Assets/QAudioEvent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <cmath>

IMPLEMENT_CLASS(AQPhysicalizedDecoMesh, "/Script/RKGame", CLASS_None)

namespace
{
// Compared with a squared length, so vectors up to 0.0001 long count as zero.
constexpr float Tiny = 1e-8f;
constexpr float KickLift = 0.2f;
constexpr float LowKickLift = 0.5f;

// A vector too short to normalize comes back unchanged, not as a unit vector, which avoids a
// division by zero.
FVector DecoSafeNormal(const FVector& v)
{
    const float lengthSquared = v.SizeSquared();
    return lengthSquared > Tiny ? v / FMath::Sqrt(lengthSquared) : v;
}
}

AQPhysicalizedDecoMesh::AQPhysicalizedDecoMesh(const FObjectInitializer& init) : Super(init)
{
    m_ppraComp = CreateDefaultSubobject<UQPlacedPooledRelevantComponent>("m_ppraComp");
    UStaticMeshComponent* mesh = GetStaticMeshComponent();
    mesh->SetMobility(EComponentMobility::Movable);
    // Props begin asleep, so a level full of them costs little simulation until something touches
    // them.
    mesh->BodyInstance.bStartAwake = false;
    // The engine calls NotifyHit for simulated collisions only with this set; impact sounds and
    // impact damage depend on it.
    mesh->BodyInstance.bNotifyRigidBodyCollision = true;
    mesh->bGenerateOverlapEvents = false;
    // Holds only until ResetMesh runs, which picks one of the two deco mesh profiles.
    mesh->SetCollisionProfileName(FName("PhysicsActor"));
    mesh->CanCharacterStepUpOn = ECB_No;
    mesh->bCanEverAffectNavigation = false;
}

void AQPhysicalizedDecoMesh::DeclareReflection(FClassBuilder& c)
{
    constexpr auto defaults = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_originalStaticMesh", &AQPhysicalizedDecoMesh::m_originalStaticMesh);
    c.Property("m_ppraComp", &AQPhysicalizedDecoMesh::m_ppraComp, CPF_Edit);
    c.Property("m_isDestroyed", &AQPhysicalizedDecoMesh::m_isDestroyed);
    c.Property("m_health", &AQPhysicalizedDecoMesh::m_health);
    c.Property("m_isVaporizable", &AQPhysicalizedDecoMesh::m_isVaporizable, defaults);
    c.Property("m_healthMax", &AQPhysicalizedDecoMesh::m_healthMax, defaults);
    c.Property("m_destruction_ParticleSystem", &AQPhysicalizedDecoMesh::m_destruction_ParticleSystem, defaults);
    c.Property("m_destruction_AudioEvent", &AQPhysicalizedDecoMesh::m_destruction_AudioEvent, defaults);
    c.Property("m_remains_StaticMesh", &AQPhysicalizedDecoMesh::m_remains_StaticMesh, defaults);
    c.Property("m_useMaterialOverridesOnDestruction", &AQPhysicalizedDecoMesh::m_useMaterialOverridesOnDestruction, defaults);
    c.Property("m_materialOverridesOnDestruction", &AQPhysicalizedDecoMesh::m_materialOverridesOnDestruction, defaults);
    c.Property("m_isPhysicalized", &AQPhysicalizedDecoMesh::m_isPhysicalized, defaults);
    c.Property("m_impact_AudioEvent", &AQPhysicalizedDecoMesh::m_impact_AudioEvent, defaults);
    c.Property("m_impactThresholdForAudio", &AQPhysicalizedDecoMesh::m_impactThresholdForAudio, defaults);
    c.Property("m_impactAudioRetriggerDelay", &AQPhysicalizedDecoMesh::m_impactAudioRetriggerDelay, defaults);
    c.Property("m_canPlaySoundOnImpact", &AQPhysicalizedDecoMesh::m_canPlaySoundOnImpact, defaults);
    c.Property("m_damageOnPhysicalImpact", &AQPhysicalizedDecoMesh::m_damageOnPhysicalImpact, defaults);
    c.Property("m_impactThresholdForDamage", &AQPhysicalizedDecoMesh::m_impactThresholdForDamage, defaults);
    c.Property("m_maxHitCount", &AQPhysicalizedDecoMesh::m_maxHitCount, defaults);
    c.Property("m_kickDamageTypes", &AQPhysicalizedDecoMesh::m_kickDamageTypes, defaults);
    c.Property("m_lowKickDamageType", &AQPhysicalizedDecoMesh::m_lowKickDamageType, defaults);
    c.Function("ExplosionDamage", &AQPhysicalizedDecoMesh::ExplosionDamage, FUNC_BlueprintCallable);
    c.Function("EnableImpactSound", &AQPhysicalizedDecoMesh::EnableImpactSound);
}

bool AQPhysicalizedDecoMesh::IsOnDedicatedServer() const
{
    return GetNetMode() == NM_DedicatedServer;
}

// ---------------------------------------------------------------------------------------------
// reset

void AQPhysicalizedDecoMesh::OnConstruction(const FTransform& transform)
{
    Super::OnConstruction(transform);
    ResetMesh();
}

void AQPhysicalizedDecoMesh::OnTakenFromPool()
{
    ResetMesh();
    // Sent after the reset, so listeners find the prop whole and at full health.
    OnActorResetFromPool.Broadcast();
}

// Shared by construction and by reuse from the pool, so it must cope with a prop in any state,
// broken or new.
void AQPhysicalizedDecoMesh::ResetMesh()
{
    m_isDestroyed = false;
    m_health = m_healthMax;
    UStaticMeshComponent* mesh = GetStaticMeshComponent();
    checkf(mesh, "GetStaticMeshComponent()");
    // The first call remembers the mesh the prop was set up with. Later calls put it back if
    // DisplayDestroyedMesh has swapped in the remains.
    if (!m_hasOriginalMesh)
    {
        m_originalStaticMesh = mesh->GetStaticMesh();
        m_hasOriginalMesh = true;
    }
    else if (mesh->GetStaticMesh() != m_originalStaticMesh)
    {
        mesh->SetStaticMesh(m_originalStaticMesh);
    }
    mesh->SetVisibility(true, true);
    // Setting the profile also brings collision back after DisplayDestroyedMesh switched it off.
    mesh->SetCollisionProfileName(FName(m_isPhysicalized ? "QPhysicalizedDecoMesh" : "QDestructibleDecoMesh"));
    mesh->SetSimulatePhysics(m_isPhysicalized);
    // Comes after simulation is switched on, so that the reset prop rests where it was put until
    // it is touched.
    if (m_isPhysicalized) mesh->PutAllRigidBodiesToSleep();
}

void AQPhysicalizedDecoMesh::BeginPlay()
{
    Super::BeginPlay();
    // OnConstruction has by now switched simulation on for a physicalized prop; a dedicated server
    // turns it off again.
    if (IsOnDedicatedServer()) GetStaticMeshComponent()->SetSimulatePhysics(false);
}

// ---------------------------------------------------------------------------------------------
// damage

void AQPhysicalizedDecoMesh::ApplyDecoDamage(float damage, const FVector& location, const FVector& impulse, bool push)
{
    // Neither pushes nor damage are handled on a dedicated server, so m_health is not lowered
    // there.
    if (IsOnDedicatedServer()) return;
    UStaticMeshComponent* mesh = GetStaticMeshComponent();
    // A hit outside the mesh's bounding sphere is dropped whole: with a radius of 40, a point 50
    // units from the centre gives neither push nor damage.
    if (FVector::Dist(location, mesh->Bounds.Origin) > mesh->Bounds.SphereRadius) return;
    if (push) mesh->AddImpulseAtLocation(impulse, location);
    // A prop that is not vaporizable can still be pushed, which is why the impulse comes first.
    if (!m_isVaporizable) return;
    m_health -= damage;
    if (m_health <= 0.0f) DestroyDecoMesh();
}

// Bends the shot direction so that a prop is not pressed into the ground. Kicks get a fixed lift,
// the low kick a steeper one, and other damage keeps an upward direction but has a downward one
// turned up.
FVector AQPhysicalizedDecoMesh::AdjustImpulseDirection(const FVector& shotDirection, const UDamageType* damageType) const
{
    const UQDamageType* gameType = Cast<UQDamageType>(damageType);
    for (const TSubclassOf<UDamageType>& kick : m_kickDamageTypes)
    {
        // The vertical part is replaced, not added to: a level kick (1, 0, 0) becomes (1, 0, 0.2),
        // normalized to about (0.98, 0, 0.20).
        if (UQKismetFunctionLibrary::GetDefaultDamageType(kick) == gameType) return DecoSafeNormal(FVector(shotDirection.X, shotDirection.Y, KickLift));
    }
    // The horizontal part is normalized before the lift is added, so the climb is the same however
    // steeply the kick was aimed: 0.5 up for 1 along, about 27 degrees. A purely vertical
    // direction has no horizontal part and goes straight up.
    if (UQKismetFunctionLibrary::GetDefaultDamageType(m_lowKickDamageType) == gameType)
        return DecoSafeNormal(DecoSafeNormal(FVector(shotDirection.X, shotDirection.Y, 0.0f)) + FVector(0.0f, 0.0f, LowKickLift));
    // A downward part is mirrored and capped at 0.2: -0.1 becomes 0.1 and -0.6 becomes 0.2, so
    // (0.8, 0, -0.6) ends as about (0.97, 0, 0.24).
    const float z = shotDirection.Z >= 0.0f ? shotDirection.Z : FMath::Min(-shotDirection.Z, KickLift);
    return DecoSafeNormal(FVector(shotDirection.X, shotDirection.Y, z));
}

float AQPhysicalizedDecoMesh::InternalTakePointDamage(float damage, const FPointDamageEvent& pointDamageEvent, AController* eventInstigator,
                                                      AActor* damageCauser)
{
    const float result = Super::InternalTakePointDamage(damage, pointDamageEvent, eventInstigator, damageCauser);
    UClass* typeClass = pointDamageEvent.DamageTypeClass.Get();
    // A missing or unrelated class falls back to the base damage type, because the default object
    // is used below without a null test.
    if (!typeClass || !typeClass->IsChildOf(UDamageType::StaticClass())) typeClass = UDamageType::StaticClass();
    const UDamageType* damageType = Cast<UDamageType>(typeClass->GetDefaultObject());
    const FVector impulse = AdjustImpulseDirection(pointDamageEvent.ShotDirection, damageType) * damageType->DamageImpulse;
    // Uses the damage as it came in, not the result of the base class, which is only passed back
    // to the caller.
    ApplyDecoDamage(damage, pointDamageEvent.HitInfo.ImpactPoint, impulse, true);
    return result;
}

void AQPhysicalizedDecoMesh::ExplosionDamage(float damage, FVector fromDirection, UDamageType* damageType)
{
    checkf(damageType, "damageType");
    // The mesh's own centre serves as the hit point, so the bounds test always passes and the push
    // acts there. The direction is used as given, without AdjustImpulseDirection, so its length
    // scales the impulse.
    ApplyDecoDamage(damage, GetStaticMeshComponent()->Bounds.Origin, fromDirection * damageType->DamageImpulse, true);
}

void AQPhysicalizedDecoMesh::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                                       FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);
    const float strength = normalImpulse.Size();
    if (m_isVaporizable && strength >= m_impactThresholdForDamage)
    {
        // A positive hit count overrides the fixed damage: with a maximum health of 100 and a
        // count of 4, each hard impact costs 25 and the fourth breaks the prop.
        const float damage = m_maxHitCount > 0 ? m_healthMax / static_cast<float>(m_maxHitCount) : m_damageOnPhysicalImpact;
        // No push here, as the physics simulation has already answered the collision.
        ApplyDecoDamage(damage, hitLocation, FVector::ZeroVector, false);
    }
    if (strength >= m_impactThresholdForAudio) TryPlayImpactSound();
}

void AQPhysicalizedDecoMesh::TryPlayImpactSound()
{
    if (!m_canPlaySoundOnImpact) return;
    if (!m_impact_AudioEvent)
    {
        // a prop without an impact sound never asks again
        m_canPlaySoundOnImpact = false;
        return;
    }
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(this, m_impact_AudioEvent);
    // Mutes further impacts until the timer calls EnableImpactSound. With a delay of 0.5 seconds,
    // impacts at 0.0, 0.2 and 0.6 sound at 0.0 and 0.6; with a delay of zero or less each one is
    // heard.
    if (m_impactAudioRetriggerDelay > 0.0f)
    {
        m_canPlaySoundOnImpact = false;
        if (UWorld* world = GetWorld())
            world->GetTimerManager().SetTimer(m_impactSoundTimer, this, &AQPhysicalizedDecoMesh::EnableImpactSound, m_impactAudioRetriggerDelay, false);
    }
}

// ---------------------------------------------------------------------------------------------
// destruction

void AQPhysicalizedDecoMesh::DestroyDecoMesh()
{
    // Health can go on falling after the prop broke, since its remains still take hits; this keeps
    // sound and display to one run until ResetMesh clears the flag.
    if (m_isDestroyed) return;
    m_isDestroyed = true;
    // The destruction particles come from the component pool, which only clients have; the server
    // shows nothing.
    if (m_destruction_AudioEvent) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(this, m_destruction_AudioEvent);
    DisplayDestroyedMesh();
}

void AQPhysicalizedDecoMesh::DisplayDestroyedMesh()
{
    UStaticMeshComponent* mesh = GetStaticMeshComponent();
    bool shown = false;
    if (m_remains_StaticMesh)
    {
        // The mesh is swapped before the materials are set, so the overrides below land on the
        // slots of the remains.
        mesh->SetStaticMesh(m_remains_StaticMesh);
        shown = true;
    }
    if (m_useMaterialOverridesOnDestruction)
    {
        for (int32 slot = 0; slot < m_materialOverridesOnDestruction.Num(); ++slot)
        {
            // An empty entry leaves its slot alone, so a list can change slot 2 without touching 0
            // and 1.
            if (m_materialOverridesOnDestruction[slot]) mesh->SetMaterial(slot, m_materialOverridesOnDestruction[slot]);
        }
        shown = true;
    }
    // With neither remains nor overrides the prop vanishes: hidden along with its attached
    // children, no longer simulated and without collision. Setting the override flag alone keeps
    // it visible, even with an empty list.
    if (!shown)
    {
        mesh->SetVisibility(false, true);
        mesh->SetSimulatePhysics(false);
        mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    OnDestroyedMeshDisplayed.Broadcast();
}

// ---------------------------------------------------------------------------------------------
// relevancy records

void AQPhysicalizedDecoMesh::BuildPPRAData(FQPPRAInitData& initData, bool skip)
{
    UStaticMeshComponent* meshComp = GetStaticMeshComponent();
    checkf(meshComp, "meshComp");
    // With skip set, the recorded materials stay and only the state bytes are rewritten. Otherwise
    // one entry is appended per slot, nulls included, because the position in the list is the slot
    // number on restore.
    if (!skip)
    {
        for (int32 slot = 0; slot < meshComp->GetNumMaterials(); ++slot) initData.m_objectInitData.Add(meshComp->GetMaterial(slot));
    }
    initData.m_byteInitData.Reset();
    FMemoryWriter ar(initData.m_byteInitData);
    int32 destroyed = m_isDestroyed ? 1 : 0;
    float health = m_health;
    // The order and types here must match the reading in InitFromPPRAData.
    ar << destroyed << health;
}

void AQPhysicalizedDecoMesh::InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion)
{
    UStaticMeshComponent* meshComp = GetStaticMeshComponent();
    checkf(meshComp, "meshComp");
    // A pooled mesh may still wear the overrides of its last use, including those of a
    // destruction, which ResetMesh does not remove. Slots without a recorded material then show
    // the mesh's own.
    meshComp->EmptyOverrideMaterials();
    for (int32 slot = 0; slot < initData.m_objectInitData.Num(); ++slot)
    {
        if (UMaterialInterface* material = Cast<UMaterialInterface>(initData.m_objectInitData[slot])) meshComp->SetMaterial(slot, material);
    }
    // No recorded state: the materials are applied, and health and destroyed flag stay as they
    // are.
    if (initData.m_byteInitData.IsEmpty()) return;
    if (initData.m_byteInitData.Num() < PPRAStateBytes)
    {
        UE_LOG(LogQActorPool, Warning, "AQPhysicalizedDecoMesh::InitFromPPRAData: %s: a state of %d bytes is too short; kept as it was", *GetName(),
               initData.m_byteInitData.Num());
        return;
    }
    FMemoryReader ar(initData.m_byteInitData);
    // Read into locals first, so that a failed read changes neither member.
    int32 destroyed = 0;
    float health = 0.0f;
    ar << destroyed << health;
    // A health that is not a number would never compare as zero or less, and the prop could not be
    // broken any more.
    if (ar.IsError() || !std::isfinite(health))
    {
        UE_LOG(LogQActorPool, Warning, "AQPhysicalizedDecoMesh::InitFromPPRAData: %s: the recorded state is unreadable; kept as it was", *GetName());
        return;
    }
    m_isDestroyed = destroyed != 0;
    m_health = health;
    // Comes last, so destruction materials lie over the recorded ones. It bypasses
    // DestroyDecoMesh, so a prop that returns broken does not play its destruction sound again.
    if (m_isDestroyed) DisplayDestroyedMesh();
}
