/*
 * Runs one dialogue at a time, from the start checks to the end of its start node. StartDialogue
 * stores the context, enters the scene or chatter state and evaluates the graph; nodes then put
 * actions into a stack of queues, which the tick works through. A finished action comes back
 * through OnQueueItemFinished and lets the queue go on, while a chosen sentence opens the next
 * branch. The partners are found through the current context, so it must stay set until the state
 * is idle again.
 */
#include "DialogueSystem/QDialogueManager.h"

#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/SkeletalMeshComponent.h"
#include "Content/AssetPaths.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequence.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequenceSimple.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

#include <utility>

DEFINE_LOG_CATEGORY(LogQDialogue);

IMPLEMENT_CLASS(UQDialogueManager, "/Script/RKGame", CLASS_Config)
IMPLEMENT_STRUCT(FQDialogueManagerBlock, "/Script/RKGame")

const FName UQDialogueManager::ControlRestrictionsId("controlRestrictionsId_DialogueManager");
FQOnDialogueSentencesChanged UQDialogueManager::OnSentencesChanged;

namespace
{
const char* const DialogueSelectActions[] = {"Dlg_Select1", "Dlg_Select2", "Dlg_Select3", "Dlg_Select4"};
// Entries one pass of the queue may start: a queue is content, and a run of sentences is short.
constexpr int32 MaxDialogueEntriesStartedPerTick = 64;

EQDialogueMode DialogueModeOfState(int32 state)
{
    switch (state)
    {
    case QDMS_Scene:
    case QDMS_SceneLeft: return QDM_Dialogue;
    case QDMS_Chatter: return QDM_Chatter;
    default: return QDM_Idle;
    }
}
}  // namespace

void FQDialogueManagerBlock::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_processingQueue", &FQDialogueManagerBlock::m_processingQueue, CPF_Transient);
}

UQDialogueManager::UQDialogueManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UQDialogueManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_processingBlocks", &UQDialogueManager::m_processingBlocks, CPF_Transient);
    c.Property("m_currentContext", &UQDialogueManager::m_currentContext, CPF_Transient);
    c.Property("m_sentences", &UQDialogueManager::m_sentences, CPF_Transient);
    c.Property("m_maxDialogueSeconds", &UQDialogueManager::m_maxDialogueSeconds, CPF_Config);
    c.Function("OnDialogueFinished", &UQDialogueManager::OnDialogueFinished);
    c.Function("OnQueueItemFinished", &UQDialogueManager::OnQueueItemFinished);
    c.Function("OnSelect1", &UQDialogueManager::OnSelect1);
    c.Function("OnSelect2", &UQDialogueManager::OnSelect2);
    c.Function("OnSelect3", &UQDialogueManager::OnSelect3);
    c.Function("OnSelect4", &UQDialogueManager::OnSelect4);
}

// Goes from the object's world to its game state, which holds the manager. No context, no world or
// another kind of game state gives null; a missing manager is also reported by the ensure.
UQDialogueManager* UQDialogueManager::GetDialogueManager(const UObject* worldContext)
{
    UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return nullptr;
    ensureMsgf(gameState->m_dialogueManager, "Internal Error. GRI is missing a valid dialogue manager.");
    return gameState->m_dialogueManager;
}

// The context's own manager wins, so nodes of a server's run come back to the run they belong to.
// Without one the player's world decides, and a vanished player gives null.
UQDialogueManager* UQDialogueManager::GetDialogueManager(const FQDialogueContext& context)
{
    if (UQDialogueManager* own = context.m_manager.Get()) return own;
    return GetDialogueManager(context.m_player.Get());
}

