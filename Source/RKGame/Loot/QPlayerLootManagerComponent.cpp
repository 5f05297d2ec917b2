/*
 * Shows a player the loot around his pawn on his own machine, while the server decides what that
 * loot is. Timed passes keep an entry for each position in range, ask the server for its
 * definition, and spawn a pooled actor once the answer has come and the pawn is near enough.
 * Leaving the range, a reset or a pick-up removes the entry, so a later pass asks afresh. The same
 * component on the server checks those calls against its own records before the loot manager acts.
 * Entries are keyed by level and position index, with a null level for dynamic loot.
 */
#include "Loot/QPlayerLootManagerComponent.h"
#include "Loot/QLootStats.h"

#include "Actor/QActorPoolManager.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameDebugFlags.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ObjectIterator.h"
#include "DataTable/QDataTable.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickup.h"
#include "Loot/QInterface_ManagedLoot.h"
#include "Loot/QLootActor.h"
#include "Loot/QLootPosition.h"
#include "Pawn/QPawn.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Loot/QSimpleLootContainerComponent.h"
#include "Loot/QSalvageComponent.h"
#include "Core/Compression/Compression.h"
#include "Loot/QLootEvaluationLog.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "PlayerController/QPlayerController.h"
#include "PlayerController/QPlayerControllerCallChecks.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQPlayerLootManagerComponent, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("PlayerLootManager_ProcessStaticLoot", QSTAT_PlayerLootManagerStatic, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_ProcessDynamicLoot", QSTAT_PlayerLootManagerDynamic, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_ProcessSimpleContainers", QSTAT_PlayerLootManagerSimpleContainers, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_EvaluateLootPosition", QSTAT_PlayerLootManagerEvaluate, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_ReceieveUpdate", QSTAT_PlayerLootManagerUpdate, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_SpawnLoot", QSTAT_PlayerLootManagerSpawn, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_Spawn_CalcTransform", QSTAT_PlayerLootManager_Spawn_CalcTransform, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_Spawn_SetInteractionEnabled", QSTAT_PlayerLootManager_Spawn_SetInteractionEnabled, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_Spawn_SetupAttachment", QSTAT_PlayerLootManager_Spawn_SetupAttachment, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_Spawn_SetupSFX", QSTAT_PlayerLootManager_Spawn_SetupSFX, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_DestroyLoot", QSTAT_PlayerLootManagerDestroy, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("PlayerLootManager_UpdateLootProperties", QSTAT_PlayerLootManager_UpdateLootProperties, STATGROUP_QLoot);

namespace QPlayerLootManagerPrivate
{
// The shared test for whether a definition holds loot: a missing class, or one that is no actor
// class, counts as an empty position.
bool HasLootActorClass(const FQLootDefinition& definition)
{
    UClass* cls = definition.m_lootActor.Get();
    return cls && cls->IsChildOf(AActor::StaticClass());
}

// AcceptDynamicLootAdd uses this to turn away a NaN or infinite place or rotation before it
// reaches the loot manager.
bool IsFiniteTransform(const FTransform& transform)
{
    const FVector location = transform.GetLocation();
    const FQuat rotation = transform.GetRotation();
    return FMath::IsFinite(location.X) && FMath::IsFinite(location.Y) && FMath::IsFinite(location.Z) && FMath::IsFinite(rotation.X) &&
           FMath::IsFinite(rotation.Y) && FMath::IsFinite(rotation.Z) && FMath::IsFinite(rotation.W);
}
// Encoding, its size bound and decoding share these flags, so both ends of the connection must be
// built with the same value.
constexpr uint32 EvaluationLogCompression = COMPRESS_ZLIB | COMPRESS_BiasMemory;

// Verbosity 0 to 4 picks the summary, 5 the normal log, and 6 or more the verbose one. The server
// reads through this mapping and the client stores through it, so a text lands in the field it
// came from. The reference points into log and lives no longer than it.
FString& EvaluationLogText(FQLootEvaluationLog& log, uint8 verbosity)
{
    if (verbosity <= 4) return log.m_summary;
    return verbosity == 5 ? log.m_log : log.m_verbose;
}

// UTF-8 to UTF-16 code units; a malformed byte stands for itself.
void AppendUtf16(const FString& text, TArray<uint16>& r_units)
{
    const std::string& bytes = text.GetStd();
    for (size_t i = 0; i < bytes.size();)
    {
        const uint8 lead = static_cast<uint8>(bytes[i]);
        uint32 code = lead;
        // The lead byte tells how many continuation bytes follow: from 0xC0 one, from 0xE0 two,
        // from 0xF0 three. Plain ASCII and stray continuation bytes get none.
        int32 more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The last continuation byte must still lie inside the text; a sequence cut off at the end
        // is taken byte by byte instead of being read past the end.
        if (more > 0 && i + static_cast<size_t>(more) < bytes.size())
        {
            // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or
            // three more bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
            code = lead & (0x3F >> more);
            for (int32 k = 1; k <= more; ++k) code = (code << 6) | (static_cast<uint8>(bytes[i + k]) & 0x3F);
        }
        else
        {
            more = 0;
        }
        i += 1 + more;
        if (code >= 0x10000)
        {
            // Code points above the 16-bit range become a surrogate pair. 0x1F600 leaves 0xF600,
            // which splits into 0xD83D and 0xDE00; DecodeEvaluationLog joins them again.
            code -= 0x10000;
            r_units.Add(static_cast<uint16>(0xD800 + (code >> 10)));
            r_units.Add(static_cast<uint16>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            r_units.Add(static_cast<uint16>(code));
        }
    }
}

// The opposite direction, used when a received log is decoded: 0x20AC becomes E2 82 AC. A
// surrogate that found no partner is written in the three-byte form rather than dropped.
void AppendUtf8(uint32 code, std::string& r_out)
{
    if (code < 0x80) r_out += static_cast<char>(code);
    else if (code < 0x800) { r_out += static_cast<char>(0xC0 | (code >> 6)); r_out += static_cast<char>(0x80 | (code & 0x3F)); }
    else if (code < 0x10000) { r_out += static_cast<char>(0xE0 | (code >> 12)); r_out += static_cast<char>(0x80 | ((code >> 6) & 0x3F)); r_out += static_cast<char>(0x80 | (code & 0x3F)); }
    else { r_out += static_cast<char>(0xF0 | (code >> 18)); r_out += static_cast<char>(0x80 | ((code >> 12) & 0x3F)); r_out += static_cast<char>(0x80 | ((code >> 6) & 0x3F)); r_out += static_cast<char>(0x80 | (code & 0x3F)); }
}
}  // namespace QPlayerLootManagerPrivate

UQPlayerLootManagerComponent::UQPlayerLootManagerComponent(const FObjectInitializer& init) : Super(init)
{
    // its client and server calls travel over the owning player's connection
    bReplicates = true;
    // Asks the engine to call InitializeComponent, where the containers are collected and the
    // start for the player is arranged.
    bWantsInitializeComponent = true;
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    // Each timer starts with a full period already accumulated, so its first Advance runs the pass
    // at once instead of after one delay.
    m_staticTimer = {m_processDelay, m_processDelay};
    m_dynamicTimer = {m_dynamicProcessDelay, m_dynamicProcessDelay};
    m_simpleContainerTimer = {m_simpleContainerProcessDelay, m_simpleContainerProcessDelay};
}

// The managed entries are not among these properties. Their references reach the garbage collector
// through AddReferencedObjects, so a new object reference in an entry has to be added there.
void UQPlayerLootManagerComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQPlayerLootManagerComponent;
    c.Property("m_lootManager", &T::m_lootManager, CPF_Transient);
    c.Property("m_distanceToRequestLootDefinition", &T::m_distanceToRequestLootDefinition, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_distanceToSpawnLoot", &T::m_distanceToSpawnLoot, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_processDelay", &T::m_processDelay, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_dynamicProcessDelay", &T::m_dynamicProcessDelay, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_simpleContainerProcessDelay", &T::m_simpleContainerProcessDelay, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootLogging", &T::m_lootLogging, CPF_Transient);
    c.Function("InitForOwningPlayer", &T::InitForOwningPlayer);
    c.Function("GetAllLootActors", &T::GetAllLootActors, FUNC_BlueprintCallable);
    c.Function("SpawnedLootPickedUp", &T::SpawnedLootPickedUp);
}

bool QLootPassTimer::Advance(float deltaTime)
{
    // A negative or non-finite delta counts as no time; a NaN added here would otherwise stay in
    // the sum.
    m_accumulated += FMath::IsFinite(deltaTime) ? FMath::Max(0.0f, deltaTime) : 0.0f;
    // a period that is no positive number runs the pass every tick
    if (!(m_period > 0.0f))
    {
        m_accumulated = 0.0f;
        return true;
    }
    if (m_accumulated < m_period) return false;
    m_accumulated = FMath::Fmod(m_accumulated, m_period);
    return true;
}

// ---------------------------------------------------------------------------------------------
// start
// ---------------------------------------------------------------------------------------------
void UQPlayerLootManagerComponent::InitializeComponent()
{
    Super::InitializeComponent();
    UWorld* world = GetWorld();
    if (!world) return;
    m_simpleContainers.Empty();
    for (TObjectIterator<UQSimpleLootContainerComponent> it; it; ++it)
    {
        UQSimpleLootContainerComponent* container = *it;
        if (container->HasAnyFlags(RF_ClassDefaultObject) || container->IsPendingKill() || container->GetWorld() != world) continue;
        m_simpleContainers.Add(container);
    }
    // Old handles are removed first, so initialising a second time does not leave two
    // subscriptions.
    UQSimpleLootContainerComponent::OnSimpleLootContainerRegistered.Remove(m_containerRegisteredHandle);
    UQSimpleLootContainerComponent::OnSimpleLootContainerUnregistered.Remove(m_containerUnregisteredHandle);
    m_containerRegisteredHandle = UQSimpleLootContainerComponent::OnSimpleLootContainerRegistered.AddUObject(this, &UQPlayerLootManagerComponent::HandleSimpleContainerRegistered);
    m_containerUnregisteredHandle =
        UQSimpleLootContainerComponent::OnSimpleLootContainerUnregistered.AddUObject(this, &UQPlayerLootManagerComponent::HandleSimpleContainerUnregistered);
    // The passes compare squared distances. The squares are taken here, so code that changes a
    // distance later must bring its square up to date too.
    m_distanceToRequestLootDefinitionSq = FMath::Square(m_distanceToRequestLootDefinition);
    m_distanceToSpawnLootSq = FMath::Square(m_distanceToSpawnLoot);

    AQPlayerController* controller = GetOwningController();
    if (!controller) return;
    if (controller->Player)
        InitForOwningPlayer(controller);
    else
        controller->NotifyReceivedPlayer.AddUObject(this, &UQPlayerLootManagerComponent::InitForOwningPlayer);
}

// Decides once whether this machine shows loot for the controller. For a remote player, or on a
// dedicated server, ticking is switched off and the component serves just the remote calls; for a
// local player the timers, the loot manager and the level subscription are set up.
void UQPlayerLootManagerComponent::InitForOwningPlayer(AQPlayerController* playerController)
{
    if (!playerController) return;
    if (playerController->NotifyReceivedPlayer.IsBoundToObject(this)) playerController->NotifyReceivedPlayer.RemoveAll(this);
    // Set before the locality check, so that a component switched off below counts as started as
    // well and TickComponent does not begin again.
    m_startedForPlayer = true;
    UWorld* world = GetWorld();
    if (!playerController->IsLocalController() || !world || world->IsNetMode(NM_DedicatedServer))
    {
        Deactivate();
        SetComponentTickEnabled(false);
        return;
    }
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::InitForOwningPlayer: managing the loot around %s", *playerController->GetName());
    // Filled again from the delays, which are editable properties and may have changed since the
    // constructor set the timers.
    m_staticTimer = {m_processDelay, m_processDelay};
    m_dynamicTimer = {m_dynamicProcessDelay, m_dynamicProcessDelay};
    m_simpleContainerTimer = {m_simpleContainerProcessDelay, m_simpleContainerProcessDelay};
    Activate(false);
    SetComponentTickEnabled(true);
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    // The first pass does not wait for a tick. Without a pawn it returns at once, and the still
    // full timer runs it later.
    if (m_lootManager) ProcessStaticLoot();
    // A subscription from an earlier start is taken off the world it was made on, which need not
    // be the present one.
    if (UWorld* previous = m_levelsChangedWorld.Get()) previous->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_levelsChangedHandle = world->OnLevelsChanged.AddUObject(this, &UQPlayerLootManagerComponent::HandleLevelsChanged);
    m_levelsChangedWorld = world;
}

// Lets go of the spawned actors and of the subscriptions to containers and levels. The entries
// stay in the maps but lose their actors, so the collector is no longer shown an actor the pool
// owns again.
void UQPlayerLootManagerComponent::OnUnregister()
{
    // the loot actors go back to the pool quietly; in a world going away there may be none
    UQActorPoolManager* pool = GetWorld() ? UQActorPoolManager::GetInstance(this) : nullptr;
    for (TPair<ULevel*, QManagedLootList>& list : m_managedPositions)
    {
        for (TPair<int32, QManagedLootEntry>& entry : list.Value.m_lootPositions)
        {
            AQLootActor* lootActor = Cast<AQLootActor>(entry.Value.m_spawnedActor);
            if (lootActor)
            {
                // Unbound before the actor goes back, because the pool may hand it out for other
                // loot whose pick-up must not arrive here.
                lootActor->OnLootActorPickedUp.RemoveDynamic(this, &UQPlayerLootManagerComponent::SpawnedLootPickedUp);
                lootActor->m_playerLootOnly = false;
            }
            // An actor already on its way to destruction is not given to the pool, which could
            // otherwise hand out a dying actor.
            if (pool && entry.Value.m_spawnedActor && !entry.Value.m_spawnedActor->IsPendingKillPending()) pool->ReleaseActor(entry.Value.m_spawnedActor);
            entry.Value.m_spawnedActor = nullptr;
        }
    }
    UQSimpleLootContainerComponent::OnSimpleLootContainerRegistered.Remove(m_containerRegisteredHandle);
    UQSimpleLootContainerComponent::OnSimpleLootContainerUnregistered.Remove(m_containerUnregisteredHandle);
    if (UWorld* world = m_levelsChangedWorld.Get()) world->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_levelsChangedWorld.Reset();
    Super::OnUnregister();
}

// Keeps the definitions' objects and the spawned actors alive, since the maps that hold them are
// not reflected. The level keys are not reported; HandleLevelsChanged drops the lists of levels
// that have left the world.
void UQPlayerLootManagerComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (TPair<ULevel*, QManagedLootList>& list : m_managedPositions)
    {
        for (TPair<int32, QManagedLootEntry>& entry : list.Value.m_lootPositions)
        {
            entry.Value.m_definition.AddReferencedObjects(collector, this);
            if (entry.Value.m_spawnedActor) collector.AddReferencedObject(entry.Value.m_spawnedActor, this);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// passes
// ---------------------------------------------------------------------------------------------
void UQPlayerLootManagerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // a client's controller arrives over the network before (or without) its player object: it
    // starts once it is known to be this machine's
    if (!m_startedForPlayer)
    {
        AQPlayerController* controller = GetOwningController();
        if (!controller || !controller->IsLocalController()) return;
        InitForOwningPlayer(controller);
        // The start may have decided that this machine shows no loot and turned the tick off; this
        // tick must not go on to the passes then.
        if (!IsComponentTickEnabled()) return;
    }
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    // Without a pawn the timers stand still, so a pass that was due stays due until there is one.
    if (!m_lootManager || !GetControlledPawn()) return;
    if (m_staticTimer.Advance(deltaTime)) ProcessStaticLoot();
    if (m_dynamicTimer.Advance(deltaTime)) ProcessDynamicLoot();
    if (m_simpleContainerTimer.Advance(deltaTime)) ProcessSimpleContainers();
}

// One round over the level-placed positions near the pawn: it evaluates them, sends what is
// missing to the server in a single call, and then draws the debug displays that are switched on.
void UQPlayerLootManagerComponent::ProcessStaticLoot()
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerStatic);
    const APawn* pawn = GetControlledPawn();
    if (!ensure(m_lootManager) || !pawn) return;
    const FVector pawnLocation = pawn->GetActorLocation();
    TArray<FQLootRequestInfo> requests;
    EvaluateLootVicinity(pawnLocation, requests);
    // An empty list must not be sent: ServerRequestLootDefinitions_Validate rejects it.
    if (requests.Num() > 0) ServerRequestLootDefinitions(requests);
    if (QGameDebugFlags::s_debugWeaponLoot) DrawWeaponLootTexts();
    if (m_lootLogging) DisplayLookedAtLogs();
    if (QGameDebugFlags::s_debugLootManager) DisplayStaticPassCounters();
}

