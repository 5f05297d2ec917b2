/*
 * Exposes the agent's size and movement fields as editable properties and compares agents by size
 * and step alone.
 */
#include "Navigation/NavAgentProperties.h"

IMPLEMENT_STRUCT(FNavAgentProperties, "/Script/Engine")

const FNavAgentProperties FNavAgentProperties::DefaultProperties;

void FNavAgentProperties::DeclareReflection(FClassBuilder& c)
{
    c.Property("AgentRadius", &FNavAgentProperties::AgentRadius, CPF_Edit);
    c.Property("AgentHeight", &FNavAgentProperties::AgentHeight, CPF_Edit);
    c.Property("AgentStepHeight", &FNavAgentProperties::AgentStepHeight, CPF_Edit);
    c.Property("NavWalkingSearchHeightScale", &FNavAgentProperties::NavWalkingSearchHeightScale, CPF_Edit);
    c.Property("bCanCrouch", &FNavAgentProperties::bCanCrouch, CPF_Edit);
    c.Property("bCanJump", &FNavAgentProperties::bCanJump, CPF_Edit);
    c.Property("bCanWalk", &FNavAgentProperties::bCanWalk, CPF_Edit);
    c.Property("bCanSwim", &FNavAgentProperties::bCanSwim, CPF_Edit);
    c.Property("bCanFly", &FNavAgentProperties::bCanFly, CPF_Edit);
}

bool FNavAgentProperties::IsEquivalent(const FNavAgentProperties& other, float precision) const
{
    // The comparison is strict: at a precision of 5, radii 34 and 38 match but 34 and 39 do not.
    // Two negative step heights match whatever their values, while a negative one against a set
    // one is compared as plain numbers, so -1 and 35 differ by 36 and fail.
    return FMath::Abs(AgentRadius - other.AgentRadius) < precision && FMath::Abs(AgentHeight - other.AgentHeight) < precision &&
           ((AgentStepHeight < 0.f && other.AgentStepHeight < 0.f) || FMath::Abs(AgentStepHeight - other.AgentStepHeight) < precision);
}
