/*
 * Gives the same whole number of points to each player except the source's own, along with the
 * source's level as that player sees it.
 */
#include "CoreGame/QAwardExperienceToPlayers.h"

#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

void QAwardExperienceToPlayers(UWorld* world, const FVector& location, float amount, int32 reasonCode, AActor* source)
{
    // Tested before the cast below, since converting NaN or infinity to an integer is undefined.
    // An amount of 7.9 gives 7 points.
    if (!world || !FMath::IsFinite(amount) || amount < 1.0f) return;
    const int32 points = static_cast<int32>(amount);
    const AQPlayerController* sourceController = source ? source->GetQPlayerController() : nullptr;
    const AQPawn* sourcePawn = source ? source->GetQPawn() : nullptr;
    for (APlayerController* playerController : world->GetPlayerControllers())
    {
        AQPlayerController* controller = Cast<AQPlayerController>(playerController);
        if (!controller || controller == sourceController || !controller->GetQPRI()) continue;
        // Asked per receiver, as the level can differ between players; without a source pawn it is
        // 0.
        const int32 level = sourcePawn ? sourcePawn->GetLevel(controller) : 0;
        controller->GiveXPAtLocation(points, false, location, level);
    }
}