// Evaluates the cached positions around the pawn instead of those of the whole world. The cache
// reaches twice the request distance and is rebuilt when the pawn has moved more than one request
// distance from where it was made, so a fixed position that comes into range in between is already
// in it.
void UQPlayerLootManagerComponent::EvaluateLootVicinity(const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests)
{
    m_lastStaticPass = {};
    // The caller's list may already hold requests, so the counter takes the difference, including
    // those added by the refresh.
    const int32 requestsBefore = r_requests.Num();
    if (m_vicinityDirty || FVector::DistSquared(m_lastVicinityLocation, pawnLocation) > m_distanceToRequestLootDefinitionSq)
        RefreshLootVicinity(pawnLocation, r_requests);
    for (const QLootVicinityEntry& vicinityEntry : m_lootVicinity)
    {
        const QManagedLootEntry* entry = EvaluateLootPosition(vicinityEntry.m_level, vicinityEntry.m_positionIndex, vicinityEntry.m_position, pawnLocation, r_requests);
        ++m_lastStaticPass.m_evaluated;
        if (entry && entry->m_requested && !entry->m_received) ++m_lastStaticPass.m_outstanding;
    }
    m_lastStaticPass.m_requests = r_requests.Num() - requestsBefore;
}

// Rebuilds the cache around a new centre in two steps: first it settles the old entries that are
// now out of range, then it collects the positions of the loaded levels. The order matters,
// because an old entry missing from the new list would not be evaluated again and its actor would
// stay in the world.
void UQPlayerLootManagerComponent::RefreshLootVicinity(const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests)
{
    m_lastVicinityLocation = pawnLocation;
    m_vicinityDirty = false;
    const UWorld* world = GetWorld();
    if (!world) return;
    const TArray<ULevel*>& levels = world->GetLevels();
    for (const QLootVicinityEntry& entry : m_lootVicinity)
    {
        // The cached position pointer leads into the level's own array, so it must not be followed
        // once the level has left the world. The pointer comparison here does not touch the level
        // itself.
        if (!levels.Contains(entry.m_level)) continue;
        // Entries still in range are skipped, since they are close enough to be in the new list
        // and are evaluated from it.
        if (FVector::DistSquared(entry.m_location, pawnLocation) > m_distanceToRequestLootDefinitionSq)
            EvaluateLootPosition(entry.m_level, entry.m_positionIndex, entry.m_position, pawnLocation, r_requests);
    }
    m_lootVicinity.Reset();
    // Four times the square is twice the distance: for a request distance of 1000, positions up to
    // 2000 away are cached.
    const float vicinitySq = 4.0f * m_distanceToRequestLootDefinitionSq;
    for (ULevel* level : levels)
    {
        if (!level) continue;
        const TArray<FQManagedLootPosition>& positions = level->m_staticLootPositions;
        for (int32 j = 0; j < positions.Num(); ++j)
        {
            const FVector location = GetPositionLocation(positions[j]);
            // The address of the array element is kept, not a copy. It holds as long as the
            // level's array stays put, which is why a change of levels marks the cache dirty.
            if (FVector::DistSquared(location, pawnLocation) <= vicinitySq) m_lootVicinity.Add({&positions[j], level, location, j});
        }
    }
}

