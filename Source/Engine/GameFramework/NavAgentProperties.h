// FNavAgentProperties: the movement abilities and the size of an agent as navigation sees them. The
// character movement fills the size from its capsule; -1 means "not set yet".
#pragma once

#include "GameFramework/MovementProperties.h"

struct FNavAgentProperties : public FMovementProperties
{
    float AgentRadius = -1.0f;
    float AgentHeight = -1.0f;
    float AgentStepHeight = -1.0f;
    float NavWalkingSearchHeightScale = 0.5f;

    bool IsValid() const { return AgentRadius >= 0.0f && AgentHeight >= 0.0f; }
};
