#include "AI/Behavior/System/QAIProceduralActionNode.h"

#include "AI/Controllers/QAIController.h"  // the inline controller binding of the action base

const QAINodeType QAIProceduralActionNode::s_type = {"QAIProceduralActionNode", &QAIActionNode::s_type};