// Moves one position through its states. Out of range, its actor and entry go. In range it gets an
// entry, then a request, then, once the answer is in and the pawn is within spawn distance, an
// actor. An actor that is out stays until the request distance is left, not just the spawn
// distance. Returns the entry, or null when the position is out of range.
const QManagedLootEntry* UQPlayerLootManagerComponent::EvaluateLootPosition(ULevel* level, int32 positionIndex, const FQManagedLootPosition* position,
                                                                           const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests)
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerEvaluate);
    if (!position) return nullptr;
    const FVector positionLocation = GetPositionLocation(*position);
    const float distanceSq = FVector::DistSquared(pawnLocation, positionLocation);
    QManagedLootEntry* entry = FindManagedEntry(level, positionIndex);
    if (distanceSq > m_distanceToRequestLootDefinitionSq)
    {
        if (!entry) return nullptr;
        // The actor is released before the entry is erased, because RemoveManagedEntry drops the
        // record without looking at the actor.
        DestroyLoot(*entry);
        RemoveManagedEntry(level, positionIndex);
        return nullptr;
    }
    if (!entry)
    {
        entry = AddManagedEntry(level, positionIndex);
        // Taken once when the entry is made; SpawnLoot later places the actor by this copy.
        entry->m_transform = position->m_lootTransform;
    }
    const float now = GetWorldTime();
    // an answer lost on the way is asked for again rather than waiting for the player to walk away
    const bool timedOut = entry->m_requested && !entry->m_received && now - entry->m_requestTime >= m_definitionRequestTimeout;
    // When the call is full the entry stays unrequested, or timed out, and a later pass asks for
    // it. The server refuses a remote call with more than this number, so raising the limit on one
    // side alone breaks requests.
    if ((!entry->m_requested || timedOut) && r_requests.Num() < MaxRequestedPositionsPerCall)
    {
        FQLootRequestInfo& request = r_requests.Emplace_GetRef();
        request.m_level = level;
        request.m_positionID = positionIndex;
        entry->m_requested = 1;
        // The wait starts over with each request, so a lost answer is asked for once per timeout
        // and not on each pass.
        entry->m_requestTime = now;
    }
    const bool inSpawnRange = distanceSq <= m_distanceToSpawnLootSq;
    // An entry that has its actor is not spawned again, and one whose definition is empty stays
    // without an actor while it remains managed.
    if (inSpawnRange && !entry->m_spawnedActor && entry->m_received && QPlayerLootManagerPrivate::HasLootActorClass(entry->m_definition))
        SpawnLoot(*entry);
    if (QGameDebugFlags::s_debugLootManager) DrawLootPositionDebugString(*entry, positionLocation, inSpawnRange);
    return entry;
}

// The same round for loot made at run time, read from the replicated list in the game state. There
// is no cache here: each item is evaluated, with a null level and its dynamic id in place of the
// array index.
void UQPlayerLootManagerComponent::ProcessDynamicLoot()
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerDynamic);
    const APawn* pawn = GetControlledPawn();
    if (!ensure(m_lootManager) || !pawn) return;
    const FVector pawnLocation = pawn->GetActorLocation();
    TArray<FQLootRequestInfo> requests;
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
    if (gameState)
    {
        for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
            EvaluateLootPosition(nullptr, item.m_dynamicLootID, &item.m_positionData, pawnLocation, requests);
    }
    if (requests.Num() > 0) ServerRequestLootDefinitions(requests);
}

// Starts the evaluation of simple containers near the pawn. It sends no requests of its own; the
// container carries the process on after BeginEvaluationProcess.
void UQPlayerLootManagerComponent::ProcessSimpleContainers()
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerSimpleContainers);
    const APawn* pawn = GetControlledPawn();
    if (!pawn) return;
    const FVector pawnLocation = pawn->GetActorLocation();
    // Works on a copy, because a container that registers or unregisters during the loop would
    // change the set being walked.
    for (UQSimpleLootContainerComponent* container : TArray<UQSimpleLootContainerComponent*>(m_simpleContainers.Array()))
    {
        const AActor* owner = container ? container->GetOwner() : nullptr;
        if (!owner) continue;
        const FVector ownerLocation = owner->GetActorLocation();
        if (FVector::DistSquared(ownerLocation, pawnLocation) > m_distanceToRequestLootDefinitionSq) continue;
        // Just a container in the None state is started, so one that is under way or finished is
        // left alone on later passes.
        if (container->m_evaluationState == EQLootEvaluationState::None) container->BeginEvaluationProcess();
        if (QGameDebugFlags::s_debugLootManager || QGameDebugFlags::s_debugWeaponLoot) DrawSimpleContainerTexts(*container, ownerLocation);
    }
}

// ---------------------------------------------------------------------------------------------
// entries
// ---------------------------------------------------------------------------------------------
FVector UQPlayerLootManagerComponent::GetPositionLocation(const FQManagedLootPosition& position)
{
    const USceneComponent* root = position.m_owningActor ? position.m_owningActor->GetRootComponent() : nullptr;
    return root ? root->GetComponentLocation() : position.m_lootTransform.GetTranslation();
}

// Returns null when the level or the index is unknown. The pointer leads into the maps and must
// not be kept across an add or a remove. The const_cast serves the key type alone; the level is
// not changed.
QManagedLootEntry* UQPlayerLootManagerComponent::FindManagedEntry(const ULevel* level, int32 positionIndex)
{
    QManagedLootList* list = m_managedPositions.Find(const_cast<ULevel*>(level));
    return list ? list->m_lootPositions.Find(positionIndex) : nullptr;
}

// Makes the level's list on first use. Adding over an existing key would lose that entry along
// with its spawned actor, so the caller looks with FindManagedEntry first.
QManagedLootEntry* UQPlayerLootManagerComponent::AddManagedEntry(ULevel* level, int32 positionIndex)
{
    QManagedLootEntry entry;
    entry.m_level = level;
    entry.m_positionIndex = positionIndex;
    return &m_managedPositions.FindOrAdd(level).m_lootPositions.Add(positionIndex, entry);
}

// Erases the record and nothing else; an actor still in it must have been released before. The
// level's list stays, even when it becomes empty, until the level leaves the world.
void UQPlayerLootManagerComponent::RemoveManagedEntry(const ULevel* level, int32 positionIndex)
{
    QManagedLootList* list = m_managedPositions.Find(const_cast<ULevel*>(level));
    if (!ensure(list)) return;
    list->m_lootPositions.Remove(positionIndex);
}

int32 UQPlayerLootManagerComponent::GetNumManagedLootPositions() const
{
    int32 count = 0;
    for (const TPair<ULevel*, QManagedLootList>& list : m_managedPositions) count += list.Value.m_lootPositions.Num();
    return count;
}

// Replaces the contents of actors with the loot now spawned here; entries without an actor are
// left out.
void UQPlayerLootManagerComponent::GetAllLootActors(TArray<AActor*>& actors) const
{
    actors.Empty();
    for (const TPair<ULevel*, QManagedLootList>& list : m_managedPositions)
        for (const TPair<int32, QManagedLootEntry>& entry : list.Value.m_lootPositions)
            if (entry.Value.m_spawnedActor) actors.Add(entry.Value.m_spawnedActor);
}

// Works out where the actor stands. The random yaw replaces the entry's yaw rather than adding to
// it. The class's spawn offset is scaled by the entry and turned with it: with yaw 90, scale 2 and
// offset (10, 0, 0) the actor moves by (0, 20, 0). The class's own rotation is applied after that
// and does not turn the offset. The result has scale one.
FTransform UQPlayerLootManagerComponent::CalcLootSpawnTransform(const FQManagedLootPosition& position, const FTransform& entryTransform, UClass* actorClass,
                                                                 int32 randomYaw)
{
    FQuat rotation = entryTransform.GetRotation();
    if (position.m_randomiseYaw)
    {
        FRotator turned = rotation.Rotator();
        turned.Yaw = static_cast<float>(randomYaw);
        rotation = turned.Quaternion();
    }
    FVector location = entryTransform.GetTranslation();
    const AQLootActor* defaults = actorClass ? Cast<AQLootActor>(actorClass->GetDefaultObject()) : nullptr;
    if (defaults)
    {
        location += rotation.RotateVector(entryTransform.GetScale3D() * defaults->m_pickupSpawnOffset);
        rotation = rotation * defaults->m_pickupSpawnRotation.Quaternion();
    }
    return FTransform(rotation, location, FVector::OneVector);
}

// Puts the actor for a received definition into the world: it takes one from the pool, gives it
// the item record and availability, attaches it, sets its physics and binds its pick-up. The entry
// must already be in the managed maps, because UpdateLootProperties finds it there again.
void UQPlayerLootManagerComponent::SpawnLoot(QManagedLootEntry& entry)
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerSpawn);
    checkf(m_lootManager, "m_lootManager");
    // Looked up through the manager by level and index. A position that is gone leaves the entry
    // without an actor, and the next pass in range tries again.
    const FQManagedLootPosition* position = m_lootManager->GetManagedLootPosition(entry.m_level, entry.m_positionIndex);
    if (!position)
    {
        UE_LOG(LogQLoot, Error, "UQPlayerLootManagerComponent::SpawnLoot: no managed loot position found!");
        return;
    }
    UClass* actorClass = QPlayerLootManagerPrivate::HasLootActorClass(entry.m_definition) ? entry.m_definition.m_lootActor.Get() : nullptr;
    FTransform spawnTransform;
    {
        SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManager_Spawn_CalcTransform);
        // rand()'s range 0..32767 gives a whole degree 0..360
        const int32 yaw = position->m_randomiseYaw ? static_cast<int32>(FMath::Rand() * (1.0f / 32768.0f) * 361.0f) : 0;
        spawnTransform = CalcLootSpawnTransform(*position, entry.m_transform, actorClass, yaw);
    }
    AActor* actor = actorClass ? PopFromPoolOrCreate(actorClass, spawnTransform.GetLocation(), spawnTransform.Rotator()) : nullptr;
    entry.m_spawnedActor = actor;
    UE_LOG(LogQLoot, Log, "SpawnLoot: Spawned Loot %s for level %s position %d", actor ? *actor->GetName() : "None",
           entry.m_level ? *entry.m_level->GetName() : "None", entry.m_positionIndex);
    if (!actor)
    {
        // The definition is emptied, so the next pass sees no loot class and does not try the same
        // failing spawn again. The entry still counts as received and is not asked for either.
        entry.m_definition = FQLootDefinition();
        const UQActorPoolManager* pool = UQActorPoolManager::GetInstance(this);
        // A missing actor is no error when the pool is set to give out none.
        if (!pool || pool->GetPoolingMode() != EQPoolingMode::NoActors)
            UE_LOG(LogQLoot, Error, "SpawnLoot: Spawned null actor for level %s position %d", entry.m_level ? *entry.m_level->GetName() : "None",
                   entry.m_positionIndex);
        return;
    }
    // it exists on this machine alone
    actor->SetReplicates(false);
    if (AQPickup* pickup = Cast<AQPickup>(actor))
    {
        // a pooled pickup keeps the record of its last use: a definition without one gets the class's
        const FQInvItemRepData& setup = entry.m_definition.m_lootItemSetup;
        pickup->SetupItemFromRepData(setup.m_itemCount != 0 ? setup : pickup->GetClass()->GetDefaultObject<AQPickup>()->m_inventoryItemRepData);
    }
    {
        SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManager_Spawn_SetInteractionEnabled);
        // Loot that is not available is still shown, but it can not be interacted with.
        if (UQInterface_Interact::Implements(actor)) UQInterface_Interact::Execute_SetIsInteractionEnabled(actor, entry.m_definition.m_isLootAvailable);
    }
    if (UQSimpleLootContainerComponent* container = actor->FindComponentByClass<UQSimpleLootContainerComponent>())
        container->m_lootAvailable = entry.m_definition.m_isLootAvailable;
    {
        SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManager_Spawn_SetupAttachment);
        AttachSpawnedLoot(actor, entry, *position);
    }
    // Comes after m_spawnedActor is set, since the actor is reached through the entry. Attachment
    // is done by now, so physics starts from the final place.
    UpdateLootProperties(entry.m_level, entry.m_positionIndex);
    // Just run-time loot can ask for a sound on spawning. Its index is the dynamic id, so the
    // replicated item has to be searched for by that id.
    if (!entry.m_level)
    {
        SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManager_Spawn_SetupSFX);
        const UWorld* world = GetWorld();
        const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
        const FQDynamicLootPositionItem* item = nullptr;
        if (gameState)
            for (const FQDynamicLootPositionItem& each : gameState->m_dynamicLoot.m_items)
                if (each.m_dynamicLootID == entry.m_positionIndex) item = &each;
        if (item && item->m_positionData.m_playSFXOnSpawn)
        {
            if (AQLootActor* lootActor = Cast<AQLootActor>(actor))
                lootActor->PlayLootSFX();
            else
                UE_LOG(LogQLoot, Warning, "UQPlayerLootManagerComponent::SpawnLoot: Spawned loot actor %s needs to play loot SFX but isn't a QLootActor", *actor->GetName());
        }
    }
    if (AQLootActor* lootActor = Cast<AQLootActor>(actor))
    {
        lootActor->m_playerLootOnly = true;
        // Bound uniquely, so an actor can not report one pick-up twice to this component.
        // DestroyLoot, ReleaseSpawnedLoot and OnUnregister take the binding off again.
        lootActor->OnLootActorPickedUp.AddUniqueDynamic(this, &UQPlayerLootManagerComponent::SpawnedLootPickedUp);
    }
}

