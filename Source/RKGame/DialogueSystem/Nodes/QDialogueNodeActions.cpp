/*
 * Carries out the immediate effects of a dialogue: scene mode, console commands, rewards, healing,
 * messages, quests, states, animation and events. Each Evaluate does its work first and then
 * evaluates its children even when the work was impossible, so a failed effect does not cut off
 * the graph below it. The same graph may run on the player's machine and beside it on the server:
 * HasAuthority keeps lasting changes to the server's run, and IsBesidePlayersRun keeps that run
 * from repeating what the player's own run shows.
 */
#include "DialogueSystem/Nodes/QDialogueNodeActions.h"

#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DialogueSystem/Nodes/QDialogueNodeConditionable.h"
#include "DialogueSystem/Nodes/QDialogueNodeConditions.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueLog.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Engine/World.h"
#include "GUI/HUD/QUiTypes.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateValues.h"

IMPLEMENT_ENUM(EQDialogueNodeActionChangeModeType, "/Script/RKGame", QDNACMT_Enter, QDNACMT_Leave)
IMPLEMENT_ENUM(EQDialogueNodeActionCommandType, "/Script/RKGame", EQDialogueNodeActionCommandType::Server, EQDialogueNodeActionCommandType::Client,
               EQDialogueNodeActionCommandType::ServerAndClient)
IMPLEMENT_ENUM(EQDialogueNodeActionQuestType, "/Script/RKGame", QDNAQT_SetActive, QDNAQT_SetInactive, QDNAQT_SetInProcess, QDNAQT_SetNotInProcess,
               QDNAQT_SetComplete, QDNAQT_SetIncomplete, QDNAQT_Reset)
IMPLEMENT_ENUM(EQDialogueNodeActionSetAnimVariationTarget, "/Script/RKGame", QDNASAVT_All, QDNASAVT_Character1, QDNASAVT_Character2,
               QDNASAVT_Character3, QDNASAVT_Character4)

IMPLEMENT_CLASS(UQDialogueNodeActionChangeMode, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionCommand, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionGiveAsp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionGiveItem, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionGiveXp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionHeal, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionHudMessage, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionQuest, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionReset, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionSetAnimVariation, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionStateSet, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionStateToggle, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeActionTriggerEvent, "/Script/RKGame", CLASS_None)

namespace QDialogueNodeEffects
{
// True in standalone play and on a listen or dedicated server, false on a client. A null player or
// one without a world also gives false, so callers may pass an unchecked player.
bool HasAuthority(const AQPlayerController* player)
{
    const UWorld* world = player ? player->GetWorld() : nullptr;
    return world && world->GetNetMode() != NM_Client;
}

// True only for the server's run of a dialogue that a remote player also runs on their own
// machine. It is false on a client, for a listen server's own local player, and for a chatter,
// which has no second run. HasAuthority stands first because it rejects a null player before the
// pointer is used.
bool IsBesidePlayersRun(const FQDialogueContext& context, const AQPlayerController* player)
{
    return HasAuthority(player) && !player->IsLocalController() && !Cast<UQDialogueChatter>(context.m_dialogue);
}

// what the server carried out, for an operator following a player's dialogue
void LogEffect(const FQDialogueContext& context, const FString& what)
{
    const AQPlayerController* player = Cast<AQPlayerController>(context.m_player.Get());
    UE_LOG(LogQDialogue, Verbose, "Dialogue %s for %s: %s", *context.GetDialogueName(), player ? *player->GetPlayerNameForLog() : "None", *what);
}
}  // namespace QDialogueNodeEffects

using namespace QDialogueNodeEffects;
using QDialogueNodeReading::PlayerOf;
using QDialogueNodeReading::PlayerPawnOf;

// ---- change mode ------------------------------------------------------------------------------

void UQDialogueNodeActionChangeMode::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_Mode", &UQDialogueNodeActionChangeMode::m_Mode, CPF_Edit);
}

// The scene is set up or released before the children are evaluated, so whatever they do or queue
// comes after the change. A missing manager is logged, yet the children still run and the result
// is still true.
bool UQDialogueNodeActionChangeMode::Evaluate(const FQDialogueContext& context)
{
    if (UQDialogueManager* manager = FindManagerOrLog(context, "Unable to execute UQDialogueNodeActionChangeMode node"))
    {
        if (m_Mode == QDNACMT_Enter) manager->SetupDialogueScene(context, true);
        else if (m_Mode == QDNACMT_Leave) manager->ReleaseDialogueScene(context);
    }
    EvaluateChildren(context);
    return true;
}

