// UQQuestNodeFeedback: the base of the nodes on a quest's "Feedback" pin, told of every announced
// change of the quest and of an ignored proposal. The feedback nodes branch on what happened
// (events), on the player's share of the quest (contribution state) and on his character class,
// and end in voice lines the owner hears over the commentator.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "QuestSystem/Nodes/QQuestNode.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "VoiceLines/QVoiceLineTypes.h"

struct FQS_QuestItem;
class UQVoiceLine;

// What a feedback node is told.
struct FQQuestNodeFeedbackContext
{
    AQPlayerController* m_owner = nullptr;
    FQS_QuestItem* m_item = nullptr;
    FQQuestStateChanges m_changes;
    bool m_activatedNow = false;
    bool m_completedNow = false;
    bool m_inProcessNow = false;
    int32 m_specialAction = 0;  // StateChange or ProposalIgnored

    static constexpr int32 StateChange = 0;
    static constexpr int32 ProposalIgnored = 1;
};

class UQQuestNodeFeedback : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeFeedback, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;
    virtual void Execute(const FQQuestNodeFeedbackContext& context) {}
};

// Runs "On Activated", "On InProcessed", "On Completed" for a change (each that applies, in this
// order), "On Proposal" / "On Proposal Accepted" for a change the proposal system made, and
// "On Proposal Ignored" for an ignored proposal.
class UQQuestNodeFeedbackEvents : public UQQuestNodeFeedback
{
    DECLARE_CLASS(UQQuestNodeFeedbackEvents, UQQuestNodeFeedback)
public:
    using UQQuestNodeFeedback::UQQuestNodeFeedback;
    void Execute(const FQQuestNodeFeedbackContext& context) override;
};

// Runs "No Contributor" for a contribution quest the player has no share of, "Best Contributor"
// for the best performer, else the pin of the quest's reward tier ("Tier: Gold" ... "Tier: None").
class UQQuestNodeFeedbackContributionState : public UQQuestNodeFeedback
{
    DECLARE_CLASS(UQQuestNodeFeedbackContributionState, UQQuestNodeFeedback)
public:
    using UQQuestNodeFeedback::UQQuestNodeFeedback;
    void Execute(const FQQuestNodeFeedbackContext& context) override;
};

// Runs the pin of the player pawn's character class: "Berserker", "Speeder", "VuroRiz", "Support",
// "None" (also without a player or pawn).
class UQQuestNodeFeedbackPlayerClass : public UQQuestNodeFeedback
{
    DECLARE_CLASS(UQQuestNodeFeedbackPlayerClass, UQQuestNodeFeedback)
public:
    using UQQuestNodeFeedback::UQQuestNodeFeedback;
    void Execute(const FQQuestNodeFeedbackContext& context) override;
};

// One voice line of a voice feedback node, heard once the player completed the quest at least
// m_minQuestCompletions times.
struct FQQuestNodeFeedbackItemEntry
{
    DECLARE_STRUCT(FQQuestNodeFeedbackItemEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_minQuestCompletions = 0;
    TAssetPtr<UQVoiceLine> m_voiceLine;
    QE_GenericVoiceEventFilterRanges m_playbackType = QEFR_Global;
};

// Plays one of its voice lines on the owner's commentator: the one of the highest threshold the
// player's completions reach (the first set entry when none is reached). A line not in memory is
// loaded first; one that arrives more than LateFeedbackSeconds after it was asked for is dropped,
// because the moment it commented on is gone.
class UQQuestNodeFeedbackItem : public UQQuestNodeFeedback
{
    DECLARE_CLASS(UQQuestNodeFeedbackItem, UQQuestNodeFeedback)
public:
    using UQQuestNodeFeedback::UQQuestNodeFeedback;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(const FQQuestNodeFeedbackContext& context) override;

    // The index of the entry to play after amountCompleted completions; INDEX_NONE when no entry has
    // a line. A later entry takes over only with a higher threshold that is reached.
    int32 ChooseEntry(int32 amountCompleted) const;
    // The world seconds the last load was asked at; -1 when the last line was in memory.
    float GetLoadStartTime() const { return m_loadStartTime; }

    static constexpr float LateFeedbackSeconds = 5.0f;
    static constexpr const char* LoadRequestName = "UQQuestNodeFeedbackItem. Loading Feedback Audio Data";

    TArray<FQQuestNodeFeedbackItemEntry> m_voLines;

private:
    // The line reaches the player unless he is gone, the load failed or came too late.
    // loadStartTime: the world seconds the load was asked at (-1: no load, never late).
    static void PlayFeedback(AQPlayerController* player, UQVoiceLine* voiceLine, float loadStartTime);

    float m_loadStartTime = -1.0f;  // transient
};
