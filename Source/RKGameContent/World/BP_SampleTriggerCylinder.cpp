/*
 * Writes a log line whenever an actor enters or leaves the cylinder, through two overlap events it
 * declares to the reflection system.
 */
#include "World/BP_SampleTriggerCylinder.h"

#include "Content/NativeScriptClassRegistry.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(ABP_SampleTriggerCylinder, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleTriggerCylinder, "/Game/Blueprints/World/BP_SampleTriggerCylinder")

void ABP_SampleTriggerCylinder::DeclareReflection(FClassBuilder& c)
{
    // These strings must match the event names exactly; the compiler does not check them.
    c.ImplementsScriptEvent("ReceiveActorBeginOverlap");
    c.ImplementsScriptEvent("ReceiveActorEndOverlap");
}

// A null actor is logged as "None".
void ABP_SampleTriggerCylinder::ReceiveActorBeginOverlap(AActor* otherActor)
{
    UE_LOG(LogRKGame, Display, "BP_SampleTriggerCylinder %s: %s walked in", *GetName(), otherActor ? *otherActor->GetName() : "None");
}

void ABP_SampleTriggerCylinder::ReceiveActorEndOverlap(AActor* otherActor)
{
    UE_LOG(LogRKGame, Display, "BP_SampleTriggerCylinder %s: %s walked out", *GetName(), otherActor ? *otherActor->GetName() : "None");
}
