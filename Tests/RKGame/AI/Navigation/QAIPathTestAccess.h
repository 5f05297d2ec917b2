#pragma once
// The followed path is the finder's own; tests hand one in as a found path would be, without
// starting a walk.
#include "AI/Pathfinding/QAIPathFollowerComponent.h"

struct QAIPathTestAccess : UQAIPathFollowerComponent
{
    static void SetPath(UQAIPathFollowerComponent& follower, FNavPathSharedPtr path)
    {
        constexpr FNavPathSharedPtr UQAIPathFinderComponent::*member = &QAIPathTestAccess::m_path;
        follower.*member = path;
    }
};
