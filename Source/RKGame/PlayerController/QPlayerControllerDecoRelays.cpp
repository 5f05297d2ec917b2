// The player controller's decoration relays: a client's own decoration events, checked and queued
// with the world's decoration manager. They never apply damage.
#include "QPlayerController.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

namespace
{
// Checks decoration events reported by a client and queues those that pass with the world's
// decoration manager. Both relays start with the shared checks on manager, origin, actor and pawn,
// go on to the fields of their own event, and take from a common rate budget just before queueing.
// The order matters, since later checks use the caller's pawn without testing it again. A failed
// check drops the whole event; no field is repaired to make it pass.
bool DecoRelayIsFinite(const FVector& v)
{
    return FMath::IsFinite(v.X) && FMath::IsFinite(v.Y) && FMath::IsFinite(v.Z);
}

// counted against the caller's connection, and a few lines per interval in the log
void RefuseDecoRelay(const AQPlayerController* caller, const char* call, const AActor* actor, const FString& reason)
{
    UE::Net::RefuseRemoteCall(caller, call,
                              FString::Printf("AQPlayerController::%s: %s reported a decoration event on %s, %s; ignored", call, *caller->GetName(),
                                              actor ? *actor->GetName() : "None", *reason),
                              &LogQPlayerController);
}

// What both relays require: the manager, the caller's own origin, its pawn near a live actor. Null
// when the event is to be dropped (refusals logged).
UQDecoDamageManagerComponent* DecoRelayCheckCommon(const AQPlayerController* caller, const char* call, const AActor* actor,
                                                   const APlayerController* originatingPlayer)
{
    UQDecoDamageManagerComponent* manager = UQDecoDamageManagerComponent::GetInstance(caller);
    if (!manager)
    {
        // the world's setup, not the client's doing: no reason to stop the server
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::%s: no decoration manager in this world; event dropped", call);
        return nullptr;
    }
    // An event may leave its origin empty, and it is then queued that way. Naming any player other
    // than the caller is refused.
    if (originatingPlayer && originatingPlayer != caller)
    {
        RefuseDecoRelay(caller, call, actor, FString::Printf("naming player %s as its origin", *originatingPlayer->GetName()));
        return nullptr;
    }
    // The actor is used without a null test, so callers must have dropped events without one
    // before coming here.
    if (actor->IsPendingKillPending())
    {
        RefuseDecoRelay(caller, call, actor, "which is gone");
        return nullptr;
    }
    // The rest of a relay depends on this test: the hit point check reads the pawn's location
    // directly, and the ownership checks compare against the pawn.
    const APawn* own = caller->GetPawn();
    if (!own)
    {
        RefuseDecoRelay(caller, call, actor, "but has no pawn of its own");
        return nullptr;
    }
    const float distance = FVector::Dist(own->GetActorLocation(), actor->GetActorLocation());
    // The limit itself is allowed: with a maximum of 1000, a distance of 1000 passes and 1001 is
    // refused. Because the comparison is negated, NaN is refused too.
    if (!(distance <= caller->m_maxDecoRelayDistance))
    {
        RefuseDecoRelay(caller, call, actor, FString::Printf("which is %.0f away, farther than %.0f from its pawn", distance, caller->m_maxDecoRelayDistance));
        return nullptr;
    }
    return manager;
}

// The hit point of a relayed event: a number, near the caller's pawn.
bool DecoRelayCheckHitPoint(const AQPlayerController* caller, const char* call, const AActor* actor, const FVector& point)
{
    // Tested ahead of the distance, so the log names the bad value and not a meaningless distance
    // computed from it.
    if (!DecoRelayIsFinite(point))
    {
        RefuseDecoRelay(caller, call, actor, "with a hit that is no number");
        return false;
    }
    // Reads the pawn without a null check, so this may run only after DecoRelayCheckCommon has
    // returned a manager.
    const float distance = FVector::Dist(caller->GetPawn()->GetActorLocation(), point);
    if (!(distance <= caller->m_maxDecoRelayDistance))
    {
        RefuseDecoRelay(caller, call, actor, FString::Printf("with a hit %.0f from its pawn, farther than %.0f", distance, caller->m_maxDecoRelayDistance));
        return false;
    }
    return true;
}

// An event without a component passes. A named one must belong to the event's actor, so an event
// on one actor cannot carry a component of another.
bool DecoRelayCheckComponent(const AQPlayerController* caller, const char* call, const AActor* actor, const UPrimitiveComponent* component)
{
    if (!component || component->GetOwner() == actor) return true;
    RefuseDecoRelay(caller, call, actor, FString::Printf("naming component %s of another actor", *component->GetName()));
    return false;
}
}

// Damage events and weapon hits draw on the same budget, so a burst of one kind leaves less for
// the other.
bool AQPlayerController::TakeDecoRelayBudget()
{
    return TakeCallBudget(m_decoRelayBudget, m_maxDecoRelaysPerSecond);
}

// Returning false here would make Unreal drop the client's connection, so the implementation does
// the checking and refuses single events instead.
bool AQPlayerController::ServerFireDecoDamageEvent_Validate(FQDecoDamageEvent damageEvent)
{
    return true;
}

