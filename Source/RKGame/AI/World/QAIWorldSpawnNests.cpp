// The AI world's spawn nests (the noises reach them) and its lookup of the influence and the threat
// volume around a place.
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/World/QAIWorld.h"
#include "Engine/World.h"

void AQAIWorld::AddSpawnNest(AQAISpawnNest* nest)
{
    if (!nest) return;
    const TWeakObjectPtr<AQAISpawnNest> entry(nest);
    // A nest listed twice would hear each noise twice.
    if (!m_globalSpawnNestList.Contains(entry)) m_globalSpawnNestList.Add(entry);
}

void AQAIWorld::RemoveSpawnNest(AQAISpawnNest* nest)
{
    m_globalSpawnNestList.Remove(TWeakObjectPtr<AQAISpawnNest>(nest));
}

void AQAIWorld::HearNoiseInSpawnNests(AActor* noiseMaker, float range, uint8 teamIndex)
{
    // Read once, so that all nests get the same time for one noise; without a world it is zero.
    const float time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    for (const TWeakObjectPtr<AQAISpawnNest>& entry : m_globalSpawnNestList)
    {
        // Entries whose nest is gone resolve to null and are passed over.
        if (AQAISpawnNest* nest = entry.Get()) nest->HearNoise(noiseMaker, range, teamIndex, time);
    }
}

// Where influences overlap, the first in the list wins. RemoveSpawnInfluence moves the last entry
// into the gap it leaves, so a removal can change which one that is.
AQAISpawnInfluence* AQAIWorld::GetSpawnInfluenceAt(const FVector& location) const
{
    for (const TWeakObjectPtr<AQAISpawnInfluence>& entry : m_globalSpawnInfluenceList)
    {
        AQAISpawnInfluence* influence = entry.Get();
        if (influence && influence->EncompassesPoint(location, 0.0f)) return influence;
    }
    return nullptr;
}

// Overlapping volumes are settled by list order here too; null means that no volume holds the
// place.
AQAISpawnThreatVolume* AQAIWorld::GetSpawnThreatVolumeAt(const FVector& location) const
{
    for (AQAISpawnThreatVolume* volume : m_globalSpawnThreatVolumeList)
    {
        if (volume && volume->EncompassesPoint(location, 0.0f)) return volume;
    }
    return nullptr;
}
