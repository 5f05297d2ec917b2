// UQEngineDamageType: the gameplay-data module's damage type. It names the physical-contact type a
// hit of this damage shows (decals, particles and sounds are looked up by that name and the surface).
#pragma once

#include "GameFramework/DamageType.h"

class UQEngineDamageType : public UDamageType
{
    DECLARE_CLASS(UQEngineDamageType, UDamageType)

public:
    explicit UQEngineDamageType(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FName m_physContactTypeName;  // contact type of the hit effects; none shows none
};