// ---- command ----------------------------------------------------------------------------------

void UQDialogueNodeActionCommand::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_command", &UQDialogueNodeActionCommand::m_command, CPF_Edit);
    c.Property("m_Action", &UQDialogueNodeActionCommand::m_Action, CPF_Edit);
}

bool UQDialogueNodeActionCommand::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    // Nothing to run or nobody to run it for: the node reports false but passes control on to its
    // children.
    if (!player || m_command.IsEmpty())
    {
        EvaluateChildren(context);
        return false;
    }
    // Set when the server part has run on this machine, so that a local player does not get the
    // same command twice. With ServerAndClient in standalone play the first block runs it and the
    // local branch below then skips it.
    bool ranHere = false;
    // the server part runs from the server's own run of the graph: a client's run sends no command
    if (m_Action != EQDialogueNodeActionCommandType::Client && HasAuthority(player))
    {
        UE_LOG(LogQDialogue, Display, "UQDialogueNodeActionCommand. Command for %s: %s", *player->GetName(), *m_command);
        player->ConsoleCommand(m_command, true);
        ranHere = true;
    }
    if (m_Action != EQDialogueNodeActionCommandType::Server)
    {
        // The client part has three cases. A local player's command runs here, unless it already
        // has. Beside a remote player's own run nothing is done, since that run executes it there.
        // What remains on a server is a chatter of a remote player, which is forwarded.
        if (player->IsLocalController())
        {
            if (!ranHere) player->ConsoleCommand(m_command, true);
        }
        else if (!IsBesidePlayersRun(context, player))
        {
            // a chatter runs only here: the player's machine hears of it through its controller
            player->ClientConsoleCommand(m_command);
        }
    }
    EvaluateChildren(context);
    return true;
}

// ---- give ASP ---------------------------------------------------------------------------------

void UQDialogueNodeActionGiveAsp::DeclareReflection(FClassBuilder& c)
{
    c.Property("AmountASP", &UQDialogueNodeActionGiveAsp::AmountASP, CPF_Edit);
}

// A missing pawn is only warned about, and the result is true in either case. On a client with a
// pawn nothing is given and nothing is logged, since the grant belongs to the server's run.
bool UQDialogueNodeActionGiveAsp::Evaluate(const FQDialogueContext& context)
{
    AQPawnPlayer* pawn = PlayerPawnOf(context);
    if (!pawn) UE_LOG(LogQQuest, Warning, "UQDialogueNodeActionGiveAsp::Evaluate: no player pawn!");
    else if (HasAuthority(PlayerOf(context)))
    {
        pawn->GiveAsp(AmountASP);
        LogEffect(context, FString::Printf("%d ASP given", AmountASP));
    }
    EvaluateChildren(context);
    return true;
}

// ---- give item --------------------------------------------------------------------------------

void UQDialogueNodeActionGiveItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("AmountItem", &UQDialogueNodeActionGiveItem::AmountItem, CPF_Edit);
    c.Property("Item", &UQDialogueNodeActionGiveItem::Item, CPF_Edit);
    c.Property("EquipRightAway", &UQDialogueNodeActionGiveItem::EquipRightAway, CPF_Edit);
    c.Property("ActivateRightAway", &UQDialogueNodeActionGiveItem::ActivateRightAway, CPF_Edit);
}

// The sign of AmountItem chooses the direction: 3 gives three items, -3 takes three away and 0
// changes nothing. The result only says that the item class and the inventory were found, so a
// client's run, which gives nothing, returns true as well.
bool UQDialogueNodeActionGiveItem::Evaluate(const FQDialogueContext& context)
{
    bool found = false;
    // Classes outside UQInventoryItem are rejected before the typed class reference is built from
    // Item.
    if (Item && Item->IsChildOf(UQInventoryItem::StaticClass()))
    {
        AQPawnPlayer* pawn = PlayerPawnOf(context);
        if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr)
        {
            found = true;
            const TSubclassOf<UQInventoryItem> itemClass(Item);
            if (!HasAuthority(PlayerOf(context)))
            {
                // the server's run gives it; the inventory's client calls are the cheat path
            }
            else if (AmountItem > 0)
            {
                inventory->AddInventoryItemFromClass(itemClass, AmountItem, EquipRightAway, ActivateRightAway, 0, true);
                LogEffect(context, FString::Printf("%d %s given", AmountItem, *Item->GetName()));
            }
            else if (AmountItem < 0)
            {
                // The amount is negated for the removal. MIN_int32 has no positive counterpart in
                // 32 bits, since -2147483648 would become 2147483648, so MAX_int32, which is
                // 2147483647, takes its place.
                inventory->RemoveInventoryItemFromClass(itemClass, AmountItem == MIN_int32 ? MAX_int32 : -AmountItem, ActivateRightAway);
                LogEffect(context, FString::Printf("%s taken back", *Item->GetName()));
            }
        }
    }
    EvaluateChildren(context);
    return found;
}