// Ties the loot to the actor that owns the position, so it moves along with it. An owner with the
// managed loot interface names the component and the loot keeps its world place. For other owners
// a mesh or primitive is looked up and the stored transform is read as relative to it. When
// neither gives a parent, the root component is used with the world place kept.
void UQPlayerLootManagerComponent::AttachSpawnedLoot(AActor* actor, const QManagedLootEntry& entry, const FQManagedLootPosition& position) const
{
    AActor* owner = position.m_owningActor;
    USceneComponent* root = actor->GetRootComponent();
    // AQLootPosition implements the managed loot interface as well, so it must be sorted out
    // before that test; its loot stays free at its world place.
    if (!owner || !root || Cast<AQLootPosition>(owner)) return;
    USceneComponent* parent = nullptr;
    FName socket = NAME_None;
    bool keepRelative = false;
    if (const IQInterface_ManagedLoot* managed = Cast<IQInterface_ManagedLoot>(owner))
    {
        parent = managed->GetLootAttachComponent();
    }
    else
    {
        if (!position.m_lootAttachBone.IsNone())
        {
            // A named bone needs a skeletal mesh to serve as a socket; without a bone, a primitive
            // component will do.
            parent = owner->FindComponentByClass<USkeletalMeshComponent>();
        }
        else
        {
            parent = owner->FindComponentByClass<UPrimitiveComponent>();
        }
        if (parent)
        {
            // Set before attaching with the keep-relative rule, which takes these numbers over as
            // the offset from the parent. With the keep-world rule they would be treated as a
            // place in the world.
            root->SetRelativeTransform(entry.m_transform);
            socket = position.m_lootAttachBone;
            keepRelative = true;
        }
    }
    if (!parent) parent = owner->GetRootComponent();
    if (!parent) return;
    root->AttachToComponent(parent, keepRelative ? FAttachmentTransformRules::KeepRelativeTransform : FAttachmentTransformRules::KeepWorldTransform, socket);
    AQPickup* pickup = Cast<AQPickup>(actor);
    // A pickup on a pawn is told which pawn carries it.
    if (pickup && Cast<AQPawn>(owner)) pickup->m_attachPawn = Cast<AQPawn>(owner);
}

// Releases the entry's actor and empties its definition but leaves the requested and received
// marks. The callers remove the entry right after; one that stayed would look answered and empty,
// and would not be asked for again.
void UQPlayerLootManagerComponent::DestroyLoot(QManagedLootEntry& entry)
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerDestroy);
    if (AActor* actor = entry.m_spawnedActor)
    {
        if (AQLootActor* lootActor = Cast<AQLootActor>(actor))
        {
            lootActor->OnLootActorPickedUp.RemoveDynamic(this, &UQPlayerLootManagerComponent::SpawnedLootPickedUp);
            lootActor->m_playerLootOnly = false;
        }
        PushToPoolOrDestroy(actor);
        entry.m_spawnedActor = nullptr;
    }
    entry.m_definition = FQLootDefinition();
}

// Bound to the spawned actors' pick-up event. The local actor goes away at once, and the server is
// then told which position was taken. An actor found in no entry causes no call.
void UQPlayerLootManagerComponent::SpawnedLootPickedUp(AQLootActor* lootActor)
{
    ULevel* level = nullptr;
    int32 positionIndex = 0;
    if (ReleaseSpawnedLoot(lootActor, level, positionIndex)) ServerClearLootDefinition(level, positionIndex);
}

// Like a pick-up, but the server turns the loot into its salvage yield. Returns false when the
// actor is not loot of this component; true means the request was sent, not that the server
// granted it.
bool UQPlayerLootManagerComponent::SalvageSpawnedLoot(AQLootActor* lootActor)
{
    ULevel* level = nullptr;
    int32 positionIndex = 0;
    if (!ReleaseSpawnedLoot(lootActor, level, positionIndex)) return false;
    // the server salvages its own record of his loot there; the actor's record is only what he saw
    ServerSalvageLootDefinition(level, positionIndex);
    return true;
}

// Finds the entry that holds the actor, drops it and releases the actor. It fills the level and
// index for the server call. While the pawn stays near, a later pass makes a new entry for the
// position and asks the server what lies there now.
bool UQPlayerLootManagerComponent::ReleaseSpawnedLoot(AQLootActor* lootActor, ULevel*& r_level, int32& r_positionIndex)
{
    if (!lootActor) return false;
    for (TPair<ULevel*, QManagedLootList>& list : m_managedPositions)
    {
        for (TPair<int32, QManagedLootEntry>& pair : list.Value.m_lootPositions)
        {
            if (pair.Value.m_spawnedActor != lootActor) continue;
            // Copied out before the removal below, which destroys the entry they are read from.
            r_level = pair.Value.m_level;
            r_positionIndex = pair.Value.m_positionIndex;
            list.Value.m_lootPositions.Remove(pair.Key);
            // a pooled actor goes on to other loot: its pick-up is no longer ours
            lootActor->OnLootActorPickedUp.RemoveDynamic(this, &UQPlayerLootManagerComponent::SpawnedLootPickedUp);
            lootActor->m_playerLootOnly = false;
            PushToPoolOrDestroy(lootActor);
            // Returning here matters: the map has just been changed, so the loops must not go on.
            return true;
        }
    }
    return false;
}

// Gives null when the world has no pool manager; SpawnLoot then treats the position as one that
// could not be spawned. The scale is fixed at one, as in CalcLootSpawnTransform.
AActor* UQPlayerLootManagerComponent::PopFromPoolOrCreate(UClass* actorClass, FVector location, FRotator rotation)
{
    UQActorPoolManager* pool = UQActorPoolManager::GetInstance(this);
    if (!pool)
    {
        UE_LOG(LogQLoot, Error, "UQPlayerLootManagerComponent::PopFromPoolOrCreate: no actor pool manager!");
        return nullptr;
    }
    return pool->GetActor(actorClass, FTransform(rotation, location, FVector::OneVector), false);
}

// The pool decides what becomes of the actor; nothing is destroyed here. Callers unbind the
// pick-up event first and do not use the actor as their loot afterwards.
void UQPlayerLootManagerComponent::PushToPoolOrDestroy(AActor* actor)
{
    UQActorPoolManager* pool = UQActorPoolManager::GetInstance(this);
    if (!pool)
    {
        UE_LOG(LogQLoot, Error, "UQPlayerLootManagerComponent::PushToPoolOrDestroy: no actor pool manager!");
        return;
    }
    pool->ReleaseActor(actor);
}

// Brings the spawned actor's physics in line with the level's data. A replicated override for the
// position wins over the position's own settings. Without a spawned actor nothing happens; with
// one, a game state of the expected class and a loot manager must be there, or the checks below
// stop the game.
void UQPlayerLootManagerComponent::UpdateLootProperties(ULevel* level, int32 positionIndex)
{
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManager_UpdateLootProperties);
    const QManagedLootEntry* entry = FindManagedEntry(level, positionIndex);
    AActor* actor = entry ? entry->m_spawnedActor : nullptr;
    if (!actor) return;
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
    checkf(gameState, "gameState");
    checkf(m_lootManager, "m_lootManager");
    bool physicalise = false;
    FVector velocity;
    FVector angularVelocity;
    const FQLootPropertyOverride* found = nullptr;
    // Overrides apply to level-placed loot, so a null level matches none. If several name the same
    // position, the last one counts.
    for (const FQLootPropertyOverride& item : gameState->m_lootPropertyOverrides.m_items)
        if (level && item.m_level.Get() == level && item.m_positionIndex == positionIndex) found = &item;
    if (found)
    {
        physicalise = found->m_physicaliseLoot;
        velocity = found->m_initialVelocity;
        angularVelocity = found->m_initialAngularVelocity;
    }
    else if (const FQManagedLootPosition* position = m_lootManager->GetManagedLootPosition(level, positionIndex))
    {
        physicalise = position->m_physicaliseActor;
        velocity = position->m_initialVelocity;
        angularVelocity = position->m_initialAngularVelocity;
    }
    else
    {
        UE_LOG(LogQLoot, Warning, "UQPlayerLootManagerComponent::UpdateLootProperties: Can't get loot position!");
        return;
    }
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(actor->GetRootComponent());
    // An actor already in the wanted state is left alone, so a repeated call does not throw the
    // loot again with its initial velocity.
    if (!root || root->IsSimulatingPhysics() == physicalise) return;
    if (!physicalise)
    {
        root->SetSimulatePhysics(false);
        return;
    }
    if (AQPickup* pickup = Cast<AQPickup>(actor))
    {
        // Pickups switch to physics by their own method; other actors get the collision responses
        // and simulation set directly.
        pickup->SetIsPhysicalised(true);
    }
    else
    {
        root->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
        root->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
        root->SetSimulatePhysics(true);
        root->WakeAllRigidBodies();
    }
    // Velocities come last, once the body simulates, and replace what it had rather than add to
    // it.
    root->SetAllPhysicsLinearVelocity(velocity, false);
    root->SetPhysicsAngularVelocity(angularVelocity, false);
}

