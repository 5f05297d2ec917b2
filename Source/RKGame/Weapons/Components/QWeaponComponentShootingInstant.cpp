/*
 * Fires one trace per firing step along the weapon's aim and turns what it meets into impacts,
 * damage or a miss. The trace runs on whichever machine calls FireShots, but only the one with
 * gameplay authority passes its hits on. With network authority these go straight to ProcessHit;
 * an owning client sends them through ServerNotifyHit, where CheckClientHit repeats the trace on
 * the server and spends a hit slot before ProcessHit runs. That check shares the shot's hit slots
 * with the base class and keeps its own memory of the last accepted hit, so a shot's report has to
 * arrive before its hits.
 */
#include "Weapons/Components/QWeaponComponentShootingInstant.h"

#include "Components/QDecoDamageEventComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "CoreTypes/QDamageType.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/QPointDamageEvent.h"
#include "Weapons/QServerHit.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShootingInstant, "/Script/RKGame", CLASS_Config)

DECLARE_CYCLE_STAT("ShootingComponent PerformWeaponTrace", QSTAT_ShootingInstant_PerformWeaponTrace, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent PerformWeaponTraceInner", QSTAT_ShootingInstant_PerformWeaponTraceInner, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("ShootingComponent WeaponTraceSingle", QSTAT_ShootingInstant_WeaponTraceSingle, STATGROUP_QWeaponSystem);
// Counts both ProcessHitResult and ProcessStabilityHit, so its time is the sum of the two.
DECLARE_CYCLE_STAT("ShootingComponent ProcessHitResult", QSTAT_ShootingInstant_ProcessHitResult, STATGROUP_QWeaponSystem);

namespace
{
// One trace never walks through more surfaces than this: a pass-through surface the next trace
// finds again at its very start would otherwise keep the loop going for ever.
constexpr int32 InstantShotMaxTraceSteps = 64;

// How far in front of a reported point a surface the server's trace finds near it may lie and still
// confirm it: a surface clearly in front stands between the shooter and the hit.
constexpr float InstantShotSurfaceMargin = 5.0f;

// Works only on hits from a query that asked for physical materials, as WeaponTraceSingle does. A
// hit without a UQPhysicalMaterial counts as solid.
bool InstantShotIsPassThrough(const FHitResult& hit)
{
    const UQPhysicalMaterial* material = Cast<UQPhysicalMaterial>(hit.PhysMaterial.Get());
    return material && material->m_defaultReactionType == QPRT_PassThrough;
}

// Nothing the server's trace met lies in front of the reported point.
bool InstantShotPathIsClear(const TArray<FHitResult>& serverHits, const FVector& origin, float distance)
{
    // With the reported point 1000 units away, a surface at 994 blocks (994 + 5 < 1000) and one at
    // 996 does not. An empty list passes, since the server's trace met nothing at all.
    for (const FHitResult& serverHit : serverHits)
        if (FVector::Dist(origin, FVector(serverHit.Location)) + InstantShotSurfaceMargin < distance) return false;
    return true;
}

// The claimed actor's colliding bounds reach within tolerance of the reported point.
bool InstantShotActorIsNear(const AActor* actor, const FVector& point, float tolerance)
{
    // A point inside the box is its own closest point and so lies at distance 0. An actor without
    // valid bounds is measured from its location instead.
    const FBox bounds = actor->GetComponentsBoundingBox();
    if (!bounds.IsValid) return FVector::Dist(actor->GetActorLocation(), point) <= tolerance;
    return FVector::Dist(bounds.GetClosestPointTo(point), point) <= tolerance;
}

// Has to run before any distance is compared: a comparison with NaN is false, so a NaN distance
// would not be caught by a test such as distance > reach.
bool InstantShotHitIsFinite(const FHitResult& hit)
{
    const FVector vectors[] = {hit.Location, hit.ImpactPoint, hit.Normal, hit.ImpactNormal, hit.TraceStart, hit.TraceEnd};
    for (const FVector& v : vectors)
        if (v.ContainsNaN()) return false;
    return FMath::IsFinite(hit.Time) && FMath::IsFinite(hit.Distance) && FMath::IsFinite(hit.PenetrationDepth);
}
}

void UQWeaponComponentShootingInstant::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentShootingInstant;
    // m_range is edited per weapon, while the two latency values come from the config;
    // GetHitTolerance guards against unusable numbers in them.
    c.Config("Weapon");
    c.Property("m_range", &T::m_range, CPF_Edit);
    c.Property("m_hitLatencyTolerance", &T::m_hitLatencyTolerance, CPF_Config);
    c.Property("m_hitLatencySpeed", &T::m_hitLatencySpeed, CPF_Config);
}

