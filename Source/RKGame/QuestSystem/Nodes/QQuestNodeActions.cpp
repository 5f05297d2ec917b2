/*
 * Each Execute tests its preconditions, applies its effect to the quest owner, then hands the same
 * owner and instigator on through ExecuteFinished or a named output pin, so a skipped effect does
 * not cut the chain. The state nodes share FindItem, ReadState and WriteState, which settle the
 * quest, the scope and the unset marker in one place. Effects that belong to the server are held
 * back on the client's walk by IsClientWalk or by an authority test on the target object. The
 * do-once and switch nodes keep their memory per player in the node object itself; the reset node
 * and the quests-reloaded event both clear it through ResetForPlayer.
 */
#include "QuestSystem/Nodes/QQuestNodeActions.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeActionConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimerEntry.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateValues.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

IMPLEMENT_ENUM(EQQuestNodeActionConditionableStateScope, "/Script/RKGame", QQNACSS_Quest, QQNACSS_Global)
IMPLEMENT_ENUM(EQQuestNodeActionConditionableStateType, "/Script/RKGame", QQNACST_True, QQNACST_False, QQNACST_Unset)
IMPLEMENT_ENUM(EQQuestNodeActionQuestType, "/Script/RKGame", QQNAQT_SetActive, QQNAQT_SetInactive, QQNAQT_SetInProcess, QQNAQT_SetNotInProcess,
               QQNAQT_SetComplete, QQNAQT_SetIncomplete, QQNAQT_Reset)
IMPLEMENT_ENUM(EQQuestNodeActionCommandType, "/Script/RKGame", EQQuestNodeActionCommandType::Server, EQQuestNodeActionCommandType::Client,
               EQQuestNodeActionCommandType::ServerAndClient)
IMPLEMENT_ENUM(EQQuestNodeActionMovieAction, "/Script/RKGame", EQQuestNodeActionMovieAction::Play, EQQuestNodeActionMovieAction::StopAny,
               EQQuestNodeActionMovieAction::SkipAny)