bool UQDialogueManager::IsChatter(const FQDialogueContext& context)
{
    return Cast<UQDialogueChatter>(context.m_dialogue) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// starting and ending

bool UQDialogueManager::StartDialogue(const FQDialogueContext& context, const FString& caller, bool enterDialogeMode)
{
    const UWorld* world = GetWorld();
    const FString dialogueName = context.GetDialogueName();
    if (!world)
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue manager does not belong to any world. Dialogue=%s. Called from Actor: %s",
               *dialogueName, *caller);
        return false;
    }
    // Counts from the last start, not from its end, and refuses without a log line. While the
    // stored time is still zero the guard is off. After a start at 20.0, calls pass again from
    // 20.0 + RestartGuardSeconds.
    if (m_lastStartTime > 0.0f && world->GetTimeSeconds() - m_lastStartTime < RestartGuardSeconds) return false;
    if (m_dialogueState != QDMS_Idle)
    {
        UE_LOG(LogQDialogue, Warning, "Unable to start Dialogue: %s. Another dialogue is already running: Dialogue=%s. Called from Actor: %s",
               *dialogueName, *m_currentContext.GetDialogueName(), *caller);
        return false;
    }
    if (!context.m_dialogue)
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue asset missing. Called from Actor: %s", *caller);
        return false;
    }
    if (!context.m_player.IsValid())
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue player missing. Dialogue=%s. Called from Actor: %s", *dialogueName, *caller);
        return false;
    }
    if (!context.HasAnyCharacter())
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: No other dialogue partner specified. Dialogue=%s. Called from Actor: %s", *dialogueName,
               *caller);
        return false;
    }
    UQDialogueNodeSelect* startNode = context.m_dialogue->GetStartNode();
    if (!startNode)
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Start dialogue node missing. Dialogue=%s. Called from Actor: %s", *dialogueName, *caller);
        return false;
    }
    // Written after the checks, so a refused call does not delay the next one; a failed scene
    // setup below does, since the time is set by then.
    m_lastStartTime = world->GetTimeSeconds();
    // Must come before EnterDialogueMode: a change of state updates the partners found in
    // m_currentContext.
    m_currentContext = context;
    if (!EnterDialogueMode(context, enterDialogeMode))
    {
        UE_LOG(LogQDialogue, Error, "Unable to start dialogue: Dialogue scene setup failed. Dialogue=%s. Called from Actor: %s", *dialogueName, *caller);
        m_currentContext = FQDialogueContext();
        return false;
    }
    m_isProcessingQueueItem = false;
    // Bound before Evaluate, because a graph can finish inside that call. The dialogue may
    // therefore be over already when this method returns true.
    startNode->OnFinished.AddUniqueDynamic(this, &UQDialogueManager::OnDialogueFinished);
    startNode->Evaluate(context);
    return true;
}

// The normal end, called when the start node finishes. The scene is released before the state goes
// idle, since ReleaseDialogueScene acts in QDMS_Scene alone. m_currentContext is kept: the partner
// update and TellServerOfEnd still read it.
void UQDialogueManager::OnDialogueFinished(UQDialogueNode* source, bool bubbleUp)
{
    if (source) source->OnFinished.RemoveDynamic(this, &UQDialogueManager::OnDialogueFinished);
    if (!IsChatter(m_currentContext)) ReleaseDialogueScene(m_currentContext);
    SetDialogueState(QDMS_Idle);
    m_isProcessingQueueItem = false;
    TellServerOfEnd();
}

// A null sentence in place of a choice marks the end. Nothing is sent unless this is a client's
// run of a dialogue the server started and the player controller still exists.
void UQDialogueManager::TellServerOfEnd() const
{
    // the server keeps its own run of the player's dialogue; one still waiting for a choice goes too
    if (GetNetMode() != NM_Client || !m_currentContext.m_startedByServer || !m_currentContext.m_dialogue) return;
    if (AQPlayerController* player = Cast<AQPlayerController>(m_currentContext.m_player.Get()))
        player->ServerChooseDialogueSentence(m_currentContext.m_dialogue, nullptr);
}

// The forced end at the time limit. EndRunningDialogue removes the start node's handler, so
// OnDialogueFinished does not run and the server has to be told here.
void UQDialogueManager::EndOverdueDialogue()
{
    UE_LOG(LogQDialogue, Error, "UQDialogueManager::EndOverdueDialogue. Dialogue %s did not finish within %.1f seconds and was ended. Player: %s",
           *m_currentContext.GetDialogueName(), m_maxDialogueSeconds, *m_currentContext.GetPlayerName());
    EndRunningDialogue();
    TellServerOfEnd();
}

