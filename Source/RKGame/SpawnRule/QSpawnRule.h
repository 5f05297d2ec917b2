// UQSpawnRule: a visual definition of a spawned AI (meshes, materials, attachments), chosen per theme,
// enemy type and attribute by the spawn-rule table. Evaluating a rule with a seed fills an
// FQS_AIVisualDefinition; the result depends only on the rule and the seed, which is why a pawn's
// appearance travels to clients as the rule and the seed alone.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

struct FQS_AIVisualDefinition;
struct FQSpawnRuleOptions;
class UQSpawnRuleEvaluationNode;

class UQSpawnRule : public UObject
{
    DECLARE_CLASS(UQSpawnRule, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // Options naming visualDefinition as the preferred and visualDefinitionFallback as the fallback rule.
    static FQSpawnRuleOptions CreateSpawnRuleOptions(const TAssetPtr<UQSpawnRule>& visualDefinition, const TAssetPtr<UQSpawnRule>& visualDefinitionFallback);
    // Both references name an object path.
    static bool IsValidSpawnRuleOptions(const FQSpawnRuleOptions& spawnRuleOptions);

    // Writes the rule's appearance for the seed into visualDefinitionOut without clearing it first:
    // the root node's tree, evaluated depth first with the seed's random sequence. A rule without a
    // root node leaves the definition untouched. A script's call starts from a new definition.
    virtual void EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& visualDefinitionOut) const;

    UQSpawnRuleEvaluationNode* m_evaluationNode = nullptr;
};