IMPLEMENT_CLASS(UQQuestNodeActionAchievement, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionCommand, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionCondition, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionResettable, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_CLASS(UQQuestNodeActionConditionDoOnce, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionState, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionSwitch, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionSwitchEx, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionGiveAsp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionGiveItem, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionGiveSerumPoints, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionGiveXp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionHeal, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionMovie, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionQuest, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionReset, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionResetSerumPoints, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionShowMessage, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionStateSet, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionStateToggle, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionTriggerEvent, "/Script/RKGame", CLASS_None)

namespace QQuestNodeAddressing
{
// A questId set on the node wins even when an instigator is there, so a node in one quest's graph
// can act on another quest of the same owner. The instigator may be null as long as questId is
// set.
FQS_QuestItem* FindItem(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator)
{
    if (!questOwner) return nullptr;
    const FName id = !questId.IsNone() ? questId : (instigator ? instigator->Id : FName());
    if (id.IsNone()) return nullptr;
    return UQQuestStateComponent::GetQuestItem(questOwner, id);
}

// The return value says whether a value is set, r_value what it is. A stored 0 gives true with
// r_value false, while an unset state gives false with r_value false. Callers that need three
// outcomes must look at the return value; those that treat unset as false may ignore it.
bool ReadState(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator, FName id, uint8 scope, bool& r_value)
{
    // Cleared before the first early return, so r_value is defined on every path and a caller may
    // use it without testing the result.
    r_value = false;
    if (!questOwner || id.IsNone()) return false;
    if (scope == QQNACSS_Quest)
    {
        FQS_QuestItem* item = FindItem(questOwner, questId, instigator);
        const uint8* value = item ? item->FindQuestState(id) : nullptr;
        // The marker for "no value" has to be ruled out before the conversion to bool below, which
        // would otherwise turn it into an ordinary state.
        if (!value || *value == FQQuestStateValues::NoValue) return false;
        r_value = *value != 0;
        return true;
    }
    if (scope == QQNACSS_Global)
    {
        uint8 value = 0;
        if (!FQQuestStateValues::GetGlobalState(questOwner, id, value) || value == FQQuestStateValues::NoValue) return false;
        r_value = value != 0;
        return true;
    }
    // A scope that is neither quest nor global reads as unset; WriteState likewise writes nothing
    // for it.
    return false;
}

// Callers put this first in their && chain: the operands after it, and the body of the if, may
// then use questOwner without a null test of their own. The logged name is that of the node's
// actual class.
bool CheckOwner(const UObject* node, AQPlayerController* questOwner)
{
    if (questOwner) return true;
    UE_LOG(LogQQuest, Error, "%s::Execute. Missing questOwner. The node does nothing.", *node->GetClass()->GetName());
    return false;
}

// Null for a missing owner as well as for an owner without a pawn. Cast passes null through, so
// callers need just one test, on the result of the cast.
APawn* PawnOf(AQPlayerController* questOwner) { return questOwner ? questOwner->GetPawn() : nullptr; }


// The owning client walks the graph too, on the changes the server replicates: what the server's
// walk delivers (items, money, health, state values, the toast, movie and events it sends) must not
// happen a second time, nor go back to the server as calls it refuses from an honest client.
bool IsClientWalk(const AQPlayerController* questOwner) { return questOwner && !questOwner->HasAuthority(); }

// Writes a boolean state (or takes it away) with replication; the server's walk only.
void WriteState(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator, FName id, uint8 scope, int32 state)
{
    // IsClientWalk is false for a null owner, so such a call gets past this line. The quest branch
    // then ends at the missing item, but the global branch hands the owner on untested: callers
    // check the owner first.
    if (IsClientWalk(questOwner)) return;
    if (scope == QQNACSS_Quest)
    {
        FQS_QuestItem* item = FindItem(questOwner, questId, instigator);
        if (!item) return;
        // The sign is tested before the cast because uint8(-1) is 255, which would be stored as a
        // value instead of taking the state away.
        if (state < 0) item->ResetQuestState(id, true);
        else item->SetQuestState(id, uint8(state), true);
    }
    else if (scope == QQNACSS_Global)
    {
        if (state < 0) FQQuestStateValues::ResetGlobalState(questOwner, id, true);
        else FQQuestStateValues::SetGlobalState(questOwner, id, uint8(state), true);
    }
}

// With increaseStep 1 and resetAt 3 successive visits return 0, 1, 2, 0, 1. With step 2 and
// resetAt 5 they return 0, 2, 4, 1, 3, 0: after 4 the counter reaches 6 and goes on from 6 % 5 =
// 1, so the excess is kept. A step of zero or less leaves the counter where it is, and each visit
// returns the same count.
uint16 AdvanceVisitCount(uint16& r_counter, int32 increaseStep, int32 resetAt)
{
    const uint16 before = r_counter;
    if (increaseStep > 0)
    {
        // The sum is cut to 16 bits before it is compared with resetAt: 65535 + 1 gives 0. A
        // resetAt above 65535 is therefore never reached, and the counter just wraps.
        uint16 next = uint16(before + increaseStep);
        if (resetAt > 0 && next >= resetAt) next = uint16(next % resetAt);
        r_counter = next;
    }
    return before;
}
}  // namespace QQuestNodeAddressing

using namespace QQuestNodeAddressing;

void UQQuestNodeActionAchievement::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_id", &UQQuestNodeActionAchievement::m_id, CPF_Edit);
    c.Property("m_unlock", &UQQuestNodeActionAchievement::m_unlock, CPF_Edit);
}

void UQQuestNodeActionAchievement::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // There is no client-walk test here, unlike in the item or movie nodes: the call is made on
    // the server's walk and on the owning client's walk alike.
    if (CheckOwner(this, questOwner) && !m_id.IsNone()) UQAchievementsSystem::SetAchievementState(questOwner, m_id, m_unlock);
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionCommand::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_command", &UQQuestNodeActionCommand::m_command, CPF_Edit);
    c.Property("m_Action", &UQQuestNodeActionCommand::m_Action, CPF_Edit);
}

