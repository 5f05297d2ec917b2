/*
 * Holds the registries that AI code shares in a level (navigation meshes, interaction boxes, AI
 * triggers, spawn data) and drives their periodic work from one tick. Registries fill from two
 * sides: scans over the level's actors at initialisation and at the start of play, and calls from
 * objects that register themselves. Hazard flags and acid pools are passed on to manager
 * components made in the constructor. Interaction boxes live in an array with a search tree of
 * pointers into it, so a change marks the tree dirty and the next query rebuilds it. Trigger
 * checks are spread over frames by a budget and a running index.
 */
#include "AI/World/QAIWorld.h"

#include "AI/Behaviors/QAIBehaviorRowCheck.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/Covers/QCoverpointComponent.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Spawning/QSpawningPriorityDataTableUtility.h"
#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "Actor/QActorPoolManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "SpawnRule/QSpawnRule.h"
#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "Components/QAITriggerComponent.h"
#include "CoreGame/QGameEngine.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "Components/PrimitiveComponent.h"
#include "CoreGame/QGameInfo.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Navigation/NavigationSystem.h"
#include "GameFramework/Controller.h"
#include "AI/World/QAIVoiceLineManagerComponent.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "AI/World/QAISuiciderAcidManager.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "Interaction/QInteractionComponent.h"
#include "Physics/CollisionShape.h"
#include "Pawn/QPawn.h"
#include "CoreTypes/QPawnTypes.h"
#include "RKGameModule.h"
#include "AI/Controllers/QAIController.h"

IMPLEMENT_CLASS(AQAIWorld, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_AIInteractionCollisionType, "/Script/RKGame", QEAICT_Invalid, QEAICT_OnlyPrimitiveComponent, QEAICT_OnlyInteractionComponent,
               QEAICT_BothValidComp, QEAICT_MAX)
IMPLEMENT_STRUCT(FQS_AIInteractionCollisionData, "/Script/RKGame")

void FQS_AIInteractionCollisionData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_collisionBox", &FQS_AIInteractionCollisionData::m_collisionBox);
    c.Property("m_interactionComponent", &FQS_AIInteractionCollisionData::m_interactionComponent);
    c.Property("m_collisionComponent", &FQS_AIInteractionCollisionData::m_collisionComponent);
    c.Property("m_id", &FQS_AIInteractionCollisionData::m_id);
    c.Property("m_interactionCollisionType", &FQS_AIInteractionCollisionData::m_interactionCollisionType);
}

AQAIWorld::AQAIWorld(const FObjectInitializer& init) : Super(init)
{
    UE_LOG(LogQAISpawn, Verbose, "Creating new AIWorld (AIWorld:%d)", GetUniqueID());
    // This group ticks while the physics simulation is running, so the work below must not count
    // on this frame's simulation results.
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
    // Both slots start null and the size is the limit: RegisterNavMesh takes index 0 or 1 and
    // refuses 2 and above. Loops over the array must skip empty slots.
    m_navmeshes.SetNum(2);  // one slot per navigation configuration
    // The quoted names identify the subobjects in saved Blueprint data. Renaming one cuts it off
    // from the values a Blueprint subclass stored for it.
    m_pathFlagManager = CreateDefaultSubobject<UQAIPathFlagManagerComponent>("Path Flag Manager");
    m_globalQueryComponent = CreateDefaultSubobject<UQAIGlobalQueryComponent>("Global Query Component");
    PrimaryActorTick.bCanEverTick = true;  // the vision turns and the hazard flag display
    m_voiceLineManager = CreateDefaultSubobject<UQAIVoiceLineManagerComponent>("Voice Line Manager");
    m_sensingVolumeManager = CreateDefaultSubobject<UQAISensingVolumeManager>("Sensing volume manager");
    m_suiciderAcidManager = CreateDefaultSubobject<UQAISuiciderAcidManager>("Suicider Acid Manager");
}

void AQAIWorld::PostInitializeComponents()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World Post Init", STAT_QAIWorldPostInit, STATGROUP_QAI);
    Super::PostInitializeComponents();
    const UWorld* world = GetWorld();
    if (world && world->WorldType != EWorldType::PIE) PreloadVisualDefinitionSpawnRules();
    ReadSpawningPriorityLimits();
    // Unlike the managers made in the constructor, this one is looked up on the actor, so it stays
    // null when no such component has been added.
    m_threatManager = FindComponentByClass<UQAIThreatManager>();
    ScanLevelActors();
}

