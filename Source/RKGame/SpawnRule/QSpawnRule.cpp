#include "SpawnRule/QSpawnRule.h"

#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRuleOptions.h"

IMPLEMENT_CLASS(UQSpawnRule, "/Script/RKGame", CLASS_None)

FQSpawnRuleOptions UQSpawnRule::CreateSpawnRuleOptions(const TAssetPtr<UQSpawnRule>& visualDefinition, const TAssetPtr<UQSpawnRule>& visualDefinitionFallback)
{
    FQSpawnRuleOptions options;
    options.m_spawnRulePreferred = visualDefinition;
    options.m_spawnRuleFallback = visualDefinitionFallback;
    return options;
}

bool UQSpawnRule::IsValidSpawnRuleOptions(const FQSpawnRuleOptions& spawnRuleOptions)
{
    return !spawnRuleOptions.m_spawnRulePreferred.IsNull() && !spawnRuleOptions.m_spawnRuleFallback.IsNull();
}
