/*
 * Chooses which output pin a dialogue follows by testing something about the player. Each Evaluate
 * reads the context, settles on one pin name and hands it to ContinueOn, or passes null when no
 * pin applies. Do-once and the two switches also remember visits per player controller in members
 * of the node itself, so repeated runs through the same node share that state. They subscribe to
 * the static quest reload event when their properties are initialised, and drop the record of the
 * player it names.
 */
#include "DialogueSystem/Nodes/QDialogueNodeConditions.h"

#include "DialogueSystem/QDialogueContext.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"

IMPLEMENT_CLASS(UQDialogueNodeConditionDoOnce, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionHaveAsp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionPlayerClass, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionQuest, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionState, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionSwitch, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionSwitchEx, "/Script/RKGame", CLASS_None)

using namespace QDialogueNodeReading;

// ---- do-once ----------------------------------------------------------------------------------

void UQDialogueNodeConditionDoOnce::DeclareReflection(FClassBuilder& c)
{
    // Dynamic delegates find their handler through reflection, so the handler bound in
    // PostInitProperties has to be registered here.
    c.Function("OnQuestsReloaded", &UQDialogueNodeConditionDoOnce::OnQuestsReloaded);
}

void UQDialogueNodeConditionDoOnce::PostInitProperties()
{
    Super::PostInitProperties();
    // The event is static, so every bound node hears the reloads of all players and tells them
    // apart by the owner argument. AddUnique keeps a repeated call from binding the handler twice.
    UQQuestStateComponent::OnQuestsReloaded.AddUniqueDynamic(this, &UQDialogueNodeConditionDoOnce::OnQuestsReloaded);
}

void UQDialogueNodeConditionDoOnce::BeginDestroy()
{
    // Unbinds before the base class begins its own teardown, so the static event keeps no binding
    // to a node that is going away.
    UQQuestStateComponent::OnQuestsReloaded.RemoveDynamic(this, &UQDialogueNodeConditionDoOnce::OnQuestsReloaded);
    Super::BeginDestroy();
}

bool UQDialogueNodeConditionDoOnce::HasExecuted(const AQPlayerController* player) const
{
    // The list holds pointers to non-const controllers, hence the const_cast; the pointer is only
    // compared. Null counts as not executed.
    return player && m_executedPlayers.Contains(TWeakObjectPtr<AQPlayerController>(const_cast<AQPlayerController*>(player)));
}

bool UQDialogueNodeConditionDoOnce::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    if (!player) return ContinueOn(context, nullptr);
    if (HasExecuted(player)) return ContinueOn(context, "OnIgnored");
    // The player is recorded after the branch has been evaluated, so HasExecuted is still false
    // for them while it runs. The record is made whatever ContinueOn returns: a first visit that
    // reports false still sends the next one to "OnIgnored".
    const bool result = ContinueOn(context, "OnExecute");
    // players who left keep no entry: the list lives as long as the asset
    m_executedPlayers.RemoveAll([](const TWeakObjectPtr<AQPlayerController>& entry) { return !entry.IsValid(); });
    m_executedPlayers.AddUnique(TWeakObjectPtr<AQPlayerController>(player));
    return result;
}

void UQDialogueNodeConditionDoOnce::ResetForPlayer(AQPlayerController* player)
{
    if (!player) m_executedPlayers.Empty();
    else m_executedPlayers.Remove(TWeakObjectPtr<AQPlayerController>(player));
}

void UQDialogueNodeConditionDoOnce::OnQuestsReloaded(AQPlayerController* owner)
{
    // ResetForPlayer takes null to mean everyone, so an event without an owner has to stop here or
    // it would wipe the record of every player.
    if (owner) ResetForPlayer(owner);
}

// ---- have ASP ---------------------------------------------------------------------------------

void UQDialogueNodeConditionHaveAsp::DeclareReflection(FClassBuilder& c)
{
    c.Property("Type", &UQDialogueNodeConditionHaveAsp::Type, CPF_Edit);
    c.Property("amount", &UQDialogueNodeConditionHaveAsp::amount, CPF_Edit);
}

bool UQDialogueNodeConditionHaveAsp::Evaluate(const FQDialogueContext& context)
{
    const AQPawnPlayer* pawn = PlayerPawnOf(context);
    // A missing pawn counts as 0 ASP: with Type QDNCIT_LessThan and amount 5 that is 0 < 5 and
    // gives "OnTrue", while the default amount 0 gives "OnFalse".
    const int32 asp = pawn ? pawn->GetAspAmount() : 0;
    return ContinueOn(context, Compare(asp, Type, amount) ? "OnTrue" : "OnFalse");
}

// ---- player class -----------------------------------------------------------------------------

bool UQDialogueNodeConditionPlayerClass::Evaluate(const FQDialogueContext& context)
{
    // Indexed by the number GetPlayerClass returns, so the order matters: 0 picks "Berserker" and
    // 4 picks "None". Another class needs both an entry here and a higher bound in the range check
    // below.
    static const char* const pins[] = {"Berserker", "Speeder", "VuroRiz", "Support", "None"};
    const AQPawnPlayer* pawn = PlayerPawnOf(context);
    const int32 playerClass = pawn ? pawn->GetPlayerClass() : -1;
    return ContinueOn(context, playerClass >= 0 && playerClass < 5 ? pins[playerClass] : nullptr);
}

// ---- quest ------------------------------------------------------------------------------------

void UQDialogueNodeConditionQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("QuestId", &UQDialogueNodeConditionQuest::QuestId, CPF_Edit);
}

