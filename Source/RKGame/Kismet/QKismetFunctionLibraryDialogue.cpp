// The script library's dialogue starts: the server starts a chatter on its own manager and any other
// dialogue on the talking player's machine, with its own run of it beside (UQDialogueServerRun).
#include "Kismet/QKismetFunctionLibrary.h"

#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueServerRun.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

namespace
{
FString KismetDialogueCallerName(const UObject* caller)
{
    // A missing caller gives the text "None", so the log lines and the dialogue starts can use the
    // result without a test of their own.
    return caller ? caller->GetName() : FString("None");
}

// The checks both starts share; false (logged with the function's name) when one fails.
bool CanKismetStartDialogue(const char* function, const UQDialogue* dialogue, const AQPlayerController* player, const AActor* character1,
                            const AActor* character2, const AActor* character3, const AActor* character4, const UObject* caller)
{
    // The checks run in the order player, dialogue, partners, and only the first failure is
    // logged. Callers rely on a true result to use player and dialogue without testing them again.
    if (!player)
    {
        UE_LOG(LogQDialogue, Error, "%s. Unable to start dialogue: Dialogue player missing. Called from Actor: %s", function, *KismetDialogueCallerName(caller));
        return false;
    }
    if (!dialogue)
    {
        UE_LOG(LogQDialogue, Error, "%s. Unable to start dialogue: Dialogue asset missing. Called from Actor: %s", function, *KismetDialogueCallerName(caller));
        return false;
    }
    // One partner in any of the four places is enough: character3 alone passes.
    if (!character1 && !character2 && !character3 && !character4)
    {
        UE_LOG(LogQDialogue, Error, "%s. Unable to start dialogue: No other dialogue partner specified. Called from Actor: %s", function,
               *KismetDialogueCallerName(caller));
        return false;
    }
    return true;
}

FQDialogueContext MakeKismetDialogueContext(UQDialogue* dialogue, AQPlayerController* player, AActor* character1, AActor* character2,
                                            AActor* character3, AActor* character4)
{
    FQDialogueContext context;
    context.m_dialogue = dialogue;
    context.m_player = player;
    // Each character keeps its own place and empty places stay null, so with only character3 given
    // it is not moved up to the first.
    context.m_character1 = character1;
    context.m_character2 = character2;
    context.m_character3 = character3;
    context.m_character4 = character4;
    return context;
}
}  // namespace

bool UQKismetFunctionLibrary::StartDialogue(UQDialogue* dialogue, AQPlayerController* player, AActor* character1, AActor* character2,
                                            AActor* character3, AActor* character4, bool enterDialogeMode, const UObject* caller)
{
    static const char* const Function = "UQKismetFunctionLibrary::StartDialogue";
    // This comes before the shared checks, so a client gets false without an error in the log. A
    // null player skips the test and is reported by CanKismetStartDialogue.
    if (player && player->GetNetMode() == NM_Client) return false;  // the server starts dialogues
    if (!CanKismetStartDialogue(Function, dialogue, player, character1, character2, character3, character4, caller)) return false;
    // The dialogue is known to be non-null here, so a failed cast means that it is some other kind
    // than a chatter.
    if (!Cast<UQDialogueChatter>(dialogue))
    {
        player->StartDialogue(dialogue, character1, character2, character3, character4, KismetDialogueCallerName(caller), enterDialogeMode);
        // the player's machine presents it; the server's own run of it carries out what it changes
        UQDialogueServerRun::StartForPlayer(player, MakeKismetDialogueContext(dialogue, player, character1, character2, character3, character4),
                                           KismetDialogueCallerName(caller));
        // True means that the start was handed on to the player and to the server's run; neither
        // outcome is looked at here.
        return true;
    }
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(player);
    if (!manager)
    {
        UE_LOG(LogQDialogue, Error, "%s. Unable to start dialogue chatter: Retrieving dialogue manager instance failed. Called from Actor: %s", Function,
               *KismetDialogueCallerName(caller));
        return false;
    }
    // For a chatter the result is the manager's own answer, so it can still be false after every
    // check has passed.
    return manager->StartDialogue(MakeKismetDialogueContext(dialogue, player, character1, character2, character3, character4),
                                  KismetDialogueCallerName(caller), enterDialogeMode);
}

// Starts the dialogue on this machine's manager only: nothing is sent to the player's machine and
// no server run is started beside it.
bool UQKismetFunctionLibrary::StartDialogueLocal(UQDialogue* dialogue, AQPlayerController* player, AActor* character1, AActor* character2,
                                                 AActor* character3, AActor* character4, bool enterDialogeMode, const UObject* caller)
{
    static const char* const Function = "UQKismetFunctionLibrary::StartDialogueLocal";
    if (!CanKismetStartDialogue(Function, dialogue, player, character1, character2, character3, character4, caller)) return false;
    const ENetMode netMode = player->GetNetMode();
    // A server may start a chatter for a player controlled elsewhere; anything else needs a local
    // controller. On a dedicated server, a chatter for a remote player goes ahead while another
    // dialogue for the same player returns false. A standalone game is not counted as a server
    // here and relies on the local controller test.
    const bool serverChatter = Cast<UQDialogueChatter>(dialogue) && (netMode == NM_ListenServer || netMode == NM_DedicatedServer);
    if (!serverChatter && !player->IsLocalController()) return false;
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(player);
    // Unlike in StartDialogue, a missing manager is not logged here.
    if (!manager) return false;
    return manager->StartDialogue(MakeKismetDialogueContext(dialogue, player, character1, character2, character3, character4),
                                  KismetDialogueCallerName(caller), enterDialogeMode);
}

bool UQKismetFunctionLibrary::IsDialogueRunning(const UObject* caller)
{
    const UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(caller);
    // False covers both no running dialogue and no manager found for the caller.
    return manager && manager->IsDialogueRunning();
}
