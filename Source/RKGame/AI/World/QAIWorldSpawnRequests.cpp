// The AI world's queue of spawn requests and the state machine that turns each into an AI: spawn
// info, pawn (from the pool or spawned far above the origin), visual definition, controller,
// inventory or pooled weapon, possession and placement, behaviour, activation. A failure despawns
// the pawn and tells the spawner; a request that waits too long fails the same way.
#include "AI/World/QAIWorld.h"

#include "Actor/QActorPoolManager.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGameModule.h"
#include "SpawnRule/QSpawnRule.h"
#include "SpawnRule/QSpawnRuleOptions.h"
#include "Utilities/QSelectWeightedRandomByte.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

namespace
{
// Non-pooled pawns wait up here until the Behavior step places them.
const FVector SpawnRequestHoldingLocation(0.0f, 0.0f, 10000.0f);

// Null without a world, or when the game state is of another class; callers have to check.
AQGameReplicationInfo* SpawnRequestGameState(const AActor& actor)
{
    const UWorld* world = actor.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}

// Back to the pool it came from, or destroyed.
void DisposeSpawnRequestController(const AActor& aiWorld, AQAIController& controller)
{
    AQGameReplicationInfo* gameState = SpawnRequestGameState(aiWorld);
    UQActorPoolManager* pool = gameState ? gameState->m_actorPoolManager : nullptr;
    // Release is tried only when the pool manager has a pool for this class. With no manager, no
    // such pool or a refused release, the controller is destroyed instead.
    if (pool && pool->GetActorPool(controller.GetClass()) && pool->ReleaseActor(&controller)) return;
    controller.Destroy();
}

FString SpawnRequestStateName(QE_AISpawnRequestSpawningState state)
{
    const UEnum* e = TEnumRegistration<QE_AISpawnRequestSpawningState>::Get();
    return e ? e->GetNameStringByValue(state) : FString::Printf("%d", static_cast<int32>(state));
}
}

void AQAIWorld::AddSpawnRequest(const FQS_AISpawnData& request)
{
    // New requests go to the end and are ticked from the front. The returned reference holds only
    // until the array next changes.
    FQS_AISpawnData& added = m_spawnRequests.Add_GetRef(request);
    // the timeout counts from here when the requester did not say when it asked
    if (added.m_creationTime == -MAX_flt && GetWorld()) added.m_creationTime = GetWorld()->GetTimeSeconds();
}

// The result points into m_spawnRequests, so it must be used at once and not kept: adding or
// removing a request can move the others. Ids have to be unique in the queue, because this search
// and RemoveSpawnRequest both stop at the first match.
FQS_AISpawnData* AQAIWorld::FindSpawnRequest(int32 requestId)
{
    for (FQS_AISpawnData& request : m_spawnRequests)
    {
        if (request.m_requestId == requestId)
        {
            return &request;
        }
    }
    return nullptr;
}

void AQAIWorld::TickSpawnRequests()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World Spawn Tick", STAT_QAIWorldSpawnTick, STATGROUP_QAI);
    // by index: a handler's completion or a spawner's notification may queue further requests
    int32 i = 0;
    // The limit counts requests that stay, not those that finish. With a limit of 3 and A, B, C, D
    // queued, A finishes and is removed, B slides into index 0 and is ticked next, then C and D:
    // four were ticked and three remain. A request that merely waits for a load still takes a
    // place.
    while (i < m_spawnRequests.Num() && i < m_maximumSpawnRequestsToProcessPerTick)
    {
        if (TickSpawnRequest(m_spawnRequests[i]))
        {
            RemoveSpawnRequest(m_spawnRequests[i].m_requestId);
            continue;
        }
        ++i;
    }
}

