/*
 * Runs a remote player's ordinary dialogue a second time on the server, as a component of his
 * controller. StartForPlayer creates the run on first use, gives it a private copy of the graph
 * and starts that copy through the base manager. Calls from outside name the asset and its nodes,
 * which are translated to the copies and back by their position in the node array. The client's
 * choices arrive through Choose and the end of its run through OnClientRunEnded.
 */
#include "DialogueSystem/QDialogueServerRun.h"

#include "DialogueSystem/Nodes/QDialogueNode.h"
#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQDialogueServerRun, "/Script/RKGame", CLASS_Config)

void UQDialogueServerRun::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_graphSources", &UQDialogueServerRun::m_graphSources, CPF_Transient);
    c.Property("m_graphCopies", &UQDialogueServerRun::m_graphCopies, CPF_Transient);
}

UQDialogueServerRun* UQDialogueServerRun::Find(const AQPlayerController* player)
{
    return player ? player->FindComponentByClass<UQDialogueServerRun>() : nullptr;
}

bool UQDialogueServerRun::StartForPlayer(AQPlayerController* player, const FQDialogueContext& context, const FString& caller)
{
    if (!player || !context.m_dialogue || Cast<UQDialogueChatter>(context.m_dialogue)) return false;
    const ENetMode mode = player->GetNetMode();
    // a local player's dialogue runs in the server's own world, which has authority already
    if ((mode != NM_DedicatedServer && mode != NM_ListenServer) || player->IsLocalController()) return false;
    UQDialogueServerRun* run = Find(player);
    if (!run)
    {
        run = NewObject<UQDialogueServerRun>(player);
        run->RegisterComponent();
    }
    UQDialogue* copy = run->FindGraphCopy(context.m_dialogue);
    if (!copy) copy = run->MakeGraphCopy(context.m_dialogue);
    // The context is rewritten for this run: m_dialogue is the copy, and m_manager makes the
    // context's manager lookup return this run instead of the world's manager.
    FQDialogueContext own = context;
    own.m_dialogue = copy;
    own.m_player = player;
    own.m_manager = run;
    // sent to his machine whether or not the run takes it: a choice in it is then late, not made up
    run->m_startedDialogues.AddUnique(context.m_dialogue);
    // A run still busy with another dialogue refuses the start, so its source must not be
    // overwritten. If a start from idle fails, the value is left over, but GetRunningDialogue
    // hides it while nothing runs.
    if (!run->IsDialogueRunning()) run->m_runningSource = context.m_dialogue;
    const bool started = run->StartDialogue(own, caller, true);
    if (started)
        UE_LOG(LogQDialogue, Log, "Dialogue %s runs on the server beside the machine of %s.", *context.m_dialogue->GetName(), *player->GetPlayerNameForLog());
    return started;
}

UQDialogue* UQDialogueServerRun::FindGraphCopy(const UQDialogue* dialogue) const
{
    // The two arrays run in parallel: MakeGraphCopy adds to both, so an index in one fits the
    // other. A null dialogue is not stored and gives null.
    const int32 index = m_graphSources.Find(const_cast<UQDialogue*>(dialogue));
    return index == INDEX_NONE ? nullptr : m_graphCopies[index];
}

// Works in two passes, because a node may link to one that comes later and has no copy yet. Null
// entries keep their place, so source and copy agree on indices, which CopyOfNode and
// GetOfferedSentences rely on. With nodes Start, null and Line, where Start links to Line, index 2
// holds the copy of Line and the copied Start ends up linked to it.
UQDialogue* UQDialogueServerRun::MakeGraphCopy(UQDialogue* dialogue)
{
    // every reflected value of the asset and its nodes; the links are then pointed at the copies
    UQDialogue* copy = NewObject<UQDialogue>(this, dialogue->GetClass(), dialogue->GetFName(), RF_Transient, dialogue);
    TArray<UQDialogueNode*> nodes;
    TMap<const UQDialogueNode*, UQDialogueNode*> copyOf;
    for (UQDialogueNode* node : dialogue->GetGraphNodes())
    {
        UQDialogueNode* nodeCopy = node ? NewObject<UQDialogueNode>(copy, node->GetClass(), node->GetFName(), RF_Transient, node) : nullptr;
        if (node) copyOf.Add(node, nodeCopy);
        nodes.Add(nodeCopy);
    }
    copy->SetGraphNodes(std::move(nodes));
    for (UQDialogueNode* nodeCopy : copy->GetGraphNodes())
    {
        if (!nodeCopy) continue;
        for (FQDialogueNodeConnectionsEntry& entry : nodeCopy->Connections)
        {
            UQDialogueNode** target = entry.Target ? copyOf.Find(entry.Target) : nullptr;
            if (entry.Target && !target)
                UE_LOG(LogQDialogue, Warning, "Dialogue %s: node %s links to %s, which is not in the graph; the server's run leaves the link out.",
                       *dialogue->GetName(), *nodeCopy->GetName(), *entry.Target->GetName());
            entry.Target = target ? *target : nullptr;
        }
    }
    m_graphSources.Add(dialogue);
    m_graphCopies.Add(copy);
    return copy;
}

