/*
 * Answers which pawn or controller an actor acts for by walking its owners up to the first
 * controller or pawn. GetOwningPawn and GetOwningController share that walk and step from one to
 * the other where needed; the typed versions only cast their result, so another class gives null.
 */
#include "Pawn/QActorOwnership.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"

namespace
{
// Owner chains are short; a longer one is a loop.
constexpr int32 MaxOwnerDepth = 32;

// The first controller or pawn on the owner chain.
const AActor* FindOwningPawnOrController(const AActor* actor)
{
    // Starts with the actor itself: for a weapon owned by a pawn, depth 0 tests the weapon and
    // depth 1 returns the pawn.
    for (int32 depth = 0; actor && depth < MaxOwnerDepth; ++depth)
    {
        if (Cast<AController>(actor) || Cast<APawn>(actor)) return actor;
        actor = actor->GetOwner();
    }
    return nullptr;
}
}

namespace QActorOwnership
{
AQPawn* GetOwningPawn(const AActor* actor)
{
    const AActor* found = FindOwningPawnOrController(actor);
    // A pawn of another class gives null here; the walk does not go on past it.
    if (const APawn* pawn = Cast<APawn>(found)) return Cast<AQPawn>(const_cast<APawn*>(pawn));
    const AController* controller = Cast<AController>(found);
    return controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
}

AQPawnAI* GetOwningAIPawn(const AActor* actor)
{
    return Cast<AQPawnAI>(GetOwningPawn(actor));
}

AQPawnPlayer* GetOwningPlayerPawn(const AActor* actor)
{
    return Cast<AQPawnPlayer>(GetOwningPawn(actor));
}

AController* GetOwningController(const AActor* actor)
{
    const AActor* found = FindOwningPawnOrController(actor);
    if (const AController* controller = Cast<AController>(found)) return const_cast<AController*>(controller);
    const APawn* pawn = Cast<APawn>(found);
    return pawn ? pawn->GetController() : nullptr;
}

AQPlayerController* GetOwningPlayerController(const AActor* actor)
{
    return Cast<AQPlayerController>(GetOwningController(actor));
}

AQAIController* GetOwningAIController(const AActor* actor)
{
    return Cast<AQAIController>(GetOwningController(actor));
}
}
