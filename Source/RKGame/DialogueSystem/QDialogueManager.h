// UQDialogueManager: runs dialogues, one at a time per world. It lives on the game state. An ordinary
// dialogue runs on the client of the player who talks (the server starts it there through
// AQPlayerController::StartDialogue): the scene is set up there (control restrictions, the choice
// keys "Dlg_Select1".."4"), its sentences are offered there. A chatter runs on the server's manager
// and its lines and texts reach every client. Beside the player's machine the server runs the same
// ordinary dialogue itself (UQDialogueServerRun, a manager of its own), where its actions take effect.
//
// Running a dialogue evaluates its graph from the start node. Queued actions wait in processing
// blocks: evaluating a node's children pushes a new block (index 0, the current one), so a deeper
// level of the graph runs before what is left above it. Every tick the manager starts the front of
// the current queue: a run of non-blocking entries (sentences) together, up to and including the
// first blocking one, which it awaits before anything behind it starts.
//
// A dialogue that has not finished within m_maxDialogueSeconds (a broken graph that never finishes,
// a player who walked away from a choice) is ended with an error and its scene released, so one bad
// graph cannot block every later dialogue and chatter of the world.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueLog.h"
#include "Engine/ActorComponent.h"

class AActor;
class AQPlayerController;
class UQDialogue;
class UQDialogueNode;
class UQDialogueNodeAction;
class UQDialogueNodeActionTriggerSentence;
struct FStringAssetReference;

enum EQDialogueManagerState : int32
{
    QDMS_Idle = 0,
    QDMS_Scene = 1,      // an ordinary dialogue runs (with or without its scene set up)
    QDMS_SceneLeft = 2,  // an ordinary dialogue runs and its scene was released
    QDMS_Chatter = 3,
};

// One processing block: the queue of actions of one level of the graph, executed front first.
struct FQDialogueManagerBlock
{
    DECLARE_STRUCT(FQDialogueManagerBlock)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<UQDialogueNodeAction*> m_processingQueue;
    uint32 m_serial = 0;  // tells a block from the one that replaced it at the same index (not reflected)
};

DECLARE_MULTICAST_DELEGATE(FQOnDialogueSentencesChanged);

class UQDialogueManager : public UActorComponent
{
    DECLARE_CLASS(UQDialogueManager, UActorComponent)

public:
    explicit UQDialogueManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The dialogue manager of the context's world's game state; null without a world or game state.
    static UQDialogueManager* GetDialogueManager(const UObject* worldContext);
    // The manager that runs the context's dialogue: its own (a server's run) or the player's world's.
    static UQDialogueManager* GetDialogueManager(const FQDialogueContext& context);

    // ---- running a dialogue ------------------------------------------------------------------
    // Starts the dialogue of the context; false, logged, while another runs (chatter included),
    // without a dialogue, a player, any partner or a start node, when the scene it asks for cannot be
    // set up, and (silently) within RestartGuardSeconds of the last start that found a start node.
    // The caller is named in the messages only.
    bool StartDialogue(const FQDialogueContext& context, const FString& caller, bool enterDialogeMode);
    bool IsDialogueRunning() const { return m_dialogueState != QDMS_Idle; }
    // Whether this is the server's run of a player's dialogue (UQDialogueServerRun).
    virtual bool IsServerRun() const { return false; }
    EQDialogueManagerState GetDialogueState() const { return static_cast<EQDialogueManagerState>(m_dialogueState); }
    const FQDialogueContext& GetCurrentContext() const { return m_currentContext; }
    float GetLastStartTime() const { return m_lastStartTime; }
    static constexpr float RestartGuardSeconds = 2.0f;

    // ---- the scene ---------------------------------------------------------------------------
    // Restricts the player's controls (aiming stays free), makes AI ignore players and binds the
    // choice keys; false in QDMS_Scene, for a chatter, without the player, or (onlyWhileRunning) idle.
    virtual bool SetupDialogueScene(const FQDialogueContext& context, bool onlyWhileRunning);
    // Undoes the scene in QDMS_Scene (not for a chatter); the state becomes QDMS_SceneLeft.
    virtual void ReleaseDialogueScene(const FQDialogueContext& context);
    bool EnterDialogueMode(const FQDialogueContext& context, bool enterDialogeMode);
    // Tells the partners' NPC animations the mode of the current state.
    virtual void UpdatePartnersDialogueMode();
    void BindKeys();
    void UnbindKeys();
    static const FName ControlRestrictionsId;  // "controlRestrictionsId_DialogueManager"

