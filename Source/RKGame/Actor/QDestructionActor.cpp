/*
 * Finds where a blast should leave effects on the ground and spawns its fire there after a delay
 * proportional to the distance. ProcessExplosionEffects handles the trails first and the main
 * effect last; both trace for a ground point, and a trail may also launch an actor from the
 * blast's origin right away. The ground effects wait in m_pendingGroundEffects, sorted by due
 * time. One timer, set for the first entry, runs CheckDelayedEffects, which spawns what is due and
 * sets the timer for the rest.
 */
#include "Actor/QDestructionActor.h"

#include "Actor/QFireActor.h"
#include "Actor/QFireTrailActor.h"
#include "Assets/QAudioEvent.h"
#include "Core/Math/RotationMatrix.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Particles/ParticleSystem.h"

DEFINE_LOG_CATEGORY(LogQExplosions);

IMPLEMENT_STRUCT(FQS_TrailDetails, "/Script/RKGame")
IMPLEMENT_CLASS(AQDestructionActor, "/Script/RKGame", CLASS_None)

namespace
{
// Compared with squared lengths, so it stands for a length of 0.0001.
constexpr float Tiny = 1e-8f;
// A timer of no length is no timer at all: an effect due now fires on the next frame instead.
constexpr float MinTimerDelay = 1e-4f;

// Unit vector of v; v itself when it is too short to have a direction.
FVector SafeNormal(const FVector& v)
{
    // The division is skipped for a vector near zero, which comes back as it was. A caller can
    // therefore still see from the result's length that there was no direction. (3, 4, 0) gives
    // (0.6, 0.8, 0).
    const float lengthSquared = v.SizeSquared();
    return lengthSquared > Tiny ? v / FMath::Sqrt(lengthSquared) : v;
}

// A null class and a class that is not an actor count alike as not given.
bool IsActorClass(const UClass* cls)
{
    return cls && cls->IsChildOf(AActor::StaticClass());
}

// A blast's ground effect needs a ground decal or a fire effect. The classes come from script
// content: without either the effect is logged and skipped, not fatal.
bool HasGroundOrFireEffect(const AActor& blast, const UClass* groundDecal, const UClass* fireEffect)
{
    if (IsActorClass(groundDecal) || IsActorClass(fireEffect)) return true;
    UE_LOG(LogQExplosions, Error, "AQDestructableActor::SpawnGroundFireAndDecals: Missing ground and fire effect parameter. (%s); effect skipped",
           *blast.GetName());
    return false;
}
}

void FQS_TrailDetails::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_locationOffset", &FQS_TrailDetails::m_locationOffset, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_direction", &FQS_TrailDetails::m_direction, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_minTrailDistance", &FQS_TrailDetails::m_minTrailDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_trailTffect", &FQS_TrailDetails::m_trailTffect, CPF_Edit | CPF_BlueprintVisible);
}

AQDestructionActor::AQDestructionActor(const FObjectInitializer& init) : Super(init)
{
    // A bare root gives the blast its place. An actor without a root component reports the world
    // origin as its location, and the traces and distances here start from that location.
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

void AQDestructionActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hitNormal", &AQDestructionActor::m_hitNormal, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_hitActor", &AQDestructionActor::m_hitActor, CPF_Edit | CPF_BlueprintVisible);
    // Transient, as PostInitializeComponents fills it from the world settings for every instance.
    c.Property("m_explosionsDatatable", &AQDestructionActor::m_explosionsDatatable, CPF_Transient);
    c.Function("ProcessExplosionEffects", &AQDestructionActor::ProcessExplosionEffects, FUNC_BlueprintCallable);
    c.Function("OnActorReleasedToPool", &AQDestructionActor::OnActorReleasedToPool, FUNC_Event);
    c.Function("OnCauseExplosionDamage", &AQDestructionActor::OnCauseExplosionDamage, FUNC_Event | FUNC_BlueprintCallable);
    c.Function("CheckDelayedEffects", &AQDestructionActor::CheckDelayedEffects);
}

