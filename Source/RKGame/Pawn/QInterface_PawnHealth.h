// The contract between a pawn's health component and the pawn that owns it: the component asks the
// pawn for its health and, when a hit lands, hands it back either the push of a hit it survives or
// its death. The pawn then plays the death the component's die step asked for.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AActor;
class AController;
class APawn;
struct FDamageEvent;

class UQInterface_PawnHealth : public UInterface
{
    DECLARE_CLASS(UQInterface_PawnHealth, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_PawnHealth
{
    DECLARE_INTERFACE_CLASS(IQInterface_PawnHealth, UQInterface_PawnHealth)
public:
    virtual float GetHealth() const = 0;
    // A hit the pawn survives pushes it. instigatedBy and damageCauser [opt].
    virtual void ApplyDamageMomentum(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) = 0;
    // Health reached 0: true when the pawn died (it may refuse, or live on in a struggle).
    virtual bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) = 0;
    // The death presentation and what a death reports on the way; the die step calls it.
    virtual void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) = 0;
};
