// UQMeleeAttack: a plain (not paired) melee attack definition. So far the flag the weapon reads when
// the fire input is released; the attack's curves and traces come with the melee attack objects.
#pragma once

#include "Weapons/QMeleeAttackBase.h"

class UQMeleeAttack : public UQMeleeAttackBase
{
    DECLARE_CLASS(UQMeleeAttack, UQMeleeAttackBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool m_repeatingAttack = false;  // repeats while the input is held; releasing it ends the attack
};