void AQAIWorld::RemoveSpawnRequest(int32 requestId)
{
    for (int32 i = 0; i < m_spawnRequests.Num(); ++i)
    {
        if (m_spawnRequests[i].m_requestId != requestId) continue;
        const FQS_AISpawnData& request = m_spawnRequests[i];
        // A finished request is not failed, and its pawn keeps the id. One that failed in
        // TickSpawnRequest arrives with NoId, so its id is not released a second time here.
        if (request.m_failed && request.m_replicationID != FQSpawnReplicationIdStack::NoId)
        {
            if (AQGameReplicationInfo* gameState = SpawnRequestGameState(*this)) gameState->ReleaseSpawnReplicationId(request.m_replicationID);
        }
        // RemoveAt keeps the order of the rest but shifts them down, so the reference above is
        // stale from here on.
        m_spawnRequests.RemoveAt(i);
        return;
    }
}

// Runs the request's current state and returns true when the request should leave the queue. Each
// pass of the loop first checks for a lost world and for the timeout, then dispatches one state,
// and then cleans up if the request had already failed before any dispatch.
bool AQAIWorld::TickSpawnRequest(FQS_AISpawnData& request)
{
    bool done = false;
    for (;;)
    {
        const QE_AISpawnRequestSpawningState stateAtStart = request.m_spawningState;
        // Stays false when no handler ran in this pass. A handler that fails sets m_failed but is
        // not cleaned up after at once; the next pass finds the flag, dispatches nothing and does
        // the clean-up. That pass is usually in the next tick.
        bool dispatched = false;
        const AQAISpawn* spawner = request.m_spawner.Get();
        const UWorld* world = GetWorld();
        // A request without a spawner, or whose spawner is gone, carries on; only a spawner that
        // still exists but has no world fails it.
        if (spawner && !spawner->GetWorld())
        {
            UE_LOG(LogQAISpawn, Warning, "AQAIWorld::TickActor - Spawn Request failed due to spawner losing reference to world during spawning process.");
            // The comparison is strict: with a limit of 30 seconds and a creation time of 100, the
            // request still runs at 130 and fails at the first tick after that. A finished request
            // is exempt, so a completed AI is not thrown away just before activation.
            request.m_failed = true;
        }
        else if (!request.m_failed && request.m_spawningState != QAISRSS_Finished && m_spawnRequestTimeoutSeconds > 0.0f && world &&
                 request.m_creationTime != -MAX_flt && world->GetTimeSeconds() - request.m_creationTime > m_spawnRequestTimeoutSeconds)
        {
            UE_LOG(LogQAISpawn, Warning, "AQAIWorld::TickSpawnRequest - Spawn Request %d timed out after %.1f seconds in state %s.", request.m_requestId,
                   world->GetTimeSeconds() - request.m_creationTime, *SpawnRequestStateName(request.m_spawningState));
            request.m_failed = true;
        }
        else if (!request.m_failed)
        {
            dispatched = true;
            switch (request.m_spawningState)
            {
            case QAISRSS_SpawnInfo:
            // The pending state shares this handler, which returns at once for it.
            case QAISRSS_SpawnInfoPending: TickSpawningStateSpawnInfoStartLoad(request); break;
            case QAISRSS_Pawn: TickSpawningStatePawn(request); break;
            case QAISRSS_WaitingForAsyncLoadMesh: break;  // the load's completion moves it on
            case QAISRSS_MixAndMatch: TickSpawningStateMixAndMatch(request); break;
            case QAISRSS_Controller: TickSpawningStateController(request); break;
            case QAISRSS_Inventory: TickSpawningStateInventory(request); break;
            case QAISRSS_Behavior: TickSpawningStateBehavior(request); break;
            // Activation has a pass of its own after the behaviour step. If the pawn has gone in
            // between, the request still ends as done, but nothing is activated, registered or
            // counted.
            case QAISRSS_Finished:
            {
                if (AQPawnAI* pawn = request.m_pawn.Get())
                {
                    pawn->SetIsActive();
                    AQAIController* controller = request.m_controller.Get();
                    UQAITargetListComponent* targetList = controller ? controller->GetTargetListComponent() : nullptr;
                    if (targetList && m_sensingVolumeManager) m_sensingVolumeManager->RegisterTargetListComponent(targetList, request.m_sensingVolumes);
                    if (pawn->m_aiDebugComponent) pawn->m_aiDebugComponent->AddAILogEntry(QEADLET_Other, FString("Spawned AI Complete"), pawn->GetName(), true);
                    UE_LOG(LogQAISpawn, Log, "AQAIWorld:TickActor() : successful spawn via spawn director. pawn name : %s", *pawn->GetName());
                    UQSessionTotalsComponent::CountAISpawned(this);
                }
                done = true;
                break;
            }
            default:
                UE_LOG(LogQAISpawn, Error, "AQAIWorld:TickActor() : spawn director request entered invalid state.");
                request.m_failed = true;
                break;
            }
        }
        if (!dispatched && request.m_failed)
        {
            // the pawn took the replication id and gives it back itself as it goes to the pool or is
            // destroyed (or did when it went earlier); by now another pawn may hold it
            request.m_replicationID = FQSpawnReplicationIdStack::NoId;
            AQAIController* controller = request.m_controller.Get();
            if (AQPawnAI* pawn = request.m_pawn.Get()) pawn->Despawn();
            // a controller that never got its pawn would stay in the level for ever
            if (controller && !controller->IsPendingKillPending() && !controller->GetPawn()) DisposeSpawnRequestController(*this, *controller);
            if (AQAISpawn* failedSpawner = request.m_spawner.Get()) failedSpawner->OnSpawnRequestFailed();
            done = true;
        }
        // Without the fast mode each tick handles one state. A request whose spawn info and rule
        // are in memory needs seven: spawn info, pawn, mix and match, controller, inventory,
        // behaviour, finished. In fast mode those run in one call, and an unchanged state ends the
        // loop, or a waiting request would spin for ever. Testing done first also means the
        // request is not read after OnSpawnRequestFailed, which may have changed the queue.
        if (done || !m_processSpawnRequestsAsFastAsPossible || request.m_spawningState == stateAtStart) return done;
    }
}

