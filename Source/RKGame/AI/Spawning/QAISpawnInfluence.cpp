#include "AI/Spawning/QAISpawnInfluence.h"

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnVisibilityVolume.h"
#include "AI/World/QAIWorld.h"
#include "DataTable/QDataTable.h"
#include "Engine/SceneComponent.h"

IMPLEMENT_CLASS(AQAISpawnInfluence, "/Script/RKGame", CLASS_None)

AQAISpawnInfluence::AQAISpawnInfluence(const FObjectInitializer& init) : Super(init)
{
    bNotForClientOrServer = false;
    BrushColor = FColor(255, 120, 255, 255);
    bColored = true;
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}

void AQAISpawnInfluence::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnInfluence;
    const EPropertyFlags scriptReadWrite = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_threatLevelInfluence", &T::m_threatLevelInfluence, scriptReadWrite);
    c.Property("m_threatLevelInfluenceMultiplier", &T::m_threatLevelInfluenceMultiplier, scriptReadWrite);
    c.Property("m_useSelfAsSpawnVisibilityVolume", &T::m_useSelfAsSpawnVisibilityVolume, scriptReadWrite);
    c.Property("m_spawnVisibilityVolume", &T::m_spawnVisibilityVolume, CPF_Edit);
    c.Property("m_groupCompositionDataTable", &T::m_groupCompositionDataTable, scriptReadWrite);
    c.Property("m_groupCompositionGroupName", &T::m_groupCompositionGroupName, scriptReadWrite);
    c.Property("m_minimumLevel", &T::m_minimumLevel, scriptReadWrite);
    c.Property("m_maximumLevel", &T::m_maximumLevel, scriptReadWrite);
    c.Property("m_minimumRelativeLevel", &T::m_minimumRelativeLevel, scriptReadWrite);
    c.Property("m_maximumRelativeLevel", &T::m_maximumRelativeLevel, scriptReadWrite);
    c.Property("m_spawningPriority", &T::m_spawningPriority, scriptReadWrite);
    c.Function("GetSpawnVisibilityVolume", &T::GetSpawnVisibilityVolume, FUNC_BlueprintCallable);
}

AVolume* AQAISpawnInfluence::GetSpawnVisibilityVolume()
{
    return m_useSelfAsSpawnVisibilityVolume ? static_cast<AVolume*>(this) : static_cast<AVolume*>(m_spawnVisibilityVolume);
}

void AQAISpawnInfluence::PostInitializeComponents()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddSpawnInfluence(this);
    Super::PostInitializeComponents();
}

void AQAISpawnInfluence::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveSpawnInfluence(this);
    Super::EndPlay(reason);
}

void AQAISpawnInfluence::GetDebugString(FString& out) const
{
    if (!AQAISpawnDirector::GetInstance(this))
    {
        out = "\n Cannot Retrieve Spawn Director.";
        return;
    }
    out = GetName();
    static const UEnum* settings = FindObject<UEnum>(nullptr, "RKGame.QE_ThreatLevelInfluence");
    if (!settings)
    {
        out += "\n Cannot retrieve enum values";
        return;
    }
    const FString settingName = settings->GetNameStringByValue(static_cast<int64>(m_threatLevelInfluence));
    if (EncompassesPoint(GetActorLocation(), 0.0f))
        out += FString::Printf("\n Threat Level for own Location TestCase: %s", *settingName);
    else
        out += "\n Error: Threat Level m_threatLevel: Not Retrievable";
    out += FString::Printf("\n Threat Level m_threatLevel: %s", *settingName);
    out += FString::Printf("\n Min Level: %i     Max Level: %i ", m_minimumLevel, m_maximumLevel);
    out += FString::Printf("\n m_useSelfAsSpawnVisibilityVolume: %i", m_useSelfAsSpawnVisibilityVolume ? 1 : 0);
    out += FString::Printf("\n Group Name: %s", *m_groupCompositionGroupName.ToString());
    // the count of the group's complete entries comes with the group composition
    if (m_groupCompositionDataTable)
        out += FString::Printf("\n Group DataTable: %s", *m_groupCompositionDataTable->GetName());
    else
        out += "\n No Group DataTable referenced";
}
