/*
 * Decides from a component's pawn and controller whether a skill change crosses the network and
 * whether the server accepts it. The controller lookup yields null when any link is missing, and
 * the other two functions turn that into false.
 */
#include "RPG/QProgressionServerCalls.h"

#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawn.h"

namespace QProgressionServerCalls
{
APlayerController* GetOwningPlayerController(const UActorComponent* component)
{
    const AActor* owner = component ? component->GetOwner() : nullptr;
    const AQPawn* pawn = owner ? owner->GetQPawn() : nullptr;
    return pawn ? Cast<APlayerController>(pawn->GetController()) : nullptr;
}

bool ShouldClientAskServer(const UActorComponent* component)
{
    const AActor* owner = component ? component->GetOwner() : nullptr;
    if (!owner || owner->HasAuthority()) return false;
    const APlayerController* controller = GetOwningPlayerController(component);
    return controller && controller->IsLocalController() && controller->CheatManager;
}

bool IsRemoteCallWithoutCheats(const UActorComponent* component)
{
    APlayerController* controller = GetOwningPlayerController(component);
    // AI, loose components and the host's own player are not remote, so they pass.
    if (!controller || controller->IsLocalController()) return false;
    UWorld* world = component->GetWorld();
    AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
    // Without a game mode nobody can grant cheats, so the call counts as lacking them.
    return !gameMode || !gameMode->AllowCheats(controller);
}
}
