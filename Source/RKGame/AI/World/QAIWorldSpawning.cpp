// The AI world's live AI and their spawning priority groups, god mode, the two-step registration of
// spawn actors, the spawning logs and the spawn part of the debug text.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

namespace
{
// "QAISpawnActor Duplicate in ..." for a spawn actor met twice in the registration lists.
void LogSpawnActorDuplicate(const AQAISpawn* spawnActor, const char* listText, const char* callText)
{
    // A world may be missing, so it is fetched once and tested before its clock is read.
    const UWorld* world = spawnActor->GetWorld();
    // Both times are in world seconds, so the difference is how long the actor had existed when it
    // was met again. Created at 12.0 and met at 15.5, it logs 3.5. With no world it logs 0.
    const float lifetime = world ? world->GetTimeSeconds() - spawnActor->CreationTime : 0.0f;
    UE_LOG(LogQAISpawn, Error, "QAISpawnActor Duplicate in %s. FunctionCall: %s. Lifetime: %f. Name: %s.", listText, callText, lifetime,
           *spawnActor->GetName());
}

// Linear search by the resolved pointer. An entry whose actor is gone resolves to null and so
// never matches, as long as the caller passes a non-null actor, which both registration steps
// ensure.
bool ContainsSpawnActor(const TArray<TWeakObjectPtr<AQAISpawn>>& list, const AQAISpawn* spawnActor)
{
    for (const TWeakObjectPtr<AQAISpawn>& entry : list)
        if (entry.Get() == spawnActor) return true;
    return false;
}

// Sets the flag on the controller and its pawn together so that the two can't disagree. Without a
// pawn neither is touched, so the controller keeps its former flag as well.
void SetCanBeDamaged(AQAIController* controller, bool canBeDamaged)
{
    APawn* pawn = controller ? controller->GetPawn() : nullptr;
    if (!pawn) return;
    controller->bCanBeDamaged = canBeDamaged;
    pawn->bCanBeDamaged = canBeDamaged;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// live AI

void AQAIWorld::AddAI(AQAIController* controller)
{
    // Registration lists the controller, applies the current god mode state, then counts its pawn.
    // The order matters to RemoveAI, which takes presence in the list as proof that the pawn was
    // counted.
    if (!controller) return;
    // a second registration would count the pawn twice in its group
    if (!ensureMsgf(!m_globalList.Contains(TWeakObjectPtr<AQAIController>(controller)), "AQAIWorld::AddAI: %s is registered already",
                    *controller->GetName()))
    {
        return;
    }
    // Listed before the pawn is looked at, so a controller without a pawn is registered too but
    // adds to no group.
    m_globalList.Add(TWeakObjectPtr<AQAIController>(controller));
    // ToggleGodAI reaches only the controllers listed at that moment, so one that joins later
    // picks up the current state here.
    SetCanBeDamaged(controller, m_aiCanBeDamaged);
    AQPawnAI* pawn = controller->GetPawnAI();
    if (!pawn) return;
    // The first AI of a priority creates its entry at 0 and raises it to 1. RemoveAI looks the
    // group up by the pawn's priority again, so that value must stay the same while the AI is
    // registered.
    m_spawningPriorityGroupCounts.FindOrAdd(pawn->m_spawningPriority) += 1;
    if (m_bForceCheapAIMovement) pawn->SetUseCheapMovement(true);
}

// Undoes AddAI and returns whether the controller was in the list. A null or unlisted controller
// gives false.
bool AQAIWorld::RemoveAI(AQAIController* controller)
{
    if (!controller) return false;
    // Done before the registration test, so the target list component is unregistered even for a
    // controller that isn't in the list.
    if (m_sensingVolumeManager) m_sensingVolumeManager->UnregisterTargetListComponent(controller->GetTargetListComponent());
    AQPawnAI* pawn = controller->GetPawnAI();
    AQAIWorldZone* zone = GetAIWorldZone();
    // only a registered controller's pawn was counted
    const bool registered = m_globalList.Contains(TWeakObjectPtr<AQAIController>(controller));
    // A second removal of the same controller must not lower the count again or release the pawn's
    // id twice.
    if (pawn && zone && registered)
    {
        int32* count = m_spawningPriorityGroupCounts.Find(pawn->m_spawningPriority);
        if (ensureMsgf(count, "AQAIWorld::RemoveAI: no AI of priority %d counted for %s", pawn->m_spawningPriority, *pawn->GetName()))
        {
            // The entry stays in the map at 0 when the last AI of a group goes, and the debug text
            // then still prints that group.
            --*count;
        }
        zone->RemovePawnFromTargets(pawn);
        // a pooled pawn keeps its id while it waits in the pool
        if (!pawn->IsSpawnedFromPool()) pawn->ReleaseReplicationID();
    }
    // The last entry moves into the gap, so the list keeps no order, and this must not run while a
    // loop is walking it.
    return m_globalList.RemoveSingleSwap(TWeakObjectPtr<AQAIController>(controller)) > 0;
}

// ---------------------------------------------------------------------------------------------
// spawning priority groups

float AQAIWorld::GetSpawnPriorityGroupFill(int32 priority) const
{
    // A negative fill means there is no limit to measure against. IsSpawnPriorityGroupAtCapacity
    // compares with 1, so -1 reads as not full.
    if (!m_spawningPriorityDataTable) return -1.0f;
    const int32* capacity = m_spawningPriorityGroupLimits.Find(priority);
    // the table utility makes all five; another key is a caller's mistake: never full
    if (!capacity)
    {
        UE_LOG(LogQAISpawn, Warning, "AQAIWorld::GetSpawnPriorityGroupFill: no capacity for spawning priority %d", priority);
        return -1.0f;
    }
    const int32* count = m_spawningPriorityGroupCounts.Find(priority);
    // A group that has never counted an AI has no entry and is taken as 0. The casts keep the
    // fraction: 3 alive of 4 gives 0.75, where integer division would give 0. More alive than
    // allowed goes above 1, such as 5 of 4 giving 1.25.
    return static_cast<float>(count ? *count : 0) / static_cast<float>(*capacity);
}

bool AQAIWorld::IsSpawnPriorityGroupAtCapacity(int32 priority) const
{
    // Exactly full counts as at capacity: 4 of 4 gives 1.0 and is true, 3 of 4 is false.
    return GetSpawnPriorityGroupFill(priority) >= 1.0f;
}

bool AQAIWorld::IsAnySpawnPriorityGroupAtCapacity() const
{
    // Walks the limits and not the counts, so each key asked about has a capacity and the warning
    // for an unknown priority isn't raised from here.
    for (const auto& entry : m_spawningPriorityGroupLimits)
        if (IsSpawnPriorityGroupAtCapacity(entry.Key)) return true;
    return false;
}

void AQAIWorld::SetGroupAliveLimits(int32 limit)
{
    // Replaces the limit of the groups already in the map and adds none. AI already alive stay, so
    // lowering a limit to 4 with 6 alive leaves that group at 1.5 until some are removed.
    for (auto& entry : m_spawningPriorityGroupLimits) entry.Value = limit;
}

// ---------------------------------------------------------------------------------------------
// god mode

void AQAIWorld::ToggleGodAI()
{
    // The member is flipped first because AddAI reads it for later arrivals. Entries whose
    // controller is gone resolve to null and are skipped in SetCanBeDamaged.
    m_aiCanBeDamaged = !m_aiCanBeDamaged;
    for (const TWeakObjectPtr<AQAIController>& entry : m_globalList) SetCanBeDamaged(entry.Get(), m_aiCanBeDamaged);
}

// ---------------------------------------------------------------------------------------------
// spawn actors

void AQAIWorld::AddToBeInitializedSpawnActor(AQAISpawn* spawnActor)
{
    // First of the two steps: the actor waits here until InitializeSpawnActors updates it and
    // moves it to the main list. The two checks below keep an actor from being in both lists or
    // twice in one.
    if (!spawnActor) return;
    if (ContainsSpawnActor(m_globalPreInitializeSpawnActorList, spawnActor))
    {
        LogSpawnActorDuplicate(spawnActor, "ToBeInitArray", "AddToBeInitializedSpawnActor()");
        return;
    }
    if (ContainsSpawnActor(m_globalSpawnActorList, spawnActor))
    {
        LogSpawnActorDuplicate(spawnActor, "SpawnActorArray.", "AddToBeInitializedSpawnActor()");
        return;
    }
    m_globalPreInitializeSpawnActorList.Add(TWeakObjectPtr<AQAISpawn>(spawnActor));
}

void AQAIWorld::InitializeSpawnActors()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World InitializeSpawnActors ", STAT_QAIWorldInitializeSpawnActors, STATGROUP_QAI);
    // a copy: a spawn actor's update may queue another, which waits for the next call
    const TArray<TWeakObjectPtr<AQAISpawn>> waiting = std::move(m_globalPreInitializeSpawnActorList);
    // The queue has to be empty before the loop starts, since updates may add to it. Clearing it
    // after the loop would throw those additions away.
    m_globalPreInitializeSpawnActorList.Reset();
    for (const TWeakObjectPtr<AQAISpawn>& entry : waiting)
    {
        AQAISpawn* spawnActor = entry.Get();
        // The queue holds weak pointers, so an actor destroyed while it waited is dropped here.
        if (!spawnActor) continue;
        // During the loop a waiting actor is in neither member list, so
        // AddToBeInitializedSpawnActor would accept it a second time. That second entry is caught
        // here on the next call.
        if (ContainsSpawnActor(m_globalSpawnActorList, spawnActor))
        {
            LogSpawnActorDuplicate(spawnActor, "SpawnActorArray.", "InitializeSpawnActor()");
            continue;
        }
        // The update comes before the actor enters the main list, so whatever reads that list
        // finds only actors whose volumes were refreshed.
        spawnActor->UpdateCachedVolumes();
        m_globalSpawnActorList.Add(TWeakObjectPtr<AQAISpawn>(spawnActor));
    }
}

void AQAIWorld::RemoveSpawnActor(AQAISpawn* spawnActor)
{
    if (!spawnActor) return;
    // The actor may be in either step, so both lists are tried. A list that doesn't hold it is
    // left as it was.
    m_globalPreInitializeSpawnActorList.RemoveSingleSwap(TWeakObjectPtr<AQAISpawn>(spawnActor));
    m_globalSpawnActorList.RemoveSingleSwap(TWeakObjectPtr<AQAISpawn>(spawnActor));
}

// ---------------------------------------------------------------------------------------------
// logs and debug text

void AQAIWorld::AddSpawnLogLine(TArray<FString>& log, const FString& line)
{
    // The newest line goes to the front, so popping from the end drops the oldest. The log never
    // stays longer than the maximum.
    log.Insert(line, 0);
    while (log.Num() > MaxSpawnLogLines) log.Pop();
}

// Appends to the caller's lines without clearing them. Each missing object on the way to the spawn
// director ends the text with a line that names it, so the last line tells how far the lookup got.
void AQAIWorld::GetDebugText(const AQPlayerController* requester, TArray<FString>& outLines) const
{
    outLines.Add("Additional Debug Console Command: \n DebugSpawnSystem (bool) \n ");
    if (!requester)
    {
        outLines.Add("No player!");
        return;
    }
    const UWorld* world = GetWorld();
    // The engine keeps the game mode on the server only, so on a client this is null and the text
    // ends here.
    const AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    if (!gameMode)
    {
        outLines.Add("No AQGameInfo!");
        return;
    }
    const AQAISpawnDirector* director = gameMode->m_spawnDirector;
    if (!director)
    {
        outLines.Add("No AQAISpawnDirector!");
        return;
    }
    // The first number is the list's length, which includes entries whose controller is gone. The
    // budget is the fill fraction of the generic group, so 0.75 means three quarters used and
    // -1.00 means no limit is known.
    outLines.Add(FString::Printf("NumAI: %d NumRequests: %d budget genericPriority: %.02f", m_globalList.Num(), m_spawnRequests.Num(),
                                 GetSpawnPriorityGroupFill(static_cast<int32>(EQSpawningPriority::Generic))));
    outLines.Add(FString::Printf("Num Despawned AIs: %i", director->GetNumDespawnedAIs()));
    // No line appears for a group that has never counted an AI, while one that has emptied again
    // shows 0.
    if (const int32* generic = m_spawningPriorityGroupCounts.Find(static_cast<int32>(EQSpawningPriority::Generic)))
    {
        outLines.Add(FString::Printf("AI Priority Generic: %d", *generic));
    }
    if (const int32* horde = m_spawningPriorityGroupCounts.Find(static_cast<int32>(EQSpawningPriority::Horde)))
    {
        outLines.Add(FString::Printf("AI Priority Horde: %d", *horde));
    }
    outLines.Add("Pending Spawn Requests: ");
    const UEnum* enemyTypes = TEnumRegistration<QE_EnemyType>::Get();
    const UEnum* states = TEnumRegistration<QE_AISpawnRequestSpawningState>::Get();
    for (const FQS_AISpawnData& request : m_spawnRequests)
    {
        outLines.Add(FString::Printf("ID: %i. EnemyType: %s. RequestState: %s", request.m_requestId,
                                     *enemyTypes->GetNameStringByValue(static_cast<int64>(request.m_enemyType)),
                                     *states->GetNameStringByValue(static_cast<int64>(request.m_spawningState))));
    }
    const APawn* pawn = requester->GetPawn();
    const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
    if (root)
    {
        const FVector location = root->GetComponentLocation();
        TArray<FString> threatLines;
        const float zombieThreat = director->CalcAIThreatLevelAroundLocation(location, QTI_TeamZombies, &threatLines);
        outLines.Add(FString::Printf("Zombie Threat %.1f", zombieThreat));
        outLines.Append(threatLines);
        // The array is used for both teams, so it is emptied to keep zombie lines out of the
        // raider part.
        threatLines.Reset();
        const float raiderThreat = director->CalcAIThreatLevelAroundLocation(location, QTI_TeamRaiders, &threatLines);
        outLines.Add(FString::Printf("Raider Threat %.1f", raiderThreat));
        outLines.Append(threatLines);
    }
    else
    {
        outLines.Add("No player pawn!");
    }
    // The logs are added even without a player pawn. A log filled through AddSpawnLogLine reads
    // newest first.
    outLines.Add("Latest Spawn Fail Log:");
    outLines.Append(m_failedSpawnRequestLog);
    outLines.Add("Spawn Log:");
    outLines.Append(m_spawnLog);
}
