// AQAIWorld: how one actor's side treats another's, for the code that must tell friend from foe.
#include "AI/World/QAIWorld.h"
#include "RKGameModule.h"
#include "Utilities/QKismetFunctionLibrary.h"

QE_RuleOfEngagement AQAIWorld::GetRelationship(const AActor* attacker, const AActor* target) const
{
    if (!attacker || !target)
    {
        UE_LOG(LogQAI, Log, "Engagement role was not found for attacker or target. Will result in AI ignoring behavior. Attacker: %s. Target: %s",
               attacker ? *attacker->GetName() : TEXT("None"), target ? *target->GetName() : TEXT("None"));
        return QROE_Ignore;
    }
    return UQKismetFunctionLibrary::GetRulesOfEngagement(UQKismetFunctionLibrary::GetTeamIndex(attacker), UQKismetFunctionLibrary::GetTeamIndex(target));
}
