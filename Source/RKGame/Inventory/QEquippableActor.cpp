#include "Inventory/QEquippableActor.h"

IMPLEMENT_CLASS(AQEquippableActor, "/Script/RKGame", CLASS_None)

AQEquippableActor::AQEquippableActor(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

AQPawn* AQEquippableActor::GetQPawn() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetQPawn() : nullptr;
}
