// QAIProcedure: a plain object an action node embeds by value to do one job over many updates
// (walking to a goal, using what lies on the way). Procedures have no results of their own: the node
// turns their answers into node results. Whether one is active is its first member, which the
// debugger reads.
#pragma once

// nodes and procedures hold their controller and actors by weak reference: the types must be complete
#include "AI/Controllers/QAIController.h"
#include "Core/Strings/UnrealString.h"

class QAIProcedure
{
public:
    virtual ~QAIProcedure() = default;
    virtual FString GetDebugName() const = 0;

    bool m_isActive = false;
};
