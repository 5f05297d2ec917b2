// The AI world's registries of combat zones, cover points and spawn influences.
#include "AI/Controllers/QAIController.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/World/QAICombatZone.h"
#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "AI/World/QAIWorld.h"

namespace
{
// True when the entry was new.
template <typename T>
bool AddOnce(TArray<TWeakObjectPtr<T>>& list, T* entry)
{
    if (!entry || list.Contains(TWeakObjectPtr<T>(entry))) return false;
    list.Add(TWeakObjectPtr<T>(entry));
    return true;
}

template <typename T>
bool RemoveBySwap(TArray<TWeakObjectPtr<T>>& list, T* entry)
{
    return entry && list.RemoveSingleSwap(TWeakObjectPtr<T>(entry)) > 0;
}
}  // namespace

namespace
{
bool IsSameCoverPlace(const FQAICoverPoint& a, const FQAICoverPoint& b)
{
    return a.m_location == b.m_location && a.m_rotation == b.m_rotation && a.m_coverType == b.m_coverType;
}

// False when an equal point is there already (a component met by the start-up scan and by its own
// registration).
bool AddCoverPointOnce(TArray<FQAICoverPoint>& points, const FQAICoverPoint& point)
{
    for (const FQAICoverPoint& existing : points)
        if (IsSameCoverPlace(existing, point)) return false;
    points.Add(point);
    return true;
}
}  // namespace

AQAIController* AQAIWorld::GetAIController(int32 index) const
{
    return m_globalList.IsValidIndex(index) ? m_globalList[index].Get() : nullptr;
}

void AQAIWorld::AddCombatZone(AQAICombatZone* zone)
{
    if (!AddOnce(m_globalAICombatZones, zone)) return;
    // cover points that came before the zone
    for (const FQAICoverPoint& point : m_coverPoints)
        if (zone->EncompassesPoint(point.m_location)) AddCoverPointOnce(zone->m_coverPoints, point);
}


void AQAIWorld::AddCoverPoint(const FVector& location, const FRotator& rotation, QE_AICoverType coverType)
{
    FQAICoverPoint point;
    point.m_location = location;
    point.m_rotation = rotation;
    point.m_coverType = coverType;
    if (!AddCoverPointOnce(m_coverPoints, point)) return;
    for (const TWeakObjectPtr<AQAICombatZone>& entry : m_globalAICombatZones)
    {
        AQAICombatZone* zone = entry.Get();
        if (zone && zone->EncompassesPoint(location)) AddCoverPointOnce(zone->m_coverPoints, point);
    }
}

AQAICombatZone* AQAIWorld::FindCombatZone(const FVector& location, float radius) const
{
    AQAICombatZone* nearest = nullptr;
    float nearestDistSq = radius * radius;
    for (const TWeakObjectPtr<AQAICombatZone>& entry : m_globalAICombatZones)
    {
        AQAICombatZone* zone = entry.Get();
        if (!zone || !zone->m_isActive) continue;
        const float distSq = FVector::DistSquared(zone->GetActorLocation(), location);
        // strictly nearer: the first of equally near zones stays
        if (distSq < nearestDistSq)
        {
            nearest = zone;
            nearestDistSq = distSq;
        }
    }
    return nearest;
}

void AQAIWorld::RemoveCombatZone(AQAICombatZone* zone)
{
    RemoveBySwap(m_globalAICombatZones, zone);
}

void AQAIWorld::AddSpawnInfluence(AQAISpawnInfluence* influence)
{
    AddOnce(m_globalSpawnInfluenceList, influence);
}

void AQAIWorld::RemoveSpawnInfluence(AQAISpawnInfluence* influence)
{
    RemoveBySwap(m_globalSpawnInfluenceList, influence);
}

void AQAIWorld::AddDumbMovementVolume(AQAIDumbMovementVolume* volume)
{
    // the start-up scan and the volume's own registration may both come
    if (volume) m_globalDumbMovementVolumeList.AddUnique(volume);
}

void AQAIWorld::RemoveDumbMovementVolume(AQAIDumbMovementVolume* volume)
{
    if (volume) m_globalDumbMovementVolumeList.Remove(volume);
}