void UQQuestNodeActionCommand::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // a client's walk runs no commands: the server's walk runs them and sends the client's own
    if (CheckOwner(this, questOwner) && !m_command.IsEmpty() && !IsClientWalk(questOwner))
    {
        // A local controller means the player sits at this very process (standalone or listen
        // host), so his client part is run directly instead of being sent.
        const bool local = questOwner->IsLocalController();
        // content runs commands on the server: the operator sees each
        if (m_Action != EQQuestNodeActionCommandType::Client)
            UE_LOG(LogQQuest, Display, "UQQuestNodeActionCommand. Command for %s: %s", *questOwner->GetName(), *m_command);
        switch (m_Action)
        {
        case EQQuestNodeActionCommandType::Server: questOwner->ConsoleCommand(m_command, true); break;
        case EQQuestNodeActionCommandType::Client:
            if (local) questOwner->ConsoleCommand(m_command, true);
            else questOwner->ClientConsoleCommand(m_command);
            break;
        case EQQuestNodeActionCommandType::ServerAndClient:
            questOwner->ConsoleCommand(m_command, true);
            // For a local owner the call above has already run the command in his own process;
            // sending it too would run it twice.
            if (!local) questOwner->ClientConsoleCommand(m_command);
            break;
        default: break;
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}

// The linked conditions are joined by "or". With none linked the result is "OnFalse". A missing
// owner is not logged here but passed to Evaluate, and since the loop ends at the first condition
// that holds, the later ones may not be evaluated at all.
void UQQuestNodeActionCondition::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    TArray<UQQuestNodeActionConditionable*> conditions;
    GetLinkedActionConditionables("Condition", conditions);
    bool holds = false;
    for (UQQuestNodeActionConditionable* condition : conditions)
    {
        if (condition->Evaluate(questOwner, instigator))
        {
            holds = true;
            break;
        }
    }
    // One of the two pins runs, never both, and ExecuteFinished is not called.
    ExecuteOutput(this, holds ? "OnTrue" : "OnFalse", questOwner, instigator);
}

void UQQuestNodeActionResettable::PostInitProperties()
{
    Super::PostInitProperties();
    // The event is shared by all resettable nodes, so each node hears of every player's reload.
    // AddUnique keeps a repeated call from binding the handler twice.
    UQQuestStateComponent::OnQuestsReloaded.AddUniqueDynamic(this, &UQQuestNodeActionResettable::OnQuestsReloaded);
}

void UQQuestNodeActionResettable::BeginDestroy()
{
    // Unbound before the base class begins to tear the object down, so that a later reload does
    // not reach a node on its way out.
    UQQuestStateComponent::OnQuestsReloaded.RemoveDynamic(this, &UQQuestNodeActionResettable::OnQuestsReloaded);
    Super::BeginDestroy();
}

void UQQuestNodeActionResettable::OnQuestsReloaded(AQPlayerController* player)
{
    // The null test matters: ResetForPlayer takes null to mean everybody, so a reload event
    // without a player would wipe the records of all players.
    if (player) ResetForPlayer(player);
}

void UQQuestNodeActionConditionDoOnce::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Being in the list is the whole memory: the first walk of a player takes "OnExecute", later
    // ones take "OnIgnored" until ResetForPlayer removes him.
    if (m_players.Contains(TWeakObjectPtr<AQPlayerController>(questOwner)))
    {
        ExecuteOutput(this, "OnIgnored", questOwner, instigator);
        return;
    }
    // recorded only afterwards: a chain that leads back here for the same player runs again
    ExecuteOutput(this, "OnExecute", questOwner, instigator);
    // AddUnique, because a nested run for the same player may already have recorded him. As the
    // record is made after the chain, a reset of this node from within that chain does not reopen
    // it: the player is added again here.
    m_players.AddUnique(TWeakObjectPtr<AQPlayerController>(questOwner));
}

void UQQuestNodeActionConditionDoOnce::ResetForPlayer(AQPlayerController* player)
{
    if (!player) m_players.Empty();
    else m_players.Remove(TWeakObjectPtr<AQPlayerController>(player));
}

