#include "AI/Behavior/System/QAIProceduralActionNode.h"

const QAINodeType QAIProceduralActionNode::s_type = {"QAIProceduralActionNode", &QAIActionNode::s_type};
