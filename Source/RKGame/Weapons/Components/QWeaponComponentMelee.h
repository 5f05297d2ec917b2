// UQWeaponComponentMelee: a weapon's melee attacks. The component holds the attack definitions, makes
// one attack object per definition at registration (tuned from the melee weapon and attack tables),
// chooses the attack to begin (a request, the weapon's script, a chain), and runs one attack at a time:
// Idle -> Attacking (the attack sweeps and may hit) -> Finishing (the rest of its time) -> Idle. A
// state change asked for takes effect at the next tick.
//
// Hits are decided where the attack runs (the owning client of a player, the server for an AI): the
// machine that runs it applies stability damage and reports health hits to the server
// (ServerProcessHitResult). The server checks each report against its own picture (the caller owns the
// pawn, swings no faster than the attack allows, the attack is the running one, the target lies within
// reach plus a latency tolerance and in sight, one hit per actor and swing) and computes the damage
// and the wear itself. Three event records tell the other clients about the start, each hit and the
// end of an attack.
#pragma once

#include "Net/RepChangedPropertyTracker.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Physics/HitResult.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QMeleeAttackDataTableRow.h"
#include "Weapons/QMeleeWeaponDataTableRow.h"
#include "Weapons/QWeaponEventRecords.h"

class AActor;
class AQPawn;
class UCurveFloat;
class UDamageType;
class UQDamageType;
class UQDataTable;
class UQMeleeAttack;
class UQMeleeAttackBase;
class UQWeaponComponentDamage;

DECLARE_LOG_CATEGORY_EXTERN(LogQMelee, Display, All);

enum EQMeleeComponentState : uint8
{
    QMCS_Idle = 0,       // no attack
    QMCS_Attacking = 1,  // the attack sweeps and may hit
    QMCS_Finishing = 2,  // the sweep is over; the attack's remaining time runs out
};
DECLARE_ENUM(EQMeleeComponentState)

// A sound of an attack, played after its delay.
struct FQMeleeAttackSound
{
    DECLARE_STRUCT(FQMeleeAttackSound)
public:
    static void DeclareReflection(FClassBuilder& c);
    UObject* m_sound = nullptr;  // the sound event
    float m_soundDelay = 0.0f;
};

// One attack of the weapon. Its index in the component's list is what travels over the network.
struct FQMeleeAttackDefinition
{
    DECLARE_STRUCT(FQMeleeAttackDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);
    TSubclassOf<UQMeleeAttackBase> m_meleeAttackBlueprint;
    UQMeleeAttackBase* m_meleeAttack = nullptr;            // transient: made at registration
    FQMeleeAttackDataTableRow m_meleeAttackDatatableRow;  // transient: copied at registration
    FName m_meleeAttackName;                              // lookups, chains, the row name's suffix
    UCurveFloat* m_damageCurveOverride = nullptr;
    TSubclassOf<UQDamageType> m_damageTypeOverride;
    FQVelocityOverrideData m_velocityOverride;
    FQMeleeAttackSound m_startAttackSoundOverride;
    FQMeleeAttackSound m_hitEnemySoundOverride;
    float m_voiceLineDelayOverride = -1.0f;  // below 0: the component's
    bool m_bIgnoreWorldGeometry = false;     // hits never count as world geometry
};

// A named sequence of attacks that follow each other.
struct FQS_MeleeAttackChain
{
    DECLARE_STRUCT(FQS_MeleeAttackChain)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_AttackChainName;
    TArray<FName> m_meleeAttackNames;
};

// What the pawn's melee trait is started with.
struct FQS_MeleeStartingData
{
    DECLARE_STRUCT(FQS_MeleeStartingData)
public:
    static void DeclareReflection(FClassBuilder& c);
    UQMeleeAttack* m_meleeAttack = nullptr;
    AQPawn* m_potentialTarget = nullptr;
    float m_meleePlayRate = 1.0f;
    AQWeapon* m_attackingWeapon = nullptr;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnMeleeStarted, FName /*attackName*/);
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnMeleeImpacted, const FHitResult& /*hitResult*/);
DECLARE_MULTICAST_DELEGATE(FQOnMeleeEnded);

