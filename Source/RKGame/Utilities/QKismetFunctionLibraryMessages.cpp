// The script library's messages and movies for players: game code on the server names one player, or
// none for all of them, and the player controller's client calls carry the rest to each player's HUD.
#include "Utilities/QKismetFunctionLibrary.h"

#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "QPlayerController.h"

namespace
{
// playerController [opt] when it is the game's, or with none every game player controller of the
// context's world.
template <typename TCall>
void ForEachMessageTarget(const UObject* worldContext, APlayerController* playerController, TCall&& call)
{
    // A given controller ends the search here, even when it is of another class: the call then
    // reaches nobody instead of falling back to all players. The context is not used on this path,
    // so it may be null.
    if (playerController)
    {
        if (AQPlayerController* controller = Cast<AQPlayerController>(playerController)) call(*controller);
        return;
    }
    // Without a named player the context is the only way to a world, so a null context or one
    // outside a world sends nothing and logs nothing.
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!world) return;
    // a copy: a call run here may change the world's list
    const TArray<APlayerController*> controllers = world->GetPlayerControllers();
    for (APlayerController* each : controllers)
    {
        // The cast skips null entries and controllers of other classes, so the call can take a
        // reference.
        if (AQPlayerController* controller = Cast<AQPlayerController>(each)) call(*controller);
    }
}

// The movie's player: the given one, or the context's first local one.
AQPlayerController* FindMoviePlayer(APlayerController* playerController, const UObject* worldContext)
{
    // The local player stands in only for a null playerController. A given one of another class
    // yields null, and the movie functions then do nothing.
    return Cast<AQPlayerController>(playerController ? playerController : UQKismetFunctionLibrary::GetFirstLocalPlayerController(worldContext));
}
}  // namespace

void UQKismetFunctionLibrary::ShowHUDMessage(const UObject* worldContext, float timeSeconds, const FString& headLine, const FString& message,
                                             APlayerController* playerController)
{
    // The lambda can hold its arguments by reference because ForEachMessageTarget runs it before
    // returning and does not store it; the other message functions rely on the same. With three
    // game controllers in the world and no player named, it runs three times with the same values.
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller) { controller.ClientShowHUDMessage(timeSeconds, headLine, message); });
}

void UQKismetFunctionLibrary::ShowLocalizedHUDMessage(const UObject* worldContext, float timeSeconds, const FText& headLine, const FText& message,
                                                      APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller) { controller.ClientShowLocalizedHUDMessage(timeSeconds, headLine, message); });
}

void UQKismetFunctionLibrary::ShowGenericMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FString& msgCaption,
                                                 const FString& msgText, EQUiGenericMessageTypes type, APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController, [&](AQPlayerController& controller)
                         { controller.ClientShowGenericMessage(msgDisplayTimeSeconds, msgCaption, msgText, type); });
}

void UQKismetFunctionLibrary::ShowLocalizedGenericMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FText& msgCaption,
                                                          const FText& msgText, EQUiGenericMessageTypes type, APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController, [&](AQPlayerController& controller)
                         { controller.ClientShowLocalizedGenericMessage(msgDisplayTimeSeconds, msgCaption, msgText, type); });
}

void UQKismetFunctionLibrary::ShowToasterMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FString& msgCaption,
                                                 const FString& msgText, const FString& subMsg, EQToasterMessageType msgType,
                                                 EQUiToasterMessageImages msgImage, FName msgQuestId, APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController, [&](AQPlayerController& controller)
                         { controller.ClientShowToasterMessage(msgDisplayTimeSeconds, msgCaption, msgText, subMsg, msgType, msgImage, msgQuestId); });
}

void UQKismetFunctionLibrary::ShowLocalizedToasterMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FText& msgCaption,
                                                          const FText& msgText, const FText& subMsg, EQToasterMessageType msgType,
                                                          EQUiToasterMessageImages msgImage, FName msgQuestId, APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller)
                         { controller.ClientShowLocalizedToasterMessage(msgDisplayTimeSeconds, msgCaption, msgText, subMsg, msgType, msgImage, msgQuestId); });
}

void UQKismetFunctionLibrary::ShowEventTrackerMessage(const UObject* worldContext, int32 type, const FText& message, int32 icon, int32 amount,
                                                      APlayerController* playerController)
{
    // Type, icon and amount are all int32, so swapping them here would still compile; the client
    // call takes them in the order type, message, icon, amount.
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller) { controller.ClientShowEventTrackerMessage(type, message, icon, amount); });
}

void UQKismetFunctionLibrary::SetNextIngameMenuTab(APlayerController* playerController, EQIngameMenu type)
{
    // Reaches one player at most: unlike in the message functions, a null playerController does
    // not mean everyone, it makes the call do nothing.
    if (AQPlayerController* controller = Cast<AQPlayerController>(playerController)) controller->SetNextIngameMenuTab(type);
}

void UQKismetFunctionLibrary::PlayMovie(APlayerController* playerController, const FString& movieName, FVector2D resolution, bool skippable,
                                        bool lockMovement, bool executeOnlyOnServer, const UObject* worldContext)
{
    AQPlayerController* controller = FindMoviePlayer(playerController, worldContext);
    if (!controller) return;
    // A local controller has its HUD in this process, so the movie is started directly and
    // executeOnlyOnServer plays no part. The return keeps the client call below from being made as
    // well.
    if (controller->IsLocalController())
    {
        // While the controller has no HUD nothing plays, and the request is not kept for later.
        if (AQHUD* hud = controller->GetQHUD()) hud->PlayMovie(movieName, resolution, skippable, lockMovement);
        return;
    }
    // Reached for a controller that is not local, such as a remote player's on a dedicated server:
    // with executeOnlyOnServer false the movie goes out as a client call, with true nothing plays.
    // Without authority no client call is made.
    if (!executeOnlyOnServer && controller->HasAuthority()) controller->ClientPlayMovie(movieName, resolution, skippable, lockMovement);
}

void UQKismetFunctionLibrary::StopMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext)
{
    AQPlayerController* controller = FindMoviePlayer(playerController, worldContext);
    if (!controller) return;
    // The same split as in PlayMovie: a local HUD is told directly, a remote player through the
    // client call, so the stop takes the same way as the start did.
    if (controller->IsLocalController())
    {
        if (AQHUD* hud = controller->GetQHUD()) hud->StopMovie();
        return;
    }
    if (!executeOnlyOnServer && controller->HasAuthority()) controller->ClientStopMovie();
}

void UQKismetFunctionLibrary::SkipMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext)
{
    AQPlayerController* controller = FindMoviePlayer(playerController, worldContext);
    if (!controller) return;
    if (controller->IsLocalController())
    {
        if (AQHUD* hud = controller->GetQHUD()) hud->SkipMovie();
        return;
    }
    // For a remote player the skip leaves the server only with executeOnlyOnServer false, as with
    // starting and stopping.
    if (!executeOnlyOnServer && controller->HasAuthority()) controller->ClientSkipMovie();
}
