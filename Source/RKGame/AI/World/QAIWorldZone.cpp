#include "AI/World/QAIWorldZone.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "CoreGame/QRuleOfEngagement.h"
#include "GameFramework/Pawn.h"
#include "RKGameModule.h"
#include "Utilities/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(AQAIWorldZone, "/Script/RKGame", CLASS_None)

namespace
{
template <typename T>
bool ContainsZoneEntry(const TArray<TWeakObjectPtr<T>>& list, const AActor* actor)
{
    for (const TWeakObjectPtr<T>& entry : list)
    {
        if (entry.Get() == actor) return true;
    }
    return false;
}

template <typename T>
void RemoveZoneEntry(TArray<TWeakObjectPtr<T>>& list, const AActor* actor)
{
    // gone actors leave with any removal
    list.RemoveAll([actor](const TWeakObjectPtr<T>& entry) { return !entry.IsValid() || entry.Get() == actor; });
}
}  // namespace

void AQAIWorldZone::AddTarget(AActor* target)
{
    if (!target) return;
    if (IsTarget(target))
    {
        RefreshSensorSources(target);
        return;
    }
    m_allTargets.Add(target);
    m_hearingSources.Add(target);
    m_visionSources.Add(target);
    if (APawn* pawn = Cast<APawn>(target)) m_pawns.Add(pawn);
    m_teamTargets.FindOrAdd(static_cast<uint8>(UQKismetFunctionLibrary::GetTeamIndex(target))).Add(target);
}

void AQAIWorldZone::RefreshSensorSources(AActor* target)
{
    if (!target || !IsTarget(target)) return;
    if (!IsHearingSource(target)) m_hearingSources.Add(target);
    if (!IsVisionSource(target)) m_visionSources.Add(target);
}

void AQAIWorldZone::RemoveTarget(AActor* target)
{
    if (!target) return;
    RemoveZoneEntry(m_allTargets, target);
    RemoveZoneEntry(m_hearingSources, target);
    RemoveZoneEntry(m_visionSources, target);
    RemoveZoneEntry(m_pawns, target);
    for (auto& team : m_teamTargets) RemoveZoneEntry(team.Value, target);
}

void AQAIWorldZone::RemovePawnFromTargets(APawn* pawn)
{
    RemoveTarget(pawn);
}

bool AQAIWorldZone::IsTarget(const AActor* target) const
{
    return target && ContainsZoneEntry(m_allTargets, target);
}

bool AQAIWorldZone::IsHearingSource(const AActor* target) const
{
    return target && ContainsZoneEntry(m_hearingSources, target);
}

bool AQAIWorldZone::IsVisionSource(const AActor* target) const
{
    return target && ContainsZoneEntry(m_visionSources, target);
}

TArray<AActor*> AQAIWorldZone::GetTeamTargets(uint8 team) const
{
    TArray<AActor*> targets;
    if (const TArray<TWeakObjectPtr<AActor>>* list = m_teamTargets.Find(team))
    {
        for (const TWeakObjectPtr<AActor>& entry : *list)
        {
            if (AActor* actor = entry.Get()) targets.Add(actor);
        }
    }
    return targets;
}

TArray<TWeakObjectPtr<AActor>> AQAIWorldZone::GetAttackTargetsForTeam(int32 team) const
{
    if (team < 0 || team > static_cast<int32>(QTI_CagedZombies))
    {
        UE_LOG(LogQAI, Error, "SENT WRONG TEAM INDEX TO AI WORLD ZONE WHEN AQUIREING TARGET DATA, enum was: %i", team);
        team = 0;
    }
    TArray<TWeakObjectPtr<AActor>> targets;
    for (const TWeakObjectPtr<AActor>& entry : m_allTargets)
    {
        const AActor* actor = entry.Get();
        if (!actor) continue;
        const QE_RuleOfEngagement rule =
            UQKismetFunctionLibrary::GetRulesOfEngagement(static_cast<uint8>(team), static_cast<uint8>(UQKismetFunctionLibrary::GetTeamIndex(actor)));
        if (QIsHostileRule(rule)) targets.Add(entry);
    }
    return targets;
}

TArray<TWeakObjectPtr<AActor>> AQAIWorldZone::GetPlayerControlledActors() const
{
    TArray<TWeakObjectPtr<AActor>> players;
    for (const TWeakObjectPtr<AActor>& entry : m_allTargets)
    {
        const AActor* actor = entry.Get();
        if (actor && actor->GetQPlayerController()) players.Add(entry);
    }
    return players;
}

void AQAIWorldZone::AddAISensors(const AQAIController* controller)
{
    if (!controller) return;
    if (UQAISensorHearingComponent* hearing = controller->m_sensorHearingComponent) m_hearingSensors.AddUnique(hearing);
    if (UQAISensorVisionComponent* vision = controller->m_sensorVisionComponent) m_visionSensors.AddUnique(vision);
}

void AQAIWorldZone::RemoveAISensors(const AQAIController* controller)
{
    if (!controller) return;
    m_hearingSensors.RemoveAll([controller](const TWeakObjectPtr<UQAISensorHearingComponent>& s) { return !s.IsValid() || s->GetOwner() == controller; });
    m_visionSensors.RemoveAll([controller](const TWeakObjectPtr<UQAISensorVisionComponent>& s) { return !s.IsValid() || s->GetOwner() == controller; });
}
