// The executable action nodes of the quest graph. Each acts for the quest owner (the player whose
// quests the walk concerns) and goes on with its output pins. A target that is missing (item,
// component, pawn, inventory, class) skips the effect and still runs the outputs; a walk without a
// player is a content error: logged, the effect skipped.
#pragma once

#include "Core/Math/IntPoint.h"
#include "CoreUObject/SubclassOf.h"
#include "QuestSystem/Nodes/QQuestNodeAction.h"

class UQInventoryItem;
struct FQS_QuestItem;

enum EQQuestNodeActionConditionableStateScope : uint8
{
    QQNACSS_Quest = 0,
    QQNACSS_Global = 1,
};
DECLARE_ENUM(EQQuestNodeActionConditionableStateScope)

enum EQQuestNodeActionConditionableStateType : uint8
{
    QQNACST_True = 0,
    QQNACST_False = 1,
    QQNACST_Unset = 2,
};
DECLARE_ENUM(EQQuestNodeActionConditionableStateType)

enum EQQuestNodeActionQuestType : uint8
{
    QQNAQT_SetActive = 0,
    QQNAQT_SetInactive = 1,
    QQNAQT_SetInProcess = 2,
    QQNAQT_SetNotInProcess = 3,
    QQNAQT_SetComplete = 4,
    QQNAQT_SetIncomplete = 5,
    QQNAQT_Reset = 6,
};
DECLARE_ENUM(EQQuestNodeActionQuestType)

enum class EQQuestNodeActionCommandType : uint8
{
    Server = 0,
    Client = 1,
    ServerAndClient = 2,
};
DECLARE_ENUM(EQQuestNodeActionCommandType)

enum class EQQuestNodeActionMovieAction : uint8
{
    Play = 0,
    StopAny = 1,
    SkipAny = 2,
};
DECLARE_ENUM(EQQuestNodeActionMovieAction)

namespace QQuestNodeAddressing
{
// The quest item a node addresses: questId when set, else the instigator's quest; null when neither
// names one or the owner has no such item.
FQS_QuestItem* FindItem(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator);
// Reads a boolean state value; false when unset or not addressed.
bool ReadState(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator, FName id, uint8 scope, bool& r_value);
// Logs the content error of a walk without a player; true when the player is there.
bool CheckOwner(const UObject* node, AQPlayerController* questOwner);
// Writes a boolean state (state 0 or 1) or takes it away (state -1), with replication; nothing when
// the quest scope addresses no item.
void WriteState(AQPlayerController* questOwner, FName questId, UQQuestNodeItem* instigator, FName id, uint8 scope, int32 state);
// A switch's visit counter: returns the count before this visit and advances r_counter by
// increaseStep (16 bits, wrapping), back to the rest modulo resetAt when it reaches a positive resetAt.
uint16 AdvanceVisitCount(uint16& r_counter, int32 increaseStep, int32 resetAt);
}  // namespace QQuestNodeAddressing

class UQQuestNodeActionAchievement : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionAchievement, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FName m_id;
    bool m_unlock = false;
};

class UQQuestNodeActionCommand : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionCommand, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FString m_command;
    EQQuestNodeActionCommandType m_Action = EQQuestNodeActionCommandType::Server;
};

// Runs "OnTrue" when one of the conditions on its "Condition" pin holds (first true ends), else "OnFalse".
class UQQuestNodeActionCondition : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionCondition, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

// Nodes with per-player memory (not saved, not replicated); a quests reload forgets that player.
class UQQuestNodeActionResettable : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionResettable, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void PostInitProperties() override;
    void BeginDestroy() override;
    // Forgets the player's record, or every record for null.
    virtual void ResetForPlayer(AQPlayerController* player) {}
    void OnQuestsReloaded(AQPlayerController* player);
};

class UQQuestNodeActionConditionDoOnce : public UQQuestNodeActionResettable
{
    DECLARE_CLASS(UQQuestNodeActionConditionDoOnce, UQQuestNodeActionResettable)
public:
    using UQQuestNodeActionResettable::UQQuestNodeActionResettable;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    void ResetForPlayer(AQPlayerController* player) override;
    TArray<TWeakObjectPtr<AQPlayerController>> m_players;
};

class UQQuestNodeActionConditionState : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionConditionState, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};

class UQQuestNodeActionConditionSwitch : public UQQuestNodeActionResettable
{
    DECLARE_CLASS(UQQuestNodeActionConditionSwitch, UQQuestNodeActionResettable)
public:
    using UQQuestNodeActionResettable::UQQuestNodeActionResettable;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    void ResetForPlayer(AQPlayerController* player) override;
    // The player's counter before this execution; advances it.
    uint16 Advance(AQPlayerController* questOwner);

    int32 m_resetAt = 0;
    int32 m_increaseStep = 1;
    TMap<TWeakObjectPtr<AQPlayerController>, uint16> m_counters;
};

class UQQuestNodeActionConditionSwitchEx : public UQQuestNodeActionConditionSwitch
{
    DECLARE_CLASS(UQQuestNodeActionConditionSwitchEx, UQQuestNodeActionConditionSwitch)
public:
    using UQQuestNodeActionConditionSwitch::UQQuestNodeActionConditionSwitch;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    TArray<int32> m_executeAt;
};

class UQQuestNodeActionGiveAsp : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionGiveAsp, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    int32 m_amountAsp = 0;
};

class UQQuestNodeActionGiveItem : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionGiveItem, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    int32 m_amountItem = 0;
    TSubclassOf<UQInventoryItem> m_item;
    bool m_equipRightAway = false;
    bool m_activateRightAway = false;
};

class UQQuestNodeActionGiveSerumPoints : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionGiveSerumPoints, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    int32 m_amountSerumPoints = 0;
};

class UQQuestNodeActionGiveXp : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionGiveXp, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    int32 m_amountXp = 0;
};

class UQQuestNodeActionHeal : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionHeal, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

class UQQuestNodeActionMovie : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionMovie, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FString m_movieName;
    FIntPoint m_resolution = FIntPoint(0, 0);
    bool m_skippable = false;
    bool m_lockMovement = false;
    EQQuestNodeActionMovieAction m_type = EQQuestNodeActionMovieAction::Play;
};

class UQQuestNodeActionQuest : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionQuest, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FName m_questId;
    EQQuestNodeActionQuestType m_Action = QQNAQT_SetActive;
};

// Makes the do-once and switch nodes on its "Node" pin forget the owner, and stops the owner's
// running entries of the timer nodes there as aborted.
class UQQuestNodeActionReset : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionReset, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

class UQQuestNodeActionResetSerumPoints : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionResetSerumPoints, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

class UQQuestNodeActionShowMessage : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionShowMessage, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FText m_headline;
    FText m_message;
    FText m_subMessage;
    float m_duration = 0.0f;
};

class UQQuestNodeActionStateSet : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionStateSet, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
    EQQuestNodeActionConditionableStateType m_newState = QQNACST_True;
};

class UQQuestNodeActionStateToggle : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionStateToggle, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};

class UQQuestNodeActionTriggerEvent : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionTriggerEvent, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    FString m_eventId;
    bool m_triggerOnActors = false;
};