void AQDestructionActor::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* world = GetWorld();
    checkf(world, "world");
    const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings());
    // World settings of another class leave the table null without a message; the error below is
    // for campaign maps alone.
    m_explosionsDatatable = settings ? settings->m_explosionsDataTablePtr : nullptr;
    if (settings && settings->m_isCampaignMap && !m_explosionsDatatable)
    {
        UE_LOG(LogQExplosions, Error,
               "AQDestructionActor::PostInitProperties: No datatable set, Explosions will not work! Please assign proper datatable in world "
               "settings.");
    }
}

// The waiting effects are plain structs in an array that DeclareReflection does not list, so the
// garbage collector cannot see their pointers by itself. A class or particle system that nothing
// else holds could otherwise be collected between queueing and spawning. A new object pointer in
// FPendingGroundEffect needs a line here too.
void AQDestructionActor::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FPendingGroundEffect& effect : m_pendingGroundEffects)
    {
        collector.AddReferencedObject(effect.m_groundDecal, this);
        collector.AddReferencedObject(effect.m_wallDecal, this);
        collector.AddReferencedObject(effect.m_fireEffect, this);
        collector.AddReferencedObject(effect.m_groundFireParticles, this);
    }
}

FQS_TrailDetails AQDestructionActor::CreateTrailDetail(FVector locationOffset, FVector direction, float minDistance, UClass* trailEffect)
{
    FQS_TrailDetails trail;
    trail.m_locationOffset = locationOffset;
    trail.m_direction = direction;
    trail.m_minTrailDistance = minDistance;
    trail.m_trailTffect = trailEffect;
    return trail;
}

// ---------------------------------------------------------------------------------------------
// AQDestructionActor::TraceGroundEffectLocation

bool AQDestructionActor::TraceGroundEffectLocation(const FVector& normal, const FVector& offset, const FVector& direction, float radius,
                                                   FVector& outLocation, FVector& outNormal) const
{
    // Works in two steps: a trace outward from the blast, then one down from where the first
    // ended. The outputs are written only when ground is found; on false they keep their old
    // values.
    const UWorld* world = GetWorld();
    if (!world) return false;
    // Only the heading of the normal is used. Offset and direction are given as if the surface
    // faced along world X and are turned to where it really faces: for a normal of (0, 1, 0) the
    // yaw is 90, and the direction (1, 0, 0) becomes (0, 1, 0). A normal pointing straight up has
    // no heading; its yaw is 0 and both stay as given.
    const FVector flatNormal(normal.X, normal.Y, 0.0f);
    const FRotator heading(0.0f, flatNormal.Rotation().Yaw, 0.0f);
    // Adding the flat normal pulls the offset away from a wall that was hit; with a zero offset it
    // is the whole of o.
    const FVector o = SafeNormal(heading.RotateVector(offset) + flatNormal);
    const FVector d = SafeNormal(heading.RotateVector(direction));

    const FVector origin = GetActorLocation();
    // Lifted off the surface along its normal and moved a little along the direction, so that the
    // trace does not begin inside what was hit.
    const FVector start = origin + normal * StartOffset + d * StartOffset;
    // The end lies outward and half a radius up. For a blast on level floor with no offset,
    // direction (1, 0, 0) and radius 400, it is the origin plus (400, 0, 200).
    const FVector end = origin + o * (radius / 2.0f) + d * radius + FVector(0.0f, 0.0f, radius / 2.0f);

    // True asks for the detailed triangle geometry, and passing this keeps the blast from hitting
    // itself.
    FCollisionQueryParams complexParams(FName("QDestructionGroundTrace"), true, this);
    FHitResult hit;
    // An obstacle shortens the way out. The point is then set slightly off its surface, since the
    // next trace starts there and would otherwise begin in contact with it.
    const FVector p = world->LineTraceSingleByChannel(hit, start, end, ECC_WorldDynamic, complexParams) ? hit.ImpactPoint + hit.ImpactNormal * SurfaceOffset
                                                                                                         : end;
    FHitResult ground;
    // The depth counts from the end of the outward trace, not from p. After a free run the second
    // trace drops straight down; after an obstacle it slants from p towards the spot below the
    // end.
    const FVector groundEnd(end.X, end.Y, end.Z - GroundSearchDepth);
    // Nothing within reach below, as over a deep drop: the callers then give up the effect.
    if (!world->LineTraceSingleByChannel(ground, p, groundEnd, ECC_WorldDynamic, complexParams)) return false;

    const AActor* groundActor = ground.GetActor();
    // A hit without an actor has no flag to ask, so the detailed hit is taken as it is.
    if (!groundActor || groundActor->bUseComplexCollisionForFireDecalPlacement)
    {
        outLocation = ground.ImpactPoint;
        outNormal = ground.ImpactNormal;
        return true;
    }
    // The ground asks for its simple shape: look for it just around the point the complex trace
    // found, along the same way down. Where the simple shape is not there, the complex point is
    // still ground, so the effect goes there rather than to a point nothing was hit at.
    const FVector down = SafeNormal(groundEnd - p);
    FCollisionQueryParams simpleParams(FName("QDestructionGroundTrace"), false, this);
    FHitResult simple;
    // The trace begins above the detailed point and ends below it, because a simple shape may lie
    // on either side of the detailed surface.
    if (world->LineTraceSingleByChannel(simple, ground.ImpactPoint - down * SimpleTraceAbove, ground.ImpactPoint + down * SimpleTraceBelow,
                                        ECC_WorldDynamic, simpleParams))
    {
        outLocation = simple.ImpactPoint;
        outNormal = simple.ImpactNormal;
        return true;
    }
    outLocation = ground.ImpactPoint;
    outNormal = ground.ImpactNormal;
    return true;
}

