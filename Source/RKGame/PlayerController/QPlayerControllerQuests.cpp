// The player controller's quest and dialogue calls: the developer's quest commands (a quest active,
// joining and leaving quest groups, the quest debug screen's group actions), the dynamic quest
// selection's view for a developer, the player's replicated quest records, and the dialogue the server
// starts on the player's machine.
#include "QPlayerController.h"

#include "Engine/SceneComponent.h"
#include "Debug/DrawDebugHelpers.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "QPlayerControllerCallChecks.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "RKGameModule.h"

namespace
{
// ActivateQuest looks this id up in the player's quest state component, so TestQuest works only
// where that component already holds a quest under this exact id.
constexpr const char* TestQuestId = "red_bar_clear_raiders";
}  // namespace

// The RepNotify strings name the functions to run when a record arrives, and those same names are
// registered just below them. Renaming a handler means changing the string, the registered name
// and the method together. Both records are transient, so they travel over the network but are not
// saved.
void AQPlayerController::DeclareQuestReflection(FClassBuilder& c)
{
    c.Property("m_questState", &AQPlayerController::m_questState, CPF_Net | CPF_Transient).RepNotify("OnRep_QuestProcessState");
    c.Property("m_questStateNonshared", &AQPlayerController::m_questStateNonshared, CPF_Net | CPF_Transient).RepNotify("OnRep_QuestStateNonShared");
    c.Function("OnRep_QuestProcessState", &AQPlayerController::OnRep_QuestProcessState);
    c.Function("OnRep_QuestStateNonShared", &AQPlayerController::OnRep_QuestStateNonShared);
    c.Function("ActivateQuest", &AQPlayerController::ActivateQuest, FUNC_Exec);
    c.Function("TestQuest", &AQPlayerController::TestQuest, FUNC_Exec);
    c.Function("JoinQuestGroup", &AQPlayerController::JoinQuestGroup, FUNC_Exec);
    c.Function("LeaveQuestGroup", &AQPlayerController::LeaveQuestGroup, FUNC_Exec);
}

// ---------------------------------------------------------------------------------------------
// developer's quest commands

void AQPlayerController::ActivateQuest(FName questId)
{
    // A missing component and an unknown id both end as a null item, so the one warning below
    // covers either case.
    FQS_QuestItem* item = m_questStateComponent ? m_questStateComponent->GetQuestItem(questId) : nullptr;
    if (!item)
    {
        UE_LOG(LogQPlayerController, Warning, "Activating Quest Failed. Quest does not exist. Quest: %s", *questId.ToString());
        return;
    }
    UE_LOG(LogQPlayerController, Display, "Activating Quest: %s", *questId.ToString());
    item->SetActive(true);
}

void AQPlayerController::TestQuest()
{
    ActivateQuest(FName(TestQuestId));
}

void AQPlayerController::JoinQuestGroup(const FString& group)
{
    // An over-long id is turned away before FName(*group) is built, because constructing an FName
    // from new text enters that text in the name table. Empty text, a caller without authority and
    // too long an id share one warning.
    if (!HasAuthority() || group.IsEmpty() || group.Len() > MaxQuestGroupIdLength)
    {
        UE_LOG(LogQPlayerController, Warning, "JoinQuestGroup must be executed server side (use ServerCommand) and with a valid group id");
        return;
    }
    // A false result changes nothing for the player and is logged as an ignored join, not as a
    // warning.
    if (FQQuestGroup::AddPlayerToGroup(FName(*group), this))
        UE_LOG(LogQPlayerController, Display, "JoinQuestGroup succeeded...");
    else
        UE_LOG(LogQPlayerController, Display, "JoinQuestGroup ignored...Player is already member of the group");
}

void AQPlayerController::LeaveQuestGroup(const FString& group)
{
    if (!HasAuthority() || group.IsEmpty() || group.Len() > MaxQuestGroupIdLength)
    {
        UE_LOG(LogQPlayerController, Warning, "LeaveQuestGroup must be executed server side (use ServerCommand) and with a valid group id");
        return;
    }
    // only an id some group has: leaving makes no new name
    const FName groupId(*group, FNAME_Find);
    // FNAME_Find gives None for text that was never a name, so a mistyped group stops at the first
    // test and RemovePlayerFromGroup is not called. An unknown group and a player who was no
    // member end in the same message.
    if (!groupId.IsNone() && FQQuestGroup::RemovePlayerFromGroup(groupId, this))
        UE_LOG(LogQPlayerController, Display, "LeaveQuestGroup succeeded...");
    else
        UE_LOG(LogQPlayerController, Display, "LeaveQuestGroup failed...Group does not exist or player was no member of that group");
}

// ---------------------------------------------------------------------------------------------
// the quest debug screen's group actions

bool AQPlayerController::ServerDebugGroupQuestAction_Validate(uint32 groupHash, uint32 questHash, uint8 action)
{
    // In Unreal a false result here would close the caller's connection. The arguments are judged
    // in the _Implementation instead, where each bad one is refused with its own message.
    return true;
}

