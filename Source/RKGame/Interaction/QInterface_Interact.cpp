/*
 * Lets callers send interaction events and queries to an object without knowing whether it
 * implements the interaction interface. Each static Execute_ function, like Implements, resolves
 * the object through one shared lookup and forwards its arguments unchanged only if that succeeds.
 * For a null object or one without the interface, events do nothing and queries return a neutral
 * value. Nothing is stored between calls, so they depend on no order among themselves.
 */
#include "Interaction/QInterface_Interact.h"

#include "Engine/Actor.h"

IMPLEMENT_INTERFACE(UQInterface_Interact, IQInterface_Interact, "/Script/RKGame")

void UQInterface_Interact::DeclareReflection(FClassBuilder& c)
{
    // the events an implementing script class may take over
    c.ScriptEvent("GetInteractionNameProperty");
    // These names are plain strings, so the compiler will not notice when a method is renamed and
    // its string is not.
    c.ScriptEvent("ReceiveInteractionStartedByPlayer");
    c.ScriptEvent("ReceiveInteractionInterruptedByPlayer");
    c.ScriptEvent("ReceiveInteractionReleasedByPlayer");
    c.ScriptEvent("ReceiveInteractionTriggeredByPlayer");
    c.ScriptEvent("ReceiveInteractionTriggeredByAI");
    c.ScriptEvent("SetIsInteractionEnabled");
    c.ScriptEvent("ShouldSkipInteraction");
    c.ScriptEvent("UpdateForPlayer");
}

namespace
{
// Returns null both for a null object and for one that lacks the interface, so callers need a
// single check. The const_cast lets one lookup serve const and mutable callers; the const queries
// keep the result in a const pointer, which limits them to const methods.
IQInterface_Interact* InterfaceOfInteractable(const UObject* object)
{
    return object ? Cast<IQInterface_Interact>(const_cast<UObject*>(object)) : nullptr;
}
}

bool UQInterface_Interact::Implements(const UObject* object)
{
    return InterfaceOfInteractable(object) != nullptr;
}

// NAME_None may also be an implementer's own answer, so use Implements to tell the cases apart.
FName UQInterface_Interact::Execute_GetInteractionNameProperty(const UObject* object)
{
    const IQInterface_Interact* interactable = InterfaceOfInteractable(object);
    return interactable ? interactable->GetInteractionNameProperty() : NAME_None;
}

// Returns nothing, so a caller cannot tell from the call whether the event was delivered.
void UQInterface_Interact::Execute_ReceiveInteractionStartedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->ReceiveInteractionStartedByPlayer(interaction, pawn);
}

void UQInterface_Interact::Execute_ReceiveInteractionInterruptedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->ReceiveInteractionInterruptedByPlayer(interaction, pawn);
}

void UQInterface_Interact::Execute_ReceiveInteractionReleasedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->ReceiveInteractionReleasedByPlayer(interaction, pawn);
}

void UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(UObject* object, QE_InteractionType interaction, AActor* actor, AQPawn* pawn,
                                                                      UPrimitiveComponent* collisionComp)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->ReceiveInteractionTriggeredByPlayer(interaction, actor, pawn, collisionComp);
}

void UQInterface_Interact::Execute_ReceiveInteractionTriggeredByAI(UObject* object, QE_InteractionType interaction, AQPawnAI* pawn,
                                                                  UPrimitiveComponent* collisionComp, int32 collisionID)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->ReceiveInteractionTriggeredByAI(interaction, pawn, collisionComp, collisionID);
}

void UQInterface_Interact::Execute_SetIsInteractionEnabled(UObject* object, bool isEnabled)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->SetIsInteractionEnabled(isEnabled);
}

// The null test must stay left of the &&, as it guards the call. An object without the interface
// yields false, so QICT_OpenDoor on a plain actor is not skipped.
bool UQInterface_Interact::Execute_ShouldSkipInteraction(const UObject* object, QE_InteractionType interaction, AQPawn* pawn)
{
    const IQInterface_Interact* interactable = InterfaceOfInteractable(object);
    return interactable && interactable->ShouldSkipInteraction(interaction, pawn);
}

void UQInterface_Interact::Execute_UpdateForPlayer(UObject* object, AQPlayerController* localPlayer)
{
    if (IQInterface_Interact* interactable = InterfaceOfInteractable(object)) interactable->UpdateForPlayer(localPlayer);
}