// ---------------------------------------------------------------------------------------------
// AQDestructionActor::ProcessExplosionEffects

void AQDestructionActor::ProcessExplosionEffects(float fireBurnTime, FVector normal, FVector traceOffset, FVector traceDirection,
                                                 const TArray<FQS_TrailDetails>& additionalTrailEffects, float traceRadius,
                                                 UQAudioEvent* audioEventBegin, UQAudioEvent* audioEventEnd, UClass* groundDecal, UClass* wallDecal,
                                                 UClass* fireEffect, UParticleSystem* groundFireParticles, bool destroyOnEnd)
{
    // Every trail makes its own trace and queues its own ground effect with the same decal and
    // fire classes; the blast's own effect follows after the loop.
    for (const FQS_TrailDetails& trail : additionalTrailEffects)
        SpawnTrailGroundEffects(normal, trail, traceRadius, fireBurnTime, groundDecal, wallDecal, fireEffect, groundFireParticles);
    SpawnExplosionGroundEffects(fireBurnTime, normal, traceOffset, traceDirection, traceRadius, groundDecal, wallDecal, fireEffect, groundFireParticles);
}

void AQDestructionActor::SpawnExplosionGroundEffects(float fireBurnTime, const FVector& normal, const FVector& traceOffset, const FVector& traceDirection,
                                                     float traceRadius, UClass* groundDecal, UClass* wallDecal, UClass* fireEffect,
                                                     UParticleSystem* groundFireParticles)
{
    // Checked before the traces, so a blast with nothing to show costs none.
    if (!HasGroundOrFireEffect(*this, groundDecal, fireEffect)) return;
    FPendingGroundEffect effect;
    // Location and normal go straight into the record. Without ground the record is dropped and
    // nothing is queued.
    if (!TraceGroundEffectLocation(normal, traceOffset, traceDirection, traceRadius, effect.m_location, effect.m_normal)) return;
    effect.m_groundDecal = groundDecal;
    effect.m_wallDecal = wallDecal;
    effect.m_fireEffect = fireEffect;
    effect.m_groundFireParticles = groundFireParticles;
    effect.m_fireBurnTime = fireBurnTime;
    // The effect spreads outward at a fixed speed, so a point twice as far away waits twice as
    // long.
    AddDelayedGroundEffect(effect, FVector::Dist(GetActorLocation(), effect.m_location) / EffectSpreadSpeed);
}

