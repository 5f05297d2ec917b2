/*
 * Runs a burn process on a repeating timer: ProcessFire first places wall decals if wanted, then
 * starts the timer, whose ticks report the actors in range to the script and damage the
 * overlapping pawns. The two halves of a tick find their targets separately, one by a sphere query
 * and the other through the actor's own overlaps. m_isBurning is a plain flag that the timer
 * neither sets nor reads; StopFire ends both. Wall decals come from traces along the wind, with
 * the surface around a hit probed before a decal is spawned.
 */
#include "Actor/QFireActor.h"

#include "Actor/QSurfaceProbe.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "FireManager/QDecalManager.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/Pawn.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "Physics/OverlapResult.h"
#include "Core/Math/RotationMatrix.h"

IMPLEMENT_CLASS(AQFireActor, "/Script/RKGame", CLASS_None)

namespace
{
// DamageOverlappingPawns applies m_overlapDamagePerSec whole on each tick, so that value is a rate
// per second only while this stays at one second.
constexpr float BurnInterval = 1.0f;
constexpr float FloorNormalZ = 0.3f;  // impact normals at least this steep up are floors and gentle slopes

// Traces against complex geometry and ignores the given actor, so a fire does not hit itself.
FCollisionQueryParams FireTraceParams(const AActor* ignore)
{
    return FCollisionQueryParams(FName("FireTrace"), true, ignore);
}
}

void AQFireActor::DeclareReflection(FClassBuilder& c)
{
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_burningMeshDimension", &AQFireActor::m_burningMeshDimension, flags);
    c.Property("m_fireParticleSystem", &AQFireActor::m_fireParticleSystem, flags);
    c.Property("m_surfaceBurnTime", &AQFireActor::m_surfaceBurnTime, flags);
    c.Property("m_isBigFire", &AQFireActor::m_isBigFire, flags);
    c.Property("m_isBurning", &AQFireActor::m_isBurning, flags);
    c.Property("m_spawnDecalsOnObstacles", &AQFireActor::m_spawnDecalsOnObstacles, flags);
    c.Property("m_overlapDamagePerSec", &AQFireActor::m_overlapDamagePerSec, flags);
    c.Property("m_radius", &AQFireActor::m_radius, flags);
    c.Property("m_windStrength", &AQFireActor::m_windStrength, flags);
    c.Property("m_spreadingFireDamageMultiplier", &AQFireActor::m_spreadingFireDamageMultiplier, flags);
    c.Property("m_windDirection", &AQFireActor::m_windDirection, flags);
    c.Property("m_fireDamagetype", &AQFireActor::m_fireDamagetype, flags);
    c.Function("StartFire", &AQFireActor::StartFire, FUNC_BlueprintCallable);
    c.Function("StopFire", &AQFireActor::StopFire, FUNC_BlueprintCallable);
    c.Function("ProcessFire", &AQFireActor::ProcessFire, FUNC_BlueprintCallable);
    c.ScriptEvent("OnBurnActor");
}

AQFireActor::AQFireActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

void AQFireActor::StopFire()
{
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_burnTimer);
    m_isBurning = false;
}

bool AQFireActor::IsBurnTimerActive() const
{
    const UWorld* world = GetWorld();
    return world && world->GetTimerManager().IsTimerActive(m_burnTimer);
}

// A null wallDecal skips the decals but still starts the timer. Calling this again restarts the
// timer, as the handle is the same, and places the decals anew.
void AQFireActor::ProcessFire(UClass* wallDecal)
{
    if (IsPendingKillPending()) return;
    if (m_spawnDecalsOnObstacles && wallDecal) SpawnDecalsOnObstacles(wallDecal);
    if (UWorld* world = GetWorld()) world->GetTimerManager().SetTimer(m_burnTimer, this, &AQFireActor::OnBurnTimer, BurnInterval, true);
}

void AQFireActor::OnBurnTimer()
{
    BurnActorsInRange();
    DamageOverlappingPawns();
}

void AQFireActor::BurnActorsInRange()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // Half the longer horizontal side plus the extra radius: a 200 by 100 mesh with m_radius 50
    // gives 100 + 50 = 150.
    const float radius = FMath::Max(m_burningMeshDimension.X, m_burningMeshDimension.Y) * 0.5f + m_radius;
    TArray<FOverlapResult> overlaps;
    world->OverlapMultiByObjectType(overlaps, GetActorLocation(), FQuat::Identity, FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
                                    FCollisionShape::MakeSphere(radius));
    TArray<AActor*> actors;
    // An actor with several components can appear in several overlaps; AddUnique leaves it one
    // burn hit per tick.
    for (const FOverlapResult& overlap : overlaps)
    {
        AActor* actor = overlap.GetActor();
        if (actor) actors.AddUnique(actor);
    }
    for (AActor* actor : actors)
    {
        checkf(!!actor, "!!actor");
        // The query does not exclude the fire itself. It has no direction to itself, so it reports
        // the plain multiplier.
        if (actor == this)
        {
            OnBurnActor(actor, m_spreadingFireDamageMultiplier, FVector::ZeroVector);
            continue;
        }
        const FVector direction = QUnitOrSelf(actor->GetActorLocation() - GetActorLocation());
        // For unit vectors the dot product runs from -1 to 1: with a multiplier of 10, an actor
        // straight downwind gets 20, one across the wind 10 and one straight upwind 0. Without
        // wind the result is 10.
        OnBurnActor(actor, ((direction | m_windDirection) + 1.0f) * m_spreadingFireDamageMultiplier, direction);
    }
}

