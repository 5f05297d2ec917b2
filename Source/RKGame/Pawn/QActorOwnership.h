// The ownership questions every actor answers for weapon and damage code: which pawn, controller,
// player controller or AI controller an actor acts for. A controller answers itself, a pawn answers
// for itself and its controller, any other actor forwards the question to its owner (a weapon to the
// pawn holding it, a projectile to whoever fired it).
#pragma once

class AActor;
class AController;
class AQAIController;
class AQPawn;
class AQPawnAI;
class AQPawnPlayer;
class AQPlayerController;

namespace QActorOwnership
{
// The pawn an actor is or acts for, walking the owners; null without one.
AQPawn* GetOwningPawn(const AActor* actor);
AQPawnAI* GetOwningAIPawn(const AActor* actor);
AQPawnPlayer* GetOwningPlayerPawn(const AActor* actor);
// The controller an actor is, or the controller of the first pawn on its owner chain.
AController* GetOwningController(const AActor* actor);
AQPlayerController* GetOwningPlayerController(const AActor* actor);
AQAIController* GetOwningAIController(const AActor* actor);
}
