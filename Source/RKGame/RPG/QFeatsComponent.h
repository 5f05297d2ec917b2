// UQFeatsComponent: a pawn's feats, the passive abilities that react to what happens to the pawn
// ("Hit", "BeHit", "Kill", ...). Gameplay code names the trigger with the event's gameplay context;
// the feats whose trigger it is evaluate it.
#pragma once

#include "Engine/ActorComponent.h"

class QGameplayContextInformation;

class UQFeatsComponent : public UActorComponent
{
    DECLARE_CLASS(UQFeatsComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Evaluates the feats of the trigger. context and otherActor [opt].
    virtual void HandleFeatTrigger(FName triggerName, const QGameplayContextInformation* context, AActor* otherActor);
    // Authority: removes every feat of the component.
    virtual void RemoveAllFeats();

    // Passes a trigger to the feats component of an actor [opt], if it has one.
    static void TriggerOn(AActor* actor, FName triggerName, const QGameplayContextInformation* context, AActor* otherActor);
};