void UQDialogueManager::EndRunningDialogue()
{
    if (UQDialogueNodeSelect* startNode = m_currentContext.m_dialogue ? m_currentContext.m_dialogue->GetStartNode() : nullptr)
        startNode->OnFinished.RemoveDynamic(this, &UQDialogueManager::OnDialogueFinished);
    // what waits or runs in the queues belongs to the dialogue that ends: it must not finish into the next
    const TArray<FQDialogueManagerBlock> blocks = std::move(m_processingBlocks);
    // The blocks now live in the local array, so a cancelled action that touches the queue meets
    // an empty stack and not the array being walked.
    m_processingBlocks.Reset();
    for (const FQDialogueManagerBlock& block : blocks)
    {
        for (UQDialogueNodeAction* action : block.m_processingQueue)
        {
            if (!action) continue;
            // Unbound before the cancel, so a finish raised by CancelExecution does not reach
            // OnQueueItemFinished.
            action->OnFinished.RemoveDynamic(this, &UQDialogueManager::OnQueueItemFinished);
            action->CancelExecution();
        }
    }
    for (UQDialogueNodeActionTriggerSentence* sentence : m_sentences)
    {
        if (sentence) sentence->OnFinished.RemoveDynamic(this, &UQDialogueManager::OnQueueItemFinished);
    }
    if (!m_sentences.IsEmpty())
    {
        m_sentences.Empty();
        OnSentencesChanged.Broadcast();
    }
    const bool chatter = IsChatter(m_currentContext);
    // A chatter's text is cleared through the multicast, so the other machines drop it too; a
    // scene's text is cleared in this manager alone.
    if (!m_defaultText.IsEmpty()) SetDefaultText(FString(), chatter);
    if (!chatter) ReleaseDialogueScene(m_currentContext);
    // a scene the release could not undo (the player gone) must not outlive the dialogue
    if (m_dialogueState == QDMS_Scene)
    {
        AQPawn::s_aiIgnorePlayers = m_savedAIIgnorePlayers;
        UnbindKeys();
    }
    SetDialogueState(QDMS_Idle);
    m_isProcessingQueueItem = false;
}

// ---------------------------------------------------------------------------------------------
// the scene

void UQDialogueManager::SetDialogueState(EQDialogueManagerState state)
{
    if (m_dialogueState == state) return;
    m_dialogueState = state;
    UpdatePartnersDialogueMode();
}

// A chatter changes nothing but the state: no keys, restrictions or AI flag. For other dialogues
// enterDialogeMode decides whether a scene is set up, and a failed setup makes StartDialogue give
// up.
bool UQDialogueManager::EnterDialogueMode(const FQDialogueContext& context, bool enterDialogeMode)
{
    if (IsChatter(context))
    {
        SetDialogueState(QDMS_Chatter);
        return true;
    }
    if (enterDialogeMode && !SetupDialogueScene(context, false))
    {
        SetDialogueState(QDMS_Idle);
        return false;
    }
    SetDialogueState(QDMS_Scene);
    return true;
}

bool UQDialogueManager::SetupDialogueScene(const FQDialogueContext& context, bool onlyWhileRunning)
{
    // A standing scene is refused, or the saved AI flag would be lost: the first setup saves false
    // and sets true, a second would save true, and the release would then leave the flag true.
    // With onlyWhileRunning an idle manager is refused as well; StartDialogue comes here while
    // still idle, so its path passes false.
    if (m_dialogueState == QDMS_Scene || (onlyWhileRunning && m_dialogueState == QDMS_Idle)) return false;
    if (IsChatter(context)) return false;
    AQPlayerController* player = Cast<AQPlayerController>(context.m_player.Get());
    if (!player)
    {
        UE_LOG(LogQDialogue, Error, "Unable to setup dialogue scene: Missing player controller. (Might died in the meanwhile).");
        return false;
    }
    // everything but aiming: the player can still aim and look around while talking
    player->SetControlRestrictions(true, true, true, true, true, true, false, true, true, true, true, true, ControlRestrictionsId);
    m_savedAIIgnorePlayers = AQPawn::s_aiIgnorePlayers;
    AQPawn::s_aiIgnorePlayers = true;
    BindKeys();
    SetDialogueState(QDMS_Scene);
    return true;
}

// Undoes SetupDialogueScene while the dialogue may go on. The AI flag and the keys need no player
// and are restored first. If the player is gone the state stays QDMS_Scene, which
// EndRunningDialogue checks for after this call.
void UQDialogueManager::ReleaseDialogueScene(const FQDialogueContext& context)
{
    if (m_dialogueState != QDMS_Scene || IsChatter(context)) return;
    AQPawn::s_aiIgnorePlayers = m_savedAIIgnorePlayers;
    UnbindKeys();
    AQPlayerController* player = Cast<AQPlayerController>(context.m_player.Get());
    if (!player)
    {
        UE_LOG(LogQDialogue, Error, "Unable to release dialogue scene: Missing player controller. (Might died in the meanwhile).");
        return;
    }
    player->ClearControlRestrictions(ControlRestrictionsId);
    SetDialogueState(QDMS_SceneLeft);
}