// The distance in units by which the server's view may differ from a client's report. It grows
// with the caller's round trip, up to MaxHitRoundTripSeconds, because a target moves on while the
// report travels. A base of 50, a speed of 600 and a round trip of 0.1 s, if below that cap, give
// 50 + 0.1 * 600 = 110. Negative or non-finite settings count as 0.
float UQWeaponComponentShootingInstant::GetHitTolerance() const
{
    const float base = FMath::IsFinite(m_hitLatencyTolerance) ? FMath::Max(0.0f, m_hitLatencyTolerance) : 0.0f;
    const float speed = FMath::IsFinite(m_hitLatencySpeed) ? FMath::Max(0.0f, m_hitLatencySpeed) : 0.0f;
    const double roundTrip = FMath::Min(UE::Net::GetCallerRoundTripSeconds(this), MaxHitRoundTripSeconds);
    return base + static_cast<float>(roundTrip) * speed;
}

// GetAdjustedRange queries the attribute added here, with m_range as the value to adjust.
void UQWeaponComponentShootingInstant::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    Super::RegisterAttributes(attributeComponent);
    attributeComponent->AddAttribute(QGameplayNames::ShootingWeaponInstantRangeOfTrace, 0.0f);
}

// The base call comes first for two reasons. Its recoil kick draws from the sequence's random
// stream before the aim spread does, an order that replaying clients must share, and it reports
// the shots whose hit slots the server needs before it can accept a hit. One trace is made per
// call, whatever numberOfShots is.
void UQWeaponComponentShootingInstant::FireShots(int32 numberOfShots)
{
    Super::FireShots(numberOfShots);
    PerformWeaponTrace();
}

// ---------------------------------------------------------------------------------------------
// the shot

AActor* UQWeaponComponentShootingInstant::GetTraceOwner() const
{
    // The holder of the weapon, or the component's owner itself when that is not a weapon. Null
    // means a weapon nobody holds, and PerformWeaponTrace then fires nothing.
    AActor* owner = GetOwner();
    if (AQWeapon* weapon = Cast<AQWeapon>(owner)) return weapon->GetOwner();
    return owner;
}

// Null when the weapon is missing, is not held by a pawn, or the pawn has no controller.
AController* UQWeaponComponentShootingInstant::GetShooterController() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const APawn* pawn = weapon ? Cast<APawn>(weapon->GetOwner()) : nullptr;
    return pawn ? pawn->GetController() : nullptr;
}

// Works out the trace's ends without tracing. The spread has to be added to the rotation before
// the end point is derived from it; with m_range 5000 the end lies 5000 units from r_start along
// the spread direction. False, with the outputs untouched, when there is no weapon.
bool UQWeaponComponentShootingInstant::FireShot(FVector& r_start, FVector& r_end) const
{
    const AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentShooting::FireShot() Cannot get weapon!");
        return false;
    }
    FRotator rotation = FRotator::ZeroRotator;
    weapon->GetShotOriginAndRotation(r_start, rotation, m_shotsFiredInSequence);
    weapon->AddAimSpread(rotation);
    r_end = r_start + rotation.Vector() * static_cast<float>(m_range);
    return true;
}