void AQAIWorld::ReadSpawningPriorityLimits()
{
    // The return comes before the reset, so without a table the limits already held stay in force.
    // With a table they are replaced as a whole, not merged.
    if (!m_spawningPriorityDataTable) return;
    m_spawningPriorityGroupLimits.Reset();
    for (const auto& [priority, capacity] : UQSpawningPriorityDataTableUtility::BuildPriorityMap(m_spawningPriorityDataTable))
    {
        m_spawningPriorityGroupLimits.Add(static_cast<int32>(priority), capacity);
    }
}

void AQAIWorld::ScanLevelActors()
{
    // the level's actors may have initialised before the game mode made us; each registration
    // below keeps an entry once, so actors that also register themselves later stay once
    UWorld* world = GetWorld();
    if (!world) return;
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        // The chain below takes the first type that matches, and only actors matching none have
        // their components scanned. A trigger component on a combat zone is therefore not found
        // here; the pass in BeginPlay, which looks at every actor's components, picks it up once
        // it is registered.
        if (!actor || actor == this) continue;
        if (AQAICombatZone* zone = Cast<AQAICombatZone>(actor)) AddCombatZone(zone);
        else if (AQAISpawnInfluence* influence = Cast<AQAISpawnInfluence>(actor)) AddSpawnInfluence(influence);
        else if (AQAIDumbMovementVolume* dumbVolume = Cast<AQAIDumbMovementVolume>(actor)) AddDumbMovementVolume(dumbVolume);
        else if (AQAISpawnThreatVolume* threatVolume = Cast<AQAISpawnThreatVolume>(actor)) m_globalSpawnThreatVolumeList.AddUnique(threatVolume);
        else if (AQAISensingVolume* sensingVolume = Cast<AQAISensingVolume>(actor))
        {
            if (m_sensingVolumeManager) m_sensingVolumeManager->AddVolume(sensingVolume);
        }
        else ScanActorComponents(actor);
    }
}

void AQAIWorld::ScanActorComponents(AActor* actor)
{
    for (UActorComponent* component : actor->GetComponents())
    {
        if (UQAITriggerComponent* trigger = Cast<UQAITriggerComponent>(component)) AddAITriggerComponent(trigger);
        else if (UQCoverpointComponent* cover = Cast<UQCoverpointComponent>(component))
        {
            // The cover point is handed over as location, rotation and type, not as a component,
            // so these are the values at the time of the scan.
            AddCoverPoint(cover->GetComponentLocation(), cover->GetComponentRotation(), cover->m_coverType);
        }
    }
}

