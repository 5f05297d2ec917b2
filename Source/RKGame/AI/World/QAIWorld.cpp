#include "AI/World/QAIWorld.h"

#include "AI/Pathfinding/QRecastNavMesh.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnTypes.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAIWorld, "/Script/RKGame", CLASS_None)

void AQAIWorld::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_navMeshes", &AQAIWorld::m_navMeshes, CPF_Transient);
    c.Property("m_noiseRangeLow", &AQAIWorld::m_noiseRangeLow, CPF_Edit | CPF_Config);
    c.Property("m_noiseRangeMedium", &AQAIWorld::m_noiseRangeMedium, CPF_Edit | CPF_Config);
    c.Property("m_noiseRangeHigh", &AQAIWorld::m_noiseRangeHigh, CPF_Edit | CPF_Config);
}

float AQAIWorld::GetNoiseRange(QE_AINoiseRange noiseRange) const
{
    switch (noiseRange)
    {
    case QAINR_Low: return m_noiseRangeLow;
    case QAINR_Medium: return m_noiseRangeMedium;
    case QAINR_High: return m_noiseRangeHigh;
    default: return -1.0f;
    }
}

void AQAIWorld::MakeNoiseForAI(AActor* noiseMaker, float range, uint8 teamIndex)
{
    if (!noiseMaker || !(range > 0.0f)) return;
    const AQPawn* pawn = Cast<AQPawn>(noiseMaker);
    const QE_TeamIndex makerTeam = pawn ? pawn->GetTeamIndex() : QTI_NoTeam;
    FQAINoiseEvent noise;
    noise.m_noiseMaker = noiseMaker;
    noise.m_location = noiseMaker->GetActorLocation();
    noise.m_range = range;
    noise.m_team = makerTeam == QTI_NoTeam ? teamIndex : static_cast<uint8>(makerTeam);
    noise.m_time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    if (m_recentNoises.Num() >= MaxRecentNoises) m_recentNoises.RemoveAt(0);
    m_recentNoises.Add(noise);
    ++m_noiseCount;
}

void AQAIWorld::MakeEnvironmentalNoise(const FVector& location, float range, FName makerName)
{
    if (!(range > 0.0f)) return;
    FQAINoiseEvent noise;
    noise.m_location = location;
    noise.m_range = range;
    noise.m_team = static_cast<uint8>(QTI_NoTeam);
    noise.m_time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    noise.m_makerName = makerName;
    if (m_recentNoises.Num() >= MaxRecentNoises) m_recentNoises.RemoveAt(0);
    m_recentNoises.Add(noise);
    ++m_noiseCount;
}

AQAIWorld* AQAIWorld::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    return gameMode ? gameMode->m_aiWorld : nullptr;
}

void AQAIWorld::RegisterNavMesh(AQRecastNavMesh* navMesh)
{
    if (!navMesh) return;
    constexpr int32 agentIndex = 0;
    if (m_navMeshes.IsValidIndex(agentIndex) && m_navMeshes[agentIndex] && m_navMeshes[agentIndex] != navMesh)
    {
        UE_LOG(LogQAI, Warning, "AQAIWorld::RegisterNavMesh: replacing navigation mesh %s of agent %d by %s", *m_navMeshes[agentIndex]->GetName(),
               agentIndex, *navMesh->GetName());
    }
    if (m_navMeshes.Num() <= agentIndex) m_navMeshes.SetNum(agentIndex + 1);
    m_navMeshes[agentIndex] = navMesh;
}

AQRecastNavMesh* AQAIWorld::GetNavMesh(int32 agentIndex) const
{
    return m_navMeshes.IsValidIndex(agentIndex) ? m_navMeshes[agentIndex] : nullptr;
}

void AQAIWorld::AddAcidArea(AActor* acidActor, float radius, float damagePerSecond, TSubclassOf<UDamageType> damageType)
{
    if (!acidActor) return;
    m_acidAreas.Add({TWeakObjectPtr<AActor>(acidActor), radius, damagePerSecond, damageType});
}

void AQAIWorld::RemoveAcidArea(AActor* acidActor)
{
    for (int32 i = 0; i < m_acidAreas.Num(); ++i)
    {
        if (m_acidAreas[i].m_acidActor.Get() == acidActor)
        {
            m_acidAreas.RemoveAtSwap(i);
            return;
        }
    }
}