// ---- give XP ----------------------------------------------------------------------------------

void UQDialogueNodeActionGiveXp::DeclareReflection(FClassBuilder& c)
{
    c.Property("AmountXP", &UQDialogueNodeActionGiveXp::AmountXP, CPF_Edit);
}

bool UQDialogueNodeActionGiveXp::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    AQPlayerReplicationInfo* state = player ? player->GetQPRI() : nullptr;
    // The experience is granted by the GiveXP call inside the log argument. LogEffect is a
    // function, so the argument is evaluated whatever the log level; taking this line out as mere
    // logging would take out the grant too. The number logged is the one GiveXP returns.
    if (state && HasAuthority(player))
        LogEffect(context, FString::Printf("%d experience given", state->GiveXP(AmountXP, true, 0)));
    EvaluateChildren(context);
    return state != nullptr;
}

// ---- heal -------------------------------------------------------------------------------------

bool UQDialogueNodeActionHeal::Evaluate(const FQDialogueContext& context)
{
    AQPawnPlayer* pawn = PlayerPawnOf(context);
    if (pawn && HasAuthority(PlayerOf(context)))
    {
        // Heals by exactly what is missing: 80 of 100 gives 20. At full health or above nothing is
        // done, so the node never passes a negative amount that would lower health above the
        // maximum.
        const float missing = pawn->GetMaxHealth() - pawn->GetHealth();
        if (missing > 0.0f)
        {
            pawn->ModifyHealth(missing, false);
            LogEffect(context, FString::Printf("healed by %.0f", missing));
        }
    }
    EvaluateChildren(context);
    return true;
}

// ---- HUD message ------------------------------------------------------------------------------

void UQDialogueNodeActionHudMessage::DeclareReflection(FClassBuilder& c)
{
    c.Property("HeadlineMessage", &UQDialogueNodeActionHudMessage::HeadlineMessage, CPF_Edit);
    c.Property("Message", &UQDialogueNodeActionHudMessage::Message, CPF_Edit);
    c.Property("Duration", &UQDialogueNodeActionHudMessage::Duration, CPF_Edit);
}

bool UQDialogueNodeActionHudMessage::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    // beside the player's own run the toast would show twice
    if (player && !IsBesidePlayersRun(context, player))
        UQKismetFunctionLibrary::ShowToasterMessage(player, Duration, HeadlineMessage, Message, FString(), EQToasterMessageType::ETMT_Hint,
                                                    EQUiToasterMessageImages::None, FName(), player);
    // The result below depends on the player alone. It stays true when the server's run leaves the
    // message to the player's own run, so the two runs do not differ in it.
    EvaluateChildren(context);
    return player != nullptr;
}

// ---- quest ------------------------------------------------------------------------------------

void UQDialogueNodeActionQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("QuestId", &UQDialogueNodeActionQuest::QuestId, CPF_Edit);
    c.Property("Type", &UQDialogueNodeActionQuest::Type, CPF_Edit);
}

bool UQDialogueNodeActionQuest::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    FQS_QuestItem* quest = QQuestNodeAddressing::FindItem(player, QuestId, nullptr);
    // Only the authority changes the quest, but the result tells whether the quest was found, so a
    // client's run that has the quest also returns true.
    if (quest && HasAuthority(player))
    {
        // Three pairs of on and off plus the reset. A Type outside the list changes nothing, and
        // the result is still true when the quest exists.
        switch (Type)
        {
        case QDNAQT_SetActive: quest->SetActive(true); break;
        case QDNAQT_SetInactive: quest->SetActive(false); break;
        case QDNAQT_SetInProcess: quest->SetInProcess(true); break;
        case QDNAQT_SetNotInProcess: quest->SetInProcess(false); break;
        case QDNAQT_SetComplete: quest->SetCompleted(true); break;
        case QDNAQT_SetIncomplete: quest->SetCompleted(false); break;
        case QDNAQT_Reset: quest->Reset(true); break;
        default: break;
        }
        LogEffect(context, FString::Printf("quest %s %s", *QuestId.ToString(), *TEnumRegistration<EQDialogueNodeActionQuestType>::Get()->GetNameStringByValue(static_cast<int64>(Type))));
    }
    EvaluateChildren(context);
    return quest != nullptr;
}