// Obtains the pawn, copies the request's and the spawn info's settings onto it, and then settles
// its looks: a ready visual definition goes straight to mix and match, otherwise a spawn rule is
// picked and handed to CompleteRequestWithSpawnRule.
void AQAIWorld::TickSpawningStatePawn(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStatePawn");
    UQAISpawnInfo* info = request.m_spawnInfo;
    UClass* pawnClass = info ? info->m_pawnClass.Get() : nullptr;
    const AQPawnAI* defaultPawn = pawnClass ? Cast<AQPawnAI>(pawnClass->GetDefaultObject()) : nullptr;
    USkeletalMeshComponent* defaultMesh = defaultPawn ? defaultPawn->GetMesh() : nullptr;
    // incomplete content must not spawn half an AI
    if (!defaultMesh || !info->m_defaultSkeletalMesh)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStatePawn - spawn info %s needs a pawn class of an AI pawn with a mesh and a default skeletal mesh",
               info ? *info->GetClass()->GetName() : "None");
        request.m_failed = true;
        return;
    }
    const USkeletalMesh* currentMesh = defaultMesh->GetSkeletalMesh();
    // The skeletons must be the same because an animation class is made for one skeleton; a mesh
    // with another would not fit the animation already set on the default object.
    if (defaultMesh->GetAnimClass() && currentMesh && currentMesh->GetSkeleton() && info->m_defaultSkeletalMesh->GetSkeleton() == currentMesh->GetSkeleton())
    {
        // pawns of this class made from now on start with the spawn info's mesh
        defaultMesh->SetSkeletalMesh(info->m_defaultSkeletalMesh, false);
    }

    AQPawnAI* pawn = nullptr;
    // Pooling has no fallback: without a pool manager the pawn stays null and the request fails
    // below, even though a plain spawn might be possible.
    if (info->m_useAiPooling)
    {
        AQGameReplicationInfo* gameState = SpawnRequestGameState(*this);
        if (gameState && gameState->m_actorPoolManager)
        {
            const FTransform transform(FRotator::ZeroRotator, request.m_spawnLocation, FVector(1.0f, 1.0f, 1.0f));
            pawn = Cast<AQPawnAI>(gameState->m_actorPoolManager->GetActor(pawnClass, transform, true));
        }
        else
        {
            UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStatePawn - Tried spawned pooled ai with no gamereplicationinfo ");
        }
    }
    else if (UWorld* world = GetWorld())
    {
        FActorSpawnParameters params;
        // Waiting pawns all share the one holding location, so a spawn that gave way to collisions
        // could be refused or pushed aside as soon as two overlap.
        params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        params.bNoFail = true;
        AActor* spawned = world->SpawnActor(pawnClass, &SpawnRequestHoldingLocation, &FRotator::ZeroRotator, params);
        pawn = Cast<AQPawnAI>(spawned);
        if (spawned && !pawn) spawned->Destroy();
    }
    // Stored before the checks that follow, so that a failure further down leaves the pawn where
    // the clean-up in TickSpawnRequest can find and despawn it.
    request.m_pawn = pawn;
    if (!pawn)
    {
        request.m_failed = true;
        return;
    }
    pawn->m_spawningState = info->m_useAiPooling ? QE_DecidedSpawningState::FromPool : QE_DecidedSpawningState::Runtime;
    // With push-based replication a changed property is sent only after it has been marked dirty.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawningState, pawn);
    pawn->m_inventoryBlueprint = info->m_defaultInventory;
    pawn->m_weaponLootDatatable = info->m_defaultWeaponLoot;
    pawn->m_weaponLootRarity = info->m_weaponLootRarity;

    AQGameReplicationInfo* gameState = SpawnRequestGameState(*this);
    // A pawn that already holds an id keeps it and the request copies it; taking a new one would
    // use up an id for nothing. Free ids are counted before one is acquired, and running out fails
    // the request.
    if (pawn->GetReplicationID() == FQSpawnReplicationIdStack::NoId)
    {
        if (!gameState || gameState->GetSpawnReplicationIds().NumFree() == 0)
        {
            UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStatePawn - no spawn replication id left for %s; the request fails", *pawn->GetName());
            request.m_failed = true;
            return;
        }
        request.m_replicationID = gameState->AcquireSpawnReplicationId();
        pawn->SetReplicationID(request.m_replicationID);
    }
    else
    {
        request.m_replicationID = pawn->GetReplicationID();
    }
    pawn->m_spawningPriority = request.m_spawningPriority;

    if (request.m_spawnWithoutMovement)
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->SetMovementMode(MOVE_None);
    if (request.m_spawnWithoutCollision)
        if (UCapsuleComponent* capsule = pawn->GetCapsuleComponent()) capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    // The enemy type comes from the spawn info and the attribute from the request. The request's
    // own enemy type remains the key for table lookups, such as the one in the controller step.
    pawn->SetEnemyType(info->m_enemyType);
    pawn->SetCharacterAttribute(static_cast<QE_CharacterAttribute>(request.m_characterAttribute));
    // Negative levels are raised to zero before the cast. Cast directly, -1 would become
    // 4294967295.
    pawn->m_spawnReplicationData.m_minimumLevel = static_cast<uint32>(FMath::Max(request.m_minLevel, 0));
    pawn->m_spawnReplicationData.m_maximumLevel = static_cast<uint32>(FMath::Max(request.m_maxLevel, 0));
    pawn->SetThreatRating(request.m_threatRating);

    // A request that brings its own visual definition needs no theme and no spawn rule, so nothing
    // is loaded and no seed is drawn.
    if (request.m_visualDefinition.IsDefined())
    {
        pawn->SetVisualDefinition(request.m_visualDefinition, request.m_spawnRuleParameters);
        request.m_spawningState = QAISRSS_MixAndMatch;
        return;
    }

    uint8 themeTag = gameState ? gameState->GetThemeTagDefault() : 0;
    if (AQAISpawn* spawner = request.m_spawner.Get())
    {
        // The theme choices are looked up once per spawner, at the location of the first request
        // that gets here. Later requests of the same spawner reuse them even if they spawn
        // elsewhere; only the weighted draw is made anew.
        if (!spawner->m_hasCachedThemeVolumeChoices)
        {
            if (gameState) gameState->GetThemeTagsAtLocation(spawner->m_cachedThemeVolumeChoices, request.m_spawnLocation);
            spawner->m_hasCachedThemeVolumeChoices = true;
        }
        themeTag = QSelectWeightedRandomByte(spawner->m_cachedThemeVolumeChoices, themeTag);
    }
    const FQSpawnRuleOptions options = pawn->DetermineSpawnRuleOptions(static_cast<EQThemeTag>(themeTag));
    // the process-wide generator, so a reset of the game's random state covers the rule's draw
    const int32 seed = FMath::Rand();
    // What is in memory decides. A loaded preferred rule is used at once. Failing that, a loaded
    // fallback is used at once. With neither loaded, the request waits for the preferred rule; an
    // unloaded fallback is never asked for.
    if (options.m_spawnRulePreferred.Get())
    {
        CompleteRequestWithSpawnRule(request, options.m_spawnRulePreferred, seed);
    }
    else if (options.m_spawnRuleFallback.Get())
    {
        CompleteRequestWithSpawnRule(request, options.m_spawnRuleFallback, seed);
        // This request is already served by the fallback. The preferred rule is loaded in the
        // background so that later requests can find it in memory, which is why neither the
        // request id nor the call's result matters here.
        if (!options.m_spawnRulePreferred.IsNull())
        {
            UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(
                options.m_spawnRulePreferred.ToStringReference(),
                FSimpleDelegate::CreateUObject(this, &AQAIWorld::OnSpawnRuleLoadComplete, options.m_spawnRulePreferred),
                FString("AQAIWorld::TickSpawningStatePawn"), 1);
        }
    }
    else
    {
        CompleteRequestWithSpawnRule(request, options.m_spawnRulePreferred, seed);
    }
}