bool UQDialogueNodeConditionQuest::Evaluate(const FQDialogueContext& context)
{
    const FQS_QuestItem* quest = QQuestNodeAddressing::FindItem(PlayerOf(context), QuestId, nullptr);
    const char* pin = nullptr;
    // The pin stays null for a missing quest as well as for one that is completed and inactive, so
    // the graph cannot tell these two apart.
    if (quest && quest->IsActive()) pin = quest->IsCompleted() ? "Active and Complete" : "Active and Incomplete";
    else if (quest && !quest->IsCompleted()) pin = "Inctive and Incomplete";
    return ContinueOn(context, pin);
}

// ---- state ------------------------------------------------------------------------------------

void UQDialogueNodeConditionState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQDialogueNodeConditionState::m_questId, CPF_Edit);
    c.Property("m_id", &UQDialogueNodeConditionState::m_id, CPF_Edit);
    c.Property("m_scope", &UQDialogueNodeConditionState::m_scope, CPF_Edit);
}

bool UQDialogueNodeConditionState::Evaluate(const FQDialogueContext& context)
{
    bool value = false;
    // The return value tells whether the state exists, and value counts only then. Testing set
    // first keeps a stored false ("OnFalse") apart from no value at all ("OnUnset").
    const bool set = QQuestNodeAddressing::ReadState(PlayerOf(context), m_questId, nullptr, m_id, m_scope, value);
    return ContinueOn(context, !set ? "OnUnset" : (value ? "OnTrue" : "OnFalse"));
}

// ---- switch -----------------------------------------------------------------------------------

void UQDialogueNodeConditionSwitch::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_resetAt", &UQDialogueNodeConditionSwitch::m_resetAt, CPF_Edit);
    c.Property("m_increaseStep", &UQDialogueNodeConditionSwitch::m_increaseStep, CPF_Edit);
    c.Function("OnQuestsReloaded", &UQDialogueNodeConditionSwitch::OnQuestsReloaded);
}

void UQDialogueNodeConditionSwitch::PostInitProperties()
{
    Super::PostInitProperties();
    UQQuestStateComponent::OnQuestsReloaded.AddUniqueDynamic(this, &UQDialogueNodeConditionSwitch::OnQuestsReloaded);
}

void UQDialogueNodeConditionSwitch::BeginDestroy()
{
    UQQuestStateComponent::OnQuestsReloaded.RemoveDynamic(this, &UQDialogueNodeConditionSwitch::OnQuestsReloaded);
    Super::BeginDestroy();
}

uint16 UQDialogueNodeConditionSwitch::NextVisitCount(AQPlayerController* player)
{
    const TWeakObjectPtr<AQPlayerController> key(player);
    // Only a player without an entry can make the map grow, so the sweep for dead keys runs just
    // then and returning players skip it.
    if (!m_visitCounts.Contains(key))
    {
        // players who left keep no count: the map lives as long as the asset
        TArray<TWeakObjectPtr<AQPlayerController>> gone;
        // Dead keys are collected first and removed in a second loop, because removing from the
        // map while iterating over it would upset the iteration.
        for (const auto& entry : m_visitCounts)
            if (!entry.Key.IsValid()) gone.Add(entry.Key);
        for (const TWeakObjectPtr<AQPlayerController>& stale : gone) m_visitCounts.Remove(stale);
    }
    // FindOrAdd comes after the removals, as its reference into the map could be invalidated by
    // them. The helper changes the stored count through that reference.
    return QQuestNodeAddressing::AdvanceVisitCount(m_visitCounts.FindOrAdd(key), m_increaseStep, m_resetAt);
}

bool UQDialogueNodeConditionSwitch::Evaluate(const FQDialogueContext& context)
{
    static const char* const pins[] = {"OnFirst", "OnSecond", "OnThird", "OnFourth", "OnFivth"};
    AQPlayerController* player = PlayerOf(context);
    // Leaving before NextVisitCount keeps a null key out of the map.
    if (!player) return ContinueOn(context, nullptr);
    const uint16 count = NextVisitCount(player);
    // The count is the one before this visit, so it serves directly as a zero-based index. With
    // m_increaseStep 2 and no reset the counts run 0, 2, 4, 6 and pick "OnFirst", "OnThird",
    // "OnFivth" and "OnSixthOrMore".
    return ContinueOn(context, count < 5 ? pins[count] : "OnSixthOrMore");
}

void UQDialogueNodeConditionSwitch::ResetForPlayer(AQPlayerController* player)
{
    if (!player) m_visitCounts.Empty();
    else m_visitCounts.Remove(TWeakObjectPtr<AQPlayerController>(player));
}

void UQDialogueNodeConditionSwitch::OnQuestsReloaded(AQPlayerController* owner)
{
    // As in do-once, a null owner must not reach ResetForPlayer, where it would clear all counts.
    if (owner) ResetForPlayer(owner);
}

// ---- switch-ex --------------------------------------------------------------------------------

void UQDialogueNodeConditionSwitchEx::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_executeAt", &UQDialogueNodeConditionSwitchEx::m_executeAt, CPF_Edit);
}

bool UQDialogueNodeConditionSwitchEx::Evaluate(const FQDialogueContext& context)
{
    AQPlayerController* player = PlayerOf(context);
    if (!player) return ContinueOn(context, nullptr);
    // Turns the zero-based count into a number starting at 1. With step 1, no reset and
    // m_executeAt {1, 3}, the first and third visits execute and the second is ignored; with step
    // 2 the numbers are 1, 3, 5. The count advances on ignored visits too.
    const int32 visit = int32(NextVisitCount(player)) + 1;
    return ContinueOn(context, m_executeAt.Contains(visit) ? "OnExecute" : "OnIgnored");
}