// CPF_Transient marks runtime state that is not saved with the actor. CPF_Edit with
// CPF_DisableEditOnInstance marks tuning values that are set on the class defaults and can't be
// changed on a placed instance.
void AQAIWorld::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_spawnRequests", &AQAIWorld::m_spawnRequests, CPF_Transient);
    // ---- spawn requests, spawn infos and spawn rules ----
    DeclareSpawnRequestReflection(c);
    c.Property("m_pathFlagManager", &AQAIWorld::m_pathFlagManager, CPF_Transient);
    c.Property("m_globalQueryComponent", &AQAIWorld::m_globalQueryComponent, CPF_Transient);
    c.Property("m_voiceLineManager", &AQAIWorld::m_voiceLineManager, CPF_InstancedReference);
    c.Property("m_sensingVolumeManager", &AQAIWorld::m_sensingVolumeManager, CPF_InstancedReference);
    c.Property("m_threatManager", &AQAIWorld::m_threatManager, CPF_Transient);
    c.Property("m_suiciderAcidManager", &AQAIWorld::m_suiciderAcidManager, CPF_InstancedReference);
    c.Property("m_navmeshes", &AQAIWorld::m_navmeshes, CPF_Transient);
    c.Property("m_interactionCollision", &AQAIWorld::m_interactionCollision, CPF_Transient);
    c.Function("KismetProjectLocationOnNavmesh", &AQAIWorld::KismetProjectLocationOnNavmesh, FUNC_BlueprintCallable);
    c.Property("m_interactionCollisionCounter", &AQAIWorld::m_interactionCollisionCounter);
    DeclareNoiseReflection(c);
    c.Property("m_drawBlockingPathFlagsDebug", &AQAIWorld::m_drawBlockingPathFlagsDebug, CPF_Edit);
    c.Property("m_globalAITriggerComponentList", &AQAIWorld::m_globalAITriggerComponentList, CPF_Transient);
    c.Property("m_maxAITriggerOverlapUpdatesPerFrame", &AQAIWorld::m_maxAITriggerOverlapUpdatesPerFrame);
    c.Property("m_updateOverlapFrequencyNormal", &AQAIWorld::m_updateOverlapFrequencyNormal);
    c.Property("m_updateOverlapFrequencyHigh", &AQAIWorld::m_updateOverlapFrequencyHigh);
    // spawning: the defaults are the Blueprint subclass's
    c.Property("m_preloadedSpawnInfos", &AQAIWorld::m_preloadedSpawnInfos, CPF_Transient);
    c.Property("m_preloadedSpawnRules", &AQAIWorld::m_preloadedSpawnRules, CPF_Transient);
    // CPF_Config makes this value come from the configuration files rather than from the Blueprint
    // defaults.
    c.Property("m_bForceCheapAIMovement", &AQAIWorld::m_bForceCheapAIMovement, CPF_Config);
    c.Property("m_spawningPriorityDataTable", &AQAIWorld::m_spawningPriorityDataTable, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_ignoreSpawnRequests", &AQAIWorld::m_ignoreSpawnRequests, CPF_Transient);
    c.Property("m_maxCachedSpawnInfoBlueprints", &AQAIWorld::m_maxCachedSpawnInfoBlueprints, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_maxCachedSpawnRules", &AQAIWorld::m_maxCachedSpawnRules, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_determineSpawnRulesDatatable", &AQAIWorld::m_determineSpawnRulesDatatable, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_maximumSpawnRequestsToProcessPerTick", &AQAIWorld::m_maximumSpawnRequestsToProcessPerTick, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_processSpawnRequestsAsFastAsPossible", &AQAIWorld::m_processSpawnRequestsAsFastAsPossible, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_cachedSpawnRules", &AQAIWorld::m_cachedSpawnRules, CPF_Transient);
    c.Property("m_globalList", &AQAIWorld::m_globalList, CPF_Transient);
    c.Property("m_globalPreInitializeSpawnActorList", &AQAIWorld::m_globalPreInitializeSpawnActorList, CPF_Transient);
    c.Property("m_globalSpawnActorList", &AQAIWorld::m_globalSpawnActorList, CPF_Transient);
    c.Property("m_globalSpawnInfluenceList", &AQAIWorld::m_globalSpawnInfluenceList, CPF_Transient);
    c.Property("m_globalSpawnThreatVolumeList", &AQAIWorld::m_globalSpawnThreatVolumeList, CPF_Transient);
    c.Property("m_globalAICombatZones", &AQAIWorld::m_globalAICombatZones, CPF_Transient);
    c.Property("m_globalDumbMovementVolumeList", &AQAIWorld::m_globalDumbMovementVolumeList, CPF_Transient);
}

void AQAIWorld::Tick(float deltaSeconds)
{
    TickTriggers();
    if (m_globalQueryComponent) m_globalQueryComponent->UpdateVisionComponents(this);
    // Only the spawn requests wait for the pools; triggers, vision, statistics and sensing volumes
    // run from the first tick on.
    if (AreActorPoolsReady())
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI World Spawn Tick", STAT_QAIWorldSpawnTick, STATGROUP_QAI);
        TickSpawnRequests();
    }
    if (m_drawBlockingPathFlagsDebug) DrawBlockingPathFlagsDebug();
    if (m_isCollectingStatistics) SampleAIStatistics();
    if (m_statusLogInterval > 0.0f) LogStatusLine();
    if (GetAgentStatusInterval() > 0.0f) LogAgentStatusLines();
    if (m_sensingVolumeManager) m_sensingVolumeManager->TickVolumes();
    Super::Tick(deltaSeconds);
}

bool AQAIWorld::AreActorPoolsReady() const
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Any missing link on the way (world, game state of the right class, pool manager) counts as
    // not ready, so spawning waits until all of them exist.
    const UQActorPoolManager* pools = gameState ? gameState->m_actorPoolManager : nullptr;
    if (!pools) return false;
    // A mode other than Default is ready at once, whatever the state of the pools. In Default mode
    // the pools must have been generated and none may still need filling: generated but not yet
    // filled means another tick of waiting.
    return pools->GetPoolingMode() != EQPoolingMode::Default || (pools->ArePoolsGenerated() && !pools->DoPoolsNeedFilling());
}