void AQPlayerController::ServerFireDecoDamageEvent_Implementation(FQDecoDamageEvent damageEvent)
{
    static const char* const Call = "ServerFireDecoDamageEvent";
    AActor* actor = damageEvent.m_actor;
    // An actor reference that does not resolve on the server arrives as null, and such an event is
    // dropped without a refusal.
    if (!actor) return;
    UQDecoDamageManagerComponent* manager = DecoRelayCheckCommon(this, Call, actor, damageEvent.m_eventOriginatingPlayer);
    if (!manager) return;
    if (damageEvent.m_instigatedBy && damageEvent.m_instigatedBy != this)
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("naming instigator %s, which is not its own", *damageEvent.m_instigatedBy->GetName()));
        return;
    }
    const APawn* own = GetPawn();
    AActor* causer = damageEvent.m_damageCauser;
    // The causer may be empty, the pawn itself, or an actor whose GetQPawn gives that pawn. This
    // relies on the pawn being non-null: with a null one, a causer belonging to no pawn would
    // match.
    if (causer && causer != own && causer->GetQPawn() != own)
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("naming causer %s, which is neither its pawn nor held by it", *causer->GetName()));
        return;
    }
    // NaN is not less than zero, so the sign test alone would let it pass; the finite test catches
    // it. Zero damage is accepted.
    if (!FMath::IsFinite(damageEvent.m_damage) || damageEvent.m_damage < 0.0f || !DecoRelayIsFinite(damageEvent.m_shotFromDirection))
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("with damage %f or a direction that is no number", damageEvent.m_damage));
        return;
    }
    if (!DecoRelayCheckHitPoint(this, Call, actor, damageEvent.m_hitLocation)) return;
    if (!DecoRelayCheckComponent(this, Call, actor, damageEvent.m_hitComponent)) return;
    // Taken after all other checks, so a refused event uses none of the budget.
    if (!TakeDecoRelayBudget())
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("beyond %.0f decoration events per second", m_maxDecoRelaysPerSecond));
        return;
    }
    // The direction is cut to length one at most: (3, 0, 4) has length 5 and becomes (0.6, 0,
    // 0.8), while a shorter vector, zero included, goes through unchanged.
    manager->QueueDamageEvent(actor, damageEvent.m_eventOriginatingPlayer, damageEvent.m_damage, damageEvent.m_instigatedBy, damageEvent.m_hitLocation,
                              damageEvent.m_hitComponent, damageEvent.m_boneName, damageEvent.m_shotFromDirection.GetClampedToMaxSize(1.0f),
                              damageEvent.m_damageType, causer);
}

bool AQPlayerController::ServerFireDecoWeaponHitEvent_Validate(FQDecoWeaponHitEvent weaponHitEvent)
{
    return true;
}

void AQPlayerController::ServerFireDecoWeaponHitEvent_Implementation(FQDecoWeaponHitEvent weaponHitEvent)
{
    static const char* const Call = "ServerFireDecoWeaponHitEvent";
    AActor* actor = weaponHitEvent.m_actor;
    if (!actor) return;
    UQDecoDamageManagerComponent* manager = DecoRelayCheckCommon(this, Call, actor, weaponHitEvent.m_eventOriginatingPlayer);
    if (!manager) return;
    AQWeapon* weapon = weaponHitEvent.m_fromWeapon;
    // The caller's pawn is known to exist by now, so a weapon held by nobody does not match. An
    // event without a weapon passes.
    if (weapon && weapon->GetQPawn() != GetPawn())
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("naming weapon %s, which its pawn does not hold", *weapon->GetName()));
        return;
    }
    const FHitResult& hit = weaponHitEvent.m_hitResult;
    const AActor* hitActor = hit.GetActor();
    if (hitActor && hitActor != actor)
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("with a hit on another actor, %s", *hitActor->GetName()));
        return;
    }
    // Time is the fraction of the trace at which the hit occurred, so 0.25 passes and 1.5 is
    // refused. The penetration depth need only be finite. The two hit points are left to the check
    // below, which also tests their distance.
    if (!FMath::IsFinite(hit.Time) || hit.Time < 0.0f || hit.Time > 1.0f || !FMath::IsFinite(hit.Distance) || hit.Distance < 0.0f ||
        !FMath::IsFinite(hit.PenetrationDepth) || !DecoRelayIsFinite(hit.ImpactNormal) || !DecoRelayIsFinite(hit.Normal) ||
        !DecoRelayIsFinite(hit.TraceStart) || !DecoRelayIsFinite(hit.TraceEnd))
    {
        RefuseDecoRelay(this, Call, actor, "with a hit whose values are out of range");
        return;
    }
    // For a swept shape the contact point and the shape's own position differ, so both must be
    // near the pawn. The second is not tested once the first fails, which logs a single refusal.
    if (!DecoRelayCheckHitPoint(this, Call, actor, hit.ImpactPoint) || !DecoRelayCheckHitPoint(this, Call, actor, hit.Location)) return;
    if (!DecoRelayCheckComponent(this, Call, actor, hit.GetComponent())) return;
    if (!TakeDecoRelayBudget())
    {
        RefuseDecoRelay(this, Call, actor, FString::Printf("beyond %.0f decoration events per second", m_maxDecoRelaysPerSecond));
        return;
    }
    // The hit goes on whole, with its normals and trace ends, which is why those are tested above
    // as well as the points.
    manager->QueueWeaponHitEvent(actor, weaponHitEvent.m_eventOriginatingPlayer, weapon, weaponHitEvent.m_damageType, hit);
}