// Drops the loot of levels that are no longer in the world and has the vicinity rebuilt.
void UQPlayerLootManagerComponent::HandleLevelsChanged()
{
    const UWorld* world = GetWorld();
    if (world)
    {
        TArray<ULevel*> gone;
        for (TPair<ULevel*, QManagedLootList>& list : m_managedPositions)
        {
            // The null key holds the dynamic loot, which belongs to no level and stays.
            if (!list.Key || world->GetLevels().Contains(list.Key)) continue;
            for (TPair<int32, QManagedLootEntry>& entry : list.Value.m_lootPositions) DestroyLoot(entry.Value);
            gone.Add(list.Key);
        }
        // Removed after the loop, since taking a list out while walking the map would upset the
        // walk.
        for (ULevel* level : gone) m_managedPositions.Remove(level);
    }
    // The cached entries point into the levels' position arrays, and positions of a newly loaded
    // level are not in the cache yet. The next static pass rebuilds it even if the pawn has not
    // moved.
    m_vicinityDirty = true;
}

// The registration event is shared by the worlds of the process, so containers of another world
// are filtered out.
void UQPlayerLootManagerComponent::HandleSimpleContainerRegistered(UQSimpleLootContainerComponent* container)
{
    if (container && container->GetWorld() == GetWorld()) m_simpleContainers.Add(container);
}

// Needs no world test: removing a container that was not in the set changes nothing.
void UQPlayerLootManagerComponent::HandleSimpleContainerUnregistered(UQSimpleLootContainerComponent* container)
{
    m_simpleContainers.Remove(container);
}

// Shows the evaluation logs of the loot the pawn looks at. Logs already here are printed now; the
// others are requested and printed when they arrive.
void UQPlayerLootManagerComponent::DisplayDebugLoot(uint8 verbosity)
{
    TArray<FQLootRequestInfo> positions;
    GatherLootInView(positions);
    // said even when nothing is in view, so the command is seen to have run
    const AActor* owner = GetOwner();
    UE_LOG(LogQLoot, Log, "UQPlayerLootManagerComponent::DisplayDebugLoot: %d loot positions managed for %s (%s), %d in view", GetNumManagedLootPositions(),
           owner ? *owner->GetName() : "nobody", verbosity == DebugLootDisplayDetailed ? "detailed" : "normal", positions.Num());
    for (const FQLootRequestInfo& position : positions) ShowLootEvaluationLog(position.m_level.Get(), position.m_positionID, verbosity);
}

// Solves for the point where the segment first meets the sphere, as a fraction of its length. From
// (0,0,0) to (100,0,0) with a sphere of radius 10 at (50,0,0): a = 10000, b = -10000, c = 2400,
// the root is 2000 and the entry 0.4, so x = 40. A start inside the sphere gives a negative
// fraction and does not count as entering.
bool UQPlayerLootManagerComponent::SegmentEntersSphere(const FVector& start, const FVector& end, const FVector& center, float radius)
{
    const FVector direction = end - start;
    const FVector fromCenter = start - center;
    const float a = FVector::DotProduct(direction, direction);
    // A segment without length has no direction and would divide by zero below; NaN is turned away
    // here too.
    if (!(a > 0.0f)) return false;
    const float b = 2.0f * FVector::DotProduct(fromCenter, direction);
    const float c = FVector::DotProduct(fromCenter, fromCenter) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (!(discriminant >= 0.0f)) return false;
    const float entry = (-b - FMath::Sqrt(discriminant)) / (2.0f * a);
    // a point touched at the segment's very end counts; float error there is not a miss
    return entry >= 0.0f && entry <= 1.0f + 1.0e-5f;
}

// Collects the positions whose small sphere the view line enters. It walks the loaded levels and
// the dynamic loot, not just the managed entries, so callers must expect positions that have no
// entry.
void UQPlayerLootManagerComponent::GatherLootInView(TArray<FQLootRequestInfo>& r_positions) const
{
    const UWorld* world = GetWorld();
    checkf(world, "world");
    const APawn* pawn = GetControlledPawn();
    if (!pawn) return;
    const FVector start = pawn->GetPawnViewLocation();
    const FVector end = start + pawn->GetViewRotation().Vector() * LootInViewDistance;
    const auto add = [&](ULevel* level, int32 positionIndex, const FVector& location) {
        if (!SegmentEntersSphere(start, end, location, LootInViewRadius)) return;
        FQLootRequestInfo& info = r_positions.Emplace_GetRef();
        info.m_level = level;
        info.m_positionID = positionIndex;
    };
    // FindManagedEntry is not const, but it is used for reading alone here.
    UQPlayerLootManagerComponent* self = const_cast<UQPlayerLootManagerComponent*>(this);
    for (ULevel* level : world->GetLevels())
    {
        if (!level) continue;
        const TArray<FQManagedLootPosition>& positions = level->m_staticLootPositions;
        for (int32 j = 0; j < positions.Num(); ++j)
        {
            const QManagedLootEntry* entry = self->FindManagedEntry(level, j);
            // Spawned loot is tested where it is now, since physics may have moved it; otherwise
            // the stored transform's place is used.
            add(level, j, entry && entry->m_spawnedActor ? entry->m_spawnedActor->GetActorLocation() : positions[j].m_lootTransform.GetTranslation());
        }
    }
    const AQGameReplicationInfo* gameState = world->GetGameState<AQGameReplicationInfo>();
    if (!gameState) return;
    for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
    {
        const QManagedLootEntry* entry = self->FindManagedEntry(nullptr, item.m_dynamicLootID);
        add(nullptr, item.m_dynamicLootID,
            entry && entry->m_spawnedActor ? entry->m_spawnedActor->GetActorLocation() : item.m_positionData.m_lootTransform.GetTranslation());
    }
}

void UQPlayerLootManagerComponent::PrintLootLogToConsole(const FString& text)
{
    UE_LOG(LogQLoot, Warning, "%s", *text);
}

// Prints the stored log of one position or, when there is no text yet, asks the server for it. The
// answer comes through ClientReceiveLootEvaluationLog, which stores it, so asking again later
// prints from here. Positions without an entry are skipped, as there would be nowhere to store the
// answer.
void UQPlayerLootManagerComponent::ShowLootEvaluationLog(ULevel* level, int32 positionIndex, uint8 verbosity)
{
    const QManagedLootEntry* entry = FindManagedEntry(level, positionIndex);
    if (!entry) return;
    const FQLootEvaluationLog* log = entry->m_definition.m_evaluationLog.Get();
    const FString* text = log ? (verbosity == DebugLootDisplayDetailed ? &log->m_verbose : &log->m_log) : nullptr;
    if (text && !text->IsEmpty())
    {
        PrintLootLogToConsole(*text);
        return;
    }
    ServerRequestLootEvaluationLog(level, positionIndex, verbosity);
}

// Runs with each static pass while loot logging is on. A summary that is here is shown for one
// pass delay, so the next pass takes over from it; a missing one is requested again on each pass
// until it arrives.
void UQPlayerLootManagerComponent::DisplayLookedAtLogs()
{
    TArray<FQLootRequestInfo> positions;
    GatherLootInView(positions);
    for (const FQLootRequestInfo& position : positions)
    {
        ULevel* level = position.m_level.Get();
        const QManagedLootEntry* entry = FindManagedEntry(level, position.m_positionID);
        if (!entry) continue;
        const FQLootEvaluationLog* log = entry->m_definition.m_evaluationLog.Get();
        if (log && !log->m_summary.IsEmpty())
        {
            if (GEngine) GEngine->AddOnScreenDebugMessage(-1, m_processDelay, FColor::White, log->m_summary);
            continue;
        }
        // Verbosity 4 asks for the summary, the text tested above.
        ServerRequestLootEvaluationLog(level, position.m_positionID, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// debug displays
// ---------------------------------------------------------------------------------------------
bool UQPlayerLootManagerComponent::IsWeaponLootItem(const UQInventoryItem* item)
{
    return item && (item->IsA(UQInventoryItem_Weapon::StaticClass()) || item->IsA(UQInventoryItem_CraftingRecipe::StaticClass()));
}

// Shows the figures that the last EvaluateLootVicinity left behind, together with the number of
// entries, dynamic ones included.
void UQPlayerLootManagerComponent::DisplayStaticPassCounters()
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
    if (!gameState)
    {
        // a world of another game has no overrides to count; the display waits for one that has
        if (!m_reportedCountersWithoutGameState)
            UE_LOG(LogQLoot, Warning, "UQPlayerLootManagerComponent::DisplayStaticPassCounters: the game state of %s is no AQGameReplicationInfo; no loot counters shown",
                   world ? *world->GetName() : "no world");
        m_reportedCountersWithoutGameState = true;
        return;
    }
    m_reportedCountersWithoutGameState = false;
    if (!GEngine) return;
    const FString text = FString::Printf("StaticLoot: Evaluated %d positions; %d requests; %d currentPositions %d outstanding %d propertyOverrides",
                                         m_lastStaticPass.m_evaluated, m_lastStaticPass.m_requests, GetNumManagedLootPositions(),
                                         m_lastStaticPass.m_outstanding, gameState->m_lootPropertyOverrides.m_items.Num());
    GEngine->AddOnScreenDebugMessage(-1, m_processDelay, FColor::White, text);
}

void UQPlayerLootManagerComponent::DrawWeaponLootTexts()
{
    const UWorld* world = GetWorld();
    for (const auto& [level, list] : m_managedPositions)
    {
        for (const auto& [index, entry] : list.m_lootPositions)
        {
            const AQPickup* pickup = Cast<AQPickup>(entry.m_spawnedActor);
            const UQInventoryItem* item = pickup ? pickup->GetDefaultInventoryItem() : nullptr;
            if (!IsWeaponLootItem(item)) continue;
            // Drawn for one static period, so the text lasts until the next static pass draws it
            // again.
            DrawDebugString(world, pickup->GetActorLocation(), item->GetItemDisplayName(false).ToString(), nullptr, FColor::White, m_staticTimer.m_period);
        }
    }
}

// Writes the entry's state at its actor or, before there is one, at the position. "anyLoot no"
// together with "Received yes" means the server answered with an empty definition.
void UQPlayerLootManagerComponent::DrawLootPositionDebugString(const QManagedLootEntry& entry, const FVector& positionLocation, bool inSpawnRange) const
{
    const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
    const FString text = FString::Printf("%d: Received %s, SpawnRange %s, Spawned %s anyLoot %s avail %s", static_cast<int32>(entry.m_positionIndex),
                                         yesNo(entry.m_received), yesNo(inSpawnRange), yesNo(entry.m_spawnedActor != nullptr),
                                         yesNo(QPlayerLootManagerPrivate::HasLootActorClass(entry.m_definition)), yesNo(entry.m_definition.m_isLootAvailable));
    const FVector location = entry.m_spawnedActor ? entry.m_spawnedActor->GetActorLocation() : positionLocation;
    DrawDebugString(GetWorld(), location, text, nullptr, FColor::White, m_processDelay);
}

void UQPlayerLootManagerComponent::DrawSimpleContainerTexts(const UQSimpleLootContainerComponent& container, const FVector& ownerLocation) const
{
    const UWorld* world = GetWorld();
    if (QGameDebugFlags::s_debugLootManager)
        DrawDebugString(world, ownerLocation, container.GetStateString(), nullptr, FColor::White, m_simpleContainerProcessDelay);
    // Weapon names are drawn just for containers whose evaluation has succeeded, when their
    // definitions are in.
    if (!QGameDebugFlags::s_debugWeaponLoot || container.m_evaluationState != EQLootEvaluationState::EvaluationSuceeded) return;
    for (const FQLootDefinition& definition : container.m_lootDefinitions)
    {
        const UClass* itemClass = definition.m_lootItemSetup.GetItemBlueprint();
        if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass())) continue;
        // The cast relies on the class test above: the default object of a UQInventoryItem class
        // is such an item.
        const UQInventoryItem* item = static_cast<const UQInventoryItem*>(itemClass->GetDefaultObject());
        if (!IsWeaponLootItem(item)) continue;
        DrawDebugString(world, ownerLocation, item->GetItemDisplayName(false).ToString(), nullptr, FColor::White, m_simpleContainerTimer.m_period);
    }
}

