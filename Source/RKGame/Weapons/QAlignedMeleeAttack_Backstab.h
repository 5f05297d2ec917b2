// UQAlignedMeleeAttack_Backstab: the stab in the back. The victim is the attacker's best target
// nearby when the attacker looks the way the victim faces (both flat), within m_backstabAngle.
#pragma once

#include "Weapons/QAlignedMeleeAttack.h"

class UQAlignedMeleeAttack_Backstab : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQAlignedMeleeAttack_Backstab, UQAlignedMeleeAttack)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    AQPawn* FindVictimPawn_Implementation(AQPawn* forAttacker) override;
    // The search distance.
    float GetMaxServerAttackDistance() const override { return m_backstabDistance; }

    float m_backstabDistance = 300.0f;  // units
    float m_backstabAngle = 36.87f;     // degrees between the attacker's flat view and the victim's flat facing
};
