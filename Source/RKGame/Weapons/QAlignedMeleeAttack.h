// UQAlignedMeleeAttack: a paired melee move (finisher, takedown from above, stab in the back): attacker
// and victim are brought into a fixed relative position and play matching animations, and the damage
// comes from the animation, not from traces. The object carries the tuning the two pawns' aligned-attack
// traits read while they run the pair, and answers which pawn may receive the attack from an attacker
// now (FindValidVictim) and how to start it (ExecuteAttack). It holds no state of a running attack.
// Used as a melee weapon's attack definition, as a context attack of the player's context attack
// manager, and by class through AQPawn::DoAlignedAttack (on the class default object).
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "CoreTypes/QContextAttackInput.h"
#include "Weapons/QMeleeAttackBase.h"

class UQAlignedMeleeAttack : public UQMeleeAttackBase
{
    DECLARE_CLASS(UQAlignedMeleeAttack, UQMeleeAttackBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- victims --------------------------------------------------------------------------
    // The victim the attacker [required] may receive this attack on now, or none: the required feat,
    // the class's own search, then the pawn's target rules with the path test. r_triggeringInput is
    // set to m_triggeringInput when a victim is found (left alone otherwise).
    virtual AQPawn* FindValidVictim(AQPawn* forAttacker, EQContextAttackInput& r_triggeringInput);
    // Starts the attack of forAttacker [required] on victim through AQPawn::DoAlignedAttack (through
    // the server on a client). False when the pawn refuses the pair.
    virtual bool ExecuteAttack(AQPawn* forAttacker, AQPawn* victim);
    // The class's own victim search (scripts override the implementation); the base finds none.
    AQPawn* FindVictimPawn(AQPawn* forAttacker) { return FindVictimPawn_Implementation(forAttacker); }
    virtual AQPawn* FindVictimPawn_Implementation(AQPawn* forAttacker) { return nullptr; }
    // Script event asked by the attacker trait when the damage is due: true when the script dealt it
    // (the trait then applies none). False when no script implements it.
    virtual bool OnApplyDamage(AQPawn* attackingPawn, AQPawn* victimPawn) { return false; }
    // Whether the attacker owns the feat m_requiredFeatName (none: always).
    bool HasRequiredFeat(const AQPawn* attacker) const;

    // ---- server checks ----------------------------------------------------------------------
    // The farthest the attacker may be from its victim when the server starts the attack (before
    // the latency tolerance); the takedown from above reaches farther.
    virtual float GetMaxServerAttackDistance() const { return m_maxServerAttackDistance; }
    // The attack's own conditions the server can judge from its own state (the attacker still falls
    // for a takedown from above). Base: true.
    virtual bool IsPlausibleOnServer(const AQPawn* attacker, const AQPawn* victim) const { return true; }

    // ---- damage -----------------------------------------------------------------------------
    // m_damageTypeOverride when it is a game damage type, else as the base.
    TSubclassOf<UQDamageType> GetDamageType() const override;
    // -1: the weapon card leaves an aligned attack's damage out.
    float GetMaxDamage(float baseDamage) const override { return -1.0f; }

    // ---- tuning (read by the aligned-attack traits) -----------------------------------------
    TSubclassOf<UQDamageType> m_damageTypeOverride;
    // The quick-time struggle (a UQQTEStruggle class) the attack turns into once in place; none: none.
    TSubclassOf<UObject> m_struggleToStart;
    FName m_attackerSocketName;  // attacker mesh socket aligned with the victim's
    FName m_victimSocketName;    // none: the victim's root
    float m_attackerLeadInAnimPlayTime = 0.0f;  // s
    float m_victimLeadInAnimPlayTime = 0.0f;    // s
    float m_timeUntilBlood = 0.6f;              // s
    float m_turnSpeedModLR = 0.75f;
    float m_turnSpeedModUD = 1.0f;
    float m_moveSpeedModifierForward = 0.0f;
    float m_moveSpeedModifierBackward = 0.5f;
    float m_moveSpeedModifierStrafe = 0.3f;
    float m_weaponBloodDelta = 0.8f;
    bool m_moveVictimToAttacker = false;
    bool m_rotateVictimToAttacker = true;
    bool m_rotateAttackerToVictim = true;
    bool m_attachVictimDuringAttack = true;
    float m_movementTimeout = 1.0f;  // s to reach the alignment position
    bool m_cancelOnTimeout = false;
    bool m_startAnimsImmediately = true;
    float m_startAnimsOnDistance = 0.0f;
    bool m_ignoreVerticalDistance = true;
    float m_reachTargetVelocityScaling = 3.0f;
    float m_rotationInterpolationSpeed = 5.0f;
    float m_stabilityDamageToApply = 0.0f;
    FName m_applyDamageNotificationName;
    bool m_areDownedTargetsValid = true;
    bool m_areProneTargetsValid = true;
    float m_reachTargetLocationThreshold = 32.0f;  // units
    float m_reachTargetRotationThreshold = 5.0f;   // degrees
    bool m_setControllerPitchOnBlendOut = false;
    float m_controllerPitchOnBlendOut = 0.0f;  // degrees
    bool m_deequipWeaponForAttack = false;
    FName m_requiredFeatName;  // none: no requirement
    EQContextAttackInput m_triggeringInput = DoubleAttack;

    // config "Trait": how far the server lets a started attack reach.
    float m_maxServerAttackDistance = 500.0f;       // units from attacker to victim
    float m_serverDistanceTolerance = 150.0f;        // units of latency slack on every server distance
};