void AQDestructionActor::SpawnTrailGroundEffects(const FVector& normal, const FQS_TrailDetails& trail, float traceRadius, float fireBurnTime,
                                                 UClass* groundDecal, UClass* wallDecal, UClass* fireEffect, UParticleSystem* groundFireParticles)
{
    UClass* trailEffect = trail.m_trailTffect.Get();
    // the classes come from script content: a trail without any is skipped, not fatal
    if (!IsActorClass(trailEffect) && !IsActorClass(groundDecal))
    {
        UE_LOG(LogQExplosions, Error, "AQDestructableActor::ProcessTrailGroundEffects: Missing trail and ground effect parameter. (%s); trail skipped",
               *GetName());
        return;
    }
    FPendingGroundEffect effect;
    // Without ground the trail actor is not launched either, as its direction comes from the
    // ground point.
    if (!TraceGroundEffectLocation(normal, trail.m_locationOffset, trail.m_direction, traceRadius, effect.m_location, effect.m_normal)) return;
    UWorld* world = GetWorld();
    const FVector origin = GetActorLocation();
    const float distance = FVector::Dist(origin, effect.m_location);

    // The minimum distance holds back the flying trail alone. With a minimum of 300 and ground
    // found at 200, no trail actor appears, but the ground effect below is still queued.
    if (IsActorClass(trailEffect) && distance >= trail.m_minTrailDistance && world)
    {
        const FTransform at(FRotator::ZeroRotator, origin);
        // Spawning is deferred so that the impulse is in place before FinishSpawning runs the
        // actor's construction and start of play. A trail class that is not an AQFireTrailActor is
        // spawned without an impulse.
        AActor* trailActor = world->SpawnActorDeferred<AActor>(trailEffect, at);
        if (AQFireTrailActor* fireTrail = Cast<AQFireTrailActor>(trailActor))
        {
            // flattened after normalising, so a ground point above or below makes a shorter push
            FVector impulse = SafeNormal(effect.m_location - origin);
            // For a unit direction of (0.6, 0, -0.8) the push is 0.6 times TrailImpulse along X
            // and nothing downwards.
            impulse.X *= TrailImpulse;
            impulse.Y *= TrailImpulse;
            impulse.Z = 0.0f;
            fireTrail->m_trailImpulse = impulse;
        }
        // Needed for any trail class: a deferred actor stays half built until this call.
        if (trailActor) trailActor->FinishSpawning(at);
    }
    // A trail that brings just its own actor class leaves nothing on the ground, so nothing is
    // queued.
    if (IsActorClass(groundDecal) || IsActorClass(wallDecal) || IsActorClass(fireEffect))
    {
        effect.m_groundDecal = groundDecal;
        effect.m_wallDecal = wallDecal;
        effect.m_fireEffect = fireEffect;
        effect.m_groundFireParticles = groundFireParticles;
        effect.m_fireBurnTime = fireBurnTime;
        AddDelayedGroundEffect(effect, distance / EffectSpreadSpeed);
    }
}

// ---------------------------------------------------------------------------------------------
// the queue of ground effects

void AQDestructionActor::AddDelayedGroundEffect(const FPendingGroundEffect& effect, float delay)
{
    UWorld* world = GetWorld();
    checkf(world != nullptr, "GetWorld() != nullptr");
    FPendingGroundEffect record = effect;
    // Stored as a point in world time rather than a delay, so that effects queued at different
    // moments can be compared.
    record.m_dueTime = world->GetTimeSeconds() + delay;
    // This has to run before the insertion, while entry 0 is still the old front. Setting the
    // timer through the same handle replaces the running one, so it is touched only when the new
    // effect is due first. With entries due at 10.5 and 11.0, one due at 10.2 moves the timer
    // forward; one due at 10.8 leaves it alone.
    if (m_pendingGroundEffects.IsEmpty() || record.m_dueTime < m_pendingGroundEffects[0].m_dueTime)
        world->GetTimerManager().SetTimer(m_groundEffectTimer, this, &AQDestructionActor::CheckDelayedEffects, FMath::Max(delay, MinTimerDelay), false);
    // Finds the first entry that is not due earlier, which keeps the queue sorted. On equal times
    // the newcomer goes in front of the older entry; the timer already fits both.
    int32 at = 0;
    while (at < m_pendingGroundEffects.Num() && m_pendingGroundEffects[at].m_dueTime < record.m_dueTime) ++at;
    m_pendingGroundEffects.Insert(record, at);
}