void UQDialogueManager::UpdatePartnersDialogueMode()
{
    const EQDialogueMode mode = DialogueModeOfState(m_dialogueState);
    for (int32 number = 1; number <= 4; ++number)
    {
        const AActor* partner = m_currentContext.GetCharacter(number);
        const USkeletalMeshComponent* mesh = partner ? partner->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        if (UQAnimGraphInstanceNpc* npc = mesh ? Cast<UQAnimGraphInstanceNpc>(mesh->GetAnimInstance()) : nullptr) npc->SetDialogueMode(mode);
    }
}

// Uses the world's first player controller, not the context's player, and UnbindKeys looks in the
// same place. Without an input component nothing is bound and nothing is logged.
void UQDialogueManager::BindKeys()
{
    const UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQDialogue, Error, "UQDialogueManager::BindKeys. Dialogue manager does not belong to any world.");
        return;
    }
    APlayerController* controller = world->GetFirstPlayerController();
    UInputComponent* input = controller ? controller->InputComponent : nullptr;
    if (!input) return;
    input->BindAction(FName(DialogueSelectActions[0]), IE_Pressed, this, &UQDialogueManager::OnSelect1);
    input->BindAction(FName(DialogueSelectActions[1]), IE_Pressed, this, &UQDialogueManager::OnSelect2);
    input->BindAction(FName(DialogueSelectActions[2]), IE_Pressed, this, &UQDialogueManager::OnSelect3);
    input->BindAction(FName(DialogueSelectActions[3]), IE_Pressed, this, &UQDialogueManager::OnSelect4);
}

