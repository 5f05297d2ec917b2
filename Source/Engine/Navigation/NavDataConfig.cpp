/*
 * Supplies the default agent, radius 34 and height 144, and exposes the configuration's own fields
 * for editing.
 */
#include "Navigation/NavDataConfig.h"

IMPLEMENT_STRUCT(FNavDataConfig, "/Script/Engine")

FNavDataConfig::FNavDataConfig() : FNavDataConfig(34.f, 144.f) {}

FNavDataConfig::FNavDataConfig(float radius, float height) : FNavAgentProperties(radius, height), Name("Default")
{
    // Replaces the base value of -1, which would leave the step to the mesh.
    AgentStepHeight = 35.f;
}

void FNavDataConfig::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FNavDataConfig::Name, CPF_Edit);
    c.Property("DefaultQueryExtent", &FNavDataConfig::DefaultQueryExtent, CPF_Edit);
    c.Property("NavigationDataClassName", &FNavDataConfig::NavigationDataClassName, CPF_Edit);
}