void AQAIWorld::TickSpawningStateMixAndMatch(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStateMixAndMatch");
    // The pawn is held weakly and ticks may pass between states, so each later step resolves it
    // again and fails the request if it is gone.
    AQPawnAI* pawn = request.m_pawn.Get();
    if (!pawn)
    {
        UE_LOG(LogQAISpawn, Warning, "AQAIWorld::TickSpawningStateMixAndMatch - Spawn Request failed due to pawn being released during spawning process.");
        request.m_failed = true;
        return;
    }
    if (!pawn->m_visualDefinition.IsDefined()) return;  // waits (or times out)
    pawn->SetupMixAndMatch();
    pawn->OnSkeletalMeshSet();
    request.m_spawningState = QAISRSS_Controller;
}

// Creates the controller and settles the pawn's character data and level. Possession waits for the
// behaviour step, so until then pawn and controller are tied together only by the request.
void AQAIWorld::TickSpawningStateController(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStateController");
    UQAISpawnInfo* info = request.m_spawnInfo;
    AQPawnAI* pawn = request.m_pawn.Get();
    UClass* controllerClass = info ? info->m_ctrlClass.Get() : nullptr;
    if (!pawn || !controllerClass)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStateController - the request has no pawn or its spawn info no controller class");
        request.m_failed = true;
        return;
    }
    AQAIController* controller = nullptr;
    if (info->m_useAiPooling)
    {
        AQGameReplicationInfo* gameState = SpawnRequestGameState(*this);
        if (gameState && gameState->m_actorPoolManager)
            controller = Cast<AQAIController>(gameState->m_actorPoolManager->GetActor(controllerClass, FTransform::Identity, true));
        else UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStateController - Tried spawned pooled ai with no gamereplicationinfo ");
    }
    else if (UWorld* world = GetWorld())
    {
        AActor* spawned = world->SpawnActor(controllerClass, &FVector::ZeroVector, &FRotator::ZeroRotator, FActorSpawnParameters());
        controller = Cast<AQAIController>(spawned);
        if (spawned && !controller) spawned->Destroy();
    }
    if (!controller)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld::TickSpawningStateController - could not create a controller of %s", *controllerClass->GetName());
        request.m_failed = true;
        return;
    }
    // A request without a name takes it from the spawning table, by its enemy type and attribute,
    // and stores it in the request. Without a row there is no character data to give the pawn, so
    // the request fails.
    if (request.m_characterDataName.IsNone())
    {
        UE_LOG(LogQAISpawn, Error, "Trying to spawn AI without a charcter data name.");
        const FQS_SpawningDataTableRow* row = FQS_SpawningDataTableRow::GetRow(this, static_cast<QE_EnemyType>(request.m_enemyType),
                                                                               static_cast<QE_CharacterAttribute>(request.m_characterAttribute));
        if (!row)
        {
            UE_LOG(LogQAISpawn, Error, "Cannot spawn AI: Can not retrieve character Name. enemyType: %i characterAttribute: %i",
                   static_cast<int32>(request.m_enemyType), static_cast<int32>(request.m_characterAttribute));
            // the controller is not the request's yet: it goes the way it came
            DisposeSpawnRequestController(*this, *controller);
            request.m_failed = true;
            return;
        }
        request.m_characterDataName = row->m_characterDataName;
    }
    pawn->SetCharacterData(request.m_characterDataName);
    pawn->m_spawnReplicationData.m_relativeLevel = request.m_level;

    // Logged after SetCharacterData because the name in the line is read back from the pawn.
    AddSpawnLogLine(m_spawnLog, FString::Printf("Request %s with threat %d -> relative level %d", *pawn->GetCharacterDataName().ToString(),
                                                static_cast<int32>(request.m_threatRating), request.m_level));

    // The unsigned levels are capped at 2147483647 before the cast to a signed type. A stored
    // 3000000000 becomes 2147483647 instead of turning negative.
    pawn->UpdateActorLevel(pawn->m_spawnReplicationData.m_relativeLevel, static_cast<int32>(FMath::Min(pawn->m_spawnReplicationData.m_minimumLevel, 0x7FFFFFFFu)),
                           static_cast<int32>(FMath::Min(pawn->m_spawnReplicationData.m_maximumLevel, 0x7FFFFFFFu)));
    // From here the failure clean-up knows the controller. A return added between its creation and
    // this line has to dispose of it itself, as the missing-row case does.
    request.m_controller = controller;
    request.m_spawningState = QAISRSS_Inventory;
}