// Offers the target to friendly listeners through one sense only, vision or hearing. The range
// isn't tested here but handed to each sensor along with the sharer.
void AQAIWorld::ShareTarget(AQPawn* sharer, float range, AActor* target, bool bThroughVision)
{
    const AQAIWorldZone* zone = GetAIWorldZone();
    if (!sharer || !target || !zone) return;
    if (bThroughVision)
    {
        // The loop runs over a local copy of the list, so a sensor that registers or unregisters
        // in reaction to the target can't disturb it. An entry that dies on the way is caught by
        // the weak pointer.
        const TArray<TWeakObjectPtr<UQAISensorVisionComponent>> sensors = zone->GetVisionSensors();
        for (const TWeakObjectPtr<UQAISensorVisionComponent>& entry : sensors)
        {
            UQAISensorVisionComponent* sensor = entry.Get();
            // The listener is found through the sensor's owner, which must be a controller with a
            // pawn. A sensor owned by anything else, or by a controller without a pawn, is passed
            // over.
            const AController* controller = sensor ? Cast<AController>(sensor->GetOwner()) : nullptr;
            const APawn* listener = controller ? controller->GetPawn() : nullptr;
            if (listener && listener != sharer && QIsFriendlyRule(GetRelationship(sharer, listener))) sensor->ReceiveSharedTarget(sharer, range, target);
        }
        return;
    }
    const TArray<TWeakObjectPtr<UQAISensorHearingComponent>> sensors = zone->GetHearingSensors();
    for (const TWeakObjectPtr<UQAISensorHearingComponent>& entry : sensors)
    {
        UQAISensorHearingComponent* sensor = entry.Get();
        const AController* controller = sensor ? Cast<AController>(sensor->GetOwner()) : nullptr;
        const APawn* listener = controller ? controller->GetPawn() : nullptr;
        // Friendliness is asked from the sharer's side towards the listener, and the sharer itself
        // is left out so that it doesn't hear its own report.
        if (listener && listener != sharer && QIsFriendlyRule(GetRelationship(sharer, listener))) sensor->HearTargetNoise(sharer, range, target);
    }
}

AQAIWorld* AQAIWorld::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    // The game mode exists only on the server, so a client gets null here and callers must be
    // ready for that.
    AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    return gameMode ? gameMode->m_aiWorld : nullptr;
}

void AQAIWorld::RegisterNavMesh(AQRecastNavMesh* navMesh)
{
    if (!navMesh) return;
    // a mesh placed in the map has no agent index before the navigation system takes it: the main one
    const int32 index = FMath::Max(navMesh->GetAgentIndex(), 0);
    UE_LOG(LogQAISpawn, Display, "Registering navigation mesh with config: %d (AIWorld:%d). NavMeshName: %s", index, GetUniqueID(), *navMesh->GetName());
    // one slot per navigation configuration; a mesh of any other is of no agent's
    if (!m_navmeshes.IsValidIndex(index))
    {
        UE_LOG(LogQAISpawn, Error, "Navigation mesh %s has config %d, which no AI uses; it is not registered", *navMesh->GetName(), index);
        return;
    }
    // The newest mesh takes the slot, and the message names the one pushed out. Registering the
    // same mesh again is quiet and changes nothing.
    if (m_navmeshes[index] && m_navmeshes[index] != navMesh)
    {
        UE_LOG(LogQAISpawn, Error, "Multiple Nav Meshes in use? Nav Mesh got overriden and will not be used: %s", *m_navmeshes[index]->GetName());
    }
    m_navmeshes[index] = navMesh;
}

AQRecastNavMesh* AQAIWorld::GetNavMesh(int32 index) const
{
    // Null means either an index outside the slots or a slot whose mesh has not registered yet.
    return m_navmeshes.IsValidIndex(index) ? m_navmeshes[index] : nullptr;
}

