// The player controller's dialogue, session and travel calls: the dialogue manager's events for
// dialogue actors, the level restart, the fast travel the level scripts carry out, the closed loading
// screen and a player's message to everyone. The server takes from a client only what concerns that
// player and only as often as a player does it.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Actor/QLevelScriptActor.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

namespace
{
constexpr float PlayerMessageSeconds = 5.0f;
// a message goes to every player's screen: one line of printable text
constexpr int32 MaxPlayerMessageBytes = 256;

// Control characters dropped, cut to the bound at a whole UTF-8 character.
FString ShowableMessage(const FString& message)
{
    // Dropped characters leave no gap: "a", a line feed and "b" become "ab". The bound is applied
    // after the filter, so what was dropped does not count towards it.
    std::string text;
    text.reserve(message.Len());
    for (const char c : message.View())
    {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // fall below 0x20. As unsigned they are 0x80 or more and are kept: 0xC3 0xA9 passes whole.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        text.push_back(c);
    }
    return QPlayerControllerCalls::BoundText(FString(std::move(text)), MaxPlayerMessageBytes);
}

// Puts the player's name before the reason, so reasons are worded to follow it, as in "sent
// messages too often". It returns void, which lets the handlers refuse and leave in one return
// statement.
void RefuseSessionCall(const AQPlayerController* caller, const char* call, const FString& reason)
{
    UE::Net::RefuseRemoteCall(caller, call, FString::Printf("player %s %s; ignored", *caller->GetPlayerNameForLog(), *reason), &LogQPlayerController);
}
}  // namespace

void AQPlayerController::DeclareSessionReflection(FClassBuilder& c)
{
    // The paces that TakeCallBudget is given below. As config properties they can be set without a
    // rebuild.
    c.Property("m_maxDialogueEventsPerSecond", &AQPlayerController::m_maxDialogueEventsPerSecond, CPF_Config);
    c.Property("m_maxFastTravelsPerSecond", &AQPlayerController::m_maxFastTravelsPerSecond, CPF_Config);
    c.Property("m_maxPlayerMessagesPerSecond", &AQPlayerController::m_maxPlayerMessagesPerSecond, CPF_Config);
    // Exec makes this and SendMessage console commands. They run first on the machine where they
    // are typed, so each passes its request to the server itself.
    c.Function("RestartLevel", &AQPlayerController::RestartLevel, FUNC_Exec);
    c.Function("SendMessage", &AQPlayerController::SendMessage, FUNC_Exec);
    c.Function("TriggerLoadingScreenClosed", &AQPlayerController::TriggerLoadingScreenClosed, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// dialogue events

bool AQPlayerController::ServerOnDialogueSystemEvent_Validate(FString id, TArray<FString> actorClasses)
{
    return true;
}

// The tests run from cheap to costly: lengths and counts first, then a class lookup for each name,
// and the budget last, so a refused event uses up none of it. One unknown class refuses the whole
// event; an empty list passes the loop.
void AQPlayerController::ServerOnDialogueSystemEvent_Implementation(FString id, TArray<FString> actorClasses)
{
    if (id.Len() > MaxDialogueEventIdLength) return RefuseSessionCall(this, "ServerOnDialogueSystemEvent", "sent an event id too long");
    if (actorClasses.Num() > MaxDialogueEventActorClasses)
        return RefuseSessionCall(this, "ServerOnDialogueSystemEvent", FString::Printf("named %d actor classes", actorClasses.Num()));
    for (const FString& reference : actorClasses)
    {
        if (!UQDialogueManager::FindDialogueActorClass(reference))
        {
            // The reference is the client's text, so a long one is cut before it goes into the
            // log.
            const FString shown = reference.Len() > MaxLoggedCommandLength ? reference.Left(MaxLoggedCommandLength) + "..." : reference;
            return RefuseSessionCall(this, "ServerOnDialogueSystemEvent", FString::Printf("named %s, no loaded dialogue actor class of the game", *shown));
        }
    }
    // each event walks the world's actors
    if (!TakeCallBudget(m_dialogueEventBudget, m_maxDialogueEventsPerSecond))
        return RefuseSessionCall(this, "ServerOnDialogueSystemEvent", "sent dialogue events too often");
    // Without a dialogue manager the event is dropped, though its budget is already taken.
    if (UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(this)) manager->TriggerDialogueSystemEventOnActors(this, id, actorClasses);
}

// ---------------------------------------------------------------------------------------------
// level restart

void AQPlayerController::RestartLevel()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // A client can not restart the level itself and asks the server. Standalone has no other
    // players and travels alone, while a server travels with its clients.
    switch (GetNetMode())
    {
    case NM_Client:
        ServerRestartLevel();
        return;
    case NM_Standalone:
        ClientTravel("?restart", TRAVEL_Relative);
        return;
    default:
        world->ServerTravel("?Restart", false);
        return;
    }
}

bool AQPlayerController::ServerRestartLevel_Validate()
{
    return true;
}

void AQPlayerController::ServerRestartLevel_Implementation()
{
    // the restart takes every player along: a developer's tool
    if (!AreCheatsAllowed()) return RefuseSessionCall(this, "ServerRestartLevel", "asked to restart the level without cheats");
    // On the server the net mode is not NM_Client, so this second pass through RestartLevel ends
    // in a travel and does not relay again.
    RestartLevel();
}

// ---------------------------------------------------------------------------------------------
// fast travel

bool AQPlayerController::ServerFastTravel_Validate(FString questID)
{
    return true;
}

void AQPlayerController::ServerFastTravel_Implementation(FString questID)
{
    if (questID.IsEmpty() || questID.Len() > MaxFastTravelQuestIdLength)
        return RefuseSessionCall(this, "ServerFastTravel", FString::Printf("sent a quest id of %d bytes", questID.Len()));
    // The cast also fails for a pawn that is no AQPawn, which is then refused like a missing one.
    // The budget comes after this test, so asking while dead does not use it up.
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn || pawn->IsDead()) return RefuseSessionCall(this, "ServerFastTravel", "asked to fast travel without a living pawn");
    if (!TakeCallBudget(m_fastTravelBudget, m_maxFastTravelsPerSecond))
        return RefuseSessionCall(this, "ServerFastTravel", "asked to fast travel too often");
    AQLevelScriptActor::CallPlayerFastTravel(questID, this);
}

