/*
 * Registers a spawn's preferred and fallback rule references with the reflection system, both as
 * editable properties.
 */
#include "SpawnRule/QSpawnRuleOptions.h"

IMPLEMENT_STRUCT(FQSpawnRuleOptions, "/Script/RKGame")

void FQSpawnRuleOptions::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_spawnRulePreferred", &FQSpawnRuleOptions::m_spawnRulePreferred, CPF_Edit);
    c.Property("m_spawnRuleFallback", &FQSpawnRuleOptions::m_spawnRuleFallback, CPF_Edit);
}
