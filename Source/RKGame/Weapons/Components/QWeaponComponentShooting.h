// UQWeaponComponentShooting: the part of a weapon that turns a held trigger into a timed sequence of
// shots. Each tick it works out how many shots fell due from the refire interval, spends them from
// the ammunition component (the rest become empty shots), charges weapons that must be charged, plays
// the shoot animations, kicks the local player's camera (recoil) and lets it settle, and tells the
// server of every shot, empty shot, miss and end of shooting. The server keeps the last event of each
// kind in a record that goes to the other clients (QWeaponEventRecords.h). The work of one shot (a
// trace, a spread, a projectile) is the subclasses' FireShots.
//
// Shooting runs where the fire input is handled: on the owning client for a player, on the server
// for an AI. For an AI the server counts each start and end of a sequence in m_replicatedRuntimeData
// with the sequence's random seed, and every client replays the same sequence.
//
// The server believes a client's shots only as far as it can check them: the calls come from the
// connection that owns the weapon's pawn, with counts, enums and floats in range, no more shots than
// the refire interval (with m_shotLatencyTolerance) and the server's magazine allow, and misses that
// start near the shooter. Accepted shots leave hit slots that the server's hit processing takes
// (ConsumeServerShotForHit): a hit without a shot fired is not believed.
#pragma once

#include "Net/RepChangedPropertyTracker.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/RandomStream.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QWeaponEventRecords.h"

class AQPlayerCamera;
class AQPlayerController;
class UAnimMontage;
class UCurveFloat;
class UQDamageType;
class UQWeaponComponentAmmo;
class UQWeaponComponentDamage;

enum QE_ShootingType : uint8
{
    QST_SingleShot = 0,  // each start fires a fixed number of shots (1: semi-automatic, more: a burst)
    QST_Automatic = 1,   // fires while the trigger is held
    QST_MAX,
};
DECLARE_ENUM(QE_ShootingType)

enum QE_ChargingState : uint8
{
    QCS_FullyDischarged = 0,
    QCS_FullyCharged = 1,
    QCS_Discharging = 2,
    QCS_Charging = 3,
    QCS_MAX,
};
DECLARE_ENUM(QE_ChargingState)

// The shooting state the server replicates: counters of the starts and ends of sequences made with
// authority (a changed counter is an event), the magazine and the random seed of the last start.
struct FQS_WCShootingData : public FQS_WCData
{
    DECLARE_STRUCT_DERIVED(FQS_WCShootingData, FQS_WCData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_beginShootingRequested = 0;
    int32 m_endShootingRequested = 0;
    int32 m_availableAmmo = 0;
    int32 m_randomSeed = 0;
};

DECLARE_MULTICAST_DELEGATE_OneParam(OnComponentChargeChanged, float /*chargeLevel*/);
DECLARE_MULTICAST_DELEGATE_OneParam(OnComponentShotsFired, int16 /*numberOfShots*/);
DECLARE_MULTICAST_DELEGATE_OneParam(OnComponentEmptyShotsFired, int16 /*numberOfShots*/);
DECLARE_MULTICAST_DELEGATE_TwoParams(OnComponentShotImpacted, const FHitResult& /*hitResult*/, TSubclassOf<UQDamageType> /*damageType*/);
DECLARE_MULTICAST_DELEGATE_TwoParams(OnComponentShotMissed, FVector /*startOfTrace*/, FVector /*endOfTrace*/);
DECLARE_MULTICAST_DELEGATE(OnComponentShootingEnded);

class UQWeaponComponentShooting : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentShooting, UQWeaponComponent)

