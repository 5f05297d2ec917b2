// UQAlignedMeleeAttack: a paired melee move (finisher, execution, stomp) with the rules on which
// victims it may be used and where the attacker stands for it. What the pawn reads of it.
#pragma once

#include "Weapons/QMeleeAttackBase.h"

class UQAlignedMeleeAttack : public UQMeleeAttackBase
{
    DECLARE_CLASS(UQAlignedMeleeAttack, UQMeleeAttackBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool m_areDownedTargetsValid = false;
    bool m_areProneTargetsValid = false;
    // Where the attacker stands, in the victim's frame.
    FVector m_attackerOffset = FVector(100.0f, 0.0f, 0.0f);
};
