/*
 * Holds the AI world's sensing volumes, refreshes them at an interval and connects target lists to
 * them. Volumes come and go through the static calls, which find the manager through the AI world
 * and do nothing without one. A connection is stored on both sides, in the target list's
 * m_sensingVolumes and in the volume's listeners, so registering and unregistering a target list
 * must be paired.
 */
#include "AI/World/QAISensingVolumeManager.h"

#include "AI/Targets/QAITargetListComponent.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAISensingVolumeManager, "/Script/RKGame", CLASS_None)

void UQAISensingVolumeManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_volumes", &UQAISensingVolumeManager::m_volumes, CPF_Transient);
}

void UQAISensingVolumeManager::RegisterVolume(AQAISensingVolume* volume)
{
    AQAIWorld* aiWorld = volume ? AQAIWorld::GetInstance(volume) : nullptr;
    if (aiWorld && aiWorld->m_sensingVolumeManager) aiWorld->m_sensingVolumeManager->AddVolume(volume);
}

void UQAISensingVolumeManager::UnregisterVolume(AQAISensingVolume* volume)
{
    AQAIWorld* aiWorld = volume ? AQAIWorld::GetInstance(volume) : nullptr;
    if (aiWorld && aiWorld->m_sensingVolumeManager) aiWorld->m_sensingVolumeManager->RemoveVolume(volume);
}

void UQAISensingVolumeManager::AddVolume(AQAISensingVolume* volume)
{
    // the AI world's start-up scan and the volume's own registration may both come
    if (volume) m_volumes.AddUnique(volume);
}

void UQAISensingVolumeManager::RemoveVolume(AQAISensingVolume* volume)
{
    // Goes backwards because RemoveAtSwap fills the gap with the last element, which has by then
    // already been checked.
    for (int32 i = m_volumes.Num() - 1; i >= 0; --i)
    {
        if (m_volumes[i] == volume) m_volumes.RemoveAtSwap(i);
    }
}

void UQAISensingVolumeManager::TickVolumes()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // The interval runs from the last actual pass. With 1 second, a pass at 11.01 is followed by
    // the next at 12.01 or later. The first one waits until the world time reaches the interval.
    if (now - m_lastUpdateTime < m_updateInterval) return;
    m_lastUpdateTime = now;
    // a copy: a volume destroyed meanwhile leaves the list
    const TArray<AQAISensingVolume*> volumes = m_volumes;
    for (AQAISensingVolume* volume : volumes)
    {
        // A volume destroyed during this pass is still in the copy, hence the check for pending
        // kill.
        if (volume && !volume->IsPendingKill()) volume->UpdateOverlaps();
    }
}

void UQAISensingVolumeManager::RegisterTargetListComponent(UQAITargetListComponent* targetList, const TArray<AQAISensingVolume*>& volumes)
{
    if (!targetList) return;
    // Unregistering reads this list to find the volumes to leave. A target list that already
    // listens elsewhere must be unregistered first, or its former volumes keep it as a listener.
    targetList->m_sensingVolumes = volumes;
    for (AQAISensingVolume* volume : volumes)
    {
        if (volume) volume->AddListener(targetList);
    }
}

void UQAISensingVolumeManager::UnregisterTargetListComponent(UQAITargetListComponent* targetList)
{
    if (!targetList) return;
    for (AQAISensingVolume* volume : targetList->m_sensingVolumes)
    {
        if (!volume)
        {
            UE_LOG(LogQAISpawn, Error, "UQAISensingVolumeManager::UnregisterTargetListComponent: %s listens to a sensing volume that is gone; skipped",
                   *targetList->GetName());
            continue;
        }
        volume->RemoveListener(targetList);
    }
    // Once emptied, a second call finds no volumes to leave and does nothing.
    targetList->m_sensingVolumes.Empty();
}