void AQDestructionActor::CheckDelayedEffects()
{
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // The queue is sorted, so the first entry that is not due ends the search. Several effects
    // that fell due within one frame are spawned in this one call.
    while (!m_pendingGroundEffects.IsEmpty() && m_pendingGroundEffects[0].m_dueTime <= now)
    {
        // Copied and removed before the spawn. Spawning runs the new actor's own code, and if that
        // queued another effect, the array could move and a reference into it would dangle.
        const FPendingGroundEffect effect = m_pendingGroundEffects[0];
        m_pendingGroundEffects.RemoveAt(0);
        SpawnGroundFireAndDecals(effect.m_location, effect.m_normal, effect.m_groundDecal, effect.m_wallDecal, effect.m_fireEffect,
                                 effect.m_groundFireParticles, effect.m_fireBurnTime);
    }
    // The timer does not repeat, so the remaining entries would wait forever unless it is set
    // again. With the front due at 10.5 and the time now 10.3, it is set for 0.2 seconds.
    if (!m_pendingGroundEffects.IsEmpty())
        world->GetTimerManager().SetTimer(m_groundEffectTimer, this, &AQDestructionActor::CheckDelayedEffects,
                                          FMath::Max(m_pendingGroundEffects[0].m_dueTime - now, MinTimerDelay), false);
}

// ---------------------------------------------------------------------------------------------
// AQDestructionActor::SpawnGroundFireAndDecals

void AQDestructionActor::SpawnGroundFireAndDecals(const FVector& location, const FVector& normal, UClass* groundDecal, UClass* wallDecal,
                                                  UClass* fireEffect, UParticleSystem* groundFireParticles, float fireBurnTime)
{
    if (!HasGroundOrFireEffect(*this, groundDecal, fireEffect)) return;
    UWorld* world = GetWorld();
    if (!IsActorClass(fireEffect) || !world) return;

    // up along the ground's normal, forward away from the blast along the ground
    const FVector away = location - GetActorLocation();
    // Removes the part of away that points along the normal, leaving the direction along the
    // ground. With away (300, 0, -100) and normal (0, 0, 1) the product is -100, the remainder is
    // (300, 0, 0) and forward is (1, 0, 0).
    const FVector forward = SafeNormal(away - normal * (away | normal));
    // straight below the blast there is no "away": any direction along the ground will do
    const FRotator rotation = forward.SizeSquared() > Tiny ? FRotationMatrix::MakeFromZX(normal, forward).Rotator()
                                                           : FRotationMatrix::MakeFromZ(normal).Rotator();
    // Raised a little along the normal, so that the fire does not start inside the ground.
    const FTransform at(rotation, location + normal * FireEffectOffset);
    // The fire takes over the blast's instigator. It is deferred like the trail actor: size and
    // particles have to be set before FinishSpawning.
    AActor* fire = world->SpawnActorDeferred<AActor>(fireEffect, at, nullptr, GetInstigator());
    if (!fire) return;
    if (AQFireActor* fireActor = Cast<AQFireActor>(fire))
    {
        fireActor->m_burningMeshDimension = FVector(FireEffectSize, FireEffectSize, FireEffectSize);
        // Written even when null, in place of whatever the fire class had set for itself.
        fireActor->m_fireParticleSystem = groundFireParticles;
    }
    fire->FinishSpawning(at);
}
