// The player controller's dialogue choice: the player's machine runs and presents an ordinary
// dialogue the server started, and the server's own run of it (UQDialogueServerRun) carries out the
// branch the player chose. The client names only the dialogue and the sentence; everything the
// branch changes is worked out on the server.
#include "QPlayerController.h"

#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueServerRun.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"

namespace QPlayerControllerDialogueCall
{
FString NameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}
}  // namespace QPlayerControllerDialogueCall

bool AQPlayerController::ServerChooseDialogueSentence_Validate(UQDialogue* dialogue, UQDialogueNodeActionTriggerSentence* sentence)
{
    return true;
}

void AQPlayerController::ServerChooseDialogueSentence_Implementation(UQDialogue* dialogue, UQDialogueNodeActionTriggerSentence* sentence)
{
    using QPlayerControllerDialogueCall::NameOf;
    static const char* const Call = "ServerChooseDialogueSentence";
    UQDialogueServerRun* run = UQDialogueServerRun::Find(this);
    // the server never asked his machine to run it: no honest client names it
    if (!dialogue || !run || !run->HasEverStarted(dialogue))
        return UE::Net::RefuseRemoteCall(this, Call,
                                         FString::Printf("player %s named dialogue %s, which the server never started for him; ignored",
                                                         *GetPlayerNameForLog(), *NameOf(dialogue)),
                                         &LogQDialogue);
    if (!sentence)
    {
        run->OnClientRunEnded(dialogue);
        return;
    }
    switch (run->Choose(dialogue, sentence))
    {
    case EQDialogueServerChoice::Taken:
    case EQDialogueServerChoice::NeverStarted: return;
    case EQDialogueServerChoice::NotInGraph:
        return UE::Net::RefuseRemoteCall(this, Call,
                                         FString::Printf("player %s named %s, no sentence of dialogue %s; ignored", *GetPlayerNameForLog(),
                                                         *NameOf(sentence), *NameOf(dialogue)),
                                         &LogQDialogue);
    // the server's run ended it (its bound, a new start) while the choice was on its way
    case EQDialogueServerChoice::Ended:
        return UE::Net::RefuseRemoteCallUncounted(this, Call,
                                                  FString::Printf("player %s chose %s in dialogue %s, which no longer runs for him; ignored",
                                                                  *GetPlayerNameForLog(), *NameOf(sentence), *NameOf(dialogue)),
                                                  &LogQDialogue);
    // his machine may read a state the server has changed already
    case EQDialogueServerChoice::NotOffered:
        return UE::Net::RefuseRemoteCallUncounted(this, Call,
                                                  FString::Printf("player %s chose %s, which the server's run of dialogue %s does not offer now; ignored",
                                                                  *GetPlayerNameForLog(), *NameOf(sentence), *NameOf(dialogue)),
                                                  &LogQDialogue);
    }
}
