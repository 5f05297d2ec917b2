// FQSpawnRuleOptions: the visual definitions chosen for a spawn: the preferred one and the one to use
// when it can not be had. Both stay unresolved until the spawning loads them.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"

class UQSpawnRule;

struct FQSpawnRuleOptions
{
    DECLARE_STRUCT(FQSpawnRuleOptions)
public:
    static void DeclareReflection(FClassBuilder& c);

    TAssetPtr<UQSpawnRule> m_spawnRulePreferred;
    TAssetPtr<UQSpawnRule> m_spawnRuleFallback;
};
