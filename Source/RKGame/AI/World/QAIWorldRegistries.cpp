// The AI world's registries of live AI, combat zones, spawn influences and spawn actors, and the
// spawn director's debug text.
#include "AI/Controllers/QAIController.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/World/QAICombatZone.h"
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

void AQAIWorld::AddAI(AQAIController* controller)
{
    AddOnce(m_globalList, controller);
}

bool AQAIWorld::RemoveAI(AQAIController* controller)
{
    if (controller && m_sensingVolumeManager) m_sensingVolumeManager->UnregisterTargetListComponent(controller->GetTargetListComponent());
    return RemoveBySwap(m_globalList, controller);
}

AQAIController* AQAIWorld::GetAIController(int32 index) const
{
    return m_globalList.IsValidIndex(index) ? m_globalList[index].Get() : nullptr;
}

void AQAIWorld::AddCombatZone(AQAICombatZone* zone)
{
    if (!AddOnce(m_globalAICombatZones, zone)) return;
    // cover points that came before the zone
    for (const FQAICoverPoint& point : m_coverPoints)
        if (zone->EncompassesPoint(point.m_location)) zone->m_coverPoints.Add(point);
}

void AQAIWorld::AddCoverPoint(const FVector& location, const FRotator& rotation, QE_AICoverType coverType)
{
    FQAICoverPoint point;
    point.m_location = location;
    point.m_rotation = rotation;
    point.m_coverType = coverType;
    for (const TWeakObjectPtr<AQAICombatZone>& entry : m_globalAICombatZones)
    {
        AQAICombatZone* zone = entry.Get();
        if (zone && zone->EncompassesPoint(location)) zone->m_coverPoints.Add(point);
    }
    m_coverPoints.Add(point);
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

void AQAIWorld::AddSpawnActor(AQAISpawn* spawnActor)
{
    AddOnce(m_globalSpawnActorList, spawnActor);
}

void AQAIWorld::RemoveSpawnActor(AQAISpawn* spawnActor)
{
    RemoveBySwap(m_globalSpawnActorList, spawnActor);
}

void AQAIWorld::GetDebugText(const AQPlayerController* requester, TArray<FString>& outLines) const
{
    int32 liveAI = 0;
    for (const TWeakObjectPtr<AQAIController>& controller : m_globalList)
        if (controller.IsValid()) ++liveAI;
    // spawn requests and priority budgets come with spawning: none yet
    outLines.Add(FString::Printf("NumAI: %d NumRequests: %d budget genericPriority: %.02f", liveAI, 0, 0.0f));
}