void AQAIWorld::TickSpawningStateInventory(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStateInventory");
    AQPawnAI* pawn = request.m_pawn.Get();
    const UQAISpawnInfo* info = request.m_spawnInfo;
    if (!pawn || !info)
    {
        UE_LOG(LogQAISpawn, Warning, "AQAIWorld::TickSpawningStateInventory - Spawn Request failed due to pawn being released during spawning process.");
        request.m_failed = true;
        return;
    }
    UClass* weaponClass = info->m_pooledWeaponClass.Get();
    // The pawn gets either a pooled weapon or a spawned inventory, not both. A weapon class that
    // is unset, not loaded or not derived from AQWeapon leads to SpawnInventory, for which the
    // pawn step has already set the inventory blueprint and weapon loot.
    if (weaponClass && weaponClass->IsChildOf(AQWeapon::StaticClass()))
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI World Assigned Pooled Weapon", STAT_QAIWorldAssignedPooledWeapon, STATGROUP_QAI);
        pawn->SetPooledWeapon(info->m_pooledWeaponClass);
    }
    else
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI World Spawn Inventory", STAT_QAIWorldSpawnInventory, STATGROUP_QAI);
        pawn->SpawnInventory();
    }
    request.m_spawningState = QAISRSS_Behavior;
}

// Joins controller and pawn, hands over the roaming and respawn settings, starts the behaviours,
// and puts the pawn in its place before the zone and the spawner hear of it.
void AQAIWorld::TickSpawningStateBehavior(FQS_AISpawnData& request)
{
    UE_LOG(LogQAISpawn, Log, "AQAIWorld::TickSpawningStateBehavior");
    AQPawnAI* pawn = request.m_pawn.Get();
    if (!pawn)
    {
        UE_LOG(LogQAISpawn, Warning, "AQAIWorld::TickSpawningStateBehavior - Spawn Request failed due to pawn being released during spawning process.");
        request.m_failed = true;
        return;
    }
    if (AQAIController* controller = request.m_controller.Get()) controller->Possess(pawn);
    // Read back from the pawn instead of taken from the request, so the test below shows whether
    // the pawn really has a controller after possession.
    AQAIController* controller = pawn->GetAIController();
    UQAISpawnInfo* info = request.m_spawnInfo;
    // A missing controller or spawn info is logged and skips the set-up, but does not fail the
    // request, which still moves on to QAISRSS_Finished.
    if (!controller)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld:TickActor() : could not get ai controller from spawnedPawn parameter");
    }
    else if (!info)
    {
        UE_LOG(LogQAISpawn, Error, "AQAIWorld:TickActor() : could not get spawn info");
    }
    else if (!request.m_spawnLocation.IsZero())
    {
        // Data supplied with the request is used as it is; otherwise the pawn creates its own.
        if (request.m_pawnAIData) pawn->SetPawnAIData(request.m_pawnAIData);
        else pawn->CreatePawnAIData(nullptr);
        controller->m_respawnVisibilityVolume = request.m_spawnVisibilityVolume;
        controller->m_respawnRadius = request.m_respawnRadius;
        controller->SetRoamingRadius(request.m_roamingRadius);
        controller->SetRoamingLocation(request.m_roamingLocation);
        const UWorld* world = GetWorld();
        const AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
        // Without a game mode only the destroyed limbs are left out, because the damage type for
        // them comes from its spawn director. A game mode without a director skips them silently.
        if (!gameMode)
        {
            UE_LOG(LogQAISpawn, Error, "QAIWorld::Tick - Cant apply destroyed limbs: Couldn't retrieve QGameInfo.");
        }
        else if (const AQAISpawnDirector* director = gameMode->m_spawnDirector)
        {
            pawn->ApplyDestroyedLimbsOnSpawn(request.m_destroyedLimbs, director->m_spawnLimbDestructionDamageType);
        }
        controller->SetSpawnInfo(info);
        pawn->SetCorpseSpawnVariation(static_cast<EQCorpseSpawnVariation>(request.m_corpseSpawnVariation));
        // The behaviour is created on first use and kept on the spawn info, which requests for the
        // same class share, so later ones reuse it. The corpse line tests it again before reading
        // through it.
        if (!info->m_genericBehavior) info->CreateGenericBehavior();
        pawn->RunGenericBehavior(info->m_genericBehavior);
        if (request.m_corpseSpawnVariation != QCSV_None && info->m_genericBehavior) pawn->RunInteractionBehavior(info->m_genericBehavior->m_corpse);
        // Moved without a sweep, so nothing between the holding location and the spawn point can
        // stop the pawn on its way.
        pawn->SetActorLocationAndRotation(request.m_spawnLocation, request.m_spawnRotation, false);
        if (AQAIWorldZone* zone = GetAIWorldZone()) zone->AddTarget(pawn);
        // Comes after placement and behaviour start, so the spawner is told of a pawn that is
        // already set up and standing at its spawn location.
        if (AQAISpawn* spawner = request.m_spawner.Get()) spawner->NotifyQAISpawnFinished(pawn, controller);
    }
    request.m_spawningState = QAISRSS_Finished;
}
