/*
 * Publishes the tuning of a paired melee move to the editor and answers whom an attacker may use
 * it on. FindValidVictim narrows down in order: the required feat, the class's own search, then
 * the target rules shared by all aligned attacks. ExecuteAttack hands the chosen pair to the
 * attacker's pawn, which runs the move. Choosing and starting are separate calls and the victim is
 * not remembered between them, so the caller carries it over.
 */
#include "Weapons/QAlignedMeleeAttack.h"

#include "CoreTypes/QDamageType.h"
#include "Pawn/QPawn.h"
#include "RPG/QFeatsComponent.h"

IMPLEMENT_CLASS(UQAlignedMeleeAttack, "/Script/RKGame", CLASS_Config)

void UQAlignedMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    using T = UQAlignedMeleeAttack;
    // Concerns the two CPF_Config server distances at the end of the list; the CPF_Edit properties
    // are tuned as class data.
    c.Config("Trait");
    c.Property("m_damageTypeOverride", &T::m_damageTypeOverride, CPF_Edit);
    c.Property("m_struggleToStart", &T::m_struggleToStart, CPF_Edit);
    c.Property("m_attackerSocketName", &T::m_attackerSocketName, CPF_Edit);
    c.Property("m_victimSocketName", &T::m_victimSocketName, CPF_Edit);
    c.Property("m_attackerLeadInAnimPlayTime", &T::m_attackerLeadInAnimPlayTime, CPF_Edit);
    c.Property("m_victimLeadInAnimPlayTime", &T::m_victimLeadInAnimPlayTime, CPF_Edit);
    c.Property("m_timeUntilBlood", &T::m_timeUntilBlood, CPF_Edit);
    c.Property("m_turnSpeedModLR", &T::m_turnSpeedModLR, CPF_Edit);
    c.Property("m_turnSpeedModUD", &T::m_turnSpeedModUD, CPF_Edit);
    c.Property("m_moveSpeedModifierForward", &T::m_moveSpeedModifierForward, CPF_Edit);
    c.Property("m_moveSpeedModifierBackward", &T::m_moveSpeedModifierBackward, CPF_Edit);
    c.Property("m_moveSpeedModifierStrafe", &T::m_moveSpeedModifierStrafe, CPF_Edit);
    c.Property("m_weaponBloodDelta", &T::m_weaponBloodDelta, CPF_Edit);
    c.Property("m_moveVictimToAttacker", &T::m_moveVictimToAttacker, CPF_Edit);
    c.Property("m_rotateVictimToAttacker", &T::m_rotateVictimToAttacker, CPF_Edit);
    c.Property("m_rotateAttackerToVictim", &T::m_rotateAttackerToVictim, CPF_Edit);
    c.Property("m_attachVictimDuringAttack", &T::m_attachVictimDuringAttack, CPF_Edit);
    c.Property("m_movementTimeout", &T::m_movementTimeout, CPF_Edit);
    c.Property("m_cancelOnTimeout", &T::m_cancelOnTimeout, CPF_Edit);
    c.Property("m_startAnimsImmediately", &T::m_startAnimsImmediately, CPF_Edit);
    c.Property("m_startAnimsOnDistance", &T::m_startAnimsOnDistance, CPF_Edit);
    c.Property("m_ignoreVerticalDistance", &T::m_ignoreVerticalDistance, CPF_Edit);
    c.Property("m_reachTargetVelocityScaling", &T::m_reachTargetVelocityScaling, CPF_Edit);
    c.Property("m_rotationInterpolationSpeed", &T::m_rotationInterpolationSpeed, CPF_Edit);
    c.Property("m_stabilityDamageToApply", &T::m_stabilityDamageToApply, CPF_Edit);
    c.Property("m_applyDamageNotificationName", &T::m_applyDamageNotificationName, CPF_Edit);
    c.Property("m_areDownedTargetsValid", &T::m_areDownedTargetsValid, CPF_Edit);
    c.Property("m_areProneTargetsValid", &T::m_areProneTargetsValid, CPF_Edit);
    c.Property("m_reachTargetLocationThreshold", &T::m_reachTargetLocationThreshold, CPF_Edit);
    c.Property("m_reachTargetRotationThreshold", &T::m_reachTargetRotationThreshold, CPF_Edit);
    c.Property("m_setControllerPitchOnBlendOut", &T::m_setControllerPitchOnBlendOut, CPF_Edit);
    c.Property("m_controllerPitchOnBlendOut", &T::m_controllerPitchOnBlendOut, CPF_Edit);
    c.Property("m_deequipWeaponForAttack", &T::m_deequipWeaponForAttack, CPF_Edit);
    c.Property("m_requiredFeatName", &T::m_requiredFeatName, CPF_Edit);
    c.Property("m_triggeringInput", &T::m_triggeringInput, CPF_Edit);
    c.Property("m_maxServerAttackDistance", &T::m_maxServerAttackDistance, CPF_Config);
    c.Property("m_serverDistanceTolerance", &T::m_serverDistanceTolerance, CPF_Config);
    c.Function("FindVictimPawn", &T::FindVictimPawn);
    c.Function("OnApplyDamage", &T::OnApplyDamage);
}

bool UQAlignedMeleeAttack::HasRequiredFeat(const AQPawn* attacker) const
{
    // An unset name is tested before the attacker, so without a requirement even a null attacker
    // passes; with a name set, null fails.
    if (m_requiredFeatName.IsNone()) return true;
    return attacker && attacker->HasPawnFeat(m_requiredFeatName);
}

AQPawn* UQAlignedMeleeAttack::FindValidVictim(AQPawn* forAttacker, EQContextAttackInput& r_triggeringInput)
{
    checkf(forAttacker, "forAttacker");
    if (!HasRequiredFeat(forAttacker)) return nullptr;
    AQPawn* victim = FindVictimPawn(forAttacker);
    // The class's own search only proposes a pawn; the shared rules can still refuse it. The
    // output parameter is written after both have agreed, so a caller trying several attacks in
    // turn keeps the input of the last one that found a victim.
    if (!victim || !AQPawn::CheckAlignedAttackTarget(forAttacker, victim, this, true)) return nullptr;
    r_triggeringInput = m_triggeringInput;
    return victim;
}

bool UQAlignedMeleeAttack::ExecuteAttack(AQPawn* forAttacker, AQPawn* victim)
{
    checkf(forAttacker, "forAttacker");
    // The class is passed on, not this object: values changed on this instance at run time do not
    // travel with the call.
    return forAttacker->DoAlignedAttack(GetClass(), victim);
}

TSubclassOf<UQDamageType> UQAlignedMeleeAttack::GetDamageType() const
{
    // The override may be empty or hold a class that is no damage type; the null test has to stand
    // before IsChildOf, and both cases end in the base's answer.
    if (UClass* type = m_damageTypeOverride.Get(); type && type->IsChildOf(UQDamageType::StaticClass())) return type;
    return Super::GetDamageType();
}
