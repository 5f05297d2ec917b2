// UQQuestNodeFeedback: the base of the nodes on a quest's "Feedback" pin, told of every announced
// change of the quest and of an ignored proposal.
#pragma once

#include "QuestSystem/Nodes/QQuestNode.h"
#include "QuestSystem/QQuestStateChanges.h"

struct FQS_QuestItem;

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