// Makes one trace and reports a miss when nothing counted as a hit. A trace that met only pawns
// the shooter cannot damage is a miss too.
void UQWeaponComponentShootingInstant::PerformWeaponTrace()
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingInstant_PerformWeaponTrace);
    if (!GetTraceOwner())
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentShooting::FireShots() traceOwner is NULL, something has gone wrong. Skip firing!");
        return;
    }
    FVector start = FVector::ZeroVector;
    FVector end = FVector::ZeroVector;
    if (!FireShot(start, end)) return;
    FVector hitLocation;
    if (PerformWeaponTraceInner(start, end, hitLocation)) return;
    // only the machine that decides the shot tells the server; a client replaying an AI's burst does not
    if (HasWeaponGameplayAuthority())
    {
        if (HasOwnerAuthority())
            ApplyShotMissed(start, end);
        else
            ServerOnShotMissed(start, end);
    }
    // A machine without network authority raises the event itself: the owning client at once,
    // without waiting for the server, and a client that replays an AI's shots.
    if (!HasOwnerAuthority()) OnShotMissed.Broadcast(start, end);
}

// Traces and handles each hit in order from the muzzle outward. True when at least one hit
// counted; r_hitLocation then holds the last of them, and otherwise keeps the caller's value.
bool UQWeaponComponentShootingInstant::PerformWeaponTraceInner(const FVector& start, const FVector& end, FVector& r_hitLocation)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingInstant_PerformWeaponTraceInner);
    check(m_owningWeapon);
    UWorld* world = GetWorld();
    // A duration of 0 or less makes the line persistent instead of timed.
    if (m_drawDebugLines && world) DrawDebugLine(world, start, end, FColor::Yellow, m_debugLinesDuration <= 0.0f, m_debugLinesDuration);

    TArray<FHitResult> hits;
    WeaponTraceSingle(hits, start, end);
    AController* shooter = GetShooterController();
    const bool gameplayAuthority = m_owningWeapon->HasGameplayAuthority();
    bool anyHit = false;
    for (const FHitResult& hit : hits)
    {
        if (m_drawDebugLines && world)
        {
            const AActor* actor = hit.GetActor();
            const UPrimitiveComponent* component = hit.GetComponent();
            DrawDebugString(world, FVector(hit.Location) + FVector(hit.ImpactNormal) * 20.0f,
                            FString::Printf("%s - %s", actor ? *actor->GetName() : "None", component ? *component->GetName() : "?"), nullptr,
                            FColor::Red, m_debugLinesDuration);
        }
        const AQPawn* pawn = Cast<AQPawn>(hit.GetActor());
        // A pawn this shooter cannot damage is left out entirely: no impact, no decoration event,
        // and it does not keep the shot from being a miss.
        if (pawn && !pawn->CanBeDamagedBy(shooter)) continue;
        // Damage and reports come only from the machine that decides the shot. A client replaying
        // an AI's sequence gets past this point with the decoration event alone.
        if (gameplayAuthority)
        {
            ProcessStabilityHit(hit, start);
            NotifyHit(hit, start, GetDamageType());
        }
        FireDecoWeaponHit(hit, GetDamageType());
        r_hitLocation = hit.Location;
        anyHit = true;
    }
    return anyHit;
}

// How many pawns one trace may hit, counting the one it stops in. Without a pawn, its attributes
// or a value for the attribute the answer is 1, so the trace ends in the first pawn. A value of
// 2.5 gives 3.
int32 UQWeaponComponentShootingInstant::GetPassThroughPawnCount() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    float value = 0.0f;
    const QGameplayContextInformation context;
    if (!attributes || !attributes->QueryAttributeForValue(QGameplayNames::PawnShootingWeaponPassThroughQPawnsCount, &context, value)) return 1;
    return FMath::RoundToInt(value);  // halves upward
}