void UQQuestNodeActionConditionState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionConditionState::m_questId, CPF_Edit);
    c.Property("m_id", &UQQuestNodeActionConditionState::m_id, CPF_Edit);
    c.Property("m_scope", &UQQuestNodeActionConditionState::m_scope, CPF_Edit);
}

void UQQuestNodeActionConditionState::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    bool value = false;
    const bool set = ReadState(questOwner, m_questId, instigator, m_id, m_scope, value);
    // Unset has to be asked first, since value is false in that case too and would pass for
    // "OnFalse". A walk without an owner also ends in "OnUnset", with no error logged.
    ExecuteOutput(this, !set ? "OnUnset" : (value ? "OnTrue" : "OnFalse"), questOwner, instigator);
}

// The per-player m_counters are not declared here: they are runtime memory, not something set in
// content.
void UQQuestNodeActionConditionSwitch::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_resetAt", &UQQuestNodeActionConditionSwitch::m_resetAt, CPF_Edit);
    c.Property("m_increaseStep", &UQQuestNodeActionConditionSwitch::m_increaseStep, CPF_Edit);
}

uint16 UQQuestNodeActionConditionSwitch::Advance(AQPlayerController* questOwner)
{
    // A player not seen before gets an entry that starts at 0. AdvanceVisitCount changes it in
    // place through the reference, which must not be kept, as a later insertion can move the map's
    // storage.
    return AdvanceVisitCount(m_counters.FindOrAdd(TWeakObjectPtr<AQPlayerController>(questOwner)), m_increaseStep, m_resetAt);
}

// The pin follows the count, not the number of visits. With step 1 and resetAt 3 the pins are
// first, second, third, first; with step 2 and no reset they are first, third, fifth, then
// "OnSixthOrMore" until the counter wraps.
void UQQuestNodeActionConditionSwitch::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    static const char* const pins[] = {"OnFirst", "OnSecond", "OnThird", "OnFourth", "OnFivth"};
    // The counter is advanced before the output runs, so a chain that leads back here sees the
    // next count. The do-once node does it the other way round.
    const uint16 value = Advance(questOwner);
    // value is unsigned, so the test against 5, the number of entries in pins, is enough to keep
    // the index in range.
    ExecuteOutput(this, value < 5 ? pins[value] : "OnSixthOrMore", questOwner, instigator);
}

void UQQuestNodeActionConditionSwitch::ResetForPlayer(AQPlayerController* player)
{
    // Removing the entry is the same as setting it to 0: the player's next visit takes "OnFirst"
    // again.
    if (!player) m_counters.Empty();
    else m_counters.Remove(TWeakObjectPtr<AQPlayerController>(player));
}

void UQQuestNodeActionConditionSwitchEx::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_executeAt", &UQQuestNodeActionConditionSwitchEx::m_executeAt, CPF_Edit);
}

// m_executeAt counts from 1, the counter from 0. With the list 1, 3, step 1 and resetAt 4, five
// visits give counts 0, 1, 2, 3, 0 and run execute, ignored, execute, ignored, execute. With step
// 2 and no reset the numbers compared are 1, 3, 5. An empty list always gives "OnIgnored".
void UQQuestNodeActionConditionSwitchEx::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Widened to int32 so that adding 1 to the highest count, 65535, gives 65536 rather than 0.
    const int32 value = Advance(questOwner);
    ExecuteOutput(this, m_executeAt.Contains(value + 1) ? "OnExecute" : "OnIgnored", questOwner, instigator);
}

void UQQuestNodeActionGiveAsp::DeclareReflection(FClassBuilder& c) { c.Property("m_amountAsp", &UQQuestNodeActionGiveAsp::m_amountAsp, CPF_Edit); }

