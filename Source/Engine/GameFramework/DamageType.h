// UDamageType: what kind of damage a hit does (a class; its default object carries the settings).
#pragma once

#include "CoreUObject/CoreUObject.h"

class UDamageType : public UObject
{
    DECLARE_CLASS(UDamageType, UObject)

public:
    explicit UDamageType(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    bool bCausedByWorld = false;
    bool bScaleMomentumByMass = true;
    bool bRadialDamageVelChange = false;
    bool bCanKill = true;
    // the game's: whether this damage may set things on fire
    bool m_canSetThingsonFire = false;
    float DamageImpulse = 800.0f;
    float DestructibleImpulse = 800.0f;
    float DestructibleDamageSpreadScale = 1.0f;
    float DamageFalloff = 1.0f;
};
