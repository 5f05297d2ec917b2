// QAIGotoIdleInteractionActorNode: walks the agent to its spot on an idle-interaction actor. A walk
// that does not arrive (failed, stuck or aborted) gives the spot up again and clears the agent's
// special action, so the spot is free for another agent; an arrival keeps it.
#pragma once

#include "AI/Behavior/Nodes/QAIGotoActorNode.h"

class AQAIIdleInteractionActor;

class QAIGotoIdleInteractionActorNode : public QAIGotoActorNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    FString GetDebugName() const override;

    TWeakObjectPtr<AQAIIdleInteractionActor> m_idleInteractionActor;
};