// Damage is dealt with authority only, while BurnActorsInRange has no such check and reports
// wherever the timer runs.
void AQFireActor::DamageOverlappingPawns()
{
    if (!HasAuthority()) return;
    TArray<AActor*> pawns;
    GetOverlappingActors(pawns, APawn::StaticClass());
    AController* instigatorController = GetInstigator() ? GetInstigator()->GetController() : nullptr;
    for (AActor* pawn : pawns)
    {
        if (!pawn || pawn->IsPendingKillPending()) continue;
        const FVector direction = QUnitOrSelf(pawn->GetActorLocation() - GetActorLocation());
        FHitResult hit;
        hit.Location = hit.ImpactPoint = pawn->GetActorLocation();
        hit.Actor = pawn;
        UGameplayStatics::ApplyPointDamage(pawn, m_overlapDamagePerSec, direction, hit, instigatorController, this, m_fireDamagetype);
    }
}

UQDecalManager* AQFireActor::FindDecalManager() const
{
    return UQDecalManager::FindFireDecalManager(this);
}

// Needs a non-null wallDecal, which ProcessFire checks before it calls.
void AQFireActor::SpawnDecalsOnObstacles(UClass* wallDecal)
{
    UWorld* world = GetWorld();
    if (!world) return;
    const FVector start = GetActorLocation() + FVector(0, 0, 50);
    // Multiplied by 80 below, for a unit wind direction: strength 10 gives 6 and a reach of 480
    // units, strength 3 gives 1.8, raised to 2 and so 160 units.
    const float length = FMath::Max(2.0f, m_windStrength * 0.6f);
    const FCollisionQueryParams params = FireTraceParams(this);
    UQDecalManager* decals = FindDecalManager();
    bool haveAccepted = false;
    FVector acceptedNormal = FVector::ZeroVector;
    for (const float yaw : {-30.0f, -10.0f, 10.0f})
    {
        const FVector end = start + FRotator(0, yaw, 0).RotateVector(m_windDirection * length * 80.0f);
        FHitResult hit;
        if (!world->LineTraceSingleByChannel(hit, start, end, ECC_WorldDynamic, params)) continue;
        const FVector normal = hit.ImpactNormal;
        // Traces that strike the same flat wall return the same normal, and one decal is enough
        // for it. Only the last accepted normal is compared, and a floor hit counts as accepted
        // too.
        if (haveAccepted && normal.Equals(acceptedNormal, 0.0f)) continue;
        haveAccepted = true;
        acceptedNormal = normal;
        if (normal.Z >= FloorNormalZ) continue;
        FVector position, probeNormal;
        float size = 0.0f;
        if (!ProbeObstacleSurface(hit.ImpactPoint, normal, position, probeNormal, size)) continue;
        if (decals && wallDecal->IsChildOf(AActor::StaticClass()))
        {
            decals->SpawnDecal(wallDecal, size, 0.0f, position, probeNormal.Rotation(), FVector(1, 1, 1));
        }
    }
}

bool AQFireActor::ProbeObstacleSurface(const FVector& p, const FVector& n, FVector& outPosition, FVector& outNormal, float& outSize) const
{
    const UWorld* world = GetWorld();
    if (!world) return false;
    const FCollisionQueryParams params = FireTraceParams(this);
    // X of this frame lies along the normal, so Y and Z span the surface and the ring below lies
    // flat against it.
    const FRotationMatrix frame(n.Rotation());
    const FVector axisY = frame.GetScaledAxis(EAxis::Y), axisZ = frame.GetScaledAxis(EAxis::Z);
    FQSurfaceProbeSum probe;
    for (int32 j = 0; j < 20; ++j)
    {
        const float angle = 17.0f * j;
        const FVector offset = (axisY * FMath::Cos(angle) + axisZ * FMath::Sin(angle)) * 60.0f;
        // Starts 30 in front of the surface and ends 30 behind it, so small bumps and dents around
        // the impact are still found.
        const FVector from = p + n * 30.0f + offset;
        FHitResult hit;
        if (world->LineTraceSingleByChannel(hit, from, from - n * 60.0f, ECC_WorldDynamic, params)) probe.AddRingHit(hit, from);
    }
    // The outputs are written only on success; without a ring hit they keep the caller's values.
    if (!probe.HasRingHits()) return false;
    for (int32 k = 1; k <= 6; ++k)
    {
        const FVector from = p + n * 60.0f + FVector(0, 0, 33.0f * k);
        FHitResult hit;
        if (world->LineTraceSingleByChannel(hit, from, from - n * 90.0f, ECC_WorldDynamic, params)) probe.AddColumnHit(hit, from);
    }
    outNormal = probe.AverageNormal();
    outSize = probe.Size();
    outPosition = probe.Position(p, n);
    return true;
}
