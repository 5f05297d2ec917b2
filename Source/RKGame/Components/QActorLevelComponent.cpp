/*
 * Exposes the level query to reflection; the base body asserts, so a concrete subclass has to
 * override it.
 */
#include "Components/QActorLevelComponent.h"

#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQActorLevelComponent, "/Script/RKGame", CLASS_Abstract)

void UQActorLevelComponent::DeclareReflection(FClassBuilder& c)
{
    c.Function("GetActorLevel", &UQActorLevelComponent::GetActorLevel, FUNC_BlueprintCallable);
}

int32 UQActorLevelComponent::GetActorLevel(AQPlayerController* forPlayer) const
{
    check(false);
    return 0;
}
