/*
 * Keeps the AI world's list of threat volumes in step with the volumes in play. Each volume adds
 * itself when its components are initialised and removes itself at end of play, both through the
 * same lookup of the AI world. The bounds themselves are plain data, exposed here for the editor
 * and scripts.
 */
#include "AI/Spawning/QAISpawnThreatVolume.h"

#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AQAISpawnThreatVolume, "/Script/RKGame", CLASS_None)

AQAISpawnThreatVolume::AQAISpawnThreatVolume(const FObjectInitializer& init) : Super(init)
{
    BrushColor = FColor(200, 50, 200, 255);
    bColored = true;
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}

void AQAISpawnThreatVolume::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnThreatVolume;
    const EPropertyFlags scriptReadWrite = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_threatLevel", &T::m_threatLevel, scriptReadWrite);
    c.Property("m_threatLevelSpecificValue", &T::m_threatLevelSpecificValue, scriptReadWrite);
    c.Property("m_minimumLevel", &T::m_minimumLevel, scriptReadWrite);
    c.Property("m_maximumLevel", &T::m_maximumLevel, scriptReadWrite);
    c.Property("m_minimumRelativeLevel", &T::m_minimumRelativeLevel, scriptReadWrite);
    c.Property("m_maximumRelativeLevel", &T::m_maximumRelativeLevel, scriptReadWrite);
}

namespace
{
// The game mode exists only on the server, so on a client this gives null and the volume is never
// listed there.
AQAIWorld* ThreatVolumeAIWorld(const AActor* volume)
{
    const UWorld* world = volume->GetWorld();
    const AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    return gameMode ? gameMode->m_aiWorld : nullptr;
}
}  // namespace

void AQAISpawnThreatVolume::PostInitializeComponents()
{
    // AddUnique keeps a repeated initialisation from listing the volume twice.
    if (AQAIWorld* aiWorld = ThreatVolumeAIWorld(this)) aiWorld->m_globalSpawnThreatVolumeList.AddUnique(this);
    Super::PostInitializeComponents();
}

void AQAISpawnThreatVolume::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = ThreatVolumeAIWorld(this)) aiWorld->m_globalSpawnThreatVolumeList.Remove(this);
    Super::EndPlay(reason);
}