    // ---- sentences ---------------------------------------------------------------------------
    void AddSentence(UQDialogueNodeActionTriggerSentence* sentence);
    // The player's choice: the other offered sentences finish, the chosen one's children run.
    void SelectSentence(UQDialogueNodeActionTriggerSentence* sentence);
    const TArray<UQDialogueNodeActionTriggerSentence*>& GetSentences() const { return m_sentences; }
    // Broadcast whenever the offered sentences change (for the user interface).
    static FQOnDialogueSentencesChanged OnSentencesChanged;

    // ---- processing blocks and the queue -----------------------------------------------------
    // The queue of block 0; with create a block is made when there is none; else null without one.
    TArray<UQDialogueNodeAction*>* GetCurrentProcessingQueue(bool create);
    // A new empty block at index 0.
    void PushProcessingBlock();
    int32 GetNumProcessingBlocks() const { return m_processingBlocks.Num(); }
    // Queue positions in block 0: sequences before everything else (in their order), simple
    // sequences after them, sentences at the end. Only while a dialogue runs (else an error).
    void EnqueueDialogSequence(UQDialogueNodeAction* action);
    void EnqueueDialogSequenceSimple(UQDialogueNodeAction* action);
    void EnqueueTriggerSentence(UQDialogueNodeAction* action);
    // Starts what is due in the current queue (once per tick).
    void ProcessQueue();
    void RemoveQueueItem(UQDialogueNodeAction* action);
    void PopEmptyProcessingBlock();
    bool IsProcessingQueueItem() const { return m_isProcessingQueueItem; }

    // ---- texts -------------------------------------------------------------------------------
    // Sets the subtitle text; with replicate through the game state's multicast on every machine.
    void SetDefaultText(const FString& text, bool replicate);
    const FString& GetDefaultText() const { return m_defaultText; }

    // ---- dialogue-system events --------------------------------------------------------------
    // The event for the actors of the referenced classes here; with triggerOnServer on a client also
    // on the server, for the classes that were dialogue actor classes here, unless the dialogue running
    // here is one the server started (its own run tells the server's actors). The server's run of a
    // player's dialogue tells them only with triggerOnServer.
    void TriggerDialogueSystemEvent(AQPlayerController* player, const FString& eventId, const TArray<FStringAssetReference>& actorClasses,
                                    bool triggerOnServer);
    // The event for every actor of the world of that class that implements the dialogue interface;
    // false without a class or for a class that does not implement it.
    bool TriggerDialogueSystemEventOnClass(AQPlayerController* player, const FString& eventId, UClass* actorClass);
    // The class a reference names when it is a dialogue actor class (an actor implementing the
    // dialogue interface) under the game's content root and already loaded; null otherwise. Nothing
    // is loaded: a class no actor of the world uses has no actor to tell.
    static UClass* FindDialogueActorClass(const FString& classReference);
    // Server side of a client's event: each reference resolved as above, the others skipped.
    void TriggerDialogueSystemEventOnActors(AQPlayerController* player, const FString& id, const TArray<FString>& actorClasses);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // Seconds a dialogue may run before it is ended (0: no bound). Config.
    float m_maxDialogueSeconds = 600.0f;

protected:
    void SetDialogueState(EQDialogueManagerState state);
    // The queue's turn for an entry (its Execute here).
    virtual void ExecuteQueueEntry(UQDialogueNodeAction* entry);
    // Ends the running dialogue without finishing it: queued actions unbound and cancelled, sentences
    // and text cleared, the scene released; the state becomes idle.
    void EndRunningDialogue();

private:
    void OnDialogueFinished(UQDialogueNode* source, bool bubbleUp);
    void OnQueueItemFinished(UQDialogueNode* source, bool bubbleUp);
    void OnSelect1();
    void OnSelect2();
    void OnSelect3();
    void OnSelect4();
    void OnSelect(int32 number);
    // A client's manager tells the server that the player's ordinary dialogue ended here.
    void TellServerOfEnd() const;
    void Enqueue(UQDialogueNodeAction* action, int32 position);
    // Ends the running dialogue that outlived m_maxDialogueSeconds.
    void EndOverdueDialogue();
    static bool IsChatter(const FQDialogueContext& context);

    TArray<UQDialogueNodeActionTriggerSentence*> m_sentences;
    FString m_defaultText;
    TArray<FQDialogueManagerBlock> m_processingBlocks;  // index 0 is the newest and the current one
    FQDialogueContext m_currentContext;
    bool m_isProcessingQueueItem = false;
    bool m_savedAIIgnorePlayers = false;
    int32 m_dialogueState = QDMS_Idle;  // EQDialogueManagerState
    float m_lastStartTime = 0.0f;       // world time of the last start that found a start node; 0 until then
    uint32 m_nextBlockSerial = 1;
};