// Null when the component sits on something other than a player controller. The server calls test
// for that, since the calling player is known by this controller alone.
AQPlayerController* UQPlayerLootManagerComponent::GetOwningController() const
{
    return Cast<AQPlayerController>(GetOwner());
}

const APawn* UQPlayerLootManagerComponent::GetControlledPawn() const
{
    const AQPlayerController* controller = GetOwningController();
    return controller ? controller->GetPawn() : nullptr;
}

// Gives 0 without a world. Request timeouts and the request budget both run on this clock.
float UQPlayerLootManagerComponent::GetWorldTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// client calls
// ---------------------------------------------------------------------------------------------
void UQPlayerLootManagerComponent::ClientReceiveLootDefinitions_Implementation(TArray<FQLootResponseInfo> inDefinitions)
{
    // Stores the answers in the entries that wait for them. No actor is spawned here; the next
    // pass does that when the pawn is in spawn range.
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerUpdate);
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientReceiveLootDefinitions: %d definitions", inDefinitions.Num());
    for (const FQLootResponseInfo& response : inDefinitions)
    {
        // the player left the range while it travelled (its entry is gone), or the level is not here
        if (response.NamesMissingLevel()) continue;
        QManagedLootEntry* entry = FindManagedEntry(response.m_level.Get(), response.m_positionID);
        if (!entry) continue;
        entry->m_definition = response.m_lootDefinition;
        // Set for an empty definition too, otherwise the timeout would keep asking about positions
        // that hold nothing.
        entry->m_received = 1;
        if (!QPlayerLootManagerPrivate::HasLootActorClass(entry->m_definition)) UE_LOG(LogQLoot, Log, "LootPosition with no loot");
    }
}

void UQPlayerLootManagerComponent::ClientResetLootPositions_Implementation(TArray<FQLootRequestInfo> positions)
{
    // Forgets the named positions and releases their actors. Those still in range get a new entry
    // on the next pass and are requested again, which brings the new definition after a reset.
    SCOPE_CYCLE_COUNTER(QSTAT_PlayerLootManagerUpdate);
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientResetLootPositions: %d positions", positions.Num());
    for (const FQLootRequestInfo& position : positions)
    {
        // Without this test a request for a missing level would read as a null level and could hit
        // dynamic loot that has the same number.
        if (position.NamesMissingLevel()) continue;
        ULevel* level = position.m_level.Get();
        QManagedLootEntry* entry = FindManagedEntry(level, position.m_positionID);
        if (!entry) continue;
        DestroyLoot(*entry);
        RemoveManagedEntry(level, position.m_positionID);
    }
}

// Changes the availability of loot this player already has. It is stored in the definition first,
// so an actor spawned later starts with the right state even when there is none now.
void UQPlayerLootManagerComponent::ClientSetLootAvailability_Implementation(ULevel* forLevel, int32 positionIndex, bool available)
{
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientSetLootAvailability: %s %d %s", forLevel ? *forLevel->GetOutermost()->GetName() : "dynamic",
           positionIndex, available ? "available" : "unavailable");
    QManagedLootEntry* entry = FindManagedEntry(forLevel, positionIndex);
    if (!entry) return;
    entry->m_definition.m_isLootAvailable = available;
    AActor* actor = entry->m_spawnedActor;
    if (!actor) return;
    if (UQInterface_Interact::Implements(actor))
        UQInterface_Interact::Execute_SetIsInteractionEnabled(actor, available);
    else
        UE_LOG(LogQLoot, Error, "QPlayerLootManagerComponent::ClientSetLootAvailability: Unable to set interaction enabled for actor %s (needs interface QInterface_Interact)",
               *actor->GetName());
    if (UQSimpleLootContainerComponent* container = actor->FindComponentByClass<UQSimpleLootContainerComponent>()) container->m_lootAvailable = available;
}

// ---------------------------------------------------------------------------------------------
// server calls
// ---------------------------------------------------------------------------------------------
bool UQPlayerLootManagerComponent::ServerToggleLootLogging_Validate(bool lootLogging)
{
    return true;
}

// Switches the evaluation logs for this player, which is open to controllers that may use cheats.
// The switch is kept on the component and passed on to the loot manager.
void UQPlayerLootManagerComponent::ServerToggleLootLogging_Implementation(bool lootLogging)
{
    AQPlayerController* controller = GetOwningController();
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, "ServerToggleLootLogging", "UQPlayerLootManagerComponent::ServerToggleLootLogging: no player controller owns it; ignored",
                                  &LogQLoot);
        return;
    }
    if (!controller->AreCheatsAllowed())
    {
        QPlayerControllerCalls::Refuse(controller, "ServerToggleLootLogging", "asked to switch loot logging without cheats");
        return;
    }
    m_lootLogging = lootLogging;
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (m_lootManager) m_lootManager->SetLootLogging(controller, lootLogging);
    UE_LOG(LogQLoot, Log, "Loot logging %s for %s", lootLogging ? "enabled" : "disabled", *controller->GetPlayerNameForLog());
}

bool UQPlayerLootManagerComponent::ServerRequestLootDefinitions_Validate(TArray<FQLootRequestInfo> infos)
{
    return infos.Num() > 0;
}

// Judges one requested position and has three kinds of result. True accepts it. False with an
// empty r_fault skips it quietly, counting it in r_farEntries when it was too far. False with a
// text in r_fault marks a position that could not have been named in good order, and the caller
// then refuses the whole call. The loot manager must be set, because dynamic loot is looked up in
// it.
bool UQPlayerLootManagerComponent::CheckRequestedPosition(const FQLootRequestInfo& info, const FVector& pawnLocation, float reach, int32& r_farEntries,
                                                          FString& r_fault) const
{
    const UWorld* world = GetWorld();
    ULevel* level = info.m_level.Get();
    if (info.NamesMissingLevel() || (level && level->OwningWorld == world && !world->GetLevels().Contains(level)))
        return false;  // streamed out while the call travelled: no fault of the client's
    const FQManagedLootPosition* position = nullptr;
    if (level)
    {
        // Levels of this world that are unloaded were sorted out above, so what fails here belongs
        // to another world.
        if (!world->GetLevels().Contains(level))
        {
            r_fault = FString::Printf("named loot position %d of a level that is not in this world", info.m_positionID);
            return false;
        }
        if (!level->m_staticLootPositions.IsValidIndex(info.m_positionID))
        {
            r_fault = FString::Printf("named loot position %d, beyond the %d of its level", info.m_positionID, level->m_staticLootPositions.Num());
            return false;
        }
        position = &level->m_staticLootPositions[info.m_positionID];
    }
    else
    {
        const FQDynamicLootPositionItem* item = m_lootManager->FindDynamicLoot(info.m_positionID);
        if (!item) return false;  // expired or taken while the call travelled
        position = &item->m_positionData;
    }
    // Written as a negated comparison so that a NaN distance counts as too far instead of passing.
    if (!(FVector::DistSquared(GetPositionLocation(*position), pawnLocation) <= FMath::Square(reach)))
    {
        ++r_farEntries;
        return false;
    }
    return true;
}

