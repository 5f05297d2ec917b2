/*
 * Turns the collision of an object's root component off while it is attached and back to query and
 * physics otherwise; destroy and thrown play no part, and an object whose root is no primitive
 * component is left as it is.
 */
#include "Traits/BP_SampleCarryObject.h"

#include "Components/PrimitiveComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/Actor.h"

IMPLEMENT_CLASS(UBP_SampleCarryObject, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleCarryObject, "/Game/Blueprints/Traits/BP_SampleCarryObject")

void UBP_SampleCarryObject::SetObjectProperties_Impl(AActor* object, bool attached, bool destroy, int32 thrown)
{
    UPrimitiveComponent* body = object ? Cast<UPrimitiveComponent>(object->GetRootComponent()) : nullptr;
    if (!body) return;
    body->SetCollisionEnabled(attached ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryAndPhysics);
}
