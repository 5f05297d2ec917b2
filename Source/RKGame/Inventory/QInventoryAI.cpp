#include "Inventory/QInventoryAI.h"

IMPLEMENT_CLASS(AQInventoryAI, "/Script/RKGame", CLASS_None)

AQPawn* AQInventoryAI::GetQPawn() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetQPawn() : nullptr;
}

AQPawnPlayer* AQInventoryAI::GetQPawnPlayer() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetQPawnPlayer() : nullptr;
}