// Answers a client's request for definitions after checking count, pawn, rate and each position.
// The cheap tests come first, and the loot manager is called once at the end, so a refused call
// has created no loot.
void UQPlayerLootManagerComponent::ServerRequestLootDefinitions_Implementation(TArray<FQLootRequestInfo> infos)
{
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (!m_lootManager)
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRequestLootDefinitions", "UQPlayerLootManagerComponent::ServerRequestLootDefinition: No loot manager!", &LogQLoot);
        return;
    }
    AQPlayerController* controller = GetOwningController();
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, "ServerRequestLootDefinitions", "no player controller owns it", &LogQLoot);
        return;
    }
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ServerRequestLootDefinitions: %d positions from %s", infos.Num(), *controller->GetPlayerNameForLog());
    // the server's own player asks for what the server already holds
    if (controller->IsLocalController())
    {
        // The local player's requests skip the limits below, which guard against what arrives over
        // the network.
        m_lootManager->GetOrCreateLootDefinitions(controller, infos);
        return;
    }
    if (infos.Num() > MaxRequestedPositionsPerCall)
    {
        UE::Net::RefuseRemoteCall(this, "ServerRequestLootDefinitions",
                                  FString::Printf("%s asked for %d loot positions at once, more than %d", *controller->GetPlayerNameForLog(), infos.Num(),
                                                  MaxRequestedPositionsPerCall),
                                  &LogQLoot);
        return;
    }
    const APawn* pawn = controller->GetPawn();
    if (!pawn)
    {
        // the pawn died or went away while the call travelled
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRequestLootDefinitions", FString::Printf("%s asked for loot without a pawn", *controller->GetPlayerNameForLog()),
                                           &LogQLoot);
        return;
    }
    // A rate that is not finite or is negative becomes 0, so the budget arithmetic is not spoiled
    // by a bad setting.
    const float rate = FMath::IsFinite(m_maxRequestedPositionsPerSecond) ? FMath::Max(0.0f, m_maxRequestedPositionsPerSecond) : 0.0f;
    // a burst of one full call always fits; the answer that is refused is asked for again later
    if (!m_requestBudget.Take(GetWorldTime(), static_cast<float>(infos.Num()), FMath::Max(rate * 2.0f, static_cast<float>(MaxRequestedPositionsPerCall)), rate))
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerRequestLootDefinitions",
                                           FString::Printf("%s asked for %d loot positions, beyond %.0f a second", *controller->GetPlayerNameForLog(), infos.Num(), rate),
                                           &LogQLoot);
        return;
    }
    // The server measures from its own idea of where the pawn is, which can differ from the
    // client's while the call travels; the tolerance covers that gap.
    const float reach = m_distanceToRequestLootDefinition + FMath::Max(0.0f, m_requestDistanceTolerance);
    const FVector pawnLocation = pawn->GetActorLocation();
    TArray<FQLootRequestInfo> accepted;
    int32 farEntries = 0;
    for (const FQLootRequestInfo& info : infos)
    {
        FString fault;
        if (CheckRequestedPosition(info, pawnLocation, reach, farEntries, fault))
        {
            accepted.Add(info);
            continue;
        }
        // No text means the position was merely out of date or too far, so the rest of the list is
        // still served.
        if (fault.IsEmpty()) continue;
        // no honest client names such a position: the whole call is refused
        UE::Net::RefuseRemoteCall(this, "ServerRequestLootDefinitions", FString::Printf("%s %s", *controller->GetPlayerNameForLog(), *fault), &LogQLoot);
        return;
    }
    // Far positions are reported once for the call, with their number, while the accepted ones are
    // still answered.
    if (farEntries > 0)
        UE::Net::RefuseRemoteCall(this, "ServerRequestLootDefinitions",
                                  FString::Printf("%s asked for %d loot positions farther than %.0f from its pawn; left out", *controller->GetPlayerNameForLog(),
                                                  farEntries, reach),
                                  &LogQLoot);
    if (accepted.Num() > 0) m_lootManager->GetOrCreateLootDefinitions(controller, accepted);
}

bool UQPlayerLootManagerComponent::ServerClearLootDefinition_Validate(ULevel* forLevel, int32 positionIndex)
{
    return true;
}

// Completes a pick-up on the server. A remote player gets the item from the server's own
// definition, and then the definition is cleared.
void UQPlayerLootManagerComponent::ServerClearLootDefinition_Implementation(ULevel* forLevel, int32 positionIndex)
{
    AQPlayerController* controller = AcceptLootTake("ServerClearLootDefinition", forLevel, positionIndex);
    if (!controller) return;
    // his loot actor lay on his machine alone: what he took is what the server made for him
    if (!controller->IsLocalController() && !GiveDefinitionItem(controller, forLevel, positionIndex)) return;
    m_lootManager->ClearLootDefinition(controller, forLevel, positionIndex);
}

bool UQPlayerLootManagerComponent::ServerSalvageLootDefinition_Validate(ULevel* forLevel, int32 positionIndex)
{
    return true;
}

// Salvages the server's record of the player's loot and then clears the definition. The clear
// comes last and just on success, so a refusal costs him nothing.
void UQPlayerLootManagerComponent::ServerSalvageLootDefinition_Implementation(ULevel* forLevel, int32 positionIndex)
{
    const char* call = "ServerSalvageLootDefinition";
    AQPlayerController* controller = AcceptLootTake(call, forLevel, positionIndex);
    if (!controller) return;
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    FQInvItemRepData record;
    // The record is read on the server here; the call itself names nothing but the place.
    if (!inventory || !GetDefinitionRecord(controller, forLevel, positionIndex, record))
    {
        // he held loot there (checked above): the server emptied it while the call travelled
        QPlayerControllerCalls::RefuseUncounted(controller, call, FString::Printf("salvaged loot position %d, whose loot is no item now", positionIndex), &LogQLoot);
        return;
    }
    // what it yields comes of the server's record alone
    const FString name = FString::Printf("%s's loot at position %d", *controller->GetPlayerNameForLog(), positionIndex);
    if (UQSalvageComponent::SalvageRecord(GetWorld(), *inventory, record, name) != UQSalvageComponent::ESalvageResult::Salvaged)
    {
        // his machine offers salvage only for what this world salvages, but his attributes may have
        // changed on the way: nothing is given and his loot stays, which gains a cheat nothing
        QPlayerControllerCalls::RefuseUncounted(controller, call, FString::Printf("salvaged loot position %d, whose item yields nothing here", positionIndex),
                                                &LogQLoot);
        return;
    }
    m_lootManager->ClearLootDefinition(controller, forLevel, positionIndex);
}

// The checks shared by taking and salvaging. Returns the controller when the take may go on and
// null when it was refused, which has then been reported already. On success m_lootManager is set,
// and both callers rely on that.
AQPlayerController* UQPlayerLootManagerComponent::AcceptLootTake(const char* call, ULevel* forLevel, int32 positionIndex)
{
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (!m_lootManager)
    {
        UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("UQPlayerLootManagerComponent::%s: No loot manager!", call), &LogQLoot);
        return nullptr;
    }
    AQPlayerController* controller = GetOwningController();
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, call, "no player controller owns it", &LogQLoot);
        return nullptr;
    }
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::%s: position %d from %s", call, positionIndex, *controller->GetPlayerNameForLog());
    // The machine's own player is accepted here without the budget and the position check.
    if (controller->IsLocalController()) return controller;
    if (!controller->TakeCallBudget(m_clearBudget, m_maxDefinitionClearsPerSecond))
    {
        // a burst of honest pick-ups (a shelf emptied at a run) meets it too: not counted
        QPlayerControllerCalls::RefuseUncounted(controller, call, FString::Printf("took loot beyond %.0f positions a second", m_maxDefinitionClearsPerSecond),
                                                &LogQLoot);
        return nullptr;
    }
    FQLootRequestInfo position;
    position.m_level = forLevel;
    position.m_positionID = positionIndex;
    // the caller's own, available definition, near its living pawn, of a position of this world
    if (!controller->GetLootForRelay(position, call)) return nullptr;
    return controller;
}

// Finds the item record behind the player's definition at a position. r_record is to be used just
// when this returns true, as it may have been written before the last test fails. The loot manager
// must be set.
bool UQPlayerLootManagerComponent::GetDefinitionRecord(AQPlayerController* controller, ULevel* level, int32 positionIndex, FQInvItemRepData& r_record) const
{
    const FQLootPositionInfo* info = m_lootManager->GetLootInfo(level, positionIndex);
    const FQLootDefinition* definition = info ? info->m_lootDefinitionsPerPlayer.Find(controller) : nullptr;
    if (!definition) return false;
    r_record = definition->m_lootItemSetup;
    // A count of 0 marks a definition without a record of its own; SpawnLoot uses the same rule
    // when it sets up the pickup, so the player gets what he was shown.
    if (r_record.m_itemCount == 0)
    {
        // no record of its own: the pickup class's item, as its spawned actor showed it
        UClass* actorClass = QPlayerLootManagerPrivate::HasLootActorClass(*definition) ? definition->m_lootActor.Get() : nullptr;
        const AQPickup* defaults = actorClass ? Cast<AQPickup>(actorClass->GetDefaultObject()) : nullptr;
        if (!defaults) return false;
        r_record = defaults->m_inventoryItemRepData;
    }
    UClass* itemClass = r_record.GetItemBlueprint();
    return itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass());
}

// Returns false just when there is an item but no room for it, or no inventory to hold it. A
// definition without an item record returns true: there is nothing to give, and the caller goes on
// to clear it.
bool UQPlayerLootManagerComponent::GiveDefinitionItem(AQPlayerController* controller, ULevel* level, int32 positionIndex)
{
    FQInvItemRepData record;
    if (!GetDefinitionRecord(controller, level, positionIndex, record)) return true;
    UClass* itemClass = record.GetItemBlueprint();
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory || !inventory->CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem>(itemClass)))
    {
        // his machine thought it had room; the loot stays his
        QPlayerControllerCalls::RefuseUncounted(controller, "ServerClearLootDefinition",
                                                FString::Printf("took loot position %d but has no room for %s", positionIndex, *itemClass->GetName()), &LogQLoot);
        return false;
    }
    // Changes the local copy; the record in the definition keeps its id.
    record.m_uniqueItemID = 0;
    inventory->AddInventoryItemFromPickup(record);
    return true;
}

// Decides whether the owner may add dynamic loot and trims the position to what he may choose.
// r_position is changed in place, so the caller must pass on this version and not the one it
// received.
bool UQPlayerLootManagerComponent::AcceptDynamicLootAdd(const char* call, FQDynamicLootPosition& r_position)
{
    AQPlayerController* controller = GetOwningController();
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, call, "no player controller owns it", &LogQLoot);
        return false;
    }
    // what the server's own player finds (a listen server's host) is decided here already
    if (controller->IsLocalController())
    {
        // Loot of the machine's own player is meant for him unless the position already names
        // players.
        if (r_position.m_onlyForPlayers.Num() == 0) r_position.m_onlyForPlayers.Add(controller);
        return true;
    }
    if (!controller->AreCheatsAllowed())
    {
        QPlayerControllerCalls::Refuse(controller, call, "asked to add loot of its own; loot is decided on the server", &LogQLoot);
        return false;
    }
    if (!controller->TakeCallBudget(m_dynamicLootBudget, m_maxDynamicLootAddsPerSecond))
    {
        QPlayerControllerCalls::Refuse(controller, call, FString::Printf("added loot beyond %.0f a second", m_maxDynamicLootAddsPerSecond), &LogQLoot);
        return false;
    }
    if (!QPlayerLootManagerPrivate::IsFiniteTransform(r_position.m_lootTransform) || r_position.m_initialVelocity.ContainsNaN() ||
        r_position.m_initialAngularVelocity.ContainsNaN())
    {
        QPlayerControllerCalls::Refuse(controller, call, "asked to add loot at no finite place", &LogQLoot);
        return false;
    }
    // a source is a loaded loot table or a loot actor class; nothing a client names is loaded for it
    if (r_position.m_lootSource.IsValid())
    {
        // ResolveObject finds an object that is in memory already, so a path sent by a client can
        // not make the server load something. A position without a source skips this test.
        UObject* source = r_position.m_lootSource.ResolveObject();
        const UClass* cls = Cast<UClass>(source);
        if (!Cast<UQDataTable>(source) && !(cls && cls->IsChildOf(AActor::StaticClass())))
        {
            QPlayerControllerCalls::Refuse(controller, call,
                                           FString::Printf("asked to add loot from %s, which is no loaded loot table or loot class",
                                                           *UE::Net::CutClientTextForLog(r_position.m_lootSource.ToString())),
                                           &LogQLoot);
            return false;
        }
    }
    // attached to nothing the client names, and for the caller alone
    r_position.m_owningActor = nullptr;
    r_position.m_lootAttachBone = NAME_None;
    r_position.m_onlyForPlayers.Empty();
    r_position.m_onlyForPlayers.Add(controller);
    return true;
}

