// The contract between a health component and the pawn or vehicle that owns it: the component asks
// the owner for its health and, when a hit lands, hands it back either a hit it survives or its
// death. The owner then plays the death the component's die step asked for.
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
    // The replicated health arrived (before the component's broadcasts); nothing by default.
    virtual void OnHealthReplicated() {}
    virtual float GetHealth() const = 0;
    // A hit the owner survives (a pawn is pushed by it). instigatedBy and damageCauser [opt].
    virtual void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) = 0;
    // Health reached 0: true when the pawn died (it may refuse, or live on in a struggle).
    virtual bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) = 0;
    // The death presentation and what a death reports on the way; the die step calls it.
    virtual void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) = 0;
};
