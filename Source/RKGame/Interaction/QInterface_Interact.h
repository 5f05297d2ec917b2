// The contract of an actor that players and AI agents can use (a door, a pickup, a vehicle seat). The
// interaction sensors report through it when a player starts, interrupts, releases or triggers one of
// the actor's interactions (its UQInteractionComponent lists them) and when an AI triggers one; the
// sensors ask it whether an interaction is to be skipped, and the HUD asks it for its name and lets it
// update itself for the local player.
//
// Callers go through the static Execute_ functions of UQInterface_Interact: they skip objects that do
// not implement the interface. An implementing class (native, or a script class of the sample world)
// overrides the event; what it does not override runs the native body below, which for the events
// content implements (marked "script") does nothing, and answers false or none.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Interaction/QInteractionType.h"

class AActor;
class AQPawn;
class AQPawnAI;
class AQPlayerController;
class UPrimitiveComponent;

class UQInterface_Interact : public UInterface
{
    DECLARE_CLASS(UQInterface_Interact, UInterface)
public:
    using UInterface::UInterface;
    static void DeclareReflection(FClassBuilder& c);

    // Whether object [opt] implements the interface.
    static bool Implements(const UObject* object);

    // The entry points of callers: nothing (none, false) for an object that does not implement it.
    static FName Execute_GetInteractionNameProperty(const UObject* object);
    static void Execute_ReceiveInteractionStartedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn);
    static void Execute_ReceiveInteractionInterruptedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn);
    static void Execute_ReceiveInteractionReleasedByPlayer(UObject* object, QE_InteractionType interaction, AQPawn* pawn);
    static void Execute_ReceiveInteractionTriggeredByPlayer(UObject* object, QE_InteractionType interaction, AActor* actor, AQPawn* pawn,
                                                           UPrimitiveComponent* collisionComp);
    static void Execute_ReceiveInteractionTriggeredByAI(UObject* object, QE_InteractionType interaction, AQPawnAI* pawn,
                                                       UPrimitiveComponent* collisionComp, int32 collisionID);
    static void Execute_SetIsInteractionEnabled(UObject* object, bool isEnabled);
    static bool Execute_ShouldSkipInteraction(const UObject* object, QE_InteractionType interaction, AQPawn* pawn);
    static void Execute_UpdateForPlayer(UObject* object, AQPlayerController* localPlayer);
};

class IQInterface_Interact
{
    DECLARE_INTERFACE_CLASS(IQInterface_Interact, UQInterface_Interact)
public:
    // The name the HUD shows for the actor; none by default.
    virtual FName GetInteractionNameProperty() const { return NAME_None; }
    // Script: a key press (or repeat) started the interaction.
    virtual void ReceiveInteractionStartedByPlayer(QE_InteractionType interaction, AQPawn* pawn) {}
    // Script: the key was released before the interaction triggered.
    virtual void ReceiveInteractionInterruptedByPlayer(QE_InteractionType interaction, AQPawn* pawn) {}
    // Script: the key was released after the interaction triggered.
    virtual void ReceiveInteractionReleasedByPlayer(QE_InteractionType interaction, AQPawn* pawn) {}
    // The interaction triggered for pawn: on the player's machine and in the server call. actor is the
    // interactable itself; collisionComp [opt] the component it was found through.
    virtual void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) {}
    // Script: an AI agent triggered the interaction through the collision entry collisionID.
    virtual void ReceiveInteractionTriggeredByAI(QE_InteractionType interaction, AQPawnAI* pawn, UPrimitiveComponent* collisionComp, int32 collisionID) {}
    // Switches the actor's interactions on or off (loot availability and the like).
    virtual void SetIsInteractionEnabled(bool isEnabled) {}
    // Whether the sensors pass over the interaction for pawn; false by default.
    virtual bool ShouldSkipInteraction(QE_InteractionType interaction, AQPawn* pawn) const { return false; }
    // The HUD found the actor's icon in sight of the local player.
    virtual void UpdateForPlayer(AQPlayerController* localPlayer) {}
};