// Collects all the surfaces one shot reaches, nearest first, by tracing again from each hit that
// lets it through. It serves both the firing machine and the server's check, so a change here
// alters both alike. Hits are appended, so callers pass an empty array. True when the array holds
// anything.
bool UQWeaponComponentShootingInstant::WeaponTraceSingle(TArray<FHitResult>& r_hits, const FVector& start, const FVector& end) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingInstant_WeaponTraceSingle);
    UWorld* world = GetWorld();
    check(world != nullptr);
    int32 passCount = GetPassThroughPawnCount();

    static const FName TraceTag("FireShots");
    FCollisionQueryParams params(TraceTag, true, GetOwner());
    // Without the physical material InstantShotIsPassThrough would take each surface for a solid
    // one.
    params.bReturnPhysicalMaterial = true;
    params.bTraceAsyncScene = true;
    // The query already ignores the weapon; its holder has to be ignored as well, or a shot could
    // end in the shooter's own body.
    if (const AQWeapon* weapon = Cast<AQWeapon>(GetOwner())) params.AddIgnoredActor(weapon->GetOwner());

    FVector from = start;
    for (int32 step = 0; step < InstantShotMaxTraceSteps; ++step)
    {
        FHitResult hit;
        if (!world->LineTraceSingleByChannel(hit, from, end, ECC_GameTraceChannel8, params) || !hit.bBlockingHit) break;
        r_hits.Add(hit);
        AActor* actor = hit.GetActor();
        // A count of 2 goes through the first pawn, drops to 1 and stops in the second, with both
        // in r_hits. Counts of 1 or less stop in the first pawn. Anything else that is solid ends
        // the trace whatever the count.
        if (InstantShotIsPassThrough(hit))
        {
            // glass: on without using up the pass count
        }
        else if (Cast<AQPawn>(actor) && passCount >= 2)
        {
            --passCount;
        }
        else
        {
            break;
        }
        // The next trace starts on the surface just hit, so without this it could find the same
        // surface again. Ignoring the whole actor also means that one trace hits an actor at most
        // once, which CheckClientHit relies on when it limits the hits per actor.
        if (actor)
            params.AddIgnoredActor(actor);
        else
            params.AddIgnoredComponent(hit.GetComponent());
        from = hit.Location;
    }
    return !r_hits.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// hits

void UQWeaponComponentShootingInstant::NotifyHit(const FHitResult& hit, const FVector& traceStart, TSubclassOf<UDamageType> damageType)
{
    // Reached only on the machine that decides the shot. The owning client shows the impact and
    // asks the server for the damage; it calls ProcessHit itself only for a hit without an actor
    // or on an actor it has authority over.
    checkf(m_owningWeapon && m_owningWeapon->HasGameplayAuthority(), "m_owningWeapon && m_owningWeapon->HasGameplayAuthority()");
    const AActor* actor = hit.GetActor();
    if (!m_owningWeapon->HasAuthority())
    {
        // an actor only this client has never reaches the server
        if (!actor || actor->HasAuthority())
        {
            ProcessHit(hit, traceStart, damageType);
            return;
        }
        const int16 index = FindHitComponentIndex(hit);
        // A damage type outside UQDamageType travels as null, which IsDamageTypeOfShot does not
        // accept.
        const TSubclassOf<UQDamageType> sentType(damageType.Get() && damageType->IsChildOf(UQDamageType::StaticClass()) ? damageType.Get() : nullptr);
        OnShotImpacted.Broadcast(hit, sentType);
        ServerNotifyHit(hit, traceStart, sentType, index);
        return;
    }
    // the server's own shot (an AI's, a listen server's player): its hits need no check
    ProcessHit(hit, traceStart, damageType);
}

bool UQWeaponComponentShootingInstant::ServerNotifyHit_Validate(FHitResult hitResult, FVector_NetQuantize traceStart, TSubclassOf<UQDamageType> damageType,
                                                                int16 componentIndex)
{
    // The claim is judged in ServerNotifyHit_Implementation, where a single hit can be refused and
    // logged. By the engine's convention a false here would cost the caller its connection.
    return true;
}