void UQQuestNodeActionGiveAsp::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Only zero is left out: a negative amount is handed to GiveAsp as it is.
    if (CheckOwner(this, questOwner) && m_amountAsp != 0 && !IsClientWalk(questOwner))
    {
        // The pawn has to be an AQPawnPlayer; while the player has no pawn or one of another
        // class, nothing is given, nor is it made up for later.
        if (AQPawnPlayer* pawn = Cast<AQPawnPlayer>(PawnOf(questOwner))) pawn->GiveAsp(m_amountAsp);
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionGiveItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_amountItem", &UQQuestNodeActionGiveItem::m_amountItem, CPF_Edit);
    c.Property("m_item", &UQQuestNodeActionGiveItem::m_item, CPF_Edit);
    c.Property("m_equipRightAway", &UQQuestNodeActionGiveItem::m_equipRightAway, CPF_Edit);
    c.Property("m_activateRightAway", &UQQuestNodeActionGiveItem::m_activateRightAway, CPF_Edit);
}

void UQQuestNodeActionGiveItem::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // the server's own graph gives directly (the inventory's replicated calls are the clients' cheat
    // path); a client's walk gives nothing, or a take-back would be taken twice
    if (CheckOwner(this, questOwner) && m_item.Get() && m_amountItem != 0 && !IsClientWalk(questOwner))
    {
        // The wider AQPawn is enough here, as the inventory hangs on it; the ASP and XP nodes need
        // an AQPawnPlayer.
        AQPawn* pawn = Cast<AQPawn>(PawnOf(questOwner));
        if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr; inventory && inventory->HasAuthority())
        {
            if (m_amountItem > 0) inventory->AddInventoryItemFromClass(m_item, m_amountItem, m_equipRightAway, m_activateRightAway, QIR_None, true);
            else inventory->RemoveInventoryItemFromClass(m_item, m_amountItem == MIN_int32 ? MAX_int32 : -m_amountItem, m_activateRightAway);
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionGiveSerumPoints::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_amountSerumPoints", &UQQuestNodeActionGiveSerumPoints::m_amountSerumPoints, CPF_Edit);
}

