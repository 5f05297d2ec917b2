// UQMeleeAttackBase: a melee attack definition, named as victims list it. The attacks' animation and
// damage data come with the weapons area.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQMeleeAttackBase : public UObject
{
    DECLARE_CLASS(UQMeleeAttackBase, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FName m_arcName;  // the attack's name, as victims list it
};
