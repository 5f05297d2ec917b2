// What an agent is, as far as the navigation cares: its size and step, and how it moves. Movement
// components carry one; the navigation system matches it against its configured agents to pick the
// mesh built for that size (GetNavDataForProps). Centimetres.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/CoreUObject.h"

struct FNavAgentProperties
{
    DECLARE_STRUCT(FNavAgentProperties)
public:
    static void DeclareReflection(FClassBuilder& c);

    FNavAgentProperties() = default;
    FNavAgentProperties(float radius, float height) : AgentRadius(radius), AgentHeight(height) {}

    // A radius below zero means "not set": such properties match the main navigation data.
    bool IsValid() const { return AgentRadius >= 0.f; }
    // Same size and step (the movement abilities do not pick a mesh).
    bool IsEquivalent(const FNavAgentProperties& other, float precision = 5.f) const;

    float AgentRadius = -1.f;
    float AgentHeight = -1.f;
    float AgentStepHeight = -1.f;  // below zero: the mesh's own
    float NavWalkingSearchHeightScale = 0.5f;
    bool bCanCrouch = false;
    bool bCanJump = false;
    bool bCanWalk = true;
    bool bCanSwim = false;
    bool bCanFly = false;

    static const FNavAgentProperties DefaultProperties;
};