// counted is false for a refusal that latency alone can explain, so that a fair player's late hits
// do not add up against them.
void UQWeaponComponentShootingInstant::RefuseHit(const FString& reason, bool counted)
{
    const FString text = "UQWeaponComponentShootingInstant::ServerNotifyHit: " + reason;
    if (counted) UE::Net::RefuseRemoteCall(this, "ServerNotifyHit", text, &LogQWeapon);
    else UE::Net::RefuseRemoteCallUncounted(this, "ServerNotifyHit", text, &LogQWeapon);
}

void UQWeaponComponentShootingInstant::ServerNotifyHit_Implementation(FHitResult hitResult, FVector_NetQuantize traceStart,
                                                                      TSubclassOf<UQDamageType> damageType, int16 /*componentIndex: the server finds its own*/)
{
    // the caller's own drawn weapon, as for the shooting component's other calls
    if (!CheckClientCall("ServerNotifyHit")) return;
    // Filled by CheckClientHit, but used below only when reachedActor is true. A hit confirmed in
    // another way is rebuilt by QMakeServerHit around the reported point.
    FHitResult serverHit;
    bool reachedActor = false;
    FString reason;
    bool byLatency = false;
    if (!CheckClientHit(hitResult, traceStart, damageType.Get(), serverHit, reachedActor, reason, byLatency))
    {
        RefuseHit(reason, !byLatency);
        return;
    }
    // the fall-off runs from where the server has the shooter, not from where the client said
    FVector origin = traceStart;
    FRotator rotation;
    m_owningWeapon->GetShotOriginAndRotation(origin, rotation, m_shotsFiredInSequence);
    // the hit zone, component, surface and normal are the server's own: its trace's hit on the actor,
    // else the shared step's (the actor's bone nearest to the reported point); the client's index,
    // bone and normal count for nothing
    FCollisionQueryParams ignored(NAME_None, true, GetOwner());
    if (const AActor* holder = GetOwner() ? GetOwner()->GetOwner() : nullptr) ignored.AddIgnoredActor(holder);
    const FHitResult believed = reachedActor ? serverHit
                                             : QMakeServerHit(GetWorld(), hitResult, FVector(hitResult.Location), origin, GetHitTolerance(), ignored);
    ProcessHit(believed, origin, damageType.Get());
}

