// AQAIWorld: how one actor's side treats another's, for the code that must tell friend from foe.
#include "AI/World/QAIWorld.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

QE_RuleOfEngagement AQAIWorld::GetRelationship(const AActor* attacker, const AActor* target)
{
    const QE_TeamIndex attackerTeam = UQKismetFunctionLibrary::GetTeamIndex(attacker);
    const QE_TeamIndex targetTeam = UQKismetFunctionLibrary::GetTeamIndex(target);
    if (attackerTeam == QTI_NoTeam || targetTeam == QTI_NoTeam)
    {
        UE_LOG(LogQTeamGame, Verbose, "Engagement role was not found for attacker or target. Will result in AI ignoring behavior. Attacker: %s. Target: %s",
               attacker ? *attacker->GetName() : TEXT("None"), target ? *target->GetName() : TEXT("None"));
    }
    // a missing actor is nobody to fight or to help
    if (!attacker || !target) return QROE_Ignore;
    return UQKismetFunctionLibrary::GetRulesOfEngagement(attackerTeam, targetTeam);
}
