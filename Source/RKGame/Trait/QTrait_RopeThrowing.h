// UQTrait_RopeThrowing: a melee weapon thrown on a rope. The weapon's throwing component throws it (the
// weapon rides on its AQProjectile_MeleeWeapon); this trait takes over from there: the weapon flies,
// may stick in a pawn, waits, and is pulled back to the hand, and the pawn it stuck in takes the
// pull-out damage. The trait also draws the rope from the pawn's hand to the weapon, during the throw
// and, while stopped, for a held weapon given a rope with AttachRope.
//
// The machine with gameplay authority over the pawn (the owning client of a player, the server for an
// AI) runs the timers and the checks, decides the state changes and sends the state as runtime data;
// the others play the same state changes from it. The server starts the trait and decides its end.
// It believes of a client only what fits its own copy: the record names the weapon it threw and a
// state the rope can go on to from where the server has it; a start a client sends names the pawn's
// own weapon on its thrown projectile within the rope's reach of the pawn. The pull-out damage is the
// server's: it hits the pawn the server's own projectile copy was believed to stick in.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"
#include "Physics/HitResult.h"
#include "Trait/QTrait.h"

class AQProjectile_MeleeWeapon;
class AQWeapon;
class UMeshComponent;

// Where the rope is (every machine keeps its own, from the authority's records).
enum EQRopeState : int32
{
    QRP_Inactive = 0,
    QRP_Throwing = 1,
    QRP_Thrown = 2,     // stuck or lying after the flight
    QRP_Returning = 3,  // flying back
    QRP_Returned = 4,
    QRP_MAX = 5,
};
DECLARE_ENUM(EQRopeState)

// The animation the rope asks the pawn's animation instance for.
enum EQRopeAnimState : uint8
{
    QRAS_Inactive = 0,
    QRAS_Throwing = 1,
    QRAS_Thrown = 2,
    QRAS_Pullback = 3,
    QRAS_Returning = 4,
    QRAS_Catch = 5,
    QRAS_MAX = 6,
};
DECLARE_ENUM(EQRopeAnimState)

class UQTrait_RopeThrowing : public UQTrait
{
    DECLARE_CLASS(UQTrait_RopeThrowing, UQTrait)

public:
    explicit UQTrait_RopeThrowing(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- starting and the idle rope --------------------------------------------------------------
    // Server (and standalone): starts the trait for the weapon just thrown; nothing on a client.
    void BeginRopeThrowing(AQWeapon* forWeapon);
    // The weapon carries a rope while held (once in the list); DetachRope removes it.
    void AttachRope(AQWeapon* toWeapon);
    void DetachRope(AQWeapon* toWeapon);
    // False without a weapon or for a stackable item (stackable throwables carry no rope).
    bool ShouldRopeBeDrawn(AQWeapon* forWeapon) const;

    // ---- state ----------------------------------------------------------------------------------
    EQRopeState GetRopeState() const { return m_ropeState; }
    AQWeapon* GetCurrentThrownWeapon() const { return m_currentThrownWeapon; }
    AQPawn* GetImpaledPawn() const { return m_impaledPawn.Get(); }
    // The projectile the thrown weapon rides on, found once from the weapon's attachment (then its
    // impact no longer destroys it and it leaves no pickup); null without one.
    AQProjectile_MeleeWeapon* GetRopeProjectile();
    // Every machine: the presentation of the new state; with gameplay authority also its timers,
    // decisions and the record to the others. Nothing for the current state.
    void SetRopeState(EQRopeState state);
    // Gameplay authority: the projectile's impact (bound to its impact delegate).
    void OnProjectileImpacted(const FHitResult& hitResult);
    // Server without gameplay authority: the impact the server believed of its own projectile copy;
    // remembers the pawn hit, for the pull-out damage.
    void OnServerProjectileImpacted(const FHitResult& hitResult);
    // Whether a client's record may take the rope from one state to the next.
    static bool IsClientStepAllowed(EQRopeState from, EQRopeState to);
    // The animation a state asks the pawn's animation instance for; false for none (the return
    // flight, a state that is none).
    static bool GetRopeAnimState(EQRopeState state, EQRopeAnimState& r_animState);

    // ---- script events ----------------------------------------------------------------------------
    virtual void DoDrawRope(FVector ropeSource, FVector ropeEnd) {}
    virtual void OnRopeStateChanged(EQRopeState newState) {}

    // ---- trait ------------------------------------------------------------------------------------
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    FString GetDebugText() const override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnNotifyTrait(FName notifierName) override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void OnTraitFinished() override;
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;

    // ---- reflected properties, in declaration order -------------------------------------------------
    float m_weaponReturnTimeout = 5.0f;       // s: the longest return flight
    float m_weaponReturnDelayTime = 1.0f;     // s: the weapon stays put this long before the pull
    float m_weaponReturnDistance = 50.0f;     // cm, horizontal, to the pawn's weapon socket: returned
    float m_maximumDistanceToPlayer = 4096.0f;  // cm between the two rope sockets: the rope's length
    FName m_pawnRopeAttachSocket;             // the pawn mesh's socket where the rope starts
    FName m_weaponRopeAttachSocket;           // the weapon mesh's socket where it ends
    // config: how much farther than the rope reaches a client's start may put the weapon from where
    // the server has the pawn (latency)
    float m_clientReachTolerance = 300.0f;

protected:
    float m_pawnPulloutDamage = 10.0f;
    float m_pawnPulloutStabilityDamage = 50.0f;  // for scripts
    AQWeapon* m_currentThrownWeapon = nullptr;    // transient
    AQProjectile_MeleeWeapon* m_ropeProjectile = nullptr;  // transient
    TArray<AQWeapon*> m_weaponsWithRopes;         // transient

    void DrawRope(UMeshComponent* weaponMesh);
    // Gameplay authority, while the rope is out: too long a rope, or one through the world, pulls back.
    void CheckForForcedReturn();
    // Launches the rope projectile back toward the pawn's weapon socket; null when there is none.
    AQProjectile_MeleeWeapon* SpawnReturnProjectile();
    // The pawn the weapon stuck in: the server deals the pull-out damage.
    void PullOutWeapon(AQPawn* impaledPawn);
    void AttachWeaponToProjectile(AQProjectile_MeleeWeapon* projectile);
    void BindProjectile(AQProjectile_MeleeWeapon* projectile);
    void UnbindProjectile(AQProjectile_MeleeWeapon* projectile);
    void OnReturnDelayElapsed();
    void OnReturnTimeoutElapsed();
    FVector GetPawnWeaponSocketLocation() const;

    EQRopeState m_ropeState = QRP_Inactive;
    TWeakObjectPtr<AQPawn> m_impaledPawn;
    bool m_thrownWeaponIsStackable = false;
    FTimerHandle m_returnDelayTimer;
    FTimerHandle m_returnTimeoutTimer;
};