// The checks run from the caller's right to the call, through the action byte, to the two hashes,
// and the first that fails ends the call. No quest group is touched until all of them have passed.
void AQPlayerController::ServerDebugGroupQuestAction_Implementation(uint32 groupHash, uint32 questHash, uint8 action)
{
    // a group's quests are every member's: only a developer's tool
    if (!AreCheatsAllowed())
        return QPlayerControllerCalls::Refuse(this, "ServerDebugGroupQuestAction",
                                              FString::Printf("(player %s) asked for a group quest action without cheats", *GetPlayerNameForLog()));
    static const char* const call = "ServerDebugGroupQuestAction";
    // The action arrives as a plain byte, so its range is tested before the switch casts it to the
    // enum. MAX itself is refused too.
    if (action >= static_cast<uint8>(EQQuestDebugGroupAction::MAX))
        return QPlayerControllerCalls::Refuse(this, call, "Call failed. Invalid action index (>= EQQuestDebugGroupAction::MAX).", &LogQQuest);
    FName groupId;
    // The hash must first turn back into a known id, and that id must also belong to an existing
    // group. The order matters, since groupId is filled in by the lookup on the left.
    if (!QFindQuestIdOfHash(groupHash, groupId) || !FQQuestGroup::DoesGroupExist(groupId))
        return QPlayerControllerCalls::Refuse(this, call, "Call failed. Unknown quest group id.", &LogQQuest);
    FName questId;
    if (!QFindQuestIdOfHash(questHash, questId)) return QPlayerControllerCalls::Refuse(this, call, "Call failed. Unknown quest id.", &LogQQuest);
    switch (static_cast<EQQuestDebugGroupAction>(action))
    {
    case EQQuestDebugGroupAction::Activate:
    case EQQuestDebugGroupAction::Deactivate:
        // Two actions share this branch, and the comparison supplies the flag: Activate passes
        // true, Deactivate passes false.
        FQQuestGroup::SetQuestGroupActive(groupId, questId, action == static_cast<uint8>(EQQuestDebugGroupAction::Activate), this);
        break;
    default:
        // The range check above leaves only the remaining actions for this branch. Complete passes
        // true and any other passes false, so an action added to the enum before MAX would land
        // here as "not complete" unless it gets its own case.
        FQQuestGroup::SetQuestGroupComplete(groupId, questId, action == static_cast<uint8>(EQQuestDebugGroupAction::Complete), this);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// the dynamic quest selection's view

void AQPlayerController::ClientDebugDynamicQuestVisuals_Implementation(TArray<FQQuestDebugDataDynamicVisuals> visuals)
{
    const APawn* pawn = GetPawn();
    if (!pawn) return;
    const USceneComponent* root = pawn->GetRootComponent();
    // A pawn without a root component still gets its lines, drawn from the world origin.
    const FVector start = root ? root->GetComponentLocation() : FVector::ZeroVector;
    FString text = "Dynamic Quest Selection Manager Result:\r\n";
    for (const FQQuestDebugDataDynamicVisuals& visual : visuals)
    {
        const FColor color = visual.m_isBest ? FColor::Blue : FColor::Red;
        // The line is not persistent: it fades after DynamicQuestVisualsSeconds, the same time the
        // text at its end stays up. Blue marks the best candidate, red the others.
        DrawDebugLine(GetWorld(), start, visual.m_endLocation, color, false, DynamicQuestVisualsSeconds, 0, 1.0f);
        DrawDebugString(GetWorld(), visual.m_endLocation, visual.m_text, nullptr, color, DynamicQuestVisualsSeconds);
        text += visual.m_text + "\r\n";
    }
    // The log gets one entry for the whole selection. With an empty list it holds just the
    // heading.
    UE_LOG(LogRKGame, Log, "%s", *text);
}

// ---------------------------------------------------------------------------------------------
// the player's replicated quest records

void AQPlayerController::OnRep_QuestProcessState()
{
    // An empty record list is skipped, so its arrival leaves the component's quests as they were.
    // Records that arrive while there is no component are not applied by this call.
    if (m_questStateComponent && !m_questState.m_items.IsEmpty())
        m_questStateComponent->ApplyPlayerStateRecords(m_questState.m_items, EQQuestChangeEventType::Replication);
}

// Follows the same two conditions as OnRep_QuestProcessState, but its records go to
// ApplyQuestStateRecords. Both pass Replication as the event type, which tells the component that
// the change came over the network.
void AQPlayerController::OnRep_QuestStateNonShared()
{
    if (m_questStateComponent && !m_questStateNonshared.m_items.IsEmpty())
        m_questStateComponent->ApplyQuestStateRecords(m_questStateNonshared.m_items, EQQuestChangeEventType::Replication);
}

// ---------------------------------------------------------------------------------------------
// dialogue

void AQPlayerController::StartDialogue_Implementation(UQDialogue* dialogue, AActor* character1, AActor* character2, AActor* character3,
                                                      AActor* character4, FString debugCaller, bool enterDialogeMode)
{
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(this);
    if (!manager)
    {
        UE_LOG(LogQHUD, Warning, "AQPawnPlayer::StartDialogue. Unable to start dialogue. Dialogue manager missing in world of actor: %s", *GetName());
        return;
    }
    FQDialogueContext context;
    context.m_dialogue = dialogue;
    context.m_player = this;
    context.m_character1 = character1;
    context.m_character2 = character2;
    context.m_character3 = character3;
    context.m_character4 = character4;
    // True only on a remote client. In standalone, or for a listen server's own player, the
    // dialogue runs in the same process as the server and the flag is false.
    context.m_startedByServer = GetNetMode() == NM_Client;
    manager->StartDialogue(context, debugCaller, enterDialogeMode);
}
