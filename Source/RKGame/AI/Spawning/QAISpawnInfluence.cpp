/*
 * Registers a spawn influence volume with the AI world for as long as it is in play and keeps the
 * spawn positions inside it in two lists, chosen by spawn category. Positions are added and
 * removed one at a time, and a group spawn then takes a whole list, shuffled and marked as used.
 * The level, threat and priority settings are only stored here, for the code that makes spawn
 * requests to read. The debug text reports those settings and tries out the group composition.
 */
#include "AI/Spawning/QAISpawnInfluence.h"

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "AI/Spawning/QAISpawnVisibilityVolume.h"
#include "AI/World/QAIWorld.h"
#include "DataTable/QDataTable.h"
#include "Engine/SceneComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawnInfluence, "/Script/RKGame", CLASS_None)

AQAISpawnInfluence::AQAISpawnInfluence(const FObjectInitializer& init) : Super(init)
{
    bNotForClientOrServer = false;
    BrushColor = FColor(255, 120, 255, 255);
}

void AQAISpawnInfluence::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnInfluence;
    const EPropertyFlags scriptReadWrite = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_threatLevelInfluence", &T::m_threatLevelInfluence, scriptReadWrite);
    c.Property("m_threatLevelInfluenceMultiplier", &T::m_threatLevelInfluenceMultiplier, scriptReadWrite);
    c.Property("m_useSelfAsSpawnVisibilityVolume", &T::m_useSelfAsSpawnVisibilityVolume, scriptReadWrite);
    // Unlike its neighbours this one is not visible to scripts; they ask GetSpawnVisibilityVolume,
    // which also takes the use-self flag into account.
    c.Property("m_spawnVisibilityVolume", &T::m_spawnVisibilityVolume, CPF_Edit);
    c.Property("m_groupCompositionDataTable", &T::m_groupCompositionDataTable, scriptReadWrite);
    c.Property("m_groupCompositionGroupName", &T::m_groupCompositionGroupName, scriptReadWrite);
    // Both position lists are transient: they are filled through AddSpawnPosition and not saved
    // with the level.
    c.Property("m_encapsulatedStandardSpawnPositions", &T::m_encapsulatedStandardSpawnPositions, CPF_Transient);
    c.Property("m_encapsulatedSpecialSpawnPositions", &T::m_encapsulatedSpecialSpawnPositions, CPF_Transient);
    c.Property("m_minimumLevel", &T::m_minimumLevel, scriptReadWrite);
    c.Property("m_maximumLevel", &T::m_maximumLevel, scriptReadWrite);
    c.Property("m_minimumRelativeLevel", &T::m_minimumRelativeLevel, scriptReadWrite);
    c.Property("m_maximumRelativeLevel", &T::m_maximumRelativeLevel, scriptReadWrite);
    c.Property("m_spawningPriority", &T::m_spawningPriority, scriptReadWrite);
    c.Function("GetSpawnVisibilityVolume", &T::GetSpawnVisibilityVolume, FUNC_BlueprintCallable);
}

AVolume* AQAISpawnInfluence::GetSpawnVisibilityVolume()
{
    // The flag wins even when a separate volume is set. The casts give both branches the common
    // base type that the conditional operator needs.
    return m_useSelfAsSpawnVisibilityVolume ? static_cast<AVolume*>(this) : static_cast<AVolume*>(m_spawnVisibilityVolume);
}

void AQAISpawnInfluence::AddSpawnPosition(AQAISpawnPosition* spawnPosition, uint8 spawnCategory)
{
    (spawnCategory == 1 ? m_encapsulatedStandardSpawnPositions : m_encapsulatedSpecialSpawnPositions).Add(spawnPosition);
}

// The category must be the one the position was added with. A position added under 1 and removed
// under 2 would stay in the standard list, and its pointer would outlive the position.
void AQAISpawnInfluence::RemoveSpawnPosition(AQAISpawnPosition* spawnPosition, uint8 spawnCategory)
{
    (spawnCategory == 1 ? m_encapsulatedStandardSpawnPositions : m_encapsulatedSpecialSpawnPositions).Remove(spawnPosition);
}

// The result is a reference to the member list itself, not a copy, so what a caller changes in it
// stays changed, and a later add, remove or shuffle shows through it.
TArray<AQAISpawnPosition*>& AQAISpawnInfluence::GetSpawnPositionsForGroup(uint8 spawnCategory, float worldTime)
{
    TArray<AQAISpawnPosition*>& positions = spawnCategory == 1 ? m_encapsulatedStandardSpawnPositions : m_encapsulatedSpecialSpawnPositions;
    // Shuffling in place means that a caller taking positions from the front gets different ones
    // from group to group.
    AQAISpawnDirector::ShuffleWithRand(positions);
    // The whole list is marked, including positions that a small group may end up not using.
    for (AQAISpawnPosition* position : positions)
    {
        if (position)
            position->MarkUsedByGroupSpawn(worldTime);
        else
            UE_LOG(LogQAI, Error, "QAISpawn Influence Volume: %s Can not proceed with group spawning. A cached SpawnPosition is nullptr. ",
                   *GetName());
    }
    return positions;
}

void AQAISpawnInfluence::PostInitializeComponents()
{
    // The AI world may be absent, in which case the influence simply stays unlisted; EndPlay makes
    // the same test before removing it.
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
    // A function-local static, so the enum is searched for once and the pointer is shared by all
    // influences afterwards.
    static const UEnum* settings = FindObject<UEnum>(nullptr, "RKGame.QE_ThreatLevelInfluence");
    if (!settings)
    {
        out += "\n Cannot retrieve enum values";
        return;
    }
    const FString settingName = settings->GetNameStringByValue(static_cast<int64>(m_threatLevelInfluence));
    // A self-test of the volume's shape: an actor location outside its own brush gives the error
    // line, although the setting itself is still printed below.
    if (EncompassesPoint(GetActorLocation(), 0.0f))
        out += FString::Printf("\n Threat Level for own Location TestCase: %s", *settingName);
    else
        out += "\n Error: Threat Level m_threatLevel: Not Retrievable";
    out += FString::Printf("\n Threat Level m_threatLevel: %s", *settingName);
    out += FString::Printf("\n Min Level: %i     Max Level: %i ", m_minimumLevel, m_maximumLevel);
    out += FString::Printf("\n m_useSelfAsSpawnVisibilityVolume: %i", m_useSelfAsSpawnVisibilityVolume ? 1 : 0);
    out += FString::Printf("\n Group Name: %s", *m_groupCompositionGroupName.ToString());
    if (m_groupCompositionDataTable)
    {
        out += FString::Printf("\n Group DataTable: %s", *m_groupCompositionDataTable->GetName());
        TArray<FQSpawnGroupRequest> entries;
        // Runs the group lookup just to show how many entries the table and name yield; the list
        // is thrown away. A count of 0 points to a name or table that gives no group.
        if (const AQAISpawnDirector* director = AQAISpawnDirector::GetInstance(this))
            director->CreateSpawnGroupRequests(m_groupCompositionDataTable, m_groupCompositionGroupName, 0, 0, entries);
        out += FString::Printf("\n Found Complete Group Entries Count %i", entries.Num());
    }
    else
        out += "\n No Group DataTable referenced";
}