bool UQPlayerLootManagerComponent::ServerAddDynamicLoot_Validate(FQDynamicLootPosition lootPosition)
{
    return true;
}

// Adds run-time loot whose content is left to its source. The position is copied because
// AcceptDynamicLootAdd rewrites it.
void UQPlayerLootManagerComponent::ServerAddDynamicLoot_Implementation(FQDynamicLootPosition lootPosition)
{
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (!m_lootManager)
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerAddDynamicLoot", "UQPlayerLootManagerComponent::ServerAddDynamicLoot: no loot manager!", &LogQLoot);
        return;
    }
    FQDynamicLootPosition position = lootPosition;
    if (!AcceptDynamicLootAdd("ServerAddDynamicLoot", position)) return;
    m_lootManager->AddDynamicLoot(position);
}

bool UQPlayerLootManagerComponent::ServerAddDynamicLootWithDefinition_Validate(FQDynamicLootPosition lootPosition, FQLootDefinition lootDefinition)
{
    return true;
}

// As ServerAddDynamicLoot, but the loot manager gets the finished definition along with the
// position.
void UQPlayerLootManagerComponent::ServerAddDynamicLootWithDefinition_Implementation(FQDynamicLootPosition lootPosition, FQLootDefinition lootDefinition)
{
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (!m_lootManager)
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerAddDynamicLootWithDefinition", "UQPlayerLootManagerComponent::ServerAddDynamicLoot: no loot manager!", &LogQLoot);
        return;
    }
    FQDynamicLootPosition position = lootPosition;
    if (!AcceptDynamicLootAdd("ServerAddDynamicLootWithDefinition", position)) return;
    m_lootManager->AddDynamicLoot(position, lootDefinition);
}

// ---------------------------------------------------------------------------------------------
// evaluation logs
// ---------------------------------------------------------------------------------------------
bool UQPlayerLootManagerComponent::EncodeEvaluationLog(const FString& text, TArray<uint8>& r_payload, int32& r_uncompressedSize)
{
    r_payload.Reset();
    r_uncompressedSize = 0;
    if (text.IsEmpty()) return true;
    TArray<uint16> units;
    QPlayerLootManagerPrivate::AppendUtf16(text, units);
    units.Add(0);
    // The closing zero counts towards the limit, which is the same one DecodeEvaluationLog
    // applies; a longer text would be refused on arrival.
    if (units.Num() > MaxEvaluationLogBytes / 2) return false;
    TArray<uint8> raw;
    raw.SetNum(units.Num() * 2);
    for (int32 i = 0; i < units.Num(); ++i)
    {
        // The byte order is fixed here rather than copied from memory, so it does not depend on
        // the machine: 0x20AC is sent as AC 20.
        raw[2 * i] = static_cast<uint8>(units[i] & 0xFF);
        raw[2 * i + 1] = static_cast<uint8>(units[i] >> 8);
    }
    // a short text grows when compressed: the buffer is sized for the worst case
    int32 size = FCompression::CompressMemoryBound(QPlayerLootManagerPrivate::EvaluationLogCompression, raw.Num());
    if (size <= 0) return false;
    r_payload.SetNum(size);
    if (!FCompression::CompressMemory(QPlayerLootManagerPrivate::EvaluationLogCompression, r_payload.GetData(), size, raw.GetData(), raw.Num()))
    {
        r_payload.Reset();
        return false;
    }
    // The call above has put the real compressed length into size, so the spare room of the
    // worst-case buffer is not sent.
    r_payload.SetNum(size);
    r_uncompressedSize = raw.Num();
    return true;
}

// The reverse of EncodeEvaluationLog. Returns false and leaves r_text as it was when the size or
// the payload can not be right.
bool UQPlayerLootManagerComponent::DecodeEvaluationLog(const TArray<uint8>& payload, int32 uncompressedSize, FString& r_text)
{
    if (uncompressedSize == 0)
    {
        r_text.Empty();
        return true;
    }
    // Checked before unpacking, because the size comes from the network and decides how much
    // memory the unpacked text takes. An odd size can not hold whole 16-bit units.
    if (uncompressedSize < 0 || uncompressedSize > MaxEvaluationLogBytes || uncompressedSize % 2 != 0 || payload.IsEmpty()) return false;
    TArray<uint8> raw;
    if (!FCompression::UncompressMemory(QPlayerLootManagerPrivate::EvaluationLogCompression, raw, uncompressedSize, payload)) return false;
    std::string text;
    for (int32 i = 0; i + 1 < raw.Num(); i += 2)
    {
        uint32 unit = raw[i] | (static_cast<uint32>(raw[i + 1]) << 8);
        // The closing zero ends the text; whatever follows it is ignored.
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < raw.Num())
        {
            const uint32 low = raw[i + 2] | (static_cast<uint32>(raw[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of i skips the second half, which would otherwise be
                // read as a unit of its own.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        QPlayerLootManagerPrivate::AppendUtf8(unit, text);
    }
    r_text = FString(text.c_str(), static_cast<int32>(text.size()));
    return true;
}

bool UQPlayerLootManagerComponent::ServerRequestLootEvaluationLog_Validate(ULevel* forLevel, int32 positionIndex, uint8 verbosity)
{
    return true;
}

// Sends the caller the evaluation log of his own definition at a position. Remote callers need
// cheats allowed, stay within a rate and must name a level position of this world.
void UQPlayerLootManagerComponent::ServerRequestLootEvaluationLog_Implementation(ULevel* forLevel, int32 positionIndex, uint8 verbosity)
{
    const char* call = "ServerRequestLootEvaluationLog";
    if (!m_lootManager) m_lootManager = UQLootManager::GetInstance(this);
    if (!m_lootManager)
    {
        UE::Net::RefuseRemoteCallUncounted(this, call, "UQPlayerLootManagerComponent::ServerRequestLootEvaluationLog: no loot manager!", &LogQLoot);
        return;
    }
    AQPlayerController* controller = GetOwningController();
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, call, "no player controller owns it", &LogQLoot);
        return;
    }
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ServerRequestLootEvaluationLog: position %d at verbosity %d from %s", positionIndex,
           static_cast<int32>(verbosity), *controller->GetPlayerNameForLog());
    if (!controller->IsLocalController())
    {
        if (!controller->AreCheatsAllowed())
        {
            QPlayerControllerCalls::Refuse(controller, call, "asked for a loot evaluation log without cheats", &LogQLoot);
            return;
        }
        if (!controller->TakeCallBudget(m_evaluationLogBudget, m_maxEvaluationLogRequestsPerSecond))
        {
            // his looked-at display asks once a pass for every position in view: not counted
            QPlayerControllerCalls::RefuseUncounted(controller, call,
                                                    FString::Printf("asked for loot evaluation logs beyond %.0f a second", m_maxEvaluationLogRequestsPerSecond),
                                                    &LogQLoot);
            return;
        }
        const UWorld* world = GetWorld();
        // A null level means dynamic loot and passes here; an unknown id simply finds no record
        // below.
        if (forLevel && (!world || !world->GetLevels().Contains(forLevel) || !forLevel->m_staticLootPositions.IsValidIndex(positionIndex)))
        {
            // a level streamed out while the call travelled looks the same: not counted
            QPlayerControllerCalls::RefuseUncounted(controller, call, FString::Printf("named loot position %d of no loaded level of this world", positionIndex), &LogQLoot);
            return;
        }
    }
    // only the caller's own definition
    const FQLootPositionInfo* info = m_lootManager->GetLootInfo(forLevel, positionIndex);
    const FQLootDefinition* definition = info ? info->m_lootDefinitionsPerPlayer.Find(controller) : nullptr;
    // No definition or no log gives no answer at all, so the client's display stays without a
    // text.
    if (!definition || !definition->m_evaluationLog) return;
    TArray<uint8> payload;
    int32 size = 0;
    // the server's own text: one beyond what a player's machine unpacks is not sent
    if (EncodeEvaluationLog(QPlayerLootManagerPrivate::EvaluationLogText(*definition->m_evaluationLog, verbosity), payload, size))
        ClientReceiveLootEvaluationLog(forLevel, positionIndex, payload, size, verbosity);
    else
        UE_LOG(LogQLoot, Warning, "UQPlayerLootManagerComponent::ServerRequestLootEvaluationLog: the log of position %d is too long to send", positionIndex);
}

void UQPlayerLootManagerComponent::ClientReceiveLootEvaluationLog_Implementation(ULevel* forLevel, int32 positionIndex, TArray<uint8> compressedLog,
                                                                                int32 uncompressedSize, uint8 verbosity)
{
    // The log is stored in the entry; if the player has left the range meanwhile, there is none
    // and the text is dropped.
    QManagedLootEntry* entry = FindManagedEntry(forLevel, positionIndex);
    if (!entry) return;
    FString text;
    if (!DecodeEvaluationLog(compressedLog, uncompressedSize, text))
    {
        UE_LOG(LogQLoot, Warning, "UQPlayerLootManagerComponent::ClientReceiveLootEvaluationLog: a log of %d bytes for position %d that does not unpack; ignored",
               uncompressedSize, positionIndex);
        return;
    }
    // A definition can arrive without a log object, so one is made for the first text that comes
    // in.
    if (!entry->m_definition.m_evaluationLog) entry->m_definition.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
    QPlayerLootManagerPrivate::EvaluationLogText(*entry->m_definition.m_evaluationLog, verbosity) = text;
    // Summaries are not printed: DisplayLookedAtLogs picks them up from the entry and shows them
    // on screen at its next pass.
    if (verbosity >= 5 && !text.IsEmpty()) PrintLootLogToConsole(text);
}