bool AQAIWorld::KismetProjectLocationOnNavmesh(const UObject* worldContextObject, const FVector& location, FVector& outLocationOnNavmesh)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world) return false;
    // From here on a failure leaves the zero vector in the output. Without a world the function
    // has already returned and the caller's value is untouched, so the result must be checked
    // before the location is used.
    outLocationOnNavmesh = FVector::ZeroVector;
    UNavigationSystem* navigation = world->GetNavigationSystem();
    if (!navigation) return false;
    FNavLocation projected;
    // The projection uses the main navigation data alone, and DontCreate keeps a mere query from
    // creating it when there is none.
    const bool found = navigation->ProjectPointToNavigation(location, projected, FVector::ZeroVector, navigation->GetMainNavData(FNavigationSystem::DontCreate));
    if (found) outLocationOnNavmesh = projected.Location;
    return found;
}

// ---- hazard path flags ----

void AQAIWorld::RegisterNavBlockingActor(AActor* actor, QE_AIPathFindFlag flag, float radius)
{
    // every mesh: a large agent's queries read its own mesh's flags
    if (!m_pathFlagManager) return;
    for (AQRecastNavMesh* navMesh : m_navmeshes)
    {
        // The flags go to the meshes registered at this moment. A mesh has to be in its slot
        // before the actor registers to get them from this call.
        if (navMesh) m_pathFlagManager->RegisterNavBlockingActor(actor, radius, flag, navMesh);
    }
}

void AQAIWorld::UnregisterNavBlockingActor(AActor* actor)
{
    if (!m_pathFlagManager) return;
    for (AQRecastNavMesh* navMesh : m_navmeshes)
    {
        if (navMesh) m_pathFlagManager->UnregisterNavBlockingActor(actor, navMesh);
    }
}

void AQAIWorld::DrawBlockingPathFlagsDebug() const
{
    // The display covers slot 0 only; flags on the mesh in the other slot are not drawn.
    const AQRecastNavMesh* navMesh = GetNavMesh(0);
    if (!navMesh || !m_pathFlagManager) return;
    for (const auto& blocked : m_pathFlagManager->GetBlockedPolys(navMesh))
    {
        FVector center;
        if (!navMesh->GetPolyCenter(blocked.Key, center)) continue;
        // Starts at zero so that a polygon whose flags can't be read tests as not set and is drawn
        // green.
        uint16 flags = 0;
        navMesh->GetPolyFlags(blocked.Key, flags);
        // The colour depends on one bit, not on the whole value: flags 3 contain bit 2 and give
        // red, flags 5 don't and give green.
        DrawDebugSphere(GetWorld(), center, 10.0f, 10, (flags & 2) ? FColor::Red : FColor::Green, false);
    }
}

// ---- end of hazard path flags ----

// ---- acid ----

void AQAIWorld::RegisterAcidDamage(AActor* actor, float radius, float damagePerTime, TSubclassOf<UDamageType> damageType)
{
    if (m_suiciderAcidManager) m_suiciderAcidManager->RegisterAcidDamage(actor, radius, damagePerTime, damageType);
}

void AQAIWorld::DeregisterAcidDamage(AActor* actor)
{
    if (m_suiciderAcidManager) m_suiciderAcidManager->DeregisterAcidDamage(actor);
}

// ---- end of acid ----

// ---------------------------------------------------------------------------------------------
// interaction collision

namespace
{
bool IsInteractionCollisionObjectAlive(const UObject* object)
{
    return object && !object->IsPendingKill();
}

// Depth first from component, in child order; a child is walked whether or not its parent counted.
void CollectInteractionPrimitives(USceneComponent* component, TArray<UPrimitiveComponent*>& outPrimitives)
{
    if (!component) return;
    UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component);
    // Only primitives that block the interaction channel count; one that merely overlaps it gets
    // no box, though its children are still visited.
    if (primitive && !primitive->IsPendingKill() && primitive->GetCollisionResponseToChannel(AQAIWorld::InteractionCollisionChannel) == ECR_Block)
    {
        outPrimitives.Add(primitive);
    }
    for (USceneComponent* child : component->GetAttachChildren()) CollectInteractionPrimitives(child, outPrimitives);
}
}

void AQAIWorld::AddInteractionComponent(UQInteractionComponent* interactionComponent)
{
    if (!IsInteractionCollisionObjectAlive(interactionComponent)) return;
    AActor* owner = interactionComponent->GetOwner();
    TArray<UPrimitiveComponent*> primitives;
    CollectInteractionPrimitives(owner ? owner->GetRootComponent() : nullptr, primitives);
    // Each blocking primitive gets an entry of its own with the same interaction component: an
    // actor with three of them adds three entries, one with no root component adds none. The
    // returned ids are not kept, so removal goes by the component.
    for (UPrimitiveComponent* primitive : primitives) AddInteractionCollisionEntry(GetInteractionCollisionBox(primitive), primitive, interactionComponent);
}