// Decides whether the server believes a reported hit. The tests that change nothing come first and
// the hit slot is taken last, so a refused hit costs the shooter no slot. On true, r_reachedActor
// tells whether r_serverHit is the hit to use. On false, r_reason says why, and r_byLatency
// whether a fair client could have met the refusal.
bool UQWeaponComponentShootingInstant::CheckClientHit(const FHitResult& hit, const FVector& traceStart, const UClass* damageType, FHitResult& r_serverHit,
                                                      bool& r_reachedActor, FString& r_reason, bool& r_byLatency)
{
    r_reachedActor = false;
    r_byLatency = false;
    const AQWeapon* weapon = GetOwningWeapon();
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    if (!pawn)
    {
        r_reason = "the weapon has no pawn";
        return false;
    }
    if (!InstantShotHitIsFinite(hit) || traceStart.ContainsNaN())
    {
        r_reason = "a hit with numbers that are not finite";
        return false;
    }
    if (!IsDamageTypeOfShot(damageType))
    {
        r_reason = FString::Printf("damage type %s is not the one this weapon shoots", damageType ? *damageType->GetName() : "None");
        return false;
    }
    FVector origin = FVector(pawn->GetActorLocation());
    FRotator rotation;
    weapon->GetShotOriginAndRotation(origin, rotation, m_shotsFiredInSequence);
    const FVector reported = hit.Location;
    const float tolerance = GetHitTolerance();
    const float distance = FVector::Dist(origin, reported);
    // With m_range 5000 and a tolerance of 110, a point up to 5110 units away is accepted.
    const float reach = static_cast<float>(FMath::Max(0, m_range)) + tolerance;
    if (distance > reach)
    {
        r_reason = FString::Printf("a hit %.0f units from the shooter, beyond the weapon's reach of %.0f", distance, reach);
        return false;
    }
    if (FVector::Dist(origin, traceStart) > tolerance)
    {
        r_reason = FString::Printf("a trace start %.0f units from the shooter's shot origin", FVector::Dist(origin, traceStart));
        return false;
    }
    // the server's own trace toward the reported point, a little past it
    const FVector direction = (reported - origin).GetSafeNormal();
    // Going past the point by the tolerance lets the trace find a target that has moved slightly
    // back on the server. A point exactly on the origin gives no direction, so the trace then ends
    // at the point.
    const FVector end = direction.IsZero() ? reported : reported + direction * tolerance;
    TArray<FHitResult> serverHits;
    WeaponTraceSingle(serverHits, origin, end);
    const AActor* claimed = hit.GetActor();
    bool confirmed = false;
    for (const FHitResult& serverHit : serverHits)
    {
        // The claimed actor confirms the hit wherever the trace struck it, and the server's own
        // hit replaces the reported one.
        if (claimed && serverHit.GetActor() == claimed)
        {
            r_serverHit = serverHit;
            r_reachedActor = true;
            confirmed = true;
            break;
        }
        // a surface near the reported point confirms it (the claimed actor may have moved on the
        // server), unless it stands in front of it
        if (FVector::Dist(FVector(serverHit.Location), reported) <= tolerance)
        {
            // With a tolerance of 110 and the point at 1000 units, a surface at 950 is near enough
            // but stands in front of the claimed actor (955 < 1000), so it confirms nothing. One
            // at 997 or 1080 does. Without a claimed actor the surface at 950 confirms as well.
            if (claimed && FVector::Dist(origin, FVector(serverHit.Location)) + InstantShotSurfaceMargin < distance) continue;
            r_serverHit = serverHit;
            // True only when neither side names an actor. If the surface belongs to something
            // other than the claimed actor, its bone and component must not be used for that
            // actor.
            r_reachedActor = !claimed && !serverHit.GetActor();
            confirmed = true;
            break;
        }
    }
    // the target moved while the shot and its report crossed: nothing stands in front of the point
    // on the server and the target is still within the tolerance of it (the shared step then finds
    // the bone nearest the point)
    if (!confirmed && claimed && InstantShotPathIsClear(serverHits, origin, distance) && InstantShotActorIsNear(claimed, reported, tolerance))
        confirmed = true;
    if (!confirmed)
    {
        // The last entry is where the server's trace ended, so that is what kept it from the
        // target.
        const AActor* blocker = serverHits.IsEmpty() ? nullptr : serverHits.Last().GetActor();
        // a target that moved off the line, or a pawn that moved in front of it: a fair client's
        // shot can meet either by latency; a wall stays where it was
        r_byLatency = serverHits.IsEmpty() || Cast<APawn>(blocker) != nullptr;
        r_reason = serverHits.IsEmpty() ? FString::Printf("the server's trace reaches nothing near the hit on %s", claimed ? *claimed->GetName() : "None")
                                        : FString::Printf("the server's trace stops at %s before the hit on %s", blocker ? *blocker->GetName() : "None",
                                                          claimed ? *claimed->GetName() : "None");
        return false;
    }
    // no actor takes more of a shot's hits than the shot's traces: the hits of one shot follow its
    // report, and more slots or a later shot mean the next report came
    if (GetServerHitSlots() > m_hitSlotsAfterLastHit || m_serverLastShotTime != m_shotTimeOfLastHit) m_actorsHitByLatestShot.Reset();
    if (claimed)
    {
        int32 timesHit = 0;
        for (const TWeakObjectPtr<AActor>& earlier : m_actorsHitByLatestShot)
            if (earlier == claimed) ++timesHit;
        // With 8 traces per shot the ninth hit on the same actor is refused. The count is at least
        // 1, so a single hit can always pass this test.
        if (timesHit >= FMath::Max(1, GetTracesPerShot()))
        {
            r_reason = FString::Printf("hit %s more often than one shot's %d traces can", *claimed->GetName(), FMath::Max(1, GetTracesPerShot()));
            return false;
        }
    }
    // each hit takes a slot of a shot the server accepted; glass on the way to it does not, but
    // only so many panes per hit
    const bool passThrough = r_reachedActor && InstantShotIsPassThrough(r_serverHit);
    if (passThrough)
    {
        // A pane needs a slot to be left but does not take it, because the hit behind the glass
        // will. The pane count goes back to 0 only when a hit takes a slot.
        if (GetServerHitSlots() <= 0 || m_passThroughHitsSinceSlot >= MaxPassThroughHitsPerHit)
        {
            r_reason = "a glass hit without a shot the server accepted";
            return false;
        }
        ++m_passThroughHitsSinceSlot;
    }
    else
    {
        if (!ConsumeServerShotForHit())
        {
            r_reason = "more hits than the shots the server accepted allow";
            return false;
        }
        m_passThroughHitsSinceSlot = 0;
    }
    // Recorded only once the hit has passed every test, so refused reports do not use up the
    // actor's share. Panes are recorded too.
    if (claimed) m_actorsHitByLatestShot.Add(const_cast<AActor*>(claimed));
    // Read after the slot was taken, so that the slots of the next report show up as a rise above
    // this number.
    m_hitSlotsAfterLastHit = GetServerHitSlots();
    m_shotTimeOfLastHit = m_serverLastShotTime;
    return true;
}

