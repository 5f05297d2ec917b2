// UQDamageType: the game's damage type. Every damage source names a damage type class and the
// damage, dismemberment, stumble and feedback code reads the switches of its default object, so a
// new kind of damage is a Blueprint of this class with some switches changed, not new code.
#pragma once

#include "CoreTypes/QDamageFeedbackType.h"
#include "GameFramework/QEngineDamageType.h"

class UQDamageType : public UQEngineDamageType
{
    DECLARE_CLASS(UQDamageType, UQEngineDamageType)

public:
    // Also the engine defaults the game wants: can kill, sets nothing on fire, impulses of 8000.
    explicit UQDamageType(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // feedback
    bool m_useforAudioFeedback = true;
    bool m_canTriggerFuryVOEvent = false;
    EQDamageFeedbackType m_feedbackDamageType = QDF_NormalDamage;  // how a floating number shows it
    // physics and reactions
    bool m_extraMomentumZ = false;
    bool bCanRotateEnemies = false;
    bool bCanSlowDownPlayer = false;
    bool bKnockDownThugToExposed = false;
    bool bTriggerThugCounterAttack = false;
    bool bCanBeReflected = true;
    bool bCanDamageInDeathStruggle = false;
    bool m_hasSpecialHeavyStumble = false;
    float m_stabilityDamageScaling = 0.0f;
    bool bCanOpenDoors = false;
    // dismemberment and gore
    bool bCanBreakLimbs = false;
    bool bCanCutOffLimbs = false;
    bool bCanCutOffHead = false;
    bool bCanCutOffRandomBodyParts = false;
    bool bCanSmashHead = false;
    bool m_canSpawnBloodDecalsOnHit = true;
    bool bCanDoVerticalSplit = false;
    bool bCanDoHorizontalSplit = false;
    bool m_preventCutOffLimbMeshSpawn = false;
    // resistances: the RPG damage type the victim's resistances are looked up by
    bool m_canBeResisted = true;
    FName m_rpgDamageType = FName("SomeDamage");
};