void AQAIWorld::RemoveInteractionComponent(UQInteractionComponent* interactionComponent)
{
    if (!interactionComponent) return;
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World RemoveInteractionComponent ", STAT_QAIWorldRemoveInteractionComponent, STATGROUP_QAI);
    for (int32 i = 0; i < m_interactionCollision.Num();)
    {
        // All entries of the component must go, so the loop doesn't stop at the first match.
        if (m_interactionCollision[i].m_interactionComponent.Get() == interactionComponent)
        {
            // The last entry moves into slot i, so i stays put to examine it next. With entries A,
            // B, C and A removed, C lands in slot 0 and is tested before B.
            m_interactionCollision.RemoveAtSwap(i);
            // The tree still points at the old positions in the array. Without the flag the next
            // query would return entries that moved or are gone.
            m_interactionCollisionDirty = true;
            continue;
        }
        ++i;
    }
}

void AQAIWorld::AddInteractionCollisionComponent(UPrimitiveComponent* component)
{
    if (!IsInteractionCollisionObjectAlive(component)) return;
    RemoveInteractionCollisionComponent(component);  // once per component, however often it registers
    AddInteractionCollisionEntry(GetInteractionCollisionBox(component), component, nullptr);
}

void AQAIWorld::RemoveInteractionCollisionComponent(UPrimitiveComponent* component)
{
    if (!component) return;
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World RemoveInteractionComponent ", STAT_QAIWorldRemoveInteractionCollisionComponent, STATGROUP_QAI);
    for (int32 i = 0; i < m_interactionCollision.Num();)
    {
        // Only the primitive is compared, so an entry that pairs it with an interaction component
        // goes too, not just the ones added for the primitive alone.
        if (m_interactionCollision[i].m_collisionComponent.Get() == component)
        {
            m_interactionCollision.RemoveAtSwap(i);
            m_interactionCollisionDirty = true;
            continue;
        }
        ++i;
    }
}

int32 AQAIWorld::AddInteractionCollisionEntry(const FBox& box, UPrimitiveComponent* collisionComponent, UQInteractionComponent* interactionComponent)
{
    // Counted before the arguments are checked, so a refused call uses up a number too: with the
    // counter at 7 it returns -1 and leaves 8, and the next entry gets 9.
    ++m_interactionCollisionCounter;
    const bool hasPrimitive = IsInteractionCollisionObjectAlive(collisionComponent);
    const bool hasInteraction = IsInteractionCollisionObjectAlive(interactionComponent);
    QE_AIInteractionCollisionType type = QEAICT_Invalid;
    if (hasPrimitive && hasInteraction) type = QEAICT_BothValidComp;
    else if (hasInteraction) type = QEAICT_OnlyInteractionComponent;
    else if (hasPrimitive) type = QEAICT_OnlyPrimitiveComponent;
    if (type == QEAICT_Invalid)
    {
        UE_LOG(LogQAI, Error, "Failed finding a valid collision type in AQAIWorld::AddInteractionCollisionEntry(). No interaction collision entry was added");
        return -1;
    }
    // Adding may move the whole array in memory, which would leave every pointer in the tree
    // stale; hence the rebuild even though no old entry changed.
    m_interactionCollisionDirty = true;
    FQS_AIInteractionCollisionData& entry = m_interactionCollision.Emplace_GetRef();
    entry.m_collisionBox = box;
    entry.m_interactionComponent = interactionComponent;
    entry.m_collisionComponent = collisionComponent;
    entry.m_id = m_interactionCollisionCounter;
    entry.m_interactionCollisionType = type;
    // The id is the lasting handle for RemoveInteractionObject. An array index would not do, as
    // removals reorder the entries.
    return entry.m_id;
}

int32 AQAIWorld::AddInteractionCollisionPoint(const FVector& centre, float halfSize, UPrimitiveComponent* collisionComponent,
                                              UQInteractionComponent* interactionComponent)
{
    // The size is measured from the centre: halfSize 50 around the origin gives a box from -50 to
    // 50 on each axis, 100 wide.
    const FVector extent(halfSize, halfSize, halfSize);
    return AddInteractionCollisionEntry(FBox(centre - extent, centre + extent), collisionComponent, interactionComponent);
}

