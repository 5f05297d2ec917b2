// AQEquippableActor_FuryVuroRiz: the dead-eye fury attack. While fury mode allows an attack, the
// owning player's copy keeps looking for the best aim-assist target; the fire input then puts the
// magic weapon in hand, lets the aim-assist trait pull the view onto the target's head and fires one
// shot of the magic weapon. With the multi-shot feat the shot fans out into extra traces to both
// sides of the aimed one.
//
// The dead-eye runs where the player aims: on the owning client. The magic weapon's own shot goes
// to the server the way every shot does. The fan's traces do not: a client sends its fan once
// (ServerOnMultiShot) and the server, after checking it against its own state, traces the fan from
// where it has the shooter and deals the damage itself; the result reaches every client through the
// weapon's impact records and the cosmetic multicast.
#pragma once

#include "Core/Delegates/Delegate.h"
#include "CoreUObject/SubclassOf.h"
#include "Inventory/QEquippableActor_Fury.h"

class AQPawn;
class AQPawnPlayer;
class AQWeapon;
class UQInventoryItem;
class UQInventoryItem_Equippable;
class UQTrait_AimAssistRanged;
class UQWeaponComponentShootingInstant;

// The dead-eye's own state: idle, or aiming while the aim-assist trait runs and controls are held.
enum class EQDeadEyeState : uint8
{
    Idle = 0,
    Aiming = 1,
};

class AQEquippableActor_FuryVuroRiz : public AQEquippableActor_Fury
{
    DECLARE_CLASS(AQEquippableActor_FuryVuroRiz, AQEquippableActor_Fury)

public:
    explicit AQEquippableActor_FuryVuroRiz(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The restriction name of the dead-eye's control restrictions ("vuroRizFuryRestrictions").
    static const FName FuryRestrictionsName;
    // The longest the dead-eye waits for the magic weapon to be drawn (seconds of world time).
    static constexpr float MagicWeaponWaitSeconds = 3.0f;

    // ---- fury answers ------------------------------------------------------------------------
    // Idle, the aim-assist trait known, a living target found and the magic weapon held.
    bool IsFuryAttackPossible() const override;
    // Not idle.
    bool IsFuryAttackOccurring() const override;

    // ---- engine hooks ------------------------------------------------------------------------
    // The owning player's copy: the best target while fury mode allows an attack.
    void Tick(float deltaSeconds) override;
    void OnItemEquipStateChanged(EQItemEquipState state) override;
    // A possible attack begins (then the script event).
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override;

    // ---- the attack --------------------------------------------------------------------------
    // The cached magic weapon item; otherwise looks up the aim-assist trait and the inventory's first
    // item of m_magicWeaponBP (a weapon item) and caches both. Null (logged) when missing.
    UQInventoryItem_Equippable* GetMagicWeapon();
    // Puts the previous hands back, drops the attack's feat, cancels the aim assist; idle.
    void EndFury();
    EQDeadEyeState GetDeadEyeState() const { return m_deadEyeState; }
    AQPawn* GetCurrentTarget() const { return m_currentTarget; }
    // The end points of the fan about the aimed shot start -> end: for i = 1..numSideTraces the trace
    // turned by +i and -i times maxArcDegrees / numSideTraces about the horizontal axis across the
    // shot, each as long as the aimed one. [out] r_ends is emptied first.
    static void ComputeMultiShotEnds(const FVector& start, const FVector& end, int32 numSideTraces, float maxArcDegrees, TArray<FVector>& r_ends);

    // ---- delegate targets --------------------------------------------------------------------
    void OnAimAssistFinished();
    void OnAimAssistTraitFinished();
    void OnFuryStateChanged(bool isActive);
    void OnInventorySet();
    void OnShotsFired(int16 numberOfShots);
    // The magic weapon's shot came out empty.
    void OnEmptyShotsFired(int16 numberOfShots);

    // ---- remote calls ------------------------------------------------------------------------
    // From the owning client, once per shot of the magic weapon: the fan's start and end points.
    // Only for the caller's own pawn and drawn item, with the multi-shot feat on the server, the
    // magic weapon in hand and a shot of it the server accepted just before (each shot once); at
    // most 2 x m_numMultiShotProjectiles finite points, the start near the server's shot origin,
    // each end within the weapon's reach and the fan's arc (m_multiShotAimTolerance). The server
    // traces the fan itself and deals its damage.
    DECLARE_SERVER_RPC(ServerOnMultiShot, Reliable, WithValidation, FVector, traceStart, TArray<FVector>, traceEnds)
    // Every copy that did not trace the fan itself plays it.
    DECLARE_MULTICAST_RPC(MulticastOnMultiShot, Reliable, FVector, traceStart, TArray<FVector>, traceEnds)

    // ---- script events (cosmetic) ------------------------------------------------------------
    virtual void DisplayTargetOnPawn(AQPawn* newTarget) {}
    virtual void OnMultiShot(const FVector& traceStart, const FVector& traceEnd) {}

    // ---- settings ----------------------------------------------------------------------------
    FName m_multiShotFeatName;
    int32 m_numMultiShotProjectiles = 3;  // extra traces on each side of the aimed one
    float m_maxMultiShotArc = 45.0f;      // degrees, the outermost extra trace
    // How far (degrees) a client's fan may stray beyond m_maxMultiShotArc from the server's view of
    // the shooter's aim (config).
    float m_multiShotAimTolerance = 20.0f;

protected:
    // Every state change goes through here: the controls follow it.
    void SetDeadEyeState(EQDeadEyeState state);
    void BeginAttack();
    void BeginAiming();
    void RequestMagicWeapon();
    void FireMagicWeapon(AQWeapon* weapon);
    // The fan of one aimed shot: traced here (hits handled with network authority), then told to
    // the server or the other copies.
    void RunMultiShot(UQWeaponComponentShootingInstant* shooting, const FVector& start, const FVector& end);
    AQWeapon* GetMagicWeaponActor() const;
    UQTrait_AimAssistRanged* FindAimAssistTrait() const;
    // ServerOnMultiShot's checks; the reason on a refusal.
    bool CheckClientMultiShot(const FVector& traceStart, const TArray<FVector>& traceEnds, FString& r_reason);
    // The server's own fan along its own aim, from where it has the shooter, with its own damage.
    void TraceMultiShotOnServer(UQWeaponComponentShootingInstant* shooting);
    void PlayMultiShot(const FVector& traceStart, const TArray<FVector>& traceEnds);

    AQPawn* m_currentTarget = nullptr;                  // transient
    UQInventoryItem_Equippable* m_magicWeapon = nullptr;  // transient, cached
    float m_reequipWeaponTimer = 0.5f;                  // for scripts; the code waits MagicWeaponWaitSeconds
    TSubclassOf<UQInventoryItem> m_magicWeaponBP;
    UQTrait_AimAssistRanged* m_aimAssistTrait = nullptr;  // transient
    FName m_featToAddDuringAttack;

    EQDeadEyeState m_deadEyeState = EQDeadEyeState::Idle;
    bool m_magicWeaponRequested = false;
    float m_magicWeaponRequestTime = 0.0f;  // world time
    // Bound for the one shot of the magic weapon; dropped once that shot fired, came out empty or
    // never started.
    void ForgetShotsFired();
    FDelegateHandle m_shotsFiredHandle;
    FDelegateHandle m_emptyShotsFiredHandle;
    TWeakObjectPtr<UQWeaponComponentShootingInstant> m_shotsFiredSource;
    // Server: the magic weapon's accepted shot the last multi-shot belonged to (its world time).
    float m_serverLastMultiShotShotTime = -1.0f;
};