// ---- reset ------------------------------------------------------------------------------------

bool UQDialogueNodeActionReset::Evaluate(const FQDialogueContext& context)
{
    // The node has two pins with different meanings: "Node" leads to the conditions to reset,
    // "OnFinished" to the nodes that come next. There is no HasAuthority test, so a client's run
    // and the server's run both reset the conditions they reach.
    bool reset = false;
    if (AQPlayerController* player = PlayerOf(context))
    {
        TArray<UQDialogueNode*> conditions;
        // Connections without a target are left out of the list, so the loop meets no null from
        // them.
        GetConnectedNodes("Node", conditions);
        for (UQDialogueNode* condition : conditions)
        {
            // Only do-once and switch conditions can be reset. Other nodes on the pin are passed
            // over, and one match is enough for a true result.
            if (UQDialogueNodeConditionDoOnce* once = Cast<UQDialogueNodeConditionDoOnce>(condition))
            {
                once->ResetForPlayer(player);
                reset = true;
            }
            else if (UQDialogueNodeConditionSwitch* counter = Cast<UQDialogueNodeConditionSwitch>(condition))
            {
                counter->ResetForPlayer(player);
                reset = true;
            }
        }
    }
    // The pin has to be named: without it EvaluateChildren would take every connection and also
    // evaluate the conditions that were just reset.
    const FString pin("OnFinished");
    EvaluateChildren(context, &pin);
    return reset;
}

// ---- set animation variation ------------------------------------------------------------------

void UQDialogueNodeActionSetAnimVariation::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_target", &UQDialogueNodeActionSetAnimVariation::m_target, CPF_Edit);
    c.Property("m_animVariation", &UQDialogueNodeActionSetAnimVariation::m_animVariation, CPF_Edit);
    c.Property("m_animVariationMax", &UQDialogueNodeActionSetAnimVariation::m_animVariationMax, CPF_Edit);
    c.Property("m_randomize", &UQDialogueNodeActionSetAnimVariation::m_randomize, CPF_Edit);
}

bool UQDialogueNodeActionSetAnimVariation::Evaluate(const FQDialogueContext& context)
{
    // Becomes true as soon as one character has taken a variation. Characters that are missing,
    // have no mesh or use another animation class are skipped without stopping the loop.
    bool given = false;
    for (int32 number = 1; number <= 4; ++number)
    {
        // The target is compared by its numeric value with the character numbers 1 to 4, so those
        // enum values must stay equal to the numbers. QDNASAVT_All lets all four through.
        if (m_target != QDNASAVT_All && int32(m_target) != number) continue;
        const AActor* character = context.GetCharacter(number);
        const USkeletalMeshComponent* mesh = character ? character->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        UQAnimGraphInstanceNpc* npc = mesh ? Cast<UQAnimGraphInstanceNpc>(mesh->GetAnimInstance()) : nullptr;
        if (!npc) continue;
        // Drawn inside the loop, so with QDNASAVT_All each character gets its own value. Both ends
        // are included: 2 with a maximum of 5 draws 0 to 3 and gives 2 to 5. The size is computed
        // in 64 bits because a range from MIN_int32 to MAX_int32 would overflow 32, and is then
        // capped at MAX_int32. A maximum below m_animVariation leaves the value fixed.
        int32 value = m_animVariation;
        // a uniform draw over the range: the platform's rand() reaches far past 32767
        if (m_randomize && m_animVariationMax >= m_animVariation)
            value += FMath::RandHelper(int32(FMath::Min<int64>(int64(m_animVariationMax) - m_animVariation + 1, MAX_int32)));
        npc->SetDialogueAnimVariation(value);
        given = true;
    }
    EvaluateChildren(context);
    return given;
}

// ---- quest and global states ------------------------------------------------------------------

namespace QDialogueNodeStates
{
// Whether the state the node names can be written for the player: a global one, or a quest one of a
// quest the player has.
bool IsWritable(AQPlayerController* player, FName questId, FName id, uint8 scope)
{
    if (!player || id.IsNone()) return false;
    // A global state needs no quest, so questId is not looked at here. A scope that is neither
    // global nor quest falls through to the last line and gives false.
    if (scope == QQNACSS_Global) return true;
    return scope == QQNACSS_Quest && !questId.IsNone() && QQuestNodeAddressing::FindItem(player, questId, nullptr);
}
}  // namespace QDialogueNodeStates

