// The immediate actions of the dialogue graph: each does its work in Evaluate, then evaluates its
// children and finishes when they have (at once without any). The player is the context's player
// controller, the pawn the player pawn it controls.
//
// Where they act: an ordinary dialogue runs on the talking player's machine and the server runs the
// same graph beside it; a chatter runs on the server. What changes the game the server keeps (items,
// ASP, experience, health, quests, state values, a command's server part) is done only in a world with
// authority (the server, a listen host, a standalone game), directly through the server's own
// functions; a client's run of the dialogue changes none of it and asks the server for nothing, since
// the server's run does it. What the player's machine shows (toasts, a command's client part, the
// scene, animations) is done by that machine's run, so the server's run beside a remote player's own
// run leaves it out. Results are the same on both runs, so both walk the same branches.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"

class AQPlayerController;

enum EQDialogueNodeActionChangeModeType : uint8
{
    QDNACMT_Enter = 0,
    QDNACMT_Leave = 1,
};
DECLARE_ENUM(EQDialogueNodeActionChangeModeType)

enum class EQDialogueNodeActionCommandType : uint8
{
    Server = 0,
    Client = 1,
    ServerAndClient = 2,
};
DECLARE_ENUM(EQDialogueNodeActionCommandType)

enum EQDialogueNodeActionQuestType : uint8
{
    QDNAQT_SetActive = 0,
    QDNAQT_SetInactive = 1,
    QDNAQT_SetInProcess = 2,
    QDNAQT_SetNotInProcess = 3,
    QDNAQT_SetComplete = 4,
    QDNAQT_SetIncomplete = 5,
    QDNAQT_Reset = 6,
};
DECLARE_ENUM(EQDialogueNodeActionQuestType)

enum EQDialogueNodeActionSetAnimVariationTarget : uint8
{
    QDNASAVT_All = 0,
    QDNASAVT_Character1 = 1,
    QDNASAVT_Character2 = 2,
    QDNASAVT_Character3 = 3,
    QDNASAVT_Character4 = 4,
};
DECLARE_ENUM(EQDialogueNodeActionSetAnimVariationTarget)

namespace QDialogueNodeEffects
{
// Whether the player's world decides the game (server, listen host, standalone): there the actions
// change what the server keeps.
bool HasAuthority(const AQPlayerController* player);
// Whether this run is the server's, beside the player's own run of an ordinary dialogue on his
// machine: what that machine shows is its run's.
bool IsBesidePlayersRun(const FQDialogueContext& context, const AQPlayerController* player);
}  // namespace QDialogueNodeEffects

// Enters or leaves the dialogue scene of the player's dialogue manager.
class UQDialogueNodeActionChangeMode : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionChangeMode, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    EQDialogueNodeActionChangeModeType m_Mode = QDNACMT_Enter;
};

// A console command: its server part on the server, its client part on the player's machine. True
// when the command ran.
class UQDialogueNodeActionCommand : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionCommand, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FString m_command;
    EQDialogueNodeActionCommandType m_Action = EQDialogueNodeActionCommandType::Server;
};

// Gives (or, negative, takes) ability skill points.
class UQDialogueNodeActionGiveAsp : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionGiveAsp, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    int32 AmountASP = 0;
};

// Adds AmountItem items of class Item (negative: removes them). True when the inventory was found.
class UQDialogueNodeActionGiveItem : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionGiveItem, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    int32 AmountItem = 0;
    UClass* Item = nullptr;  // used only when it is an inventory item class
    bool EquipRightAway = false;
    bool ActivateRightAway = false;
};

// Awards experience, scaled to the player's level. True when the player state exists.
class UQDialogueNodeActionGiveXp : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionGiveXp, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    int32 AmountXP = 0;
};

// Heals the player pawn to full health.
class UQDialogueNodeActionHeal : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionHeal, UQDialogueNodeAction)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// A hint toast for the player. True when the player exists.
class UQDialogueNodeActionHudMessage : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionHudMessage, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FString HeadlineMessage;
    FString Message;
    float Duration = 0.0f;
};

// Changes a flag of the player's quest QuestId, or resets it with its sub-quests. True when the
// quest item exists.
class UQDialogueNodeActionQuest : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionQuest, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName QuestId;
    EQDialogueNodeActionQuestType Type = QDNAQT_SetActive;
};

// Makes the do-once and switch conditions on its pin "Node" forget the player, then goes on with
// "OnFinished". True when a condition was reset.
class UQDialogueNodeActionReset : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionReset, UQDialogueNodeAction)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// The dialogue animation variation of the targeted partners' NPC animations: m_animVariation, with
// m_randomize up to m_animVariationMax. True when a partner was given one.
class UQDialogueNodeActionSetAnimVariation : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionSetAnimVariation, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    EQDialogueNodeActionSetAnimVariationTarget m_target = QDNASAVT_All;
    int32 m_animVariation = 0;
    int32 m_animVariationMax = 3;
    bool m_randomize = false;
};

// Sets, clears or takes away a quest or global state value of the player. True when one was written.
class UQDialogueNodeActionStateSet : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionStateSet, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
    EQQuestNodeActionConditionableStateType m_newState = QQNACST_True;
};

// Inverts a quest or global state value of the player (an unset one becomes true). True when one
// was written.
class UQDialogueNodeActionStateToggle : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionStateToggle, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};

// Tells the actors of the listed classes the dialogue-system event EventId; with m_triggerOnServer
// the server's actors too.
class UQDialogueNodeActionTriggerEvent : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionTriggerEvent, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FString EventId;
    TArray<TAssetSubclassOf<AActor>> RelevantBlueprints;
    bool m_triggerOnServer = false;
};
