// One configured agent of the navigation system: a name (for logs and cache files), the agent's
// size, the box a query searches around its points, and the class of navigation data built for it.
// The navigation system reads its list from config:
//   [/Script/Engine.NavigationSystem]
//   +SupportedAgents=(Name="Humanoid",AgentRadius=34,AgentHeight=144,AgentStepHeight=35)
// and builds one navigation data object per entry, in that order (the entry's index is the agent's
// index).
#pragma once

#include "Navigation/NavAgentProperties.h"

struct FNavDataConfig : public FNavAgentProperties
{
    DECLARE_STRUCT_DERIVED(FNavDataConfig, FNavAgentProperties)
public:
    static void DeclareReflection(FClassBuilder& c);

    FNavDataConfig();
    FNavDataConfig(float radius, float height);

    FName Name;
    FVector DefaultQueryExtent = FVector(50.f, 50.f, 250.f);
    // "/Script/Engine.RecastNavMesh" unless the game names its own class.
    FString NavigationDataClassName;
};