// Asks for exactly the weapon's class; a derived damage type is refused, and so is null.
bool UQWeaponComponentShootingInstant::IsDamageTypeOfShot(const UClass* damageType) const
{
    return damageType && damageType == GetDamageType().Get();
}

// Where each accepted hit ends up: the server's own shots, client hits rebuilt by the server, and
// an owning client's hits that stay local. The impact is stored or broadcast before the damage is
// dealt.
void UQWeaponComponentShootingInstant::ProcessHit(const FHitResult& hit, const FVector& traceStart, TSubclassOf<UDamageType> damageType)
{
    UWorld* world = GetWorld();
    if (m_drawDebugLines && world && !world->IsNetMode(NM_DedicatedServer))
        DrawDebugLine(world, traceStart, hit.Location, FColor::Yellow, m_debugLinesDuration <= 0.0f, m_debugLinesDuration);
    // the server keeps the impact for the other clients (and raises the delegate there)
    const AActor* owner = GetOwner();
    const TSubclassOf<UQDamageType> recordType(damageType.Get() && damageType->IsChildOf(UQDamageType::StaticClass()) ? damageType.Get() : nullptr);
    if (owner && owner->HasAuthority())
        StoreShotImpacted(hit, recordType);
    else
        OnShotImpacted.Broadcast(hit, recordType);
    ProcessHitResult(hit, traceStart);
}

// The range that damage fall-off is measured against, m_range without attributes. FireShot and
// CheckClientHit work with the unadjusted m_range.
float UQWeaponComponentShootingInstant::GetAdjustedRange() const
{
    float range = static_cast<float>(m_range);
    const AQWeapon* weapon = GetOwningWeapon();
    if (UQGameplayAttributeComponent* attributes = weapon ? weapon->m_gameplayAttributeComponent : nullptr)
        attributes->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponInstantRangeOfTrace, nullptr, range);
    return range;
}

