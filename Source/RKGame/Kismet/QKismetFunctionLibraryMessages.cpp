// The script library's messages and movies for players: game code on the server names one player, or
// none for all of them, and the player controller's client calls carry the rest to each player's HUD.
#include "Kismet/QKismetFunctionLibrary.h"

#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "PlayerController/QPlayerController.h"

namespace
{
// playerController [opt] when it is the game's, or with none every game player controller of the
// context's world.
template <typename TCall>
void ForEachMessageTarget(const UObject* worldContext, APlayerController* playerController, TCall&& call)
{
    // A controller that is passed but is not an AQPlayerController reaches nobody. It does not
    // fall through to the walk over all players, so a message meant for one player cannot end up
    // with everybody.
    if (playerController)
    {
        if (AQPlayerController* controller = Cast<AQPlayerController>(playerController)) call(*controller);
        return;
    }
    // The context matters only without a controller; with one given it may be null. Without a
    // world there is no list to walk, and the message is dropped silently.
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    if (!world) return;
    // a copy: a call run here may change the world's list
    const TArray<APlayerController*> controllers = world->GetPlayerControllers();
    for (APlayerController* each : controllers)
    {
        // Controllers of other classes are passed over by the cast, and the rest of the list still
        // gets the call.
        if (AQPlayerController* controller = Cast<AQPlayerController>(each)) call(*controller);
    }
}

// A movie call for playerController [opt] (the context's first local player without one): on a local
// player's HUD at once, else sent to that player's machine unless executeOnlyOnServer.
template <typename TOnHUD, typename TSend>
void RunMovieCall(APlayerController* playerController, const UObject* worldContext, bool executeOnlyOnServer, TOnHUD&& onHUD, TSend&& send)
{
    // A given controller wins and worldContext is then not looked at. Otherwise the first local
    // player is taken, so a movie call without a controller reaches one player at most, where a
    // message call reaches all. The cast covers both sources: no controller, or one of another
    // class, ends the call on the next line.
    AQPlayerController* controller =
        Cast<AQPlayerController>(playerController ? playerController : UQKismetFunctionLibrary::GetFirstLocalPlayerController(worldContext));
    if (!controller) return;
    // Tested before authority because a host's own controller is local and has authority too. The
    // return in this branch keeps such a player from also getting the client call, which would be
    // a second call for the same movie.
    if (controller->IsLocalController())
    {
        // Without a HUD the call is dropped; it is neither retried nor sent.
        if (AQHUD* hud = controller->GetQHUD()) onHUD(*hud);
        return;
    }
    // Reached only for a controller that is not local here. Example: the server calls PlayMovie
    // for a remote player. With executeOnlyOnServer false ClientPlayMovie is sent, with true
    // nothing happens for that player. A machine without authority over the controller sends
    // nothing either way.
    if (!executeOnlyOnServer && controller->HasAuthority()) send(*controller);
}
}  // namespace

void UQKismetFunctionLibrary::ShowHUDMessage(const UObject* worldContext, float timeSeconds, const FString& headLine, const FString& message,
                                             APlayerController* playerController)
{
    // The lambda captures by reference, which holds because ForEachMessageTarget runs it before
    // returning; storing it for later would leave it with dangling parameters. The other message
    // calls follow the same pattern.
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller) { controller.ClientShowHUDMessage(timeSeconds, headLine, message); });
}

// The FText counterpart of ShowHUDMessage, with a client call of its own, so a new parameter has
// to be carried through both pairs.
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

// Type, icon and amount go on to the client call as given, with no range check or mapping here.
void UQKismetFunctionLibrary::ShowEventTrackerMessage(const UObject* worldContext, int32 type, const FText& message, int32 icon, int32 amount,
                                                      APlayerController* playerController)
{
    ForEachMessageTarget(worldContext, playerController,
                         [&](AQPlayerController& controller) { controller.ClientShowEventTrackerMessage(type, message, icon, amount); });
}

void UQKismetFunctionLibrary::SetQTEData(AQPlayerController* controller, bool qteActive, float timeSeconds)
{
    // Null is ignored: unlike in the message calls, a missing controller does not mean every
    // player, so a script has to call this once per player.
    if (controller) controller->ClientSetQTEData(qteActive, timeSeconds);
}

void UQKismetFunctionLibrary::SetNextIngameMenuTab(APlayerController* playerController, EQIngameMenu type)
{
    // Calls the one controller directly, without the target choice of the helpers above; null and
    // controllers of other classes are ignored.
    if (AQPlayerController* controller = Cast<AQPlayerController>(playerController)) controller->SetNextIngameMenuTab(type);
}

void UQKismetFunctionLibrary::PlayMovie(APlayerController* playerController, const FString& movieName, FVector2D resolution, bool skippable,
                                        bool lockMovement, bool executeOnlyOnServer, const UObject* worldContext)
{
    // Both lambdas carry the same four arguments, so a local and a remote player get the same
    // movie with the same settings. A parameter added to one has to go into the other.
    RunMovieCall(
        playerController, worldContext, executeOnlyOnServer, [&](AQHUD& hud) { hud.PlayMovie(movieName, resolution, skippable, lockMovement); },
        [&](AQPlayerController& controller) { controller.ClientPlayMovie(movieName, resolution, skippable, lockMovement); });
}

void UQKismetFunctionLibrary::StopMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext)
{
    // The target is picked as for PlayMovie, so a movie started without a controller is stopped
    // for the first local player by leaving the controller out here too.
    RunMovieCall(
        playerController, worldContext, executeOnlyOnServer, [](AQHUD& hud) { hud.StopMovie(); },
        [](AQPlayerController& controller) { controller.ClientStopMovie(); });
}

void UQKismetFunctionLibrary::SkipMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext)
{
    // At most one of the two lambdas runs: the HUD's for a local controller, the client call's for
    // a remote one.
    RunMovieCall(
        playerController, worldContext, executeOnlyOnServer, [](AQHUD& hud) { hud.SkipMovie(); },
        [](AQPlayerController& controller) { controller.ClientSkipMovie(); });
}
