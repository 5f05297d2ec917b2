#include "RPG/QFeatsComponent.h"

#include "Engine/Actor.h"

IMPLEMENT_CLASS(UQFeatsComponent, "/Script/RKGame", CLASS_None)

void UQFeatsComponent::DeclareReflection(FClassBuilder& c)
{
}

void UQFeatsComponent::HandleFeatTrigger(FName triggerName, const QGameplayContextInformation* context, AActor* otherActor)
{
    // the feats and their effects come with the progression; nothing is registered yet to react
}

void UQFeatsComponent::RemoveAllFeats()
{
}

void UQFeatsComponent::TriggerOn(AActor* actor, FName triggerName, const QGameplayContextInformation* context, AActor* otherActor)
{
    if (UQFeatsComponent* feats = actor ? actor->FindComponentByClass<UQFeatsComponent>() : nullptr) feats->HandleFeatTrigger(triggerName, context, otherActor);
}
