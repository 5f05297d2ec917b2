// UQWeaponComponentShootingInstant: hitscan firearms. Each firing step of the shooting component
// becomes one line trace on the weapon channel from the shot origin along the aim, turned by the
// shooter's current spread. The trace passes through glass (a pass-through physical material) and
// through as many pawns as the shooter's pass count allows. It runs on the machine that fires (the
// owning client of a player, the server for an AI, every client that replays an AI sequence); the
// hits found under gameplay authority go to the server, which records them for the other clients,
// values them through the damage formula and hands them to the hit actor's TakeDamage.
//
// A client's hit report (ServerNotifyHit) is believed only as far as the server can check it: the
// caller owns the weapon's pawn and has the weapon drawn, the numbers are finite, the damage type is
// the one this weapon shoots, the hit lies within reach of the shooter's server position and a
// server trace from there reaches it (both within the hit tolerance: m_hitLatencyTolerance widened by
// the caller's measured round trip; nothing the server has may stand in front of it), each hit takes a slot of a shot the server accepted (glass on the way
// excepted, within a bound), and no actor takes more of a shot's hits than the shot's traces can
// bring it. The damage, its hit zone, its point and the fall-off come from the server's own state.
#pragma once

#include "CoreTypes/QDamageType.h"
#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Physics/HitResult.h"
#include "Weapons/Components/QWeaponComponentShooting.h"

class AActor;
class AController;
class UActorComponent;
class UDamageType;

class UQWeaponComponentShootingInstant : public UQWeaponComponentShooting
{
    DECLARE_CLASS(UQWeaponComponentShootingInstant, UQWeaponComponentShooting)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // A client's hit: the hit component travels as its index in the hit actor's component list.
    DECLARE_SERVER_RPC(ServerNotifyHit, Reliable, WithValidation, FHitResult, hitResult, FVector_NetQuantize, traceStart, TSubclassOf<UQDamageType>,
                       damageType, int16, componentIndex)

    // The shot of one firing step: the base's work, then one trace.
    void FireShots(int32 numberOfShots) override;
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;

    // One instant shot: the trace and, when nothing was hit, the miss report.
    virtual void PerformWeaponTrace();
    // Traces start to end and handles the hits; true when at least one was. r_hitLocation: the last one's.
    bool PerformWeaponTraceInner(const FVector& start, const FVector& end, FVector& r_hitLocation);
    // The hits of one trace, in order: through glass, and through pawns up to the pass count.
    bool WeaponTraceSingle(TArray<FHitResult>& r_hits, const FVector& start, const FVector& end) const;
    // Sends one hit on its way: processed here on the server (or for an actor only this client
    // has), otherwise reported to the server.
    void NotifyHit(const FHitResult& hit, const FVector& traceStart, TSubclassOf<UDamageType> damageType);
    // The impact record for the other clients, the impact delegate, then the damage.
    void ProcessHit(const FHitResult& hit, const FVector& traceStart, TSubclassOf<UDamageType> damageType);
    // The damage formula's value of the hit, handed to the hit actor (where it has authority).
    void ProcessHitResult(const FHitResult& hit, const FVector& traceStart);
    // The stability damage of a hit on a pawn.
    void ProcessStabilityHit(const FHitResult& hit, const FVector& traceStart);
    // The damage component's type when it is a UQDamageType, else the engine's base type (warned).
    TSubclassOf<UDamageType> GetDamageType() const;

    // Start and end of an instant shot: the shot origin, turned by the aim spread, m_range long.
    // False (logged) without weapon.
    bool FireShot(FVector& r_start, FVector& r_end) const;
    // The traces of one shot: 1 (a spread weapon answers its pellets).
    virtual int32 GetTracesPerShot() const { return 1; }
    // The hits one accepted shot may bring: per trace, one per pawn the pass count lets it reach.
    int32 GetHitSlotsPerShot() const override { return FMath::Max(0, GetTracesPerShot()) * FMath::Max(1, GetPassThroughPawnCount()); }
    // Whether a reported hit's damage type is the one this weapon's shots carry.
    virtual bool IsDamageTypeOfShot(const UClass* damageType) const;
    // The pass count of the weapon's pawn (PawnShootingWeaponPassThroughQPawnsCount), 1 without one.
    int32 GetPassThroughPawnCount() const;
    // m_range adjusted by ShootingWeaponInstantRangeOfTrace.
    float GetAdjustedRange() const;

    // ---- settings --------------------------------------------------------------------------
    int32 m_range = 0;  // length of each trace, world units
    // How far a client's hit may lie beyond what the server sees (world units): past the range, and
    // between the server's trace and the reported point. Config "Weapon".
    float m_hitLatencyTolerance = 150.0f;
    // What each second of the caller's measured round trip (at most MaxHitRoundTripSeconds of it) adds
    // to that tolerance, world units per second: how far the target and the shooter move while the
    // shot and its report cross. Config "Weapon".
    float m_hitLatencySpeed = 600.0f;
    static constexpr double MaxHitRoundTripSeconds = 1.0;
    // Server: m_hitLatencyTolerance widened by the round trip of the connection that owns the weapon;
    // never negative nor infinite.
    float GetHitTolerance() const;
    // Surfaces of a pass-through material (glass) a client may report on the way to one hit.
    static constexpr int32 MaxPassThroughHitsPerHit = 8;

protected:
    // The trace owner: the weapon's owner when the component sits on a weapon, else its own owner.
    AActor* GetTraceOwner() const;
    // The controller the hits are credited to: the weapon's pawn's.
    AController* GetShooterController() const;
    // The decoration event of a hit on an actor that has the event component.
    void FireDecoWeaponHit(const FHitResult& hit, TSubclassOf<UDamageType> damageType) const;
    // ServerNotifyHit's checks (an accepted hit takes its shot's slot); on a refusal the reason and
    // false, with r_byLatency when an honest client meets it by latency (the server's trace misses a
    // target that moved meanwhile). r_serverHit: the server's own trace hit that confirmed the report
    // (its bone and material decide), valid when it reached the actor.
    bool CheckClientHit(const FHitResult& hit, const FVector& traceStart, const UClass* damageType, FHitResult& r_serverHit, bool& r_reachedActor,
                        FString& r_reason, bool& r_byLatency);
    // counted false: a refusal by latency, never counted toward closing the connection
    void RefuseHit(const FString& reason, bool counted = true);

    // Server: glass hits accepted since the last hit that took a shot's slot.
    int32 m_passThroughHitsSinceSlot = 0;
    // Server: the actors the accepted hits of the latest shot report went to (one entry a hit), and
    // the hit slots and shot time after the last of them (more slots or a later shot: a new report).
    TArray<TWeakObjectPtr<AActor>> m_actorsHitByLatestShot;
    int32 m_hitSlotsAfterLastHit = 0;
    float m_shotTimeOfLastHit = -1.0f;
};