// ---------------------------------------------------------------------------------------------
// loading screen

void AQPlayerController::TriggerLoadingScreenClosed(bool wasFirstTime)
{
    // on the server the level scripts hear of a player's first close once, whatever a client repeats
    if (wasFirstTime && !(HasAuthority() && m_startScreenClosedReported))
    {
        // Set before the scripts are called, so a script that closes the screen again from inside
        // the call does not start a second report.
        if (HasAuthority()) m_startScreenClosedReported = true;
        AQLevelScriptActor::CallStartScreenClosed(this);
    }
    // Listeners hear every close, including a repeated first one that the test above kept from the
    // level scripts.
    OnLoadingScreenClosed.Broadcast(wasFirstTime);
    // A client runs its own scripts and listeners first and then tells the server, which comes
    // back through this same method. The authority test ends the relay there.
    if (!HasAuthority()) ServerTriggerLoadingScreenClosed(wasFirstTime);
}

bool AQPlayerController::ServerTriggerLoadingScreenClosed_Validate(bool wasFirstTime)
{
    return true;
}

void AQPlayerController::ServerTriggerLoadingScreenClosed_Implementation(bool wasFirstTime)
{
    TriggerLoadingScreenClosed(wasFirstTime);
}

// ---------------------------------------------------------------------------------------------
// player messages

void AQPlayerController::SendMessage(const FString& message)
{
    // Nothing is shown here: the text appears only once the server has accepted it.
    ServerSendMessage(message);
}

bool AQPlayerController::ServerSendMessage_Validate(FString message)
{
    return true;
}

void AQPlayerController::ServerSendMessage_Implementation(FString message)
{
    if (!PlayerState) return;
    // Taken before the text is filtered, so a message that turns out empty still counts against
    // the pace.
    if (!TakeCallBudget(m_playerMessageBudget, m_maxPlayerMessagesPerSecond))
        return RefuseSessionCall(this, "ServerSendMessage", "sent messages too often");
    const FString shown = ShowableMessage(message);
    // A message of nothing but control characters, such as a tab and a line feed, is empty by now
    // and ends without a refusal.
    if (shown.IsEmpty()) return;
    const FString headLine = FString::Printf("Message from %s:", *PlayerState->PlayerName);
    UQKismetFunctionLibrary::ShowHUDMessage(this, PlayerMessageSeconds, headLine, shown, nullptr);
}