void UQDialogueManager::UnbindKeys()
{
    const UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQDialogue, Error, "UQDialogueManager::UnbindKeys. Dialogue manager does not belong to any world.");
        return;
    }
    APlayerController* controller = world->GetFirstPlayerController();
    UInputComponent* input = controller ? controller->InputComponent : nullptr;
    if (!input) return;
    // Runs from the last binding down, because removing one shifts those after it. The match is by
    // action name, so every binding of the four actions on this component goes.
    for (int32 i = input->GetNumActionBindings() - 1; i >= 0; --i)
    {
        const FName action = input->GetActionBinding(i).ActionName;
        for (const char* name : DialogueSelectActions)
        {
            if (action == FName(name))
            {
                input->RemoveActionBinding(i);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// sentences

void UQDialogueManager::AddSentence(UQDialogueNodeActionTriggerSentence* sentence)
{
    m_sentences.Add(sentence);
    OnSentencesChanged.Broadcast();
}

void UQDialogueManager::OnSelect1() { OnSelect(1); }
void UQDialogueManager::OnSelect2() { OnSelect(2); }
void UQDialogueManager::OnSelect3() { OnSelect(3); }
void UQDialogueManager::OnSelect4() { OnSelect(4); }

void UQDialogueManager::OnSelect(int32 number)
{
    // Numbers start at 1: with two sentences on offer, 2 picks index 1 and 3 is ignored.
    if (m_sentences.Num() < number) return;
    SelectSentence(m_sentences[number - 1]);
}

// Takes the sentences out of the current queue, finishes the ones not chosen and evaluates the
// children of the chosen one, which is not itself finished here.
void UQDialogueManager::SelectSentence(UQDialogueNodeActionTriggerSentence* sentence)
{
    if (!ensureMsgf(sentence, "sentence")) return;
    if (TArray<UQDialogueNodeAction*>* queue = GetCurrentProcessingQueue(false))
    {
        // take them out first: finishing one runs handlers that may touch the queue
        TArray<UQDialogueNodeActionTriggerSentence*> removed;
        for (int32 i = queue->Num() - 1; i >= 0; --i)
        {
            if (UQDialogueNodeActionTriggerSentence* entry = Cast<UQDialogueNodeActionTriggerSentence>((*queue)[i]))
            {
                // Going backwards keeps the remaining indices valid, and inserting at 0 restores
                // the order: A, B, C is met as C, B, A and ends up as A, B, C.
                removed.Insert(entry, 0);
                queue->RemoveAt(i);
            }
        }
        for (UQDialogueNodeActionTriggerSentence* entry : removed)
        {
            if (entry != sentence) entry->Finish();
        }
    }
    // If the sentences were all the block held, it goes now, and what the chosen branch queues
    // lands in the block below or in a new one.
    PopEmptyProcessingBlock();
    // Emptied before the children run, so sentences they add are kept.
    m_sentences.Empty();
    OnSentencesChanged.Broadcast();
    // the server's run of this dialogue carries out the chosen branch; this one only presents it
    if (GetNetMode() == NM_Client && m_currentContext.m_startedByServer && m_currentContext.m_dialogue)
    {
        if (AQPlayerController* player = Cast<AQPlayerController>(m_currentContext.m_player.Get()))
            player->ServerChooseDialogueSentence(m_currentContext.m_dialogue, sentence);
    }
    sentence->EvaluateChildren(sentence->m_context);
    // Lets the next ProcessQueue start what the branch has queued; a flag still set from starting
    // the sentences would hold it back.
    m_isProcessingQueueItem = false;
}

// ---------------------------------------------------------------------------------------------
// processing blocks and the queue

TArray<UQDialogueNodeAction*>* UQDialogueManager::GetCurrentProcessingQueue(bool create)
{
    // The returned pointer leads into m_processingBlocks and holds only until a block is added or
    // removed, so fetch it again after anything that may do so. With create false an empty stack
    // gives null.
    if (m_processingBlocks.IsEmpty())
    {
        if (!create) return nullptr;
        PushProcessingBlock();
    }
    return &m_processingBlocks[0].m_processingQueue;
}

// The new block goes to the front, so its entries run before those of the blocks below. That
// shifts the others, which is why ProcessQueue knows a block by its serial and not by its index.
void UQDialogueManager::PushProcessingBlock()
{
    FQDialogueManagerBlock block;
    block.m_serial = m_nextBlockSerial++;
    m_processingBlocks.Insert(std::move(block), 0);
}

void UQDialogueManager::Enqueue(UQDialogueNodeAction* action, int32 position)
{
    TArray<UQDialogueNodeAction*>* queue = GetCurrentProcessingQueue(true);
    queue->Insert(action, FMath::Clamp(position, 0, queue->Num()));
}

namespace
{
// an entry is queued only while a dialogue runs
bool DialogueEntryCanBeQueued(const UQDialogueManager& manager, const UQDialogueNodeAction* action, const char* caller)
{
    if (!action) return false;
    if (manager.IsDialogueRunning()) return true;
    UE_LOG(LogQDialogue, Error, "UQDialogueManager::%s. No dialogue runs; %s is not queued.", caller, *action->GetName());
    return false;
}
}  // namespace

void UQDialogueManager::EnqueueDialogSequence(UQDialogueNodeAction* action)
{
    if (!DialogueEntryCanBeQueued(*this, action, "EnqueueDialogSequence")) return;
    const TArray<UQDialogueNodeAction*>* queue = GetCurrentProcessingQueue(true);
    // Goes in behind the sequences at the front and ahead of the rest: with sequence A and
    // sentence S queued, a new B is put at 1, giving A, B, S.
    int32 position = 0;
    while (position < queue->Num() && Cast<UQDialogueNodeActionDialogSequence>((*queue)[position])) ++position;
    Enqueue(action, position);
}

void UQDialogueManager::EnqueueDialogSequenceSimple(UQDialogueNodeAction* action)
{
    if (!DialogueEntryCanBeQueued(*this, action, "EnqueueDialogSequenceSimple")) return;
    const TArray<UQDialogueNodeAction*>* queue = GetCurrentProcessingQueue(true);
    // Passes over both sequence kinds: with a sequence, a simple one and a sentence queued, the
    // new entry goes to position 2, before the sentence.
    int32 position = 0;
    while (position < queue->Num() && (Cast<UQDialogueNodeActionDialogSequence>((*queue)[position]) ||
                                        Cast<UQDialogueNodeActionDialogSequenceSimple>((*queue)[position])))
        ++position;
    Enqueue(action, position);
}

void UQDialogueManager::EnqueueTriggerSentence(UQDialogueNodeAction* action)
{
    if (!DialogueEntryCanBeQueued(*this, action, "EnqueueTriggerSentence")) return;
    // Sentences are appended; a sequence queued later still goes in ahead of them.
    Enqueue(action, GetCurrentProcessingQueue(true)->Num());
}

// Starts entries of the front block. m_isProcessingQueueItem is the gate: set when a pass begins
// and cleared when an entry finishes, so a tick in between starts nothing. A pass goes up to and
// including the first blocking entry: for non-blocking A, blocking B and then C, it starts A and B
// and leaves C.
void UQDialogueManager::ProcessQueue()
{
    while (!m_isProcessingQueueItem)
    {
        if (m_processingBlocks.IsEmpty()) return;
        // A null entry can never finish and would keep the block from becoming empty.
        m_processingBlocks[0].m_processingQueue.Remove(nullptr);
        if (m_processingBlocks[0].m_processingQueue.IsEmpty())
        {
            PopEmptyProcessingBlock();
            continue;
        }
        m_isProcessingQueueItem = true;
        // Execute may finish the entry (which leaves the queue), empty and remove the block, or push
        // a deeper block: the queue is looked up again after each entry, and the pass stops for the
        // tick once the block it started from is no longer the current one.
        const uint32 serial = m_processingBlocks[0].m_serial;
        for (int32 started = 0; started < MaxDialogueEntriesStartedPerTick; ++started)
        {
            if (m_processingBlocks.IsEmpty() || m_processingBlocks[0].m_serial != serial) return;
            UQDialogueNodeAction* next = nullptr;
            for (UQDialogueNodeAction* entry : m_processingBlocks[0].m_processingQueue)
            {
                // an entry bound to the queue's handler runs already
                if (entry && !entry->OnFinished.IsAlreadyBound(this, &UQDialogueManager::OnQueueItemFinished))
                {
                    next = entry;
                    break;
                }
            }
            if (!next) return;
            const bool blocking = next->IsBlocking();
            // Bound before Execute so that an immediate finish is not missed; the binding also
            // marks the entry as started for the search above.
            next->OnFinished.AddUniqueDynamic(this, &UQDialogueManager::OnQueueItemFinished);
            ExecuteQueueEntry(next);
            if (blocking) return;
        }
        // Reached when 64 entries were started without a blocking one, for instance entries that
        // finish at once and queue others.
        UE_LOG(LogQDialogue, Warning, "UQDialogueManager::ProcessQueue. Dialogue %s started %d queue entries in one tick; the rest waits for the next.",
               *m_currentContext.GetDialogueName(), MaxDialogueEntriesStartedPerTick);
        return;
    }
}

void UQDialogueManager::ExecuteQueueEntry(UQDialogueNodeAction* entry)
{
    entry->Execute();
}

// Handles the end of an entry started by ProcessQueue. Unbinding also takes away the started mark,
// so the same node can be queued and started again, and clearing the flag opens the gate for the
// next pass.
void UQDialogueManager::OnQueueItemFinished(UQDialogueNode* source, bool bubbleUp)
{
    if (!source) return;
    source->OnFinished.RemoveDynamic(this, &UQDialogueManager::OnQueueItemFinished);
    m_isProcessingQueueItem = false;
    UQDialogueNodeAction* action = Cast<UQDialogueNodeAction>(source);
    if (!ensureMsgf(action, "Internal Error. A dialogue queue entry is no action node: %s", *source->GetName())) return;
    RemoveQueueItem(action);
}

// Searches all blocks, since the entry may sit below the current one. After a block is removed, i
// stays put because the next block has moved into its place: taking X out of [X], [Y, X] drops the
// first block, then leaves [Y].
void UQDialogueManager::RemoveQueueItem(UQDialogueNodeAction* action)
{
    for (int32 i = 0; i < m_processingBlocks.Num();)
    {
        TArray<UQDialogueNodeAction*>& queue = m_processingBlocks[i].m_processingQueue;
        const int32 index = queue.Find(action);
        if (index != INDEX_NONE)
        {
            queue.RemoveAt(index);
            if (queue.IsEmpty())
            {
                m_processingBlocks.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
}

void UQDialogueManager::PopEmptyProcessingBlock()
{
    if (!m_processingBlocks.IsEmpty() && m_processingBlocks[0].m_processingQueue.IsEmpty()) m_processingBlocks.RemoveAt(0);
}

// ---------------------------------------------------------------------------------------------
// texts and the tick

void UQDialogueManager::SetDefaultText(const FString& text, bool replicate)
{
    // On the replicated path this method returns without writing m_defaultText itself. Without a
    // game state it warns and sets the text in this manager alone.
    if (replicate)
    {
        AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
        if (gameState)
        {
            // the multicast sets it here too
            gameState->MulticastSetDialogueManagerDefaultText(text);
            return;
        }
        UE_LOG(LogQDialogue, Warning, "Unable to replicate dialogue sequence default text due to missing GRI.");
    }
    m_defaultText = text;
}

void UQDialogueManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Comes first, so a dialogue that finishes in this pass is not ended as overdue below.
    ProcessQueue();
    const UWorld* world = GetWorld();
    // A limit of zero or less turns the check off. Time counts from the start of the dialogue:
    // with a limit of 60 and a start at 100, the first tick at 160 or later ends it.
    if (IsDialogueRunning() && m_maxDialogueSeconds > 0.0f && world && world->GetTimeSeconds() - m_lastStartTime >= m_maxDialogueSeconds)
        EndOverdueDialogue();
    if (!m_defaultText.IsEmpty()) UQKismetFunctionLibrary::ShowHUDSubtitle(this, 0.0f, FText::FromString(m_defaultText));
}

// ---------------------------------------------------------------------------------------------
// dialogue-system events

UClass* UQDialogueManager::FindDialogueActorClass(const FString& classReference)
{
    // The prefix test comes before the lookup. FindObject finds classes already in memory and
    // loads nothing, and the result must also be an actor class with the dialogue interface.
    if (!classReference.StartsWith(FAssetPaths::GameRoot, ESearchCase::CaseSensitive)) return nullptr;
    UClass* cls = FindObject<UClass>(nullptr, *classReference);
    if (!cls || !cls->IsChildOf(AActor::StaticClass()) || !cls->ImplementsInterface(UQInterface_Dialogue::StaticClass())) return nullptr;
    return cls;
}

bool UQDialogueManager::TriggerDialogueSystemEventOnClass(AQPlayerController* player, const FString& eventId, UClass* actorClass)
{
    // The result tells whether the class qualifies, not whether an actor was reached: with no
    // world or no matching actor it is still true.
    if (!actorClass || !actorClass->ImplementsInterface(UQInterface_Dialogue::StaticClass())) return false;
    UWorld* world = GetWorld();
    if (!world) return true;
    TArray<AActor*> actors;
    // The loop walks a local list, so a handler that spawns or destroys actors does not disturb
    // it; IsPendingKill leaves out those destroyed on the way.
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (!actor || actor->IsPendingKill() || !actor->IsA(actorClass)) continue;
        if (IQInterface_Dialogue* dialogue = Cast<IQInterface_Dialogue>(actor)) dialogue->OnDialogueSystemEvent(eventId, player);
    }
    return true;
}

void UQDialogueManager::TriggerDialogueSystemEvent(AQPlayerController* player, const FString& eventId, const TArray<FStringAssetReference>& actorClasses,
                                                   bool triggerOnServer)
{
    if (!player || actorClasses.IsEmpty()) return;
    // the server's run of a player's dialogue is the server's part of it; his machine tells its own actors
    if (IsServerRun() && !triggerOnServer) return;
    TArray<FString> triggered;
    for (const FStringAssetReference& reference : actorClasses)
    {
        UClass* cls = Cast<UClass>(reference.ResolveObject());
        if (cls && !cls->IsChildOf(AActor::StaticClass())) cls = nullptr;
        // cls cannot be null when its path is taken, because the call returns false for null.
        if (TriggerDialogueSystemEventOnClass(player, eventId, cls)) triggered.Add(cls->GetPathName());
    }
    // in a dialogue the server started, its own run of it tells the server's actors
    const bool serverRunsIt = IsDialogueRunning() && m_currentContext.m_startedByServer;
    // The role test limits this to a client, and serverRunsIt keeps the server's actors from
    // getting the event twice.
    if (triggerOnServer && player->Role < ROLE_Authority && !serverRunsIt) player->ServerOnDialogueSystemEvent(eventId, triggered);
}

// Takes the classes as path names and resolves each with FindDialogueActorClass; one that gives
// null is skipped without stopping the rest.
void UQDialogueManager::TriggerDialogueSystemEventOnActors(AQPlayerController* player, const FString& id, const TArray<FString>& actorClasses)
{
    for (const FString& reference : actorClasses)
    {
        if (UClass* cls = FindDialogueActorClass(reference)) TriggerDialogueSystemEventOnClass(player, id, cls);
    }
}
