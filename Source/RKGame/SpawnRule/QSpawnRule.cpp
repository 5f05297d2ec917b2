/*
 * Evaluates a rule by handing its root node a context that carries the seed and the definition to
 * fill, and builds and checks the pairs of preferred and fallback rules.
 */
#include "SpawnRule/QSpawnRule.h"

#include "SpawnRule/QS_AIVisualDefinition.h"
#include "SpawnRule/QSpawnRuleEvaluationNode.h"
#include "SpawnRule/QSpawnRuleOptions.h"

IMPLEMENT_CLASS(UQSpawnRule, "/Script/RKGame", CLASS_None)

void UQSpawnRule::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_evaluationNode", &UQSpawnRule::m_evaluationNode);
    c.Function("EvaluateVisualDefinition", &UQSpawnRule::EvaluateVisualDefinition, FUNC_BlueprintCallable);
}

void UQSpawnRule::EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& visualDefinitionOut) const
{
    // A rule without a node leaves the caller's definition as it was passed in.
    if (!m_evaluationNode) return;
    FQSpawnRuleEvaluationContext context(visualDefinitionOut, prngSeed);
    // LeaveNode is called only after an EnterNode that succeeded, which keeps the two paired.
    if (!context.EnterNode(*m_evaluationNode)) return;
    m_evaluationNode->Evaluate(context);
    context.LeaveNode();
}

FQSpawnRuleOptions UQSpawnRule::CreateSpawnRuleOptions(const TAssetPtr<UQSpawnRule>& visualDefinition, const TAssetPtr<UQSpawnRule>& visualDefinitionFallback)
{
    FQSpawnRuleOptions options;
    options.m_spawnRulePreferred = visualDefinition;
    options.m_spawnRuleFallback = visualDefinitionFallback;
    return options;
}

bool UQSpawnRule::IsValidSpawnRuleOptions(const FQSpawnRuleOptions& spawnRuleOptions)
{
    // IsNull asks whether a reference is set, not whether its asset is loaded; both must be set.
    return !spawnRuleOptions.m_spawnRulePreferred.IsNull() && !spawnRuleOptions.m_spawnRuleFallback.IsNull();
}
