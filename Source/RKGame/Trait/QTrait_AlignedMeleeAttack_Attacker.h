// UQTrait_AlignedMeleeAttack_Attacker: the attacker side of an aligned attack (a paired melee move:
// finisher, backstab, takedown). The attacker walks or turns into a spot computed from the victim's
// pose (GetMovementTargetForAttack), the victim is pulled and turned toward it by its own trait
// (UQTrait_AlignedMeleeAttack_Victim, which this trait starts on every machine), the victim's mesh is
// attached to the attacker's, both play their halves of the animation and the victim takes its damage
// when the animation says so (a notify, or the end of the attack), on the server, once.
//
// The server starts it (after its checks of the pawn's ServerDoAlignedAttack* calls) and the start
// reaches every machine through the pawn. The machine that steers the attacker (its owning client, or
// the server for an AI) computes the movement targets; a driving client sends them as runtime records,
// which the server takes only from the attacker's own connection and near its own computation, and
// whose victim part it replaces by its own.
#pragma once

#include "Engine/TimerManager.h"
#include "Trait/QTrait_Interaction.h"

class AQPawn;
class AQWeapon;
class UQAlignedMeleeAttack;
class UQAnimGraphInstance;
class UQTrait_AlignedMeleeAttack_Victim;
class USceneComponent;

class UQTrait_AlignedMeleeAttack_Attacker : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_AlignedMeleeAttack_Attacker, UQTrait_Interaction)

public:
    explicit UQTrait_AlignedMeleeAttack_Attacker(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName ControlRestrictionsId;       // "controlRestrictionsId_AlignedMeleeAttack_Attacker"
    static const FName SpeedModifierForwardName;    // "AlignedAttack_RestrictedMovementForward"
    static const FName SpeedModifierBackwardName;   // "AlignedAttack_RestrictedMovementBackward"
    static const FName SpeedModifierStrafeName;     // "AlignedAttack_RestrictedMovementStrafe"
    static const FName DefaultVictimTraitName;      // "QTrait_AlignedMeleeAttack_Victim"

    // Where the attacker must stand and how it must face for the attack on the victim. Without the
    // attack's attacker socket: on the line from the victim toward the attacker, at the sum of both
    // scaled capsule radii, facing the victim. With it: so that the socket lands on the victim's
    // socket (or the victim's root). Null inputs are logged and leave the attacker's own pose.
    static void GetMovementTargetForAttack(const UQAlignedMeleeAttack* attack, const AQPawn* attacker, const AQPawn* victim,
                                           FVector& outLocation, FRotator& outRotation);

    // ---- starting ------------------------------------------------------------------------------
    // By the attack's class: victim pose in the record, the class as its object. False for a missing
    // class, victim or attacker socket (logged), or when the activation is refused.
    virtual bool StartAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* victim, FVector victimLocation, FRotator victimRotation);
    // By the name of an attack of the weapon's active melee component.
    virtual bool StartAlignedAttack(FName attackName, AQPawn* victim, AQWeapon* weapon, FVector victimLocation, FRotator victimRotation);

    UQAlignedMeleeAttack* GetCurrentAttackData() const { return m_currentAttackData; }
    // Deals the damage (once) and finishes the trait; the animation's end calls it.
    void FinishAttackerTrait();
    // Server (authority over the victim): the damage of the attack, at most once per attack.
    void ApplyDamage();
    // Script event raised by the blood timer.
    virtual void CallUpdateWeaponBlood(float bloodDelta) {}
    // Where this machine drives the attack, recomputes the targets (activation and each tick until
    // the victim is attached) and, on a driving client, sends them.
    void UpdateMovementTarget();
    // Raises the finisher on both pawns once the attacking weapon is in hand.
    void StartAnimations();

    // ---- server checks of client records ---------------------------------------------------------
    // A record from the attacker's own connection for the running attack: the attacker's targets
    // within m_clientTargetTolerance of the server's own (the pawn has refused any that is no number);
    // the victim's are computed here.
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    // Running, it involves its victim.
    bool InteractsWithPawn(const AQPawn* other) const override;
    // Server: the pose the victim of this running attack is placed at when a client asks to teleport
    // it; false when nothing runs.
    bool GetServerVictimPose(FVector& outLocation, FRotator& outRotation) const;

    // ---- overrides ------------------------------------------------------------------------------
    bool CanInterruptTrait(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const override { return true; }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void OnNotifyTrait(FName notifierName) override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    void ActivatedTrait() override;
    bool HandleFireInput(bool& r_stopInput) override;
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override;
    // The record's vector and rotation are the victim's pose, not a target.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    void FinishTraitInternal() override;
    void OnReachedTarget() override;
    void OnTimeout(float distanceOnTimeout) override;

    // ---- state of the running attack -------------------------------------------------------------
    UQAlignedMeleeAttack* m_currentAttackData = nullptr;  // owned by the trait; null when idle
    AQPawn* m_currentAttackVictim = nullptr;
    UQTrait_AlignedMeleeAttack_Victim* m_currentAttackVictimTrait = nullptr;
    USceneComponent* m_prevVictimAttachment = nullptr;  // the victim mesh's parent before the attach
    TWeakObjectPtr<AQWeapon> m_attackingWeapon;
    bool m_isVictimAttached = false;
    bool m_haveAttackAnimsStarted = false;
    bool m_hasAppliedDamage = false;
    bool m_hasStartedAttackerLeadIn = false;
    bool m_hasStartedVictimLeadIn = false;
    float m_attackSpeedMultiplier = 1.0f;
    bool m_isDrivingAttack = false;
    bool m_isWaitingForWeaponEquip = false;
    FTimerHandle m_bloodTimerHandle;

    // config "Game": how far a driving client's attacker target may lie from the server's own.
    float m_clientTargetTolerance = 150.0f;  // units

protected:
    // The attack on the victim's side is in place: attach the victim and restrict the attacker.
    void BeginAttachedAttack();
    void AttachVictim();
    void DetachVictim();
    void RestrictMovement();
    void RemoveRestrictions();
    void UpdateLeadIns();
    // The victim trait's targets from the attacker's target rotation and socket (the options on).
    void ComputeVictimTargets(FRotator attackerTargetRotation, bool& outRotate, FRotator& outRotation, bool& outMove, FVector& outLocation) const;
    // Server: its own victim targets, applied and sent to the clients.
    void ApplyServerVictimTargets();
    bool IsForThirdPerson() const;
    static UQAnimGraphInstance* AnimInstanceOf(const AQPawn* pawn);
    // Logs on LogQMelee and answers false when the attack names an attacker socket the mesh lacks.
    bool HasAttackerSocket(const UQAlignedMeleeAttack* attack, bool withDetails) const;
    // Asks the server to place the victim (or the attacker) through the attacker's player controller.
    void RequestServerTeleport(AActor* actor, const FVector& location, const FRotator& rotation, bool noCheck) const;

    FTransform m_prevVictimMeshRelative;  // the victim mesh's relative transform before the attach
};
