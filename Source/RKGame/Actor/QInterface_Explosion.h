// The contract of an actor that carries out a named explosion (a grenade's blast, a gas tank's). The
// one who sets it off hands it the explosion's name, the controller to blame and what caused it; what
// the explosion does (damage, radius, effects) is the actor's own business.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AActor;
class AController;

class UQInterface_Explosion : public UInterface
{
    DECLARE_CLASS(UQInterface_Explosion, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_Explosion
{
    DECLARE_INTERFACE_CLASS(IQInterface_Explosion, UQInterface_Explosion)
public:
    // Starts the named explosion. instigator and damageCauser [opt].
    virtual void InitExplosion(FName explosionName, AController* instigator, AActor* damageCauser) {}
};