void AQAIWorld::RemoveInteractionObject(int32 id)
{
    for (int32 i = 0; i < m_interactionCollision.Num(); ++i)
    {
        // The counter gives each entry its own number, so the search can end at the first match.
        // An unknown id changes nothing and causes no rebuild.
        if (m_interactionCollision[i].m_id != id) continue;
        m_interactionCollision.RemoveAtSwap(i);
        m_interactionCollisionDirty = true;
        return;
    }
}

bool AQAIWorld::IsInteractionCollisionEntryValid(const FQS_AIInteractionCollisionData* entry)
{
    if (!entry) return false;
    // The type fixed when the entry was added decides which pointers must still be alive. This
    // tells a pointer that was null from the start from one whose object has died.
    switch (entry->m_interactionCollisionType)
    {
    case QEAICT_OnlyPrimitiveComponent: return entry->m_collisionComponent.IsValid();
    case QEAICT_OnlyInteractionComponent: return entry->m_interactionComponent.IsValid();
    // One dead half is enough to end the pair, even if the other component lives on.
    case QEAICT_BothValidComp: return entry->m_collisionComponent.IsValid() && entry->m_interactionComponent.IsValid();
    default: return false;
    }
}

FBox AQAIWorld::GetInteractionCollisionBox(const UPrimitiveComponent* component)
{
    // Null gives an empty box marked as not valid, not a box at the origin to be searched.
    if (!component) return FBox(ForceInit);
    const FVector extent = QGetCollisionShapeExtent2D(component->GetCollisionShape(), 1.0f);
    // The box is taken around the location at the time of the call. The entry stores that result
    // and doesn't follow the component when it moves.
    const FVector location = component->GetComponentLocation();
    return FBox(location - extent, location + extent);
}

// Leaves the dirty flag alone although it moves entries, so the tree has to be rebuilt right after
// it, as GetCollidingInteractionObjects does.
void AQAIWorld::CompactInteractionCollision()
{
    for (int32 i = 0; i < m_interactionCollision.Num();)
    {
        if (!IsInteractionCollisionEntryValid(&m_interactionCollision[i]))
        {
            m_interactionCollision.RemoveAtSwap(i);
            continue;
        }
        ++i;
    }
}

void AQAIWorld::GetCollidingInteractionObjects(const FBox& queryBox, TArray<FQS_AIInteractionCollisionData*>& outEntries)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World GetCollidingInteractionObjects ", STAT_QAIWorldGetCollidingInteractionObjects, STATGROUP_QAI);
    if (m_interactionCollisionDirty)
    {
        DECLARE_SCOPE_CYCLE_COUNTER("QAI World RebuildInteractionComponent ", STAT_QAIWorldRebuildInteractionComponent, STATGROUP_QAI);
        m_interactionCollisionDirty = false;
        // Compacting has to come before the tree is filled: the tree stores the address of each
        // entry, and a later swap would put another entry at that address.
        CompactInteractionCollision();
        m_interactionCollisionTree.Reset();
        for (FQS_AIInteractionCollisionData& entry : m_interactionCollision) m_interactionCollisionTree.Add(entry.m_collisionBox, &entry);
        m_interactionCollisionTree.Build(3);
    }
    // The results point into m_interactionCollision itself. They hold only until the next add,
    // removal or rebuilding query, so a caller should use them at once and keep an id if it needs
    // the entry later.
    m_interactionCollisionTree.Query(outEntries, queryBox);
    // an entry may have died since the last compaction: drop it here and compact next time
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World IterateInteractionComponent ", STAT_QAIWorldIterateInteractionComponent, STATGROUP_QAI);
    for (int32 i = 0; i < outEntries.Num();)
    {
        if (!IsInteractionCollisionEntryValid(outEntries[i]))
        {
            // Compacting right here would move entries that the results already point to. Raising
            // the flag puts it off to the next query, and this one only drops the dead pointer
            // from its own list.
            m_interactionCollisionDirty = true;
            outEntries.RemoveAtSwap(i);
            continue;
        }
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// AI trigger components

void AQAIWorld::BeginPlay()
{
    Super::BeginPlay();
    RegisterAgentStatusConsoleVariable();
    if (const UQGameEngine* engine = Cast<UQGameEngine>(GEngine)) BindStatisticsCapture(engine->GetEZProfile());
    float statusInterval = 0.0f;
    // A missing, zero or negative value leaves the interval as it was; Tick writes the status line
    // only while it is above zero.
    if (FParse::Value(FCommandLine::Get(), "-AIWorldStatusInterval=", statusInterval) && statusInterval > 0.0f) m_statusLogInterval = statusInterval;
    m_bStatusCensus = FParse::Param(FCommandLine::Get(), "AIWorldStatusCensus");
    // a level's actors register their components before the game mode spawns us
    UWorld* world = GetWorld();
    if (!world) return;
    if (HasAuthority()) CheckSpawningContent();
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (!actor) continue;
        for (UActorComponent* component : actor->GetComponents())
        {
            UQAITriggerComponent* trigger = Cast<UQAITriggerComponent>(component);
            // Adding is unique, so triggers already found by the scan at initialisation don't
            // appear twice. This pass also asks for a registered component, which the earlier one
            // does not.
            if (trigger && trigger->IsRegistered()) AddAITriggerComponent(trigger);
        }
    }
}

