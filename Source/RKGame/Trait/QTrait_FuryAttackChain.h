// UQTrait_FuryAttackChain: fury mode's chain of aligned finishers. While it runs (in the background),
// each primary-fire press picks the best enemy in a widening cone and one of the configured attacks
// whose alignment fits how the pawn faces it now, and starts it through the pawn's aligned-attack
// request; a press while an attack plays waits for the next one. An enemy without a fitting attack is
// locked (the approach is the trait's scripts'); no enemy at all turns the press into ordinary fire.
//
// The machine that takes the presses (the owning client, or the server for its own pawns) decides;
// the locked target travels as runtime data. The server takes a client's start only with its own
// fury mode on and rage left, and a lock only from the pawn's own connection for a living pawn in reach.
// A start it makes for a remote player's pawn pays the attack's rage there, once together with the
// attack's Server_ActivateFuryAttack, so a client that leaves that call out still pays.
#pragma once

#include "Trait/QTrait_Interaction.h"

#include <functional>

class AQPawn;
class AQWeapon;
class UQAlignedMeleeAttack;

// One configured chain attack.
struct FQS_FuryAttack
{
    DECLARE_STRUCT(FQS_FuryAttack)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQAlignedMeleeAttack* m_alignedAttack = nullptr;  // made from the blueprint at registration
    TSubclassOf<UQAlignedMeleeAttack> m_alignedAttackBlueprint;
    FString m_supportedWeaponClasses;                 // weapon ids separated by ";"; empty: any weapon
    TArray<FString> m_supportedWeaponClassesList;     // the ids, filled at registration
};

class UQTrait_FuryAttackChain : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_FuryAttackChain, UQTrait_Interaction)

public:
    enum EChainState : uint8
    {
        Chain_Idle = 0,
        Chain_Attacking = 1,
        Chain_TargetLocked = 2,
    };

    explicit UQTrait_FuryAttackChain(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- shared with the execution -------------------------------------------------------------
    // The first pawn GetBestTarget finds for pawn in the cones step, 2 x step, ... below maxCone
    // (degrees) that fits [opt]; null for a step that is not above 0 (an ensure) and when none fits.
    static AQPawn* FindTargetInCones(AQPawn* pawn, float maxDistance, float coneStep, float maxCone, const std::function<bool(AQPawn*)>& fits);
    // attackerYaw - targetYaw in (-180, 180].
    static float YawDifference(float attackerYaw, float targetYaw);
    // Where the server's pawn of a fury trait is short of what a start from its client needs (fury
    // mode on with rage left); empty when it may start.
    static FString WhyFuryStartRefused(const AQPawn* pawn);
    // A fury trait started on the server for a remote player's pawn pays the attack's rage there
    // (once with the attack's Server_ActivateFuryAttack); other starts pay where they are asked for.
    static void PayFuryStartOnServer(AQPawn* pawn);
    // Sprinting costs no stamina while a fury trait runs: the movement's sprint cost is saved and
    // zeroed (a running sprint's cost taken off the stamina), and given back at the end.
    static float SuspendSprintStamina(AQPawn* pawn);
    static void RestoreSprintStamina(AQPawn* pawn, float savedUsedStaminaSprint);
    // Starts sprinting unless the pawn sprints already.
    static void KeepSprinting(AQPawn* pawn);
    // Stops sprinting unless the player's sprint toggle is on.
    static void StopSprintingUnlessToggled(AQPawn* pawn);

    // The best enemy for the next attack, or null.
    AQPawn* FindTarget();
    // The last entry of m_furyAttacks whose attack fits target with the active weapon, or null.
    const FQS_FuryAttack* FindFuryAttack(AQPawn* target) const;
    // The trait's chain state (EChainState).
    uint8 GetChainState() const { return m_chainState; }
    bool IsFirePending() const { return m_firePending; }

    // ---- overrides -----------------------------------------------------------------------------
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void ActivatedTrait() override;
    void FinishTraitInternal() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    bool HandleFireInput(bool& r_stopInput) override;
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    void OnReachedTarget() override;
    void OnTimeout(float distanceOnTimeout) override;
    // A client's start: the server's own fury mode and rage.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    // A client's lock: its own pawn's running chain, a living pawn within reach of the server's pawn.
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;

    // ---- properties ----------------------------------------------------------------------------
    TArray<FQS_FuryAttack> m_furyAttacks;
    float m_furyUsagePerAttack = 10.0f;  // for the trait's scripts
    float m_maxDistanceToTarget = 1000.0f;
    float m_targetSearchConeAngleStepSize = 20.0f;  // degrees
    float m_maxTargetConeAngle = 180.0f;            // degrees, not tried itself
    float m_maxAllowedAlignmentRotation = 60.0f;    // degrees the pawn may have to turn
    AQPawn* m_currentTarget = nullptr;              // the locked target
    // config: units beyond m_maxDistanceToTarget a client's lock may lie, for latency
    float m_targetLatencyTolerance = 150.0f;
    // config: seconds an attack asked of the server may take to start here before the chain goes on
    float m_attackStartTimeout = 1.0f;

protected:
    void OnRegister() override;
    // Takes a pending press in the idle state.
    void HandlePendingFire();
    // Locks target (step of a lock: the approach's speed follows the attack-speed multiplier).
    void LockTarget(AQPawn* target);
    // Changes the state; where this machine decides, a change of whether a target is carried is sent.
    void SetChainState(uint8 state);
    bool IsCarryingTarget() const { return m_chainState == Chain_TargetLocked && m_currentTarget; }

    uint8 m_chainState = Chain_Idle;
    bool m_firePending = false;
    float m_savedUsedStaminaSprint = 0.0f;
    bool m_hasSavedStaminaSprint = false;
    float m_registeredReachTargetVelocityScaling = 1.0f;
    float m_registeredRotationInterpolationSpeed = 5.0f;
    float m_attackWaitTime = 0.0f;   // seconds in the attacking state
    bool m_attackSeenRunning = false; // the attacker trait ran since the attack was asked for
};