class UQWeaponComponentMelee : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentMelee, UQWeaponComponent)

public:
    explicit UQWeaponComponentMelee(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The most definitions an attack index (int8) can address.
    static constexpr int32 MaxMeleeAttacks = MAX_int8 + 1;
    static constexpr uint8 InvalidAttackIndex = 255;

    // ---- engine hooks ----------------------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Each event record goes out only within its replication window.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    void Deactivate() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- weapon component hooks ------------------------------------------------------------
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // DamageStat, ForceStat and SpeedStat of the weapon's attacks.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // While an attack runs: a melee input before its retrigger window is dropped, inside it kept
    // pending, after it run; see the source for the other actions.
    int32 EvaluateQueuedAction(const FQQueuedAction& action) override;
    // The queue's melee action (type 1) begins the attack for the action's input.
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Melee; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    // ---- attacks ---------------------------------------------------------------------------
    // Begins the requested or best-fitting attack (the machine that controls the pawn only).
    virtual void BeginMelee(EQFireInputType inputType);
    // Starts the attack object and tells the server; the state becomes Attacking at the next tick.
    void StartMeleeAttack(UQMeleeAttackBase* attack, AQPawn* target);
    // The request, the weapon script's choice, else the first chain's next attack or the first one.
    UQMeleeAttackBase* GetBestFittingAttack();
    // Ends the current attack (attack object, melee trait, server, delegates); states unchanged.
    void EndAttack();
    // Ends a running or requested attack; true when there was one.
    bool CancelMelee();
    // Store an attack for the next begin (with a forced target [opt]); false when there is none.
    bool RequestAttack(TSubclassOf<UQMeleeAttackBase> attackBlueprint, AActor* forcedTarget, bool endCurrentAttack);
    bool RequestAttackByName(FName attackName, AActor* forcedTarget, bool endCurrentAttack);

    // ---- lookups ---------------------------------------------------------------------------
    UQMeleeAttackBase* GetMeleeAttack(TSubclassOf<UQMeleeAttackBase> attackBlueprint) const;
    // By definition name; "QArc_Slash" also finds "Slash".
    UQMeleeAttackBase* GetMeleeAttackByName(FName attackName) const;
    UQMeleeAttackBase* GetAttackByIndex(int8 index) const;
    // 255 (-1) for an attack not in the list.
    int8 GetAttackIndex(const UQMeleeAttackBase* attack) const;
    const FQMeleeAttackDefinition* GetDefinitionOf(const UQMeleeAttackBase* attack) const;
    // While the named attack plays (by definition name, or "QArc_" + name); no name means any attack.
    bool IsAttackActive(FName attackName) const;
    bool IsChainActive(FName arcChainName) const;
    TSubclassOf<UQMeleeAttackBase> GetNextAttackInChain(FName arcChainName) const;
    FName GetNextAttackInChainName(FName arcChainName) const;
    AQPawn* GetBestMeleeTarget(float maxDistance) const;
    // The off-hand weapon of a double attack, else null.
    AQWeapon* GetDoubleAttackPartnerWeapon() const;
    // The attack speed times the owner pawn's time dilation.
    float GetEffectivePlayRate() const;
    void GetRetriggerWindowState(bool& r_inWindow, bool& r_pastWindow) const;
    TSubclassOf<UDamageType> GetDamageType() const;
    // The weapon's row name: the outer's class name without "WP_", "_BP" and the trailing "_C".
    FName GetMeleeWeaponRowName() const;
    UQWeaponComponentDamage* GetDamageComponent() const;
    void SetDamageComponent(UQWeaponComponentDamage* damageComponent);
    void EnableDebugLines(bool enable, bool isPersistent);
    // Logs "<weapon blueprint>: text" at Warning on LogQMelee.
    void ReportWarning(const FString& text) const;

    EQMeleeComponentState GetMeleeComponentState() const { return m_meleeComponentState; }
    EQMeleeComponentState GetNextMeleeComponentState() const { return m_nextMeleeComponentState; }
    // Running: the current state is not Idle; requested: the state of the next tick is not Idle.
    bool IsAttackRunning() const { return m_meleeComponentState != QMCS_Idle; }
    bool IsAttackRequested() const { return m_nextMeleeComponentState != QMCS_Idle; }
    // Server: whether the owning client's swing runs, or ended no more than tolerance seconds ago.
    bool IsServerSwingRunning(float tolerance) const;
    // An attack runs or is about to.
    bool IsBusy() const { return IsAttackRunning() || IsAttackRequested(); }
    UQMeleeAttackBase* GetCurrentAttack() const { return m_currentAttack; }
    EQFireInputType GetCurrentAttackInputType() const { return m_currentAttackInputType; }
    int32 GetHitCountInAttack() const { return m_hitCountInAttack; }
    int32 GetMeleeBegins() const { return m_meleeBegins; }

    // ---- hits ------------------------------------------------------------------------------
    // One attack step: ticks the attack and handles its hits; may end the sweep.
    void UpdateAttack(UQMeleeAttack* attack, float scaledDeltaTime);
    // One accepted hit: stability, damage (or its report), decoration damage.
    void HandleAttackHit(const FHitResult& hit, FName attackName);
    void ProcessStabilityHit(const FHitResult& hit, FName attackName);
    void ProcessHitResult(const FHitResult& hit, FName attackName);
    void NotifyMeleeImpacted(const FHitResult& hit);
    // Whether the started attack's swing begins within the time window from now.
    bool CheckAIDodge(float timeWindow) const;

    DECLARE_SERVER_RPC(ServerOnMeleeStarted, Reliable, WithValidation, int8, attackIndex, EQFireInputType, inputFireType)
    DECLARE_SERVER_RPC(ServerOnMeleeEnded, Reliable, WithValidation)
    DECLARE_SERVER_RPC(ServerProcessHitResult, Reliable, WithValidation, FHitResult, hitResult, int8, attackIndex)

    void OnRep_MeleeStarted();
    void OnRep_MeleeImpacted();
    void OnRep_MeleeEnded();

    // ---- settings --------------------------------------------------------------------------
    TArray<FQMeleeAttackDefinition> m_meleeAttackDefinitions;  // at most 128
    FQOnMeleeStarted OnMeleeStarted;
    FQOnMeleeImpacted OnMeleeImpacted;
    FQOnMeleeEnded OnMeleeEnded;
    float m_staminaCost = 0.0f;
    FQMeleeAttackSound m_startAttackSound;
    FQMeleeAttackSound m_hitEnemySound;
    float m_voiceLineDelay = 0.0f;
    UCurveFloat* m_damageCurve = nullptr;
    UQDataTable* m_meleeWeaponDatatable = nullptr;
    UQDataTable* m_meleeAttackDatatable = nullptr;
    TArray<FName> m_weaponFeats;
    TArray<FQS_MeleeAttackChain> m_meleeAttackChains;
    float m_headchopDistance = 300.0f;
    // config: how far beyond the weapon's reach a reported hit may lie (the two sides' positions
    // differ by the connection's latency)
    float m_hitReachTolerance = 150.0f;
    // config: reach of a weapon whose attacks give none (no weapon row)
    float m_defaultHitReach = 250.0f;
    // config: how much sooner than the previous attack's retrigger time a player's next swing may
    // reach the server (two starts travel with different delays)
    float m_swingStartTolerance = 0.3f;
    // config: the least time between two accepted swings of a player, whatever the attack and the
    // tolerance allow (attacks without a retrigger time would be unbounded)
    float m_minSwingStartInterval = 0.1f;

    // ---- replicated ------------------------------------------------------------------------
    FQMeleeStartedRepData m_meleeStartedData;
    FQMeleeImpactedRepData m_meleeImpactedData;
    FQMeleeEndedRepData m_meleeEndedData;

    // ---- transient -------------------------------------------------------------------------
    FQMeleeWeaponDataTableRow m_weaponDataTableRow;
    EQFireInputType m_currentAttackInputType = QFT_Primary;
    UQMeleeAttackBase* m_currentAttack = nullptr;
    bool m_isMeleeInputSaved = false;
    AQPawn* m_potentialTarget = nullptr;
    UQMeleeAttackBase* m_requestedMeleeAttack = nullptr;
    TWeakObjectPtr<AActor> m_requestedMeleeArcForcedTarget;

protected:
    void OnRegister() override;
    // Copies the weapon row and each definition's attack row from the tables.
    void RefreshDataTableRows();
    // Copies the definition's attack row; false when the table has none.
    bool CopyAttackRow(FQMeleeAttackDefinition& definition) const;
    // The server wears the weapon for a processed hit.
    static void ApplyWear(AQWeapon* weapon);
    // The server's checks of a client's call: the caller's own drawn weapon; false (refused) else.
    bool CheckMeleeCallOwner(const char* call);
    // The server's start of a swing: its clock, loop span and hit record, and the start replicated.
    void StartMeleeOnServer(UQMeleeAttackBase* attack, int8 attackIndex, EQFireInputType inputFireType);
    // The server's end of a swing: its record cleared and the end replicated.
    void EndMeleeOnServer();
    // A hit the server takes: each actor once a swing (once a loop of a repeating one), damaged by the
    // server's own trace; a repeat a client reported is refused, one of the server's own swing dropped.
    void TakeHitOnServer(const FHitResult& hitResult, UQMeleeAttackBase* attack, int8 attackIndex, bool bReportedByClient);
    // Whether the reported hit lies within reach of the attacker's server position.
    bool IsHitWithinReach(const FHitResult& hit, const UQMeleeAttackBase* attack, FString& r_reason) const;
    float GetAttackReach(const UQMeleeAttackBase* attack) const;
    // Whether the server sees the target from the attacker's position: a weapon-channel trace that
    // passes pawns and stops at anything else before the target; false (reason set) else.
    bool IsTargetInLineOfSight(const AActor* target, FString& r_reason) const;

    TWeakObjectPtr<UObject> m_damageComponent;  // a UQWeaponComponentDamage
    EQMeleeComponentState m_meleeComponentState = QMCS_Idle;
    EQMeleeComponentState m_nextMeleeComponentState = QMCS_Idle;
    float m_meleePlayRate = 1.0f;
    int32 m_hitCountInAttack = 0;
    int32 m_meleeBegins = 0;
    // Whether the server takes a player's new swing now: no sooner than the previous accepted one's
    // retrigger time allows; false (reason set) else.
    bool IsSwingStartAllowed(FString& r_reason) const;

    // server: the attack the owning client started, and the actors it has been credited with
    int8 m_serverAttackIndex = -1;
    float m_serverSwingEndTime = -1.0f;  // server: when the client last ended a swing
    // server: when the last swing of a player was accepted, and the time it needs before the next
    float m_serverSwingStartTime = -1.0f;
    float m_serverSwingInterval = 0.0f;
    TArray<TWeakObjectPtr<AActor>> m_serverHitActors;
    // server: when each of m_serverHitActors was last credited; a repeating attack may hit an actor
    // again one loop (m_serverLoopSpan seconds by the server's own play rate, < 0: no loops) later
    TArray<float> m_serverHitTimes;
    float m_serverLoopSpan = -1.0f;
    FRepSwitchesMemo m_recordSwitches;  // server: PreReplication's event record switches
};

// The melee component of bladed weapons; it behaves as the plain one.
class UQWeaponComponentMeleeBlade : public UQWeaponComponentMelee
{
    DECLARE_CLASS(UQWeaponComponentMeleeBlade, UQWeaponComponentMelee)

public:
    using Super::Super;
};
