// UQDialogueServerRun: the server's run of the ordinary dialogues it starts for a remote player. The
// dialogue itself runs on the player's machine (voice lines, texts, the choices), where nothing has
// authority; the server walks the same graph beside it, so that conditions read the server's state and
// actions change it. The run is a dialogue manager of its own on the player's controller, apart from
// the world's one-at-a-time manager: it presents nothing (sequences, voice lines and texts finish at
// once), sets up no scene (only its state follows enter and leave) and stops at sentence choices,
// which the player's ServerChooseDialogueSentence answers.
//
// Node objects keep run-time state (pending counts, handlers, the queued actions' contexts) and two
// players may talk to the same character at once, so each player's run walks its own copy of a
// dialogue's graph, made the first time and kept while the controller lives: the condition nodes'
// per-player memories stay with it from one talk to the next.
#pragma once

#include "DialogueSystem/QDialogueManager.h"

class AQPlayerController;
class UQDialogue;
class UQDialogueNodeActionTriggerSentence;

// What the server made of a client's choice.
enum class EQDialogueServerChoice : uint8
{
    Taken,          // the offered sentence was chosen; its branch ran
    NeverStarted,   // the server never started that dialogue for the player
    Ended,          // the dialogue ran for the player and has ended (or another runs now)
    NotInGraph,     // no sentence of that dialogue's graph
    NotOffered,     // a sentence of the graph that the server's run does not offer now
};

class UQDialogueServerRun : public UQDialogueManager
{
    DECLARE_CLASS(UQDialogueServerRun, UQDialogueManager)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The player's run; null when none was made yet.
    static UQDialogueServerRun* Find(const AQPlayerController* player);
    // On the server, for a player whose machine runs the dialogue (a remote one): starts the run of an
    // ordinary dialogue, making the player's run first. False (logged as the manager logs) when it
    // does not start: a chatter, no server, a local player, another dialogue still running for him,
    // the restart guard, a graph without start.
    static bool StartForPlayer(AQPlayerController* player, const FQDialogueContext& context, const FString& caller);

    // The client's choice of sentence in dialogue (the asset, as the client's run names it).
    EQDialogueServerChoice Choose(const UQDialogue* dialogue, const UQDialogueNodeActionTriggerSentence* sentence);
    // The client's run of dialogue ended: the run ends too when it still runs that dialogue.
    void OnClientRunEnded(const UQDialogue* dialogue);

    // The asset of the dialogue running now; null while none runs.
    UQDialogue* GetRunningDialogue() const;
    bool HasEverStarted(const UQDialogue* dialogue) const { return m_startedDialogues.Contains(dialogue); }
    // The offered sentences as the asset's nodes (what the client names).
    TArray<const UQDialogueNodeActionTriggerSentence*> GetOfferedSentences() const;
    // This player's copy of a dialogue's graph; null until the run first started it.
    UQDialogue* FindGraphCopy(const UQDialogue* dialogue) const;

    void EndPlay(EEndPlayReason::Type reason) override;
    bool IsServerRun() const override { return true; }

protected:
    bool SetupDialogueScene(const FQDialogueContext& context, bool onlyWhileRunning) override;
    void ReleaseDialogueScene(const FQDialogueContext& context) override;
    // the partners' animations are the players' machines' business
    void UpdatePartnersDialogueMode() override {}
    void ExecuteQueueEntry(UQDialogueNodeAction* entry) override;

private:
    UQDialogue* MakeGraphCopy(UQDialogue* dialogue);
    // The copy's node at the asset node's place, or null.
    UQDialogueNode* CopyOfNode(const UQDialogue* dialogue, const UQDialogueNode* node) const;

    TArray<UQDialogue*> m_graphSources;  // the assets, by index as m_graphCopies
    TArray<UQDialogue*> m_graphCopies;
    TArray<const UQDialogue*> m_startedDialogues;  // every asset a run started for this player
    UQDialogue* m_runningSource = nullptr;          // the asset of the current or last run
};