void UQDialogueNodeActionStateSet::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQDialogueNodeActionStateSet::m_questId, CPF_Edit);
    c.Property("m_id", &UQDialogueNodeActionStateSet::m_id, CPF_Edit);
    c.Property("m_scope", &UQDialogueNodeActionStateSet::m_scope, CPF_Edit);
    c.Property("m_newState", &UQDialogueNodeActionStateSet::m_newState, CPF_Edit);
}

bool UQDialogueNodeActionStateSet::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    const bool writable = QDialogueNodeStates::IsWritable(player, m_questId, m_id, m_scope);
    // The conversion below turns anything that is not true or false into -1, the value for unset.
    // This test stops an unlisted m_newState from clearing the state that way.
    const bool known = m_newState == QQNACST_True || m_newState == QQNACST_False || m_newState == QQNACST_Unset;
    // the server's write reaches the owner's machine; a client's would only ask the server
    if (writable && known && HasAuthority(player))
    {
        const int32 state = m_newState == QQNACST_True ? 1 : (m_newState == QQNACST_False ? 0 : -1);
        QQuestNodeAddressing::WriteState(player, m_questId, nullptr, m_id, m_scope, state);
        LogEffect(context, FString::Printf("state %s set to %d", *m_id.ToString(), state));
    }
    EvaluateChildren(context);
    // Authority plays no part in the result: a client's run that writes nothing still reports
    // whether the node could be carried out.
    return writable && known;
}

void UQDialogueNodeActionStateToggle::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQDialogueNodeActionStateToggle::m_questId, CPF_Edit);
    c.Property("m_id", &UQDialogueNodeActionStateToggle::m_id, CPF_Edit);
    c.Property("m_scope", &UQDialogueNodeActionStateToggle::m_scope, CPF_Edit);
}

// Flips between 1 and 0 and never writes -1, so toggling does not bring a state back to unset. As
// with setting a state, the result says whether it is writable, not whether this machine wrote it.
bool UQDialogueNodeActionStateToggle::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    const bool writable = QDialogueNodeStates::IsWritable(player, m_questId, m_id, m_scope);
    if (writable && HasAuthority(player))
    {
        // Starts as false and the result of ReadState is not checked: if the read leaves it
        // untouched, the state counts as false and the toggle writes 1.
        bool before = false;
        QQuestNodeAddressing::ReadState(player, m_questId, nullptr, m_id, m_scope, before);
        QQuestNodeAddressing::WriteState(player, m_questId, nullptr, m_id, m_scope, before ? 0 : 1);
    }
    EvaluateChildren(context);
    return writable;
}

// ---- trigger event ----------------------------------------------------------------------------

void UQDialogueNodeActionTriggerEvent::DeclareReflection(FClassBuilder& c)
{
    c.Property("EventId", &UQDialogueNodeActionTriggerEvent::EventId, CPF_Edit);
    c.Property("RelevantBlueprints", &UQDialogueNodeActionTriggerEvent::RelevantBlueprints, CPF_Edit);
    c.Property("m_triggerOnServer", &UQDialogueNodeActionTriggerEvent::m_triggerOnServer, CPF_Edit);
}

bool UQDialogueNodeActionTriggerEvent::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    // the manager running this dialogue: on the server beside a player's run, that is the server's run
    UQDialogueManager* manager = player ? UQDialogueManager::GetDialogueManager(context) : nullptr;
    if (manager)
    {
        TArray<FStringAssetReference> classes;
        // The classes are passed on as string references, so building the list does not load the
        // blueprints.
        for (const TAssetSubclassOf<AActor>& reference : RelevantBlueprints) classes.Add(reference.ToStringReference());
        // each run tells its own machine's actors and asks no other machine: the player's machine
        // its own, the server's run beside it the server's when the event is meant for the server
        // (where the player has authority, so the manager sends nothing on)
        const bool serversPart = m_triggerOnServer && HasAuthority(player);
        // For a remote player with m_triggerOnServer set, the player's run triggers with
        // serversPart false and the server's run with true. Without the flag the server's run
        // beside it stays silent. In standalone play or for a chatter there is one run, and it
        // triggers whatever the flag says.
        if (!IsBesidePlayersRun(context, player) || m_triggerOnServer) manager->TriggerDialogueSystemEvent(player, EventId, classes, serversPart);
    }
    // Reached without a player or manager too: the event is then dropped without a log entry, and
    // the node still returns true.
    EvaluateChildren(context);
    return true;
}
