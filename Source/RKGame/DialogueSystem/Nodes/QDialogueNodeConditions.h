// The condition nodes that read the player (the context's player controller and the player pawn it
// controls). Without a player most of them pick no pin and finish at once; have ASP compares 0 and the
// state condition continues on "OnUnset".
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "DialogueSystem/Nodes/QDialogueNodeCondition.h"
#include "DialogueSystem/Nodes/QDialogueNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"

class AQPlayerController;

// "OnExecute" the first time a player comes by, "OnIgnored" after that.
class UQDialogueNodeConditionDoOnce : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionDoOnce, UQDialogueNodeCondition)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool Evaluate(const FQDialogueContext& context) override;
    // Forgets the player, or every player for null.
    virtual void ResetForPlayer(AQPlayerController* player);
    bool HasExecuted(const AQPlayerController* player) const;
    void PostInitProperties() override;
    void BeginDestroy() override;

private:
    void OnQuestsReloaded(AQPlayerController* owner);

    TArray<TWeakObjectPtr<AQPlayerController>> m_executedPlayers;  // not reflected
};

// "OnTrue" when the player pawn's ASP compare with amount as Type says, else "OnFalse".
class UQDialogueNodeConditionHaveAsp : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionHaveAsp, UQDialogueNodeCondition)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    EQDialogueNodeConditionableItemType Type = QDNCIT_LessThan;
    int32 amount = 0;
};

// One pin per character class of the player pawn: "Berserker", "Speeder", "VuroRiz", "Support", "None".
class UQDialogueNodeConditionPlayerClass : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionPlayerClass, UQDialogueNodeCondition)

public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// The player's quest QuestId: "Inctive and Incomplete", "Active and Incomplete" or "Active and
// Complete"; a completed quest that is not active, or none, picks no pin.
class UQDialogueNodeConditionQuest : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionQuest, UQDialogueNodeCondition)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName QuestId;
};

// A quest or global state value of the player: "OnTrue", "OnFalse", or "OnUnset" without one.
class UQDialogueNodeConditionState : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionState, UQDialogueNodeCondition)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};

// Counts the player's visits: "OnFirst" .. "OnFivth", then "OnSixthOrMore". The count advances by
// m_increaseStep per visit (not at all when it is not positive) and starts again at 0 from
// m_resetAt (when positive).
class UQDialogueNodeConditionSwitch : public UQDialogueNodeCondition
{
    DECLARE_CLASS(UQDialogueNodeConditionSwitch, UQDialogueNodeCondition)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool Evaluate(const FQDialogueContext& context) override;
    // Forgets the player's count, or every count for null.
    virtual void ResetForPlayer(AQPlayerController* player);
    // The player's count before this visit; advances it.
    uint16 NextVisitCount(AQPlayerController* player);
    void PostInitProperties() override;
    void BeginDestroy() override;

    int32 m_resetAt = 0;
    int32 m_increaseStep = 1;

private:
    void OnQuestsReloaded(AQPlayerController* owner);

    TMap<TWeakObjectPtr<AQPlayerController>, uint16> m_visitCounts;  // not reflected
};

// "OnExecute" on the visits whose number (1 for the first) m_executeAt lists, else "OnIgnored".
class UQDialogueNodeConditionSwitchEx : public UQDialogueNodeConditionSwitch
{
    DECLARE_CLASS(UQDialogueNodeConditionSwitchEx, UQDialogueNodeConditionSwitch)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    TArray<int32> m_executeAt;
};