public:
    explicit UQWeaponComponentShooting(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ----------------------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Each event record goes out only within five seconds of its event.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // The first shot may fall due at once.
    void Activate(bool bReset = false) override;
    // Ends a running sequence and drops the pending empty-magazine reload.
    void Deactivate() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- weapon component ------------------------------------------------------------------
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // FireModeStat, AccuracyStat, FireRateStat.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // The answers while the ammunition reloads (see the source); 0 otherwise.
    int32 EvaluateQueuedAction(const FQQueuedAction& action) override;
    // The queue's shoot action (type 2): BeginShooting(m_param3, m_param2, m_param1).
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Shoot; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    // ---- shooting --------------------------------------------------------------------------
    // Starts a sequence: numberOfShots shots, or below 1 the fire mode's count with the trigger held.
    // Nothing without weapon or owner, or before the refire interval has passed. fireInput is for
    // the subclasses.
    virtual void BeginShooting(int32 randomSeed, int32 numberOfShots, EQFireInputType fireInput);
    // Releases the trigger (a burst still finishes).
    void EndShooting();
    bool IsShooting() const { return m_isTriggerHeld || m_shotsToFire > 0; }
    // The AI's or the magazine's interval (the empty one when the magazine is empty).
    float GetCurrentRefireInterval() const;
    // An AI's interval: its shoot pattern's at the distance from the weapon to the controller's current
    // target; m_refireInterval as it stands without a target or an AI controller (a client's copy).
    float GetAIRefireInterval() const;
    // Whether the current refire interval since the last shot has passed.
    bool IsRefireReady() const { return !(GetCurrentRefireInterval() > m_timeSinceLastShot); }
    virtual bool CanFireDuringReload() const { return false; }
    // m_refireInterval after ShootingWeaponRefireInterval on attributeComponent [opt], else through
    // the weapon's attribute query; unadjusted without weapon.
    float CalcRefireInterval(const UQGameplayAttributeComponent* attributeComponent = nullptr) const;
    // m_refireIntervalEmpty after ShootingWeaponRefireIntervalEmpty on the weapon's attributes.
    float CalcRefireIntervalEmpty() const;
    // Whether the weapon has ammunition to fire (the ammunition component's magazine, else m_localAmmo).
    bool HasAmmoToFire() const;
    // Both adjusted charge times above 0.
    bool IsChargeable() const;
    float GetChargeLevel() const { return m_chargeLevel; }
    QE_ChargingState GetChargingState() const { return m_chargingState; }
    int32 GetShotsFiredInSequence() const { return m_shotsFiredInSequence; }
    int32 GetShotsToFire() const { return m_shotsToFire; }
    bool ConsumesAmmo() const { return m_consumesAmmo; }
    // The random stream of the running sequence (recoil, aim spread, spread directions in that order).
    const FRandomStream& GetRandomStream() const { return m_randomStream; }

    // ---- ammunition (through m_ammoComponent) ----------------------------------------------
    void SetAmmoComponent(UQWeaponComponentAmmo* ammoComponent);
    void SetDamageComponent(UQWeaponComponentDamage* damageComponent);
    // m_ammoComponent, else the weapon's ammunition component, or null.
    UQWeaponComponentAmmo* GetAmmoComponent() const;
    UQWeaponComponentDamage* GetDamageComponent() const;
    // The reserve the ammunition reports; 0 without it.
    int32 GetAmmoInReserve() const;
    void CancelReload();

    // ---- server view of a player's shots ---------------------------------------------------
    // Takes one hit slot of the shots the server accepted from the owning client (each accepted shot
    // leaves GetHitSlotsPerShot slots, a reported miss takes one too; slots older than
    // m_shotLatencyTolerance past their shot are gone). False, taking nothing, when none is left.
    // On a weapon whose shots the server fires itself (an AI's) it answers true.
    bool ConsumeServerShotForHit();
    // Hit slots left now (server).
    int32 GetServerHitSlots() const;
    // How many traces one shot may report (1; a spread weapon answers its pellets).
    virtual int32 GetHitSlotsPerShot() const { return 1; }

    // ---- remote calls (the owning client's word, checked) ----------------------------------
    DECLARE_SERVER_RPC(ServerOnShotsFired, Reliable, WithValidation, int16, numShots)
    DECLARE_SERVER_RPC(ServerOnEmptyShotsFired, Reliable, WithValidation, int16, numShots)
    DECLARE_SERVER_RPC(ServerOnShotMissed, Reliable, WithValidation, FVector_NetQuantize, startOfTrace, FVector_NetQuantize, endOfTrace)
    DECLARE_SERVER_RPC(ServerOnShootingEnded, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerChargingStateChange, Reliable, WithValidation, QE_ChargingState, chargingState, float, chargeLevel)

    // ---- replication notifies (script-callable) --------------------------------------------
    void OnRep_ShootingData();
    void OnRep_ChargingState();
    void OnRep_ShotsFired();
    void OnRep_EmptyShotsFired();
    void OnRep_ShotImpacted();
    void OnRep_ShotMissed();
    void OnRep_ShootingEnded();

    // Fills the impact record on the server (the hit component is searched in the hit actor's
    // components) and broadcasts OnShotImpacted. For the subclasses' hit processing.
    void StoreShotImpacted(const FHitResult& hitResult, TSubclassOf<UQDamageType> damageType);
    // The hit component's position in the hit actor's component list (what travels in place of the
    // component); -1, reported, when not found.
    static int16 FindHitComponentIndex(const FHitResult& hit);

    // Test and diagnostics view: starts of shooting asked for, and the last one's input.
    int32 GetShotRequests() const { return m_shotRequests; }
    // Server: world time of the last shot report it took from the owning client; -1 before any.
    float GetServerLastShotTime() const { return m_serverLastShotTime; }
    EQFireInputType GetLastFireInput() const { return m_lastFireInput; }
    // Recoil state the camera follows (degrees).
    FRotator GetAccumulatedRecoil() const { return m_recoilAccumulated; }
    bool IsRecoilKickActive() const { return m_recoilKickActive; }
    bool IsRecoilFadeoutActive() const { return m_recoilFadeoutActive; }

    // ---- reflected settings ----------------------------------------------------------------
    float m_refireInterval = 0.0f;
    float m_refireIntervalEmpty = 0.0f;
    QE_ShootingType m_shootingType = QST_SingleShot;
    int32 m_initialNumberOfShots = 0;
    bool m_drawDebugLines = false;
    float m_debugLinesDuration = 2.5f;
    UAnimMontage* m_shootAnimPawn = nullptr;
    UAnimMontage* m_shootAnimWeapon = nullptr;
    UCurveFloat* m_recoilFadeoutCurve = nullptr;
    float m_recoilScaleMinValue = 0.3f;
    float m_recoilDampingWhenAimed = 0.9f;
    float m_recoilFadeoutInterpSpeed = 10.0f;
    float m_recoilMaxUpDeviation = 7.5f;
    float m_recoilMaxDownDeviation = -1.0f;
    float m_recoilMinUDDeviationStep = 0.25f;
    float m_recoilMaxUDDeviationStep = 0.5f;
    float m_recoilMaxUpDeviationAimed = 6.0f;
    float m_recoilMaxDownDeviationAimed = -1.0f;
    float m_recoilMinUDDeviationStepAimed = 0.1f;
    float m_recoilMaxUDDeviationStepAimed = 0.3f;
    float m_recoilPitchDeviationInterpSpeed = 20.0f;
    float m_recoilPitchDeviationUpwardsChance = 0.9f;
    float m_recoilMaxLeftDeviation = -1.0f;
    float m_recoilMaxRightDeviation = 1.0f;
    float m_recoilMinLRDeviationStep = 0.3f;
    float m_recoilMaxLRDeviationStep = 0.6f;
    float m_recoilMaxLeftDeviationAimed = -0.75f;
    float m_recoilMaxRightDeviationAimed = 0.75f;
    float m_recoilMinLRDeviationStepAimed = 0.3f;
    float m_recoilMaxLRDeviationStepAimed = 0.8f;
    float m_recoilYawDeviationInterpSpeed = 20.0f;
    float m_recoilPitchDeviationRightChance = 0.5f;
    float m_recoilResetUpThresholdWithoutSideInput = 0.01f;
    float m_recoilResetDownThresholdWithoutSideInput = -0.01f;
    float m_recoilResetUpThresholdWithSideInput = 0.1f;
    float m_recoilResetDownThresholdWithSideInput = -0.1f;
    float m_recoilResetSidewaysInputThreshold = 0.1f;
    float m_chargeTimeUp = 0.0f;
    float m_chargeTimeDown = 0.0f;
    float m_recoilAccuracyModifier = 0.38f;
    float m_minErrorRadius = 0.0f;
    float m_maxErrorRadius = 0.0f;
    float m_errorDampeningWhenAimed = 1.0f;
    // config: seconds of network jitter the shot budget forgives (shots arriving bunched together)
    float m_shotLatencyTolerance = 0.5f;
    // config: how far from the shooter's server position a reported missed trace may start
    float m_maxShotOriginDistance = 300.0f;

    // ---- replicated ------------------------------------------------------------------------
    FQS_WCShootingData m_replicatedRuntimeData;
    QE_ChargingState m_chargingState = QCS_FullyDischarged;
    FQShotsFiredRepData m_shotsFiredData;
    FQEmptyShotsFiredRepData m_emptyShotsFiredData;
    FQShotImpactedRepData m_shotImpactedData;
    FQShotMissedRepData m_shotMissedData;
    FQShootingEndedRepData m_shootingEndedData;

    // ---- events ----------------------------------------------------------------------------
    OnComponentChargeChanged OnChargeChanged;
    OnComponentShotsFired OnShotsFired;
    OnComponentEmptyShotsFired OnEmptyShotsFired;
    OnComponentShotImpacted OnShotImpacted;
    OnComponentShotMissed OnShotMissed;
    OnComponentShootingEnded OnShootingEnded;

    // The work of n shots: here the recoil kick and the report; the subclasses add the shot itself.
    virtual void FireShots(int32 numberOfShots);
    virtual void FireEmptyShots(int32 numberOfShots);

protected:
    // The firing step: the shots that fell due.
    void FireStep();
    // Whether the owner's controller is an AI's.
    bool IsOwnerAIControlled() const;
    // Whether this machine decides the weapon's shots (the owning client, the server for an AI).
    bool HasWeaponGameplayAuthority() const;
    // Whether the owner (the weapon actor) has network authority.
    bool HasOwnerAuthority() const;
    bool UpdateConsumesAmmo();
    int32 GetMagazineCount() const;
    void SetMagazineCount(int32 count);
    // The wait before the first shot: the running reload's remaining time and the raise delay.
    float GetFirstShotDelay() const;
    // The fire mode's shot count after ShootingWeaponNumberOfShots on attributeComponent [opt, else
    // the weapon's], truncated.
    int32 CalcInitialNumberOfShots(const UQGameplayAttributeComponent* attributeComponent = nullptr) const;
    float CalcChargeTimeUp() const;
    float CalcChargeTimeDown() const;
    // Reads a setting through the weapon's attribute query / its own attribute component / the pawn's
    // recoil modifier.
    float QueryWeaponAttribute(FName attribute, float value) const;
    float AdjustOnWeaponAttributes(FName attribute, float value, const UQGameplayAttributeComponent* attributeComponent = nullptr) const;
    float AdjustRecoil(FName attribute, float value) const;

    // The server bodies, run for a checked client call or for the server's own events.
    void ApplyShotsFired(int16 numShots);
    void ApplyEmptyShotsFired(int16 numShots);
    void ApplyShotMissed(const FVector& startOfTrace, const FVector& endOfTrace);
    void ApplyShootingEnded();
    void ApplyChargingState(QE_ChargingState chargingState, float chargeLevel);
    // The server's checks of a client's call; a refusal is logged and counted and false.
    bool CheckClientCall(const char* call);
    // CheckClientCall, then a shot count that one firing step can report.
    bool CheckClientShotReport(const char* call, int16 numShots);
    // m_shotLatencyTolerance, never negative nor infinite.
    float GetShotLatencyTolerance() const;
    bool TakeServerShotBudget(int32 numShots, FString& r_reason);
    // counted false: a refusal an honest client meets by latency (the server changed its state first)
    void RefuseCall(const char* call, const FString& reason, bool counted = true) const;
    float GetWorldTime() const;

    // animation
    void StartShootAnimation();
    void StopShootAnimation();
    void SetAnimationChargeValue(float chargeLevel);

    // charging
    void TickCharging(float deltaTime);
    void SetChargingState(QE_ChargingState state, float level, bool notifyServer);

    // recoil
    AQPlayerController* GetLocalRecoilController() const;
    AQPlayerCamera* GetRecoilCamera() const;
    void ResetRecoil();
    void RecoilKick();
    void TickRecoilKick(float deltaTime);
    void TickRecoilFadeout(float deltaTime);
    void BeginRecoilFadeout();
    void CheckRecoilCorrection();
    void ApplyRecoilToCamera(const FRotator& step);

    void OnEmptyReloadTimer();

    // ---- runtime ---------------------------------------------------------------------------
    TWeakObjectPtr<UQWeaponComponentAmmo> m_ammoComponent;
    TWeakObjectPtr<UQWeaponComponentDamage> m_damageComponent;
    bool m_isTriggerHeld = false;
    bool m_consumesAmmo = true;
    bool m_isShootAnimationPlaying = false;
    float m_timeSinceLastShot = 0.0f;
    float m_chargeLevel = 0.0f;
    int32 m_shotsToFire = 0;
    int32 m_shotsFiredInSequence = 0;
    int32 m_localAmmo = 0;
    int32 m_lastSeenBeginShootingRequested = 0;
    int32 m_lastSeenEndShootingRequested = 0;
    FRandomStream m_randomStream;
    FTimerHandle m_emptyReloadTimer;
    int32 m_shotRequests = 0;
    EQFireInputType m_lastFireInput = QFT_Primary;

    // recoil
    bool m_recoilKickActive = false;
    bool m_recoilKickApplied = false;
    bool m_recoilFadeoutActive = false;
    float m_recoilPitchPrevious = 0.0f;
    float m_recoilPitchCurrent = 0.0f;
    float m_recoilPitchTarget = 0.0f;
    float m_recoilYawPrevious = 0.0f;
    float m_recoilYawCurrent = 0.0f;
    float m_recoilYawTarget = 0.0f;
    float m_recoilDamping = 1.0f;
    FRotator m_recoilAccumulated = FRotator::ZeroRotator;
    FRotator m_recoilFadeoutRemainder = FRotator::ZeroRotator;
    float m_recoilCurvePreviousValue = 0.0f;
    float m_recoilCurveElapsed = 0.0f;
    float m_recoilCurveEnd = 0.0f;
    float m_recoilCurveScale = 0.0f;
    float m_recoilCurveTotal = 0.0f;

    // server budget of a player's shots
    float m_serverShotTokens = -1.0f;  // below zero until the first reported shot
    float m_serverShotTokensTime = 0.0f;
    int32 m_serverMagazineSeen = -1;   // the server's magazine when last looked at
    int32 m_serverShotsUnpaid = 0;     // accepted shots whose bullets the magazine has not lost yet
    int32 m_serverHitSlots = 0;
    float m_serverLastShotTime = -1.0f;
    FRepSwitchesMemo m_recordSwitches;  // server: PreReplication's event record switches
};
