// UQSpawnRule: a visual definition of a spawned AI (meshes, materials, attachments), chosen per theme,
// enemy type and attribute by the spawn-rule table. Evaluating a rule with a seed fills an
// FQS_AIVisualDefinition; the result depends only on the rule and the seed, which is why a pawn's
// appearance travels to clients as the rule and the seed alone.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

struct FQS_AIVisualDefinition;
struct FQSpawnRuleOptions;

class UQSpawnRule : public UObject
{
    DECLARE_CLASS(UQSpawnRule, UObject)

public:
    using UObject::UObject;

    // Options naming visualDefinition as the preferred and visualDefinitionFallback as the fallback rule.
    static FQSpawnRuleOptions CreateSpawnRuleOptions(const TAssetPtr<UQSpawnRule>& visualDefinition, const TAssetPtr<UQSpawnRule>& visualDefinitionFallback);
    // Both references name an object path.
    static bool IsValidSpawnRuleOptions(const FQSpawnRuleOptions& spawnRuleOptions);

    // Writes the rule's appearance for the seed into visualDefinitionOut without clearing it first.
    // The rule's own node tree does the work; a rule without one leaves the definition untouched.
    virtual void EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& visualDefinitionOut) const {}
};