void UQQuestNodeActionGiveSerumPoints::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Only positive amounts count: this node cannot take serum points away, whereas the XP node
    // passes negative amounts on.
    if (CheckOwner(this, questOwner) && m_amountSerumPoints > 0)
    {
        // the award is the server's; a client's walk shows what the server sends
        AQPlayerReplicationInfo* state = questOwner->GetQPRI();
        if (state && state->HasAuthority()) state->GiveSerumPoints(m_amountSerumPoints);
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionGiveXp::DeclareReflection(FClassBuilder& c) { c.Property("m_amountXp", &UQQuestNodeActionGiveXp::m_amountXp, CPF_Edit); }

void UQQuestNodeActionGiveXp::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (CheckOwner(this, questOwner) && m_amountXp != 0)
    {
        AQPawnPlayer* pawn = Cast<AQPawnPlayer>(PawnOf(questOwner));
        // The state is reached through the pawn, so a player without an AQPawnPlayer gets no XP.
        // The serum point nodes ask the controller instead and work without a pawn.
        AQPlayerReplicationInfo* state = pawn ? pawn->GetQPRI() : nullptr;
        if (state && state->HasAuthority()) state->GiveXP(m_amountXp, true, 0);
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionHeal::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (CheckOwner(this, questOwner) && !IsClientWalk(questOwner))
    {
        AQPawn* pawn = Cast<AQPawn>(PawnOf(questOwner));
        // Adds just the missing part: with a maximum of 100 and a health of 70 it is 30. The
        // strict comparison skips a pawn at full health, and keeps one above its maximum from
        // being brought down.
        if (pawn && pawn->GetMaxHealth() > pawn->GetHealth()) pawn->ModifyHealth(pawn->GetMaxHealth() - pawn->GetHealth(), false);
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionMovie::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_movieName", &UQQuestNodeActionMovie::m_movieName, CPF_Edit);
    c.Property("m_resolution", &UQQuestNodeActionMovie::m_resolution, CPF_Edit);
    c.Property("m_skippable", &UQQuestNodeActionMovie::m_skippable, CPF_Edit);
    c.Property("m_lockMovement", &UQQuestNodeActionMovie::m_lockMovement, CPF_Edit);
    c.Property("m_type", &UQQuestNodeActionMovie::m_type, CPF_Edit);
}

void UQQuestNodeActionMovie::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // the server's walk sends the movie to a remote owner: his own walk leaves it to that
    if (CheckOwner(this, questOwner) && !IsClientWalk(questOwner))
    {
        const bool local = questOwner->IsLocalController();
        const FVector2D resolution(float(m_resolution.X), float(m_resolution.Y));
        // Each action has two routes: a direct call for an owner who plays in this process, a
        // client call for a remote one. A value outside the enum does nothing.
        switch (m_type)
        {
        case EQQuestNodeActionMovieAction::Play:
            if (local) UQKismetFunctionLibrary::PlayMovie(questOwner, m_movieName, resolution, m_skippable, m_lockMovement, false, questOwner);
            else questOwner->ClientPlayMovie(m_movieName, resolution, m_skippable, m_lockMovement);
            break;
        case EQQuestNodeActionMovieAction::StopAny:
            if (local) UQKismetFunctionLibrary::StopMovie(questOwner, false, false, questOwner);
            else questOwner->ClientStopMovie();
            break;
        case EQQuestNodeActionMovieAction::SkipAny:
            if (local) UQKismetFunctionLibrary::SkipMovie(questOwner, false, false, questOwner);
            else questOwner->ClientSkipMovie();
            break;
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionQuest::m_questId, CPF_Edit);
    c.Property("m_Action", &UQQuestNodeActionQuest::m_Action, CPF_Edit);
}

void UQQuestNodeActionQuest::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // CheckOwner is not used: a missing owner makes FindItem return null, and the node goes on
    // without logging. There is no client-walk test either, so the item's setters are called on
    // both walks.
    if (FQS_QuestItem* item = FindItem(questOwner, m_questId, instigator))
    {
        switch (m_Action)
        {
        case QQNAQT_SetActive: item->SetActive(true); break;
        case QQNAQT_SetInactive: item->SetActive(false); break;
        case QQNAQT_SetInProcess: item->SetInProcess(true); break;
        case QQNAQT_SetNotInProcess: item->SetInProcess(false); break;
        case QQNAQT_SetComplete: item->SetCompleted(true); break;
        case QQNAQT_SetIncomplete: item->SetCompleted(false); break;
        case QQNAQT_Reset: item->Reset(true); break;
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionReset::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    TArray<UQQuestNodeAction*> targets;
    // The nodes on this pin are only looked up as targets; they are not executed.
    GetLinkedActions("Node", targets);
    for (UQQuestNodeAction* target : targets)
    {
        // Without an owner this passes null, which clears the records of all players, while the
        // timer branch below then stops nothing. Linked nodes that are neither resettable nor
        // timers are passed over.
        if (UQQuestNodeActionResettable* resettable = Cast<UQQuestNodeActionResettable>(target)) resettable->ResetForPlayer(questOwner);
        else if (UQQuestNodeActionTimer* timer = Cast<UQQuestNodeActionTimer>(target))
        {
            UQQuestNodeActionTimerEntry* entry = questOwner ? UQQuestNodeActionTimerEntry::FindTimerEntry(questOwner, timer) : nullptr;
            // The true marks the stop as cancelled, so the timer node goes on through "OnAborted"
            // and not through "OnTimePassed".
            if (entry && entry->IsRunning()) entry->Stop(true);
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionResetSerumPoints::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (CheckOwner(this, questOwner))
    {
        AQPlayerReplicationInfo* state = questOwner->GetQPRI();
        // Authority is asked of the replication info itself, which keeps a client's walk from
        // resetting the points.
        if (state && state->HasAuthority()) state->ResetSerumPoints();
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionShowMessage::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_headline", &UQQuestNodeActionShowMessage::m_headline, CPF_Edit);
    c.Property("m_message", &UQQuestNodeActionShowMessage::m_message, CPF_Edit);
    c.Property("m_subMessage", &UQQuestNodeActionShowMessage::m_subMessage, CPF_Edit);
    c.Property("m_duration", &UQQuestNodeActionShowMessage::m_duration, CPF_Edit);
}

// Unlike the movie node this one does not tell local from remote owners: the same call serves
// both, with the owner given as its first and its last argument.
void UQQuestNodeActionShowMessage::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // the server's walk sends the toast to a remote owner: his own walk leaves it to that
    if (CheckOwner(this, questOwner) && !IsClientWalk(questOwner))
        UQKismetFunctionLibrary::ShowLocalizedToasterMessage(questOwner, m_duration, m_headline, m_message, m_subMessage,
                                                            EQToasterMessageType::ETMT_Journal, EQUiToasterMessageImages::None, FName(), questOwner);
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionStateSet::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionStateSet::m_questId, CPF_Edit);
    c.Property("m_id", &UQQuestNodeActionStateSet::m_id, CPF_Edit);
    c.Property("m_scope", &UQQuestNodeActionStateSet::m_scope, CPF_Edit);
    c.Property("m_newState", &UQQuestNodeActionStateSet::m_newState, CPF_Edit);
}

void UQQuestNodeActionStateSet::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (CheckOwner(this, questOwner) && !m_id.IsNone())
    {
        // A cast would be wrong here: in the enum true is 0 and false is 1, the reverse of the
        // stored values. Whatever is neither true nor false becomes -1, which takes the state
        // away.
        const int32 state = m_newState == QQNACST_True ? 1 : (m_newState == QQNACST_False ? 0 : -1);
        WriteState(questOwner, m_questId, instigator, m_id, m_scope, state);
    }
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionStateToggle::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionStateToggle::m_questId, CPF_Edit);
    c.Property("m_id", &UQQuestNodeActionStateToggle::m_id, CPF_Edit);
    c.Property("m_scope", &UQQuestNodeActionStateToggle::m_scope, CPF_Edit);
}

void UQQuestNodeActionStateToggle::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Decided before anything is read or written: if the quest item does not exist, neither
    // "OnTrue" nor "OnFalse" runs, just the finish. A missing owner is not logged here.
    const bool target = questOwner && !m_id.IsNone() &&
                        (m_scope == QQNACSS_Global || (m_scope == QQNACSS_Quest && FindItem(questOwner, m_questId, instigator)));
    if (target)
    {
        bool before = false;
        // The result is ignored on purpose: an unset state leaves before at false, so the first
        // toggle sets it to true.
        ReadState(questOwner, m_questId, instigator, m_id, m_scope, before);
        WriteState(questOwner, m_questId, instigator, m_id, m_scope, before ? 0 : 1);
        // The pin names the value before the toggle: a state of 1 is written as 0 and runs
        // "OnTrue". On a client's walk WriteState changes nothing, and the pin follows the value
        // the client holds at that moment.
        ExecuteOutput(this, before ? "OnTrue" : "OnFalse", questOwner, instigator);
    }
    // Runs in addition to the pin above, after that pin's chain has been started.
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeActionTriggerEvent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_eventId", &UQQuestNodeActionTriggerEvent::m_eventId, CPF_Edit);
    c.Property("m_triggerOnActors", &UQQuestNodeActionTriggerEvent::m_triggerOnActors, CPF_Edit);
}

// The event goes out under the instigator's quest id, so the instigator is required as well, and
// CheckOwner would not be enough. When both are missing the log names questOwner. An owner without
// a quest state component sends nothing and logs nothing.
void UQQuestNodeActionTriggerEvent::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (!questOwner || !instigator)
        UE_LOG(LogQQuest, Error, "UQQuestNodeActionTriggerEvent::Execute. Missing %s. No event sent.", questOwner ? "instigator" : "questOwner");
    // the server's walk sends the event to the owning client
    else if (questOwner->m_questStateComponent && !IsClientWalk(questOwner))
        questOwner->m_questStateComponent->ExecuteQuestSystemEvent(instigator->Id, m_eventId, m_triggerOnActors);
    ExecuteFinished(this, questOwner, instigator);
}
