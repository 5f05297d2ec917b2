#include "AI/World/QAIWorldZone.h"

#include "GameFramework/Pawn.h"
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

void AQAIWorldZone::RemovePawnFromTargets(APawn* pawn)
{
    if (!pawn) return;
    RemoveZoneEntry(m_allTargets, pawn);
    RemoveZoneEntry(m_hearingSources, pawn);
    RemoveZoneEntry(m_visionSources, pawn);
    RemoveZoneEntry(m_pawns, pawn);
    for (auto& team : m_teamTargets) RemoveZoneEntry(team.Value, pawn);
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