UQDialogueNode* UQDialogueServerRun::CopyOfNode(const UQDialogue* dialogue, const UQDialogueNode* node) const
{
    const UQDialogue* copy = FindGraphCopy(dialogue);
    if (!copy || !node) return nullptr;
    const int32 index = dialogue->GetGraphNodes().Find(const_cast<UQDialogueNode*>(node));
    return copy->GetGraphNodes().IsValidIndex(index) ? copy->GetGraphNodes()[index] : nullptr;
}

UQDialogue* UQDialogueServerRun::GetRunningDialogue() const
{
    return IsDialogueRunning() ? m_runningSource : nullptr;
}

// Gives the asset's sentences, not the run's copies. Before the first start m_runningSource finds
// no copy, so the method returns before using it.
TArray<const UQDialogueNodeActionTriggerSentence*> UQDialogueServerRun::GetOfferedSentences() const
{
    TArray<const UQDialogueNodeActionTriggerSentence*> offered;
    const UQDialogue* copy = FindGraphCopy(m_runningSource);
    if (!copy || !IsDialogueRunning()) return offered;
    for (const UQDialogueNodeActionTriggerSentence* sentence : GetSentences())
    {
        const int32 index = copy->GetGraphNodes().Find(const_cast<UQDialogueNodeActionTriggerSentence*>(sentence));
        if (m_runningSource->GetGraphNodes().IsValidIndex(index)) offered.Add(Cast<UQDialogueNodeActionTriggerSentence>(m_runningSource->GetGraphNodes()[index]));
    }
    return offered;
}

// SelectSentence is reached only when all the tests pass. A choice that arrives after the run has
// ended gives Ended, not NeverStarted, because started dialogues are remembered; a null sentence
// gives NotInGraph.
EQDialogueServerChoice UQDialogueServerRun::Choose(const UQDialogue* dialogue, const UQDialogueNodeActionTriggerSentence* sentence)
{
    if (!dialogue || !HasEverStarted(dialogue)) return EQDialogueServerChoice::NeverStarted;
    UQDialogueNodeActionTriggerSentence* own = Cast<UQDialogueNodeActionTriggerSentence>(CopyOfNode(dialogue, sentence));
    if (!own) return EQDialogueServerChoice::NotInGraph;
    if (GetRunningDialogue() != dialogue) return EQDialogueServerChoice::Ended;
    if (!GetSentences().Contains(own)) return EQDialogueServerChoice::NotOffered;
    const AQPlayerController* player = Cast<AQPlayerController>(GetCurrentContext().m_player.Get());
    UE_LOG(LogQDialogue, Log, "Dialogue %s: %s chose \"%s\"; the server carries out its branch.", *dialogue->GetName(),
           player ? *player->GetPlayerNameForLog() : "None", *own->Sentence);
    SelectSentence(own);
    return EQDialogueServerChoice::Taken;
}

// A report for a dialogue that is not running here is ignored: if B has started since, a late
// report for A must not end B.
void UQDialogueServerRun::OnClientRunEnded(const UQDialogue* dialogue)
{
    if (!dialogue || GetRunningDialogue() != dialogue) return;
    UE_LOG(LogQDialogue, Log, "Dialogue %s ended on the machine of %s; the server's run of it ends too.", *dialogue->GetName(),
           *GetCurrentContext().GetPlayerName());
    EndRunningDialogue();
}

void UQDialogueServerRun::EndPlay(EEndPlayReason::Type reason)
{
    // the player left: what waits for him must not finish into nothing
    if (IsDialogueRunning()) EndRunningDialogue();
    Super::EndPlay(reason);
}

// A released scene may be entered again, and an idle run may enter it unless onlyWhileRunning is
// set. True reports the scene as set up although only the state changed.
bool UQDialogueServerRun::SetupDialogueScene(const FQDialogueContext& context, bool onlyWhileRunning)
{
    // the player's machine restricts his controls; the server's run only follows the state
    if (GetDialogueState() == QDMS_Scene || (onlyWhileRunning && GetDialogueState() == QDMS_Idle)) return false;
    SetDialogueState(QDMS_Scene);
    return true;
}

// QDMS_SceneLeft still counts as running, so Choose goes on taking offered sentences after the
// release.
void UQDialogueServerRun::ReleaseDialogueScene(const FQDialogueContext& context)
{
    if (GetDialogueState() == QDMS_Scene) SetDialogueState(QDMS_SceneLeft);
}

void UQDialogueServerRun::ExecuteQueueEntry(UQDialogueNodeAction* entry)
{
    entry->ExecuteWithoutPresentation();
}