// Deals the damage, only where this machine has authority over the actor hit. The shooter's own
// pawn takes none, and without a damage component nothing happens.
void UQWeaponComponentShootingInstant::ProcessHitResult(const FHitResult& hit, const FVector& traceStart)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingInstant_ProcessHitResult);
    AActor* actor = hit.GetActor();
    if (!actor || !actor->HasAuthority()) return;
    const AQWeapon* weapon = GetOwningWeapon();
    APawn* instigator = weapon ? weapon->GetInstigator() : nullptr;
    AController* controller = instigator ? instigator->GetController() : nullptr;
    const FVector direction = (FVector(hit.Location) - traceStart).GetSafeNormal();
    UQWeaponComponentDamage* damage = m_damageComponent.Get();
    if (actor == instigator || !damage) return;
    const float range = GetAdjustedRange();
    checkf(range > 0.0f, "range > 0.0f");
    // The fall-off input: a hit at 1500 units with a range of 5000 gives 0.3. It can exceed 1 when
    // attributes make the range shorter than the trace.
    const float ratio = FVector::Dist(traceStart, hit.Location) / range;
    const FQWeaponDamageResult result =
        damage->CalculateDamage(-1.0f, ratio, controller ? controller->GetPawn() : nullptr, actor, hit.BoneName, true, TSubclassOf<UDamageType>());
    const TSubclassOf<UDamageType> damageType = GetDamageType();
    FQPointDamageEvent event(result.Damage, hit, direction,
                             damageType.Get() && damageType->IsChildOf(UQDamageType::StaticClass()) ? damageType : TSubclassOf<UDamageType>());
    event.m_isCritical = result.Critical;
    event.m_arcNormalOnDeath = FVector::ZeroVector;
    actor->TakeDamage(result.Damage, event, controller, const_cast<AQWeapon*>(weapon));
}

// Takes the same path as ProcessHitResult, but for pawns only and with the stability value.
// PerformWeaponTraceInner calls it on the machine that decides the shot, so it is not part of
// ServerNotifyHit. A result of 0 or less is not passed to the pawn.
void UQWeaponComponentShootingInstant::ProcessStabilityHit(const FHitResult& hit, const FVector& traceStart)
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingInstant_ProcessHitResult);
    AQPawn* pawn = Cast<AQPawn>(hit.GetActor());
    if (!pawn) return;
    AQWeapon* weapon = GetOwningWeapon();
    APawn* instigator = weapon ? weapon->GetInstigator() : nullptr;
    AController* controller = instigator ? instigator->GetController() : nullptr;
    const FVector direction = (FVector(hit.Location) - traceStart).GetSafeNormal();
    UQWeaponComponentDamage* damage = m_damageComponent.Get();
    if (pawn == instigator || !damage) return;
    const float range = GetAdjustedRange();
    checkf(range > 0.0f, "range > 0.0f");
    const float ratio = FVector::Dist(traceStart, hit.Location) / range;
    const float stability = damage->CalculateStabilityDamage(-1.0f, ratio, controller ? controller->GetPawn() : nullptr, pawn);
    if (stability > 0.0f)
        pawn->TakeStabilityDamage(stability, controller, weapon, hit.Location, direction, hit.BoneName, GetDamageType(), true);
}

// Asserts when m_damageComponent is not set, so that must happen before the first hit. A type
// outside UQDamageType gives a warning and plain UDamageType, which the callers turn into null
// wherever a UQDamageType is needed.
TSubclassOf<UDamageType> UQWeaponComponentShootingInstant::GetDamageType() const
{
    const UQWeaponComponentDamage* damage = m_damageComponent.Get();
    checkf(damage, "m_damageComponent.IsValid()");
    if (damage->m_damageType.Get() && damage->m_damageType->IsChildOf(UQDamageType::StaticClass())) return damage->m_damageType;
    const AActor* owner = GetOwner();
    UE_LOG(LogQWeapon, Warning, "UQWeaponComponentShootingInstant::GetDamageType: No damage type for %s!", owner ? *owner->GetName() : "None");
    return UDamageType::StaticClass();
}

// Runs on each machine that makes the trace, replaying clients included, because it stands outside
// the authority test in PerformWeaponTraceInner. Actors without the event component are passed
// over silently.
void UQWeaponComponentShootingInstant::FireDecoWeaponHit(const FHitResult& hit, TSubclassOf<UDamageType> damageType) const
{
    AActor* actor = hit.GetActor();
    UQDecoDamageEventComponent* events = actor ? actor->FindComponentByClass<UQDecoDamageEventComponent>() : nullptr;
    if (!events) return;
    const UClass* type = damageType.Get();
    events->FireDecoWeaponHitEvent(GetOwningWeapon(), type && type->IsChildOf(UQDamageType::StaticClass()) ? damageType : TSubclassOf<UDamageType>(), hit);
}