void AQAIWorld::CheckSpawningContent() const
{
    const UWorld* world = GetWorld();
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    const UQDataTable* spawning = settings ? settings->GetAISpawningDataTable() : nullptr;
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    const UQDataTable* characters = singleton ? singleton->GetCharacterDataTable() : nullptr;
    // The check compares two tables, so it is skipped unless both are there. Its findings are only
    // logged and don't stop play.
    if (!spawning || !characters) return;
    for (const FString& finding : QAICheckSpawningContent(spawning, characters)) UE_LOG(LogQAISpawn, Warning, "Content check: %s", *finding);
}

void AQAIWorld::AddAITriggerComponent(UQAITriggerComponent* trigger)
{
    if (trigger) m_globalAITriggerComponentList.AddUnique(trigger);
}

void AQAIWorld::RemoveAITriggerComponent(UQAITriggerComponent* trigger)
{
    if (!trigger) return;
    // Later entries move down while m_nextTriggerUpdateIndex stays as it is. If entry 1 goes while
    // the index is 4, the trigger from slot 4 is now in slot 3 and has its turn in the next round.
    m_globalAITriggerComponentList.RemoveAll([trigger](const TWeakObjectPtr<UQAITriggerComponent>& entry) { return entry.Get() == trigger; });
}

void AQAIWorld::TickTriggers()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World TickTriggers", STAT_QAIWorldTickTriggers, STATGROUP_QAI);
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    if (m_maxAITriggerOverlapUpdatesPerFrame < 1)
    {
        // The tick runs every frame, so the message is held to one in 60 seconds of world time.
        if (now - m_lastTriggerBudgetErrorTime > 60.0f)
        {
            UE_LOG(LogQAI, Error, "m_maxAITriggerOverlapUpdatesPerFrame is 0. No AI Trigger Components will update.");
            m_lastTriggerBudgetErrorTime = now;
        }
        return;
    }
    int32 done = 0;
    // by index: a check's events may add or remove triggers
    while (done < m_maxAITriggerOverlapUpdatesPerFrame)
    {
        // The end of the list also ends the frame's work, so no trigger is visited twice in one
        // pass. With 40 due triggers and a budget of 10, four frames check them all and the fifth
        // only sets the index back to 0.
        if (m_nextTriggerUpdateIndex < 0 || m_nextTriggerUpdateIndex >= m_globalAITriggerComponentList.Num())
        {
            m_nextTriggerUpdateIndex = 0;
            return;
        }
        UQAITriggerComponent* trigger = m_globalAITriggerComponentList[m_nextTriggerUpdateIndex].Get();
        // Moved on before the checks below, so a dead or waiting trigger can't hold up the ones
        // behind it. Neither kind uses up the budget; only a check that is carried out does.
        ++m_nextTriggerUpdateIndex;
        if (!trigger) continue;
        const float interval = trigger->m_highOverlapFrequencyUpdate ? m_updateOverlapFrequencyHigh : m_updateOverlapFrequencyNormal;
        // The interval is a minimum, since a trigger also has to wait for the index to reach it.
        // With an interval of 0.5 and a last check at 10.0, a visit at 10.4 is skipped and one at
        // 10.5 runs.
        if (now - trigger->GetLastOverlapCheckTime() < interval) continue;
        trigger->DoOverlapCheck();
        ++done;
    }
}
