// QAIThrowProcedure: the throws of the floater's combat node. A throw takes a blob weapon of the pawn's
// inventory by its item name, draws it at once, fires it and starts the pawn's AI throw trait, which
// plays the throw; a long throw first hands the weapon the launch velocity of a lobbed flight. What
// is missing (inventory, weapon, trait) makes a throw do nothing.
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "Core/Math/Vector.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Trait/QTrait_AIThrow.h"

class AQPawnAI;
class AQWeapon;

class QAIThrowProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Throw"; }
    void Bind(AQAIController* controller) { m_controller = controller; }

    // The launch velocity (units per second) of a flight at 750 units per second, counted in thirtieths
    // of a second under the world's gravity, aimed at the point twice as far as target on the same
    // line; the zero vector without a pawn.
    FVector ComputeThrowVelocity(const FVector& target) const;
    void ThrowShort(FName weaponName);
    void ThrowLong(const FVector& velocity, FName weaponName);
    // The pawn's "QTrait_Throw" trait starts the throw when it is an AI throw trait.
    void StartThrowTrait(AQWeapon* weapon, QE_AIThrowType throwType);

    TWeakObjectPtr<AQAIController> m_controller;

private:
    AQPawnAI* GetPawn() const;
    // The named weapon of the pawn's inventory, activated at once; null when there is none.
    AQWeapon* DrawWeapon(FName weaponName) const;
};
