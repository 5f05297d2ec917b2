// UQQuestNodeComment: an author's note in a quest graph; nothing on the server.
#pragma once

#include "QuestSystem/Nodes/QQuestNode.h"

class UQQuestNodeComment : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeComment, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;
};
