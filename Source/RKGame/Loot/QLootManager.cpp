/*
 * Decides on the server what loot each player gets at each position and remembers the answer, so
 * that asking twice gives the same loot. A request is answered from the stored record, by the
 * position's owning actor, or from a class, preset or table. Tables are evaluated by worker tasks
 * that read a snapshot and leave their results in a locked queue. The tick empties that queue,
 * expires dynamic loot, then sends the queued replies and resets to the players. Records are keyed
 * by level and position, the null level standing for dynamic loot; they have no lock and belong to
 * the game thread.
 */
#include "Loot/QLootManager.h"
#include "Loot/QLootStats.h"

#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QDemoType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/Package.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Engine/Level.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QPickup.h"
#include "Inventory/QItemRandomizer.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QInterface_ManagedLoot.h"
#include "Loot/QLootPool.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "PlayerController/QPlayerController.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/ScopeLock.h"
#include "Core/Platform/WorkerPool.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootRandom.h"
#include "Loot/QLootSpawner.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RPG/QFeatsComponent.h"
#include "RKGameModule.h"

// These scopes nest: the tick's figure includes the flush, the expiry of dynamic loot and the
// sending of responses. The EvaluateLootTask scope is opened inside the task, so its time normally
// falls on a worker.
DECLARE_CYCLE_STAT("LootManager_FlushResponses", QSTAT_LootManagerFlushResponses, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_EvaluateLootTask", QSTAT_LootManagerEvaluateLootTask, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetOrCreateLootDefinitions", QSTAT_LootManagerGetOrCreateLootDefinitions, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetOrCreateLootDefinition", QSTAT_LootManagerGetOrCreateLootDefinition, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_LootManager_GetOrCreateLootDefinition_Dynamic", QSTAT_LootManagerGetOrCreateLootDefinitionDynamic, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_OnLootCreated", QSTAT_LootManagerOnLootCreated, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_Tick", QSTAT_LootManagerTick, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_ClearPendingLoot", QSTAT_LootManagerClearPendingLoot, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_RemoveManagedLoot", QSTAT_LootManagerRemoveManagedLoot, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_ResetStaticLootPosition", QSTAT_LootManagerResetStaticLootPosition, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_ClearLootDefinition", QSTAT_LootManagerClearLootDefinition, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_SetLootAvailability", QSTAT_LootManagerSetLootAvailability, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_RemoveDynamicLoot", QSTAT_LootManagerRemoveDynamicLoot, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetLootInfo", QSTAT_LootManagerGetLootInfo, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetManagedLootPosition", QSTAT_LootManagerGetManagedLootPosition, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetAllStaticLootPositions", QSTAT_LootManagerGetAllStaticLootPositions, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_GetAllItemsInRadius", QSTAT_LootManagerGetAllItemsInRadius, STATGROUP_QLoot);
DECLARE_CYCLE_STAT("LootManager_TickQueuedResponses", QSTAT_LootManagerTickQueuedResponses, STATGROUP_QLoot);

IMPLEMENT_CLASS(UQLootManager, "/Script/RKGame", CLASS_Config)

UEnum* UQLootManager::s_lootEnum = nullptr;

namespace QLootManagerPrivate
{
// The class default objects an evaluation reads of a class a row names: a pickup's item, a weapon
// item's actor.
void MakeClassDefaults(UClass* cls)
{
    // Three steps cover the longest useful chain: a pickup class leads to its item class, and an
    // equippable item class to its actor class, whose defaults are made last. The bound also ends
    // a chain of classes that lead back to each other.
    for (int32 step = 0; cls && step < 3; ++step)
    {
        const UObject* defaults = cls->GetDefaultObject();
        if (const AQPickup* pickup = Cast<AQPickup>(defaults))
            cls = pickup->m_inventoryItemRepData.GetItemBlueprint();
        else if (const UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(defaults))
            cls = item->m_activeItemActor.Get();
        else
            cls = nullptr;
    }
}

// The class default objects of every class a pool or randomizer table (and the tables it names) yields.
void MakeRowClassDefaults(UQDataTable* table, int32 depth)
{
    // a table that names itself, or a deep chain of them, is the evaluation's to report
    if (!table || depth > 16) return;
    // The two table kinds keep the named object in different fields, m_item and m_value, so the
    // kind decides how the rows are read. Any other table is left alone, since RunEvaluation
    // evaluates only these two kinds.
    const bool pool = UQDataTable::IsOfType<FQItemPoolTableRow>(table);
    if (!pool && !UQItemRandomizer::IsRandomizerTable(table)) return;
    for (const FName& rowName : table->GetRowNames())
    {
        UObject* named = nullptr;
        if (pool)
        {
            const FQItemPoolTableRow* row = table->FindRowOverride<FQItemPoolTableRow>(rowName, FString(), false);
            named = row ? row->m_item : nullptr;
        }
        else
        {
            const FQItemRandomizerDataTableRow* row = table->FindRowOverride<FQItemRandomizerDataTableRow>(rowName, FString(), false);
            named = row ? row->m_value : nullptr;
        }
        // A class gets its defaults made and a nested table is walked one level deeper. Any other
        // object, or none, turns into a null table, from which the recursive call returns at once.
        if (UClass* cls = Cast<UClass>(named))
            MakeClassDefaults(cls);
        else
            MakeRowClassDefaults(Cast<UQDataTable>(named), depth + 1);
    }
}

// A long frame must not expire dynamic loot early.
constexpr float MaxTickSeconds = 1.0f / 30.0f;

// A point on a face of the box is outside: with Min.X = 0 and Max.X = 100, X = 100 fails and X =
// 99.9 passes. A box without thickness along one axis therefore contains nothing.
bool IsInsideStrict(const FBox& box, const FVector& p)
{
    return box.Min.X < p.X && p.X < box.Max.X && box.Min.Y < p.Y && p.Y < box.Max.Y && box.Min.Z < p.Z && p.Z < box.Max.Z;
}

// GetAllStaticLootPositions returns a reference, so its "none" answer needs an array that outlives
// the call.
const TArray<int32>& NoPositions()
{
    static const TArray<int32> empty;
    return empty;
}

// Where a player stands for dynamic loot: his pawn's root, else the world's origin.
FVector PlayerLootLocation(const AQPlayerController& player)
{
    const APawn* pawn = player.GetPawn();
    const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
    return root ? root->GetComponentLocation() : FVector::ZeroVector;
}

// Keeps what a running task reads (its table and the tables its rows name, the pawn's feat tables)
// from the collector until the task ends, even when the manager went first.
class QLootTaskReferences : public FGCObject
{
public:
    // The FGCObject base registers the holder with the collector for as long as it lives. Dropping
    // the last shared pointer to it is therefore what releases the objects.
    void AddReferencedObjects(FReferenceCollector& collector) override
    {
        for (UObject* object : m_objects) collector.AddStableReference(object);
    }
    TArray<UObject*> m_objects;
};

// True when the definition would give the player an inventory item through a live actor class.
// Both classes are tested for pending kill because a stored definition can outlast them. Loot
// without an item class fails here, so the radius query leaves it out.
bool IsItemDefinition(const FQLootDefinition& definition)
{
    const UClass* actorClass = definition.m_lootActor.Get();
    const UClass* itemClass = definition.m_lootItemSetup.m_itemBlueprintAsset.Get();
    return actorClass && !actorClass->IsPendingKill() && actorClass->IsChildOf(AActor::StaticClass()) && itemClass && !itemClass->IsPendingKill() &&
           itemClass->IsChildOf(UQInventoryItem::StaticClass());
}
}

UQLootManager::UQLootManager(const FObjectInitializer& init) : Super(init)
{
    // Replies, resets, expiry and finished evaluations are all handled in TickComponent. Without
    // ticking, requests would be taken in but their answers would never leave the queues.
    PrimaryComponentTick.bCanEverTick = true;
    bWantsInitializeComponent = true;
    // Made here and shared with each task, so the methods use m_responses without a null test and
    // a task can finish into it after the manager is gone.
    m_responses = MakeShared<QResponseQueue>();
}

void UQLootManager::DeclareReflection(FClassBuilder& c)
{
    // The range is a plain distance in the configuration. InitializeComponent squares it once, so
    // a value changed later has no effect on m_dynamicLootSpawnRangeSq by itself.
    c.Property("m_dynamicLootSpawnRange", &UQLootManager::m_dynamicLootSpawnRange, CPF_Config);
}

// Goes from the object to its world, from there to the game state and to the manager it holds.
// Null when a link is missing or the game state is of another class, so callers must test the
// result.
UQLootManager* UQLootManager::GetInstance(const UObject* worldContextObject)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_lootManager : nullptr;
}

AQGameReplicationInfo* UQLootManager::GetOwningGRI() const
{
    return Cast<AQGameReplicationInfo>(GetOwner());
}

// Only a network client is refused, so standalone games and listen hosts count as servers too.
// Without a world the answer is false.
bool UQLootManager::IsServer() const
{
    const UWorld* world = GetWorld();
    return world && !world->IsNetMode(NM_Client);
}

// ---------------------------------------------------------------------------------------------
// engine
// ---------------------------------------------------------------------------------------------
void UQLootManager::InitializeComponent()
{
    Super::InitializeComponent();
    if (IsTemplate()) return;
    if (IsServer())
    {
        UWorld* world = GetWorld();
        // Walks a copy of the level list, so that a change to the world's own list cannot disturb
        // the loop. HandleLevelsChanged does the same.
        for (ULevel* level : TArray<ULevel*>(world->GetLevels())) InitialiseStaticLootPositions(level);
        m_levelsChangedHandle = world->OnLevelsChanged.AddUObject(this, &UQLootManager::HandleLevelsChanged);
    }
    // Squared once so that AddDynamicLoot can compare squared distances without a root: a range of
    // 1000 becomes 1,000,000.
    if (!GetWorld() || !GetWorld()->IsNetMode(NM_Client)) m_dynamicLootSpawnRangeSq = m_dynamicLootSpawnRange * m_dynamicLootSpawnRange;
    // The enumeration is static, so the first manager to find it serves the later ones.
    // AddReferencedObjects reports it so that it stays loaded.
    if (!s_lootEnum)
    {
        s_lootEnum = FindEnumByPath("/Script/RKGame.EQLootThemeTag");
        if (!s_lootEnum) UE_LOG(LogQLoot, Error, "UQLootManager::InitializeComponent: no loot theme enumeration RKGame.EQLootThemeTag");
    }
}

void UQLootManager::OnUnregister()
{
    UWorld* world = GetWorld();
    if (world && m_levelsChangedHandle.IsValid()) world->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_levelsChangedHandle.Reset();
    // tasks still running finish into the shared queue, which nobody reads any more
    if (m_responses) m_responses->m_closed = true;
    Super::OnUnregister();
}

void UQLootManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerTick);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // A frame of half a second takes only about 0.033 s off each lifetime, so after a hitch
    // dynamic loot stays longer in real time.
    deltaTime = FMath::Min(deltaTime, QLootManagerPrivate::MaxTickSeconds);
    // Comes before TickQueuedResponses because the callbacks run here may queue responses. An
    // evaluation that finished before this tick can thus reach its player in the same tick.
    FlushResponses();
    if (!IsServer()) return;
    RemoveDynamicLoot(deltaTime);
    TickQueuedResponses();
    {
        SCOPE_CYCLE_COUNTER(QSTAT_LootManagerClearPendingLoot);
        for (TPair<TWeakObjectPtr<AQPlayerController>, TArray<FQLootRequestInfo>>& pending : m_pendingLootToClear)
        {
            // The key is weak: a player who left since the reset was queued resolves to null and
            // his list is dropped with the rest.
            AQPlayerController* player = pending.Key.Get();
            if (player && player->m_playerLootManagerComp) player->m_playerLootManagerComp->ClientResetLootPositions(pending.Value);
        }
        m_pendingLootToClear.Empty();
    }
}

// Definitions sit in plain maps and arrays that the reflected properties do not cover, so their
// classes are reported by hand: stored ones, queued ones and presets. A new container that holds
// definitions, tables or evaluators needs its own loop here, or the collector may free what it
// names.
void UQLootManager::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // a level the engine destroys takes its list along: its key must never stand for a new level
    TArray<ULevel*> destroyedLevels;
    for (TPair<ULevel*, FQLootPositionList>& list : m_allLootPositions)
    {
        if (list.Key)
        {
            ULevel* level = list.Key;
            // The collector may null the pointer it is given. A map key cannot be changed in
            // place, so a local copy is passed, and its turning null tells that the entry must go.
            // The removal waits until the loop over the map is done.
            collector.AddReferencedObject(level, this);
            if (!level) destroyedLevels.Add(list.Key);
        }
        for (TPair<int32, FQLootPositionInfo>& info : list.Value.m_lootPositions)
            for (TPair<TWeakObjectPtr<AQPlayerController>, FQLootDefinition>& definition : info.Value.m_lootDefinitionsPerPlayer)
                definition.Value.AddReferencedObjects(collector, this);
    }
    for (ULevel* level : destroyedLevels) m_allLootPositions.Remove(level);
    for (TPair<TWeakObjectPtr<AQPlayerController>, TArray<FQLootResponseInfo>>& pending : m_pendingLootDefinitionResponses)
        for (FQLootResponseInfo& response : pending.Value) response.m_lootDefinition.AddReferencedObjects(collector, this);
    for (TPair<int32, FQLootDefinition>& preset : m_dynamicPresetLootDefinitions) preset.Value.AddReferencedObjects(collector, this);
    if (s_lootEnum) collector.AddStableReference(s_lootEnum);
    for (UObject*& table : m_referencedLootTables) collector.AddReferencedObject(table, this);
    for (UQLootSpawnerEvaluator*& evaluator : m_pendingLootSpawnerResponses) collector.AddReferencedObject(evaluator, this);
}

// ---------------------------------------------------------------------------------------------
// registry
// ---------------------------------------------------------------------------------------------
void UQLootManager::HandleLevelsChanged()
{
    UWorld* world = GetWorld();
    if (!world) return;
    // Adds only levels that have no entry yet. Initialising a known level again would replace its
    // list and lose the definitions its players already hold.
    for (ULevel* level : TArray<ULevel*>(world->GetLevels()))
        if (level && !m_allLootPositions.Contains(level)) InitialiseStaticLootPositions(level);
    // grids of levels the engine destroyed
    TArray<const ULevel*> stale;
    for (const TPair<const ULevel*, FQLevelGrid>& grid : m_levelGrids)
        if (!grid.Value.m_level.IsValid()) stale.Add(grid.Key);
    for (const ULevel* level : stale) m_levelGrids.Remove(level);
}

// Builds the records of one level from its static positions. A position's ID is its index in that
// array, which is how GetManagedLootPosition finds it again, so the array must keep its order
// while the records exist.
void UQLootManager::InitialiseStaticLootPositions(ULevel* level)
{
    if (!level) return;
    FQLootPositionList list;
    const TArray<FQManagedLootPosition>& positions = level->m_staticLootPositions;
    for (int32 i = 0; i < positions.Num(); ++i)
    {
        // The record is added before the owner test, so a position without an owning actor still
        // has one. It is only missing from the per-actor index, and ResetStaticLootPosition cannot
        // reach it through an actor.
        list.m_lootPositions.Add(i, FQLootPositionInfo(level, i));
        if (positions[i].m_owningActor)
        {
            list.m_lootPositionIndicesPerActor.FindOrAdd(positions[i].m_owningActor).Add(i);
            continue;
        }
        const UObject* outer = level->GetOuter();
        UE_LOG(LogQLoot, Warning,
               "UQLootManager::InitialiseStaticLootPositions: Level %s contains loot position with no owning actor: map should be checked for deprecated/obsolete actors",
               outer ? *outer->GetName() : "None");
    }
    m_allLootPositions.Add(level, std::move(list));
    // Builds the search grid now, so that the first box or radius query does not have to.
    GetLevelGrid(*level);
}

// Remembers that the player's client must drop what it knows of this position; the tick sends the
// list. A null player is accepted and skipped, since callers pass the result of a weak pointer.
// Entries are not merged, so a position queued twice is sent twice.
void UQLootManager::QueueLootToClear(AQPlayerController* player, ULevel* level, int32 positionID)
{
    if (!player || !player->m_playerLootManagerComp) return;
    FQLootRequestInfo position;
    position.m_level = level;
    position.m_positionID = positionID;
    m_pendingLootToClear.FindOrAdd(player).Add(position);
}

// Resets one position: its players are told, their definitions are dropped and new ones are
// allowed again, which also lifts the block set by ClearLoot. A static record stays for the next
// request, while a dynamic one is removed. A pointer to a dynamic record must therefore not be
// used after this call.
void UQLootManager::RemoveManagedLoot(ULevel* level, int32 positionID)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerRemoveManagedLoot);
    FQLootPositionInfo* info = GetLootInfo(level, positionID);
    if (!info) return;
    // Has to run before the map is emptied, since its keys are the only list of players to tell.
    for (const TPair<TWeakObjectPtr<AQPlayerController>, FQLootDefinition>& definition : info->m_lootDefinitionsPerPlayer)
        QueueLootToClear(definition.Key.Get(), level, positionID);
    const UWorld* world = GetWorld();
    // Marks running evaluations as outdated: OnLootCreatedForRequest drops a result whose request
    // is older than this time.
    info->m_resetTime = world ? world->GetTimeSeconds() : 0.0f;
    info->m_allowNewDefinitions = 1;
    info->m_lootDefinitionsPerPlayer.Empty();
    if (level) return;
    if (FQLootPositionList* dynamicList = m_allLootPositions.Find(nullptr)) dynamicList->m_lootPositions.Remove(positionID);
}

// Resets every position the actor owns in its level and removes their property overrides, so the
// next loot there starts without an earlier physics setting. Needs the game state, which holds the
// overrides.
void UQLootManager::ResetStaticLootPosition(AActor* owningActor)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerResetStaticLootPosition);
    if (!owningActor)
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::ResetStaticLootPosition: Null positionactor!");
        return;
    }
    ULevel* level = owningActor->GetLevel();
    if (!level)
    {
        UE_LOG(LogQLoot, Error, "Loot position with no level!?");
        return;
    }
    AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return;
    // a copy: the positions' records change underneath
    const TArray<int32> positionIDs = GetAllStaticLootPositions(owningActor);
    TArray<FQLootPropertyOverride>& overrides = gameState->m_lootPropertyOverrides.m_items;
    for (const int32 positionID : positionIDs)
    {
        RemoveManagedLoot(level, positionID);
        // PhysicaliseLoot reuses an existing override, so there is at most one entry per position
        // from there and the search stops at the first. Removing an entry changes the array
        // itself, hence MarkArrayDirty and not MarkItemDirty.
        for (int32 i = 0; i < overrides.Num(); ++i)
        {
            if (overrides[i].m_level.Get() != level || overrides[i].m_positionIndex != positionID) continue;
            overrides.RemoveAt(i);
            gameState->m_lootPropertyOverrides.MarkArrayDirty();
            break;
        }
    }
}

// Takes the loot of a position away from everyone and keeps it away: players who already had a
// definition lose it, and others get the empty one when they ask. RemoveManagedLoot allows new
// definitions again. False off the server or for an unknown position.
bool UQLootManager::ClearLoot(const FQLootRequestInfo& position)
{
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::ClearLoot: not called on server!");
        return false;
    }
    ULevel* level = position.m_level.Get();
    FQLootPositionInfo* info = GetLootInfo(level, position.m_positionID);
    if (!info) return false;
    info->m_allowNewDefinitions = 0;
    TArray<TWeakObjectPtr<AQPlayerController>> players;
    // The keys are copied because ClearLootDefinition can remove entries from this map. For
    // dynamic loot limited to one item it removes the whole record, so info must not be read after
    // the first pass of the loop.
    info->m_lootDefinitionsPerPlayer.GetKeys(players);
    for (const TWeakObjectPtr<AQPlayerController>& player : players)
    {
        ClearLootDefinition(player.Get(), level, position.m_positionID);
        QueueLootToClear(player.Get(), level, position.m_positionID);
    }
    return true;
}

// Called when a player's loot at a position is used up. If the owner resets loot on pickup, the
// entry is removed and the next request can create new loot; otherwise the empty definition takes
// its place and later requests find nothing. It does not tell the client; ClearLoot queues that
// itself.
void UQLootManager::ClearLootDefinition(AQPlayerController* player, ULevel* level, int32 positionID)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerClearLootDefinition);
    FQLootPositionInfo* info = GetLootInfo(level, positionID);
    if (!info) return;
    const FQManagedLootPosition* record = GetManagedLootPosition(level, positionID);
    // What is needed of the record is read up front, before the owner is called and before the
    // position can be removed.
    IQInterface_ManagedLoot* owner = record && record->m_owningActor ? Cast<IQInterface_ManagedLoot>(record->m_owningActor) : nullptr;
    const int32 localIndex = record ? record->m_localIndex : 0;
    // The cast holds because without a level the record comes from FindDynamicLoot and so is the
    // m_positionData of a dynamic item. With a level it is a plain static position and must not be
    // cast.
    const bool onlyOneItem = !level && record && static_cast<const FQDynamicLootPosition*>(record)->m_onlyOneItem;
    if (owner && owner->ShouldResetLootOnPickup())
        info->m_lootDefinitionsPerPlayer.Remove(player);
    else if (FQLootDefinition* definition = info->m_lootDefinitionsPerPlayer.Find(player))
        *definition = FQLootDefinition::Empty();
    if (level)
    {
        // The owner gets its own local index, not the position ID, because one actor can own
        // several positions of the level.
        if (owner) owner->OnLootDefinitionCleared(localIndex, player);
        return;
    }
    // One taker ends this loot for everybody: the position goes, and RemoveManagedLoot queues a
    // reset for each player who still had a definition.
    if (onlyOneItem) RemoveDynamicLoot(positionID);
}

// With a player, changes only his definition. Without one, changes the position's own flag and
// each definition already stored there.
void UQLootManager::SetLootAvailability(ULevel* level, int32 positionID, bool available, AQPlayerController* player)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerSetLootAvailability);
    FQLootPositionInfo* info = GetLootInfo(level, positionID);
    if (!info) return;
    if (player)
    {
        // A player without a definition is left as he is: nothing is stored for him, and his later
        // definition follows the position's flag.
        if (FQLootDefinition* definition = info->m_lootDefinitionsPerPlayer.Find(player))
            SetDefinitionAvailability(*definition, *player, available, level, positionID);
        return;
    }
    // Kept on the position as well, because OnLootCreatedForRequest combines it with each new
    // definition. Players who ask after this call then get the same availability as those who
    // asked before it.
    info->m_isAvailable = available ? 1 : 0;
    for (TPair<TWeakObjectPtr<AQPlayerController>, FQLootDefinition>& definition : info->m_lootDefinitionsPerPlayer)
        if (AQPlayerController* each = definition.Key.Get()) SetDefinitionAvailability(definition.Value, *each, available, level, positionID);
}

void UQLootManager::SetDefinitionAvailability(FQLootDefinition& definition, AQPlayerController& player, bool available, ULevel* level, int32 positionID)
{
    if (!definition.CheckIntegrity()) UE_LOG(LogQLoot, Error, "UQLootManager::SetLootAvailability: the definition at %d names a class that is gone", positionID);
    // An unchanged flag costs no client call, so setting the same availability repeatedly sends
    // nothing.
    if (definition.m_isLootAvailable == available) return;
    definition.m_isLootAvailable = available;
    if (player.m_playerLootManagerComp) player.m_playerLootManagerComp->ClientSetLootAvailability(level, positionID, available);
}

// Turns physics for the loot at a position on or off, with the velocities to start from. A static
// position gets a replicated override beside the level's data, while a dynamic one carries the
// values in its own replicated item. False off the server, without a game state or for an unknown
// dynamic ID.
bool UQLootManager::PhysicaliseLoot(const FQLootRequestInfo& position, bool physicalise, const FVector& initialVelocity, const FVector& initialAngularVelocity)
{
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::PhysicaliseLoot: not called on server!");
        return false;
    }
    AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return false;
    if (ULevel* level = position.m_level.Get())
    {
        TArray<FQLootPropertyOverride>& overrides = gameState->m_lootPropertyOverrides.m_items;
        FQLootPropertyOverride* found = nullptr;
        for (FQLootPropertyOverride& item : overrides)
            if (item.m_level.Get() == level && item.m_positionIndex == position.m_positionID) found = &item;
        // An existing override is updated and only a missing one is added, so repeated calls do
        // not pile up entries for one position. The pointer into the array stays good because
        // nothing is added after it is taken.
        if (!found)
        {
            found = &overrides.Emplace_GetRef();
            found->m_level = level;
            found->m_positionIndex = position.m_positionID;
        }
        found->m_physicaliseLoot = physicalise;
        found->m_initialVelocity = initialVelocity;
        found->m_initialAngularVelocity = initialAngularVelocity;
        gameState->m_lootPropertyOverrides.MarkItemDirty(*found);
        // a listen host's own loot actor
        found->ApplyOverride();
        return true;
    }
    for (FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
    {
        if (item.m_dynamicLootID != position.m_positionID) continue;
        gameState->m_dynamicLoot.MarkItemDirty(item);
        item.m_positionData.m_physicaliseActor = physicalise;
        item.m_positionData.m_initialVelocity = initialVelocity;
        item.m_positionData.m_initialAngularVelocity = initialAngularVelocity;
        return true;
    }
    return false;
}

// Drops the player's definitions at every position, static and dynamic, and switches his loot
// logging off. The queues need no cleaning here: their keys are weak, and the tick skips players
// who are gone.
void UQLootManager::Logout(AQPlayerController* player)
{
    for (TPair<ULevel*, FQLootPositionList>& list : m_allLootPositions)
        for (TPair<int32, FQLootPositionInfo>& info : list.Value.m_lootPositions) info.Value.m_lootDefinitionsPerPlayer.Remove(player);
    m_lootLoggingPlayers.Remove(player);
}

// ---------------------------------------------------------------------------------------------
// dynamic loot
// ---------------------------------------------------------------------------------------------
int32 UQLootManager::AddDynamicLoot(const FQDynamicLootPosition& position)
{
    // Only the server hands out IDs. Failure is -1, which the overload with a preset definition
    // relies on to store nothing.
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::AddDynamicLoot: not called on server!");
        return -1;
    }
    AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return -1;
    FQDynamicLootPositionItem item;
    // Each addition takes the next ID, so a removed position's ID is not handed to the next one. A
    // late request then finds no record instead of somebody else's loot.
    item.m_dynamicLootID = m_nextDynamicLootID++;
    item.m_positionData = position;
    item.m_remainingLifetime = position.m_removalTimeout;
    ensureMsgf(m_dynamicLootSpawnRangeSq > 0, "Zero player generation range specified!");
    // An empty list is filled with the players near enough now, judged by their pawn's root. With
    // a range of 1000, a player 1000 units away is included and one at 1001 is not. The list is
    // not extended later, and when nobody is near it stays empty, so GetStaticLootDefinition gives
    // this loot to no one.
    if (item.m_positionData.m_onlyForPlayers.IsEmpty())
    {
        const FVector at = position.m_lootTransform.GetTranslation();
        for (APlayerController* controller : GetWorld()->GetPlayerControllers())
        {
            AQPlayerController* player = Cast<AQPlayerController>(controller);
            if (!player) continue;
            if (!player->m_playerLootManagerComp)
            {
                UE_LOG(LogQLoot, Error, "UQLootManager::AddDynamicLoot: %s has no player loot manager; left out", *player->GetName());
                continue;
            }
            if (FVector::DistSquared(QLootManagerPrivate::PlayerLootLocation(*player), at) <= m_dynamicLootSpawnRangeSq)
                item.m_positionData.m_onlyForPlayers.Add(player);
        }
    }
    FDynamicLootRepArray& loot = gameState->m_dynamicLoot;
    FQDynamicLootPositionItem& added = loot.m_items.Emplace_GetRef(std::move(item));
    // Marks the element inside the array, not the local item it was moved from, since replication
    // tracks the array's own entries.
    loot.MarkItemDirty(added);
    // Without this record GetLootInfo finds nothing for the ID and requests for the new loot are
    // answered as empty.
    m_allLootPositions.FindOrAdd(nullptr).m_lootPositions.Add(added.m_dynamicLootID, FQLootPositionInfo(nullptr, added.m_dynamicLootID));
    return added.m_dynamicLootID;
}

// Adds dynamic loot whose content is already decided. The preset is stored under the new ID and
// copied for each player who may have the loot and asks for it. The checks come first, so a
// refused call leaves no position behind.
int32 UQLootManager::AddDynamicLoot(const FQDynamicLootPosition& position, const FQLootDefinition& definition)
{
    if (!definition.CheckIntegrity())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::AddDynamicLoot: the definition names a class that is gone; nothing added");
        return -1;
    }
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::AddDynamicLoot: not called on server!");
        return -1;
    }
    const int32 id = AddDynamicLoot(position);
    if (id == -1) return -1;
    // Such loot is still added, but a valid source wins: GetStaticLootDefinition tries the source
    // before it looks for a preset.
    if (!position.m_lootSource.IsNull()) UE_LOG(LogQLoot, Warning, "Warning: Loot with both a preset loot definition and a lootsource!");
    m_dynamicPresetLootDefinitions.Add(id, definition);
    return id;
}

// Removes one dynamic position from the three places that know it: the replicated items, the loot
// records and the presets. An ID without an item still has its record and preset removed, so
// calling it twice does no harm.
void UQLootManager::RemoveDynamicLoot(int32 dynamicLootID)
{
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::RemoveDynamicLoot: not called on server!");
        return;
    }
    AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return;
    TArray<FQDynamicLootPositionItem>& items = gameState->m_dynamicLoot.m_items;
    for (int32 i = 0; i < items.Num(); ++i)
    {
        if (items[i].m_dynamicLootID != dynamicLootID) continue;
        items.RemoveAt(i);
        gameState->m_dynamicLoot.MarkArrayDirty();
        break;
    }
    RemoveManagedLoot(nullptr, dynamicLootID);
    m_dynamicPresetLootDefinitions.Remove(dynamicLootID);
}

// Counts the lifetimes down by one tick and removes the positions that run out. The index moves on
// only when the item stays, because RemoveAt shifts the next item into the current slot.
void UQLootManager::RemoveDynamicLoot(float deltaTime)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerRemoveDynamicLoot);
    if (!IsServer())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::RemoveDynamicLoot: not called on server!");
        return;
    }
    AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return;
    TArray<FQDynamicLootPositionItem>& items = gameState->m_dynamicLoot.m_items;
    for (int32 i = 0; i < items.Num();)
    {
        FQDynamicLootPositionItem& item = items[i];
        // A removal timeout of 0 or less means no expiry, so such an item is never counted down.
        // With 0.05 s left and ticks of 0.033 s, the first tick leaves about 0.017 s and the
        // second removes the item.
        if (!(item.m_remainingLifetime > 0.0f))
        {
            ++i;
            continue;
        }
        item.m_remainingLifetime -= deltaTime;
        if (item.m_remainingLifetime > 0.0f)
        {
            ++i;
            continue;
        }
        // Copied before RemoveAt, after which the item reference no longer names this item.
        const int32 id = item.m_dynamicLootID;
        items.RemoveAt(i);
        gameState->m_dynamicLoot.MarkArrayDirty();
        RemoveManagedLoot(nullptr, id);
        m_dynamicPresetLootDefinitions.Remove(id);
    }
}

// ---------------------------------------------------------------------------------------------
// lookups
// ---------------------------------------------------------------------------------------------
FQLootPositionInfo* UQLootManager::GetLootInfo(ULevel* level, int32 positionID)
{
    // A null level selects the list of dynamic loot, so a caller whose level pointer has expired
    // must sort that out first, as GetStaticLootDefinition does. The result points into the map
    // and holds only until entries are added or removed.
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetLootInfo);
    FQLootPositionList* list = m_allLootPositions.Find(level);
    return list ? list->m_lootPositions.Find(positionID) : nullptr;
}

const FQLootPositionInfo* UQLootManager::GetLootInfo(ULevel* level, int32 positionID) const
{
    return const_cast<UQLootManager*>(this)->GetLootInfo(level, positionID);
}

const FQManagedLootPosition* UQLootManager::GetManagedLootPosition(const ULevel* level, int32 positionID) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetManagedLootPosition);
    // a client's id reaches this: out of range is no position, never a fault
    if (level) return level->m_staticLootPositions.IsValidIndex(positionID) ? &level->m_staticLootPositions[positionID] : nullptr;
    // Without a level the ID is a dynamic loot ID, not an index, so it is searched for in the
    // replicated items.
    const FQDynamicLootPositionItem* item = FindDynamicLoot(positionID);
    return item ? &item->m_positionData : nullptr;
}

// The list of position IDs an actor owns, or a shared empty list when it has none. It refers to
// the manager's own data: a caller that changes the records while walking it should take a copy,
// as ResetStaticLootPosition does.
const TArray<int32>& UQLootManager::GetAllStaticLootPositions(const AActor* owningActor) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetAllStaticLootPositions);
    ULevel* level = owningActor ? owningActor->GetLevel() : nullptr;
    if (!level)
    {
        UE_LOG(LogQLoot, Error, "Loot position with no level!?");
        return QLootManagerPrivate::NoPositions();
    }
    const FQLootPositionList* list = m_allLootPositions.Find(level);
    const TArray<int32>* ids = list ? list->m_lootPositionIndicesPerActor.Find(const_cast<AActor*>(owningActor)) : nullptr;
    return ids ? *ids : QLootManagerPrivate::NoPositions();
}

// Returns the search grid over a level's static positions and builds it when needed. The cache can
// be filled from const queries, so these also write and belong on the game thread.
const FQLootPositionGrid& UQLootManager::GetLevelGrid(const ULevel& level) const
{
    FQLevelGrid& grid = m_levelGrids.FindOrAdd(&level);
    const TArray<FQManagedLootPosition>& positions = level.m_staticLootPositions;
    // The weak pointer guards against a new level at the address of a destroyed one, and the count
    // against added or removed positions. A position that moves while the count stays the same
    // does not cause a rebuild.
    if (grid.m_level.Get() == &level && grid.m_numPositions == positions.Num()) return grid.m_grid;
    TArray<FVector> points;
    points.Reserve(positions.Num());
    for (const FQManagedLootPosition& position : positions) points.Add(position.m_lootTransform.GetTranslation());
    grid.m_level = &level;
    grid.m_numPositions = positions.Num();
    grid.m_grid.Build(points);
    return grid.m_grid;
}

// Appends the positions inside the box, static ones of all the world's levels first and then
// dynamic ones. It looks at places only, so it reads no player definitions and the result may
// include positions whose loot is already gone.
void UQLootManager::GatherLootInBox(const FBox& box, TArray<FQLootRequestInfo>& r_positions) const
{
    const UWorld* world = GetWorld();
    if (!world) return;
    TArray<int32> found;
    for (ULevel* level : world->GetLevels())
    {
        if (!level) continue;
        found.Reset();
        GetLevelGrid(*level).QueryBox(box, found);
        for (const int32 index : found)
        {
            // The grid gives candidates for the box; this test makes the result exact and applies
            // the same strict limits to static and dynamic loot.
            if (!QLootManagerPrivate::IsInsideStrict(box, level->m_staticLootPositions[index].m_lootTransform.GetTranslation())) continue;
            FQLootRequestInfo& position = r_positions.Emplace_GetRef();
            position.m_level = level;
            position.m_positionID = index;
        }
    }
    const AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return;
    for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
    {
        if (!QLootManagerPrivate::IsInsideStrict(box, item.m_positionData.m_lootTransform.GetTranslation())) continue;
        FQLootRequestInfo& position = r_positions.Emplace_GetRef();
        // The level stays unset, which is how a request names dynamic loot.
        position.m_positionID = item.m_dynamicLootID;
    }
}

void UQLootManager::GetAllItemsInRadius(TArray<FQLootItemInfo>& r_items, AQPlayerController* player, const FVector& centre, float squaredRadius) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetAllItemsInRadius);
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // a negative one. Zero is allowed and finds loot exactly at the centre.
    if (!player || !(squaredRadius >= 0.0f)) return;
    const TWeakObjectPtr<AQPlayerController> key(player);  // made once: every candidate looks it up
    // Shared by the static and dynamic loops, so both apply the same rules: the player already has
    // a definition here, it is available, it lies within the radius and it gives an item. Nothing
    // is generated, so loot the player has not asked for yet is not listed.
    auto take = [&](const FQLootPositionInfo& info, const FQManagedLootPosition& record) {
        const FQLootDefinition* definition = info.m_lootDefinitionsPerPlayer.Find(key);
        if (!definition || !definition->m_isLootAvailable) return;
        const FVector at = record.m_lootTransform.GetTranslation();
        if (FVector::DistSquared(at, centre) > squaredRadius || !QLootManagerPrivate::IsItemDefinition(*definition)) return;
        FQLootItemInfo& item = r_items.Emplace_GetRef();
        item.m_itemClass = definition->m_lootItemSetup.m_itemBlueprintAsset.Get();
        item.m_lootActorClass = definition->m_lootActor.Get();
        item.m_location = at;
        item.m_itemCount = definition->m_lootItemSetup.m_itemCount;
    };
    // The grid takes a box, so the root gives the half side of the cube around the sphere. For a
    // squared radius of 250,000 it is 500: a position at (400, 400, 0) from the centre is inside
    // the cube, but its squared distance of 320,000 makes the lambda reject it.
    const float radius = FMath::Sqrt(squaredRadius);
    const FBox around(centre - FVector(radius, radius, radius), centre + FVector(radius, radius, radius));
    TArray<int32> found;
    for (const TPair<ULevel*, FQLootPositionList>& list : m_allLootPositions)
    {
        if (!list.Key) continue;
        // a level the engine destroyed while the manager lives: its positions are gone with it
        if (list.Key->IsPendingKill()) continue;
        const ULevel& level = *list.Key;
        found.Reset();
        GetLevelGrid(level).QueryBox(around, found);
        // The grid knows places and the map knows definitions; the index joins them because it is
        // also the position's ID.
        for (const int32 index : found)
            if (const FQLootPositionInfo* info = list.Value.m_lootPositions.Find(index)) take(*info, level.m_staticLootPositions[index]);
    }
    const FQLootPositionList* dynamicList = m_allLootPositions.Find(nullptr);
    const AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!dynamicList || !gameState) return;
    for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
        if (const FQLootPositionInfo* info = dynamicList->m_lootPositions.Find(item.m_dynamicLootID)) take(*info, item.m_positionData);
}

const FQDynamicLootPositionItem* UQLootManager::FindDynamicLoot(int32 dynamicLootID) const
{
    const AQGameReplicationInfo* gameState = GetOwningGRI();
    if (!gameState) return nullptr;
    for (const FQDynamicLootPositionItem& item : gameState->m_dynamicLoot.m_items)
        if (item.m_dynamicLootID == dynamicLootID) return &item;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// responses
// ---------------------------------------------------------------------------------------------
void UQLootManager::TickQueuedResponses()
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerTickQueuedResponses);
    if (m_pendingLootDefinitionResponses.IsEmpty()) return;
    for (TPair<TWeakObjectPtr<AQPlayerController>, TArray<FQLootResponseInfo>>& pending : m_pendingLootDefinitionResponses)
    {
        AQPlayerController* player = pending.Key.Get();
        // Entries of players who left or have no loot component are passed over here and disappear
        // when the map is emptied below.
        if (!player || !player->m_playerLootManagerComp) continue;
        UE_LOG(LogQLoot, Verbose, "Sending %d definitions to %s", pending.Value.Num(), *player->GetName());
        // bounded calls: a long queue goes out in several calls of this tick
        const TArray<FQLootResponseInfo>& all = pending.Value;
        // A list that fits is sent as it is, without building a copy.
        if (all.Num() <= MaxDefinitionsPerCall)
        {
            player->m_playerLootManagerComp->ClientReceiveLootDefinitions(all);
            continue;
        }
        for (int32 start = 0; start < all.Num(); start += MaxDefinitionsPerCall)
        {
            TArray<FQLootResponseInfo> part;
            // The upper bound is cut to the end of the list. For a list two entries longer than
            // the limit, the first call carries a full part and the second the last two.
            for (int32 i = start; i < FMath::Min(all.Num(), start + MaxDefinitionsPerCall); ++i) part.Add(all[i]);
            player->m_playerLootManagerComp->ClientReceiveLootDefinitions(part);
        }
    }
    // The whole map goes, including what could not be sent, so a definition is sent once and not
    // again on the next tick.
    m_pendingLootDefinitionResponses.Empty();
}

// ---------------------------------------------------------------------------------------------
// player requests
// ---------------------------------------------------------------------------------------------
void UQLootManager::GetOrCreateLootDefinitions(AQPlayerController* player, const TArray<FQLootRequestInfo>& requests)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetOrCreateLootDefinitions);
    UWorld* world = GetWorld();
    if (!world || !player)
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::GetOrCreateLootDefinitions: no world or no player");
        return;
    }
    for (const FQLootRequestInfo& position : requests)
    {
        // The time of the request travels with it, so that a result arriving after a reset of the
        // position can be told from a current one.
        QLootPlayerRequest request{player, position, world->GetTimeSeconds()};
        // The answer may come now or many ticks later. The weak lambda is skipped once the manager
        // is gone, and the request is captured by value because the caller's array will not last
        // that long.
        GetStaticLootDefinition(request, FQLootDefinitionCreatedDelegate::CreateWeakLambda(this, [this, request](const FQLootDefinition& definition) {
                                    QueueLootDefinitionResponse(definition, request);
                                }));
    }
}

// Answers one request for a static or dynamic position, despite its name. Sources are tried in
// order: the stored definition, the owning actor, and for dynamic loot its asset and then its
// preset. Answers through callback alone are not stored, while those through created are recorded
// first by OnLootCreatedForRequest. Choose between them with care: a stored empty definition stays
// until the position is reset.
void UQLootManager::GetStaticLootDefinition(const QLootPlayerRequest& request, FQLootDefinitionCreatedDelegate callback)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetOrCreateLootDefinition);
    ULevel* level = request.m_request.m_level.Get();
    const int32 positionID = request.m_request.m_positionID;
    AQPlayerController* player = request.m_player.Get();
    // a level that is gone names no dynamic loot
    const FQLootPositionInfo* info = request.m_request.NamesMissingLevel() ? nullptr : GetLootInfo(level, positionID);
    if (!info || !player)
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    // What the player was given before is given again, so asking repeatedly cannot draw better
    // loot. This also returns the empty definition left after a pickup.
    if (const FQLootDefinition* known = info->m_lootDefinitionsPerPlayer.Find(player))
    {
        callback.ExecuteIfBound(*known);
        return;
    }
    // Set by ClearLoot. The refusal is not stored, so the player can get loot here once the
    // position has been reset.
    if (info->m_allowNewDefinitions == 0)
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    // Wraps the caller's callback so that the result is recorded before it is passed on. It holds
    // copies of the request and the callback, since a table evaluation answers on a later tick.
    const FQLootDefinitionCreatedDelegate created =
        FQLootDefinitionCreatedDelegate::CreateWeakLambda(this, [this, request, callback](const FQLootDefinition& definition) {
            OnLootCreatedForRequest(definition, request, callback);
        });
    const FQManagedLootPosition* position = GetManagedLootPosition(level, positionID);
    if (!position)
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    IQInterface_ManagedLoot* owner = position->m_owningActor ? Cast<IQInterface_ManagedLoot>(position->m_owningActor) : nullptr;
    // The owner makes the loot itself and reports it through created, whether at once or later.
    // Dynamic positions can have such an owner too, in which case their source, preset and player
    // list are not looked at.
    if (owner && position->m_owningActor->GetWorld())
    {
        owner->GenerateLootDefinition(player, position->m_localIndex, created);
        return;
    }
    // A static position has no source but its owner. The empty answer goes through created and is
    // stored, so this error is not logged again for the same player until the position is reset.
    if (request.m_request.m_level.Get())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::GetStaticLootDefinition: unknown actor for level %s pos %d!", *level->GetName(), positionID);
        created.ExecuteIfBound(FQLootDefinition());
        return;
    }

    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerGetOrCreateLootDefinitionDynamic);
    const FQDynamicLootPositionItem* item = FindDynamicLoot(positionID);
    // The item exists: without a level, the record found above was this item's own m_positionData.
    const FQDynamicLootPosition& dynamic = item->m_positionData;
    // The list was settled when the loot was added. The refusal is answered without storing it, so
    // no record is kept for players who have no claim to this loot.
    if (!dynamic.m_onlyForPlayers.Contains(TWeakObjectPtr<AQPlayerController>(player)))
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    if (dynamic.m_lootSource.IsValid())
    {
        // Without a player pawn the director is null. The loot is still generated, only without a
        // player's level or needs to go by.
        const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(player->GetPawn());
        GenerateDynamicLootFromAsset(dynamic.m_lootSource, pawn ? pawn->m_lootDirectorComponent : nullptr, dynamic.m_lootRarity,
                                     dynamic.m_lootTransform.GetTranslation(), created);
        return;
    }
    if (const FQLootDefinition* preset = FindPresetLootDefinition(positionID))
    {
        created.ExecuteIfBound(FQLootDefinition(*preset));
        return;
    }
    UE_LOG(LogQLoot, Warning, "Unable to create a loot definition for loot ID %d", positionID);
    created.ExecuteIfBound(FQLootDefinition());
}

// Turns an asset into a definition. A loaded class is answered at once, a loaded table goes to a
// worker, and an asset not in memory is requested from the streamer, after which this method is
// entered again with the same arguments. Failures are answered with the empty definition, so the
// requesting player still gets a reply.
void UQLootManager::GenerateDynamicLootFromAsset(const FStringAssetReference& asset, UQLootDirectorComponent* director, int32 rarity, const FVector& location,
                                                 FQLootDefinitionCreatedDelegate callback)
{
    // callers check the path first; a bad one is still answered, never a crash
    if (!asset.IsValid())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::GetOrCreateLootDefinition: Unknown dynamic loot source: %s", *asset.ToString());
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    QLootEvaluationParams params;
    params.m_lootDirector = director;
    // The setter also marks the offset as not looked up, so the theme volume at this location
    // adjusts the rarity before the evaluation.
    params.SetLootRarity(rarity);
    params.m_location = location;
    if (UObject* source = asset.ResolveObject())
    {
        if (UClass* cls = Cast<UClass>(source))
        {
            FQLootDefinition definition;
            // A class needs no draw, so rarity, director and location play no part here.
            definition.SetLootActorAsset(cls);
            callback.ExecuteIfBound(definition);
            return;
        }
        if (UQDataTable* table = Cast<UQDataTable>(source))
        {
            EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), std::move(params), std::move(callback));
            return;
        }
        UE_LOG(LogQLoot, Error, "UQLootManager::GetOrCreateLootDefinition: Unknown dynamic loot source: %s", *asset.ToString());
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    // Loading can outlast the pawn, so the director is held weakly. If it is gone by then, the
    // evaluation goes on without one.
    const TWeakObjectPtr<UQLootDirectorComponent> weakDirector(director);
    const bool requested =
        streamer && streamer->RequestAsyncLoad(asset,
                                               FQContentStreamerDelegate::CreateWeakLambda(this,
                                                                                           [this, asset, weakDirector, rarity, location, callback](
                                                                                               bool, const TArray<FStringAssetReference>&, const TArray<UObject*>&) {
                                                                                               // Tested before entering the method again. An asset
                                                                                               // that failed to load would otherwise be requested
                                                                                               // once more, and each failure would start the next
                                                                                               // attempt.
                                                                                               if (!asset.ResolveObject())
                                                                                               {
                                                                                                   UE_LOG(LogQLoot, Error, "UQLootManager::GetOrCreateLootDefinition: Unknown dynamic loot source: %s",
                                                                                                          *asset.ToString());
                                                                                                   callback.ExecuteIfBound(FQLootDefinition());
                                                                                                   return;
                                                                                               }
                                                                                               GenerateDynamicLootFromAsset(asset, weakDirector.Get(), rarity, location, callback);
                                                                                           }),
                                               "UQLootManager::GenerateDynamicLootFromAsset");
    // No streamer, or a refused request, means that the delegate will not answer, so the answer is
    // given here.
    if (!requested)
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::GetOrCreateLootDefinition: Unknown dynamic loot source: %s", *asset.ToString());
        callback.ExecuteIfBound(FQLootDefinition());
    }
}

// Records a new definition for the player and passes the recorded one on. The position is looked
// up again because it can have been removed or reset while the loot was being made.
void UQLootManager::OnLootCreatedForRequest(const FQLootDefinition& definition, const QLootPlayerRequest& request, const FQLootDefinitionCreatedDelegate& callback)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerOnLootCreated);
    if (!definition.CheckIntegrity()) UE_LOG(LogQLoot, Warning, "UQLootManager::OnLootCreatedForRequest: the definition names a class that is gone");
    FQLootPositionInfo* info = GetLootInfo(request.m_request.m_level.Get(), request.m_request.m_positionID);
    if (!info)
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::OnLootCreatedForRequest: No loot info found!");
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    // made for a position that was reset since: its players asked again or will
    if (request.m_requestTime < info->m_resetTime) return;
    AQPlayerController* player = request.m_player.Get();
    // With the player gone there is no one to store the loot for and no one to answer.
    if (!player) return;
    // Two requests for the same position can both be under way. The first result to arrive is
    // stored and the second is replaced by it, so both answers agree.
    if (const FQLootDefinition* known = info->m_lootDefinitionsPerPlayer.Find(player))
    {
        callback.ExecuteIfBound(*known);
        return;
    }
    FQLootDefinition stored = definition;
    // Both must allow it: loot made for a position that was made unavailable in the meantime
    // starts unavailable, and a definition that is unavailable by itself stays so.
    stored.m_isLootAvailable = definition.m_isLootAvailable && info->m_isAvailable;
    info->m_lootDefinitionsPerPlayer.Add(player, stored);
    callback.ExecuteIfBound(stored);
}

// Puts the answer on the player's list, which TickQueuedResponses sends. The definition is copied,
// since the reference it comes from may point into the position's record.
void UQLootManager::QueueLootDefinitionResponse(const FQLootDefinition& definition, const QLootPlayerRequest& request)
{
    if (!definition.CheckIntegrity()) UE_LOG(LogQLoot, Warning, "UQLootManager::QueueLootDefinitionResponse: the definition names a class that is gone");
    AQPlayerController* player = request.m_player.Get();
    if (!player) return;
    FQLootResponseInfo response;
    response.m_level = request.m_request.m_level;
    response.m_positionID = request.m_request.m_positionID;
    response.m_lootDefinition = definition;
    m_pendingLootDefinitionResponses.FindOrAdd(request.m_player).Add(response);
}

// ---------------------------------------------------------------------------------------------
// table evaluation
// ---------------------------------------------------------------------------------------------
bool UQLootManager::EvaluateLootDatatableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback)
{
    // A loaded table is dispatched at once; otherwise it is requested and this method runs again
    // after the load. True means that the evaluation or the load was started, not that the
    // callback has run: it runs from FlushResponses on a later tick.
    if (UQDataTable* loaded = table.Get())
    {
        DispatchEvaluation(loaded, std::move(params), std::move(callback));
        return true;
    }
    if (table.IsNull())
    {
        UE_LOG(LogQLoot, Error, "UQLootManager::EvaluateLootDatatableAsync requested with no datatable specified");
        return false;
    }
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    // Kept as a value of its own so that the messages can still name the table when the load
    // brings nothing.
    const FStringAssetReference reference = table.ToStringReference();
    const bool requested =
        streamer && streamer->RequestAsyncLoad(
                        reference,
                        FQContentStreamerDelegate::CreateWeakLambda(this,
                                                                    [this, table, params, callback, reference](bool, const TArray<FStringAssetReference>&,
                                                                                                               const TArray<UObject*>&) {
                                                                        // Calling again only with a loaded table makes sure
                                                                        // that the second pass takes the dispatch branch and
                                                                        // does not request the load anew.
                                                                        if (table.Get())
                                                                        {
                                                                            EvaluateLootDatatableAsync(table, params, callback);
                                                                            return;
                                                                        }
                                                                        UE_LOG(LogQLoot, Error, "UQLootManager::OnLootDatatableLoaded: Unable to load datatable %s",
                                                                               *reference.ToString());
                                                                    }),
                        "UQLootManager::EvaluateLootDatatableAsync");
    if (!requested) UE_LOG(LogQLoot, Error, "UQLootManager::OnLootDatatableLoaded: Unable to load datatable %s", *reference.ToString());
    return requested;
}

void UQLootManager::SetLootLogging(AQPlayerController* player, bool enabled)
{
    if (!player) return;
    if (enabled)
        m_lootLoggingPlayers.Add(player);
    else
        m_lootLoggingPlayers.Remove(player);
}

int32 UQLootManager::GetNumPendingDefinitions() const
{
    // Workers add to this array, so even reading its length needs the lock.
    FScopeLock lock(&m_responses->m_responseLock);
    return m_responses->m_pendingAsyncDefinitions.Num();
}

int32 UQLootManager::GetNumRunningEvaluations() const { return m_responses->m_running.load(); }

// Blocks the calling thread, looking at the counter every half millisecond. True means that the
// tasks have ended, not that their callbacks have run: the results still wait for FlushResponses.
// False means that the time ran out with tasks still running.
bool UQLootManager::WaitForRunningEvaluations(double timeoutSeconds) const
{
    const double until = FPlatformTime::Seconds() + timeoutSeconds;
    while (m_responses->m_running.load() > 0)
    {
        if (FPlatformTime::Seconds() > until) return false;
        FPlatformProcess::Sleep(0.0005f);
    }
    return true;
}

// The part shared by both kinds of evaluation: it keeps the table referenced, gives logged players
// a log and sets the world context. copyLog is true for a worker task, which must not write a log
// that the game thread may be using, and false for spawner tables.
void UQLootManager::PrepareParams(UQDataTable* table, QLootEvaluationParams& params, bool copyLog)
{
    // rows are parsed when a table loads and never again while it stays referenced here
    m_referencedLootTables.AddUnique(table);
    const UQLootDirectorComponent* director = params.m_lootDirector.Get();
    const APawn* pawn = director ? Cast<APawn>(director->GetOwner()) : nullptr;
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    // Logging goes by controller, so it needs a director owned by a pawn that a player controls.
    // For others the params keep the log they came with, if any.
    if (controller && m_lootLoggingPlayers.Contains(controller))
    {
        // a task writes a copy, never the caller's log
        if (copyLog)
            params.m_evaluationLog = params.m_evaluationLog ? MakeShared<FQLootEvaluationLog>(*params.m_evaluationLog) : MakeShared<FQLootEvaluationLog>();
        else if (!params.m_evaluationLog)
            params.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
    }
    params.m_worldContextObject = this;
}

// Evaluates a spawner table, which yields a list of definitions rather than one. An evaluator
// object gathers them and calls back when it has finished; no task is queued here.
void UQLootManager::EvaluateLootTableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootSpawnerEvaluatedDelegate callback)
{
    UQDataTable* loaded = table.Get();
    if (!loaded)
    {
        if (table.ToStringReference().ToString().IsEmpty())
        {
            UE_LOG(LogQLoot, Error, "UQLootManager::EvaluateLootDatatableAsync requested with no datatable specified");
            return;
        }
        UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
        UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
        const FStringAssetReference reference = table.ToStringReference();
        const bool requested =
            streamer && streamer->RequestAsyncLoad(reference,
                                                   FQContentStreamerDelegate::CreateWeakLambda(this,
                                                                                               [this, table, params, callback, reference](
                                                                                                   bool, const TArray<FStringAssetReference>&, const TArray<UObject*>&) {
                                                                                                   if (table.Get())
                                                                                                   {
                                                                                                       EvaluateLootTableAsync(table, params, callback);
                                                                                                       return;
                                                                                                   }
                                                                                                   UE_LOG(LogQLoot, Error, "UQLootManager::OnLootSpawnerLoaded: Unable to load datatable %s",
                                                                                                          *reference.ToString());
                                                                                               }),
                                                   "UQLootManager::EvaluateLootDatatableAsync");
        if (!requested) UE_LOG(LogQLoot, Error, "UQLootManager::OnLootSpawnerLoaded: Unable to load datatable %s", *reference.ToString());
        return;
    }
    PrepareParams(loaded, params, false);
    if (!UQLootSpawner::IsSpawnerTable(loaded))
    {
        UE_LOG(LogQLoot, Error, "UQLootManationlibger::EvaluateLootDatatableASync: unknown loot datatable: %s", *loaded->GetName());
        return;
    }
    UQLootSpawnerEvaluator* evaluator = NewObject<UQLootSpawnerEvaluator>(this);
    // The list keeps the evaluator from the collector until OnSpawnerEvaluatorFinished removes it.
    // Both the list entry and m_onEvaluated are in place before the evaluation starts, so that it
    // may finish inside that call.
    m_pendingLootSpawnerResponses.Add(evaluator);
    const TWeakObjectPtr<UQLootManager> weakThis(this);
    evaluator->m_onEvaluated = [weakThis, callback](UQLootSpawnerEvaluator* finished) {
        if (UQLootManager* manager = weakThis.Get()) manager->OnSpawnerEvaluatorFinished(finished, callback);
    };
    UQLootSpawner::EvaluateLootSpawnerForLevel(loaded, params, evaluator);
}

// The results are copied and the evaluator is taken off the list before the callback runs. The
// callback may then start another evaluation without touching the finished one.
void UQLootManager::OnSpawnerEvaluatorFinished(UQLootSpawnerEvaluator* evaluator, const FQLootSpawnerEvaluatedDelegate& callback)
{
    const TArray<FQLootDefinition> responses = evaluator->m_responses;
    m_pendingLootSpawnerResponses.Remove(evaluator);
    evaluator->MarkPendingKill();
    callback.ExecuteIfBound(responses);
}

// Prepares a table evaluation on the game thread and hands it to a worker. Whatever the rows need
// from live objects is read here into the snapshot, in an order that matters: the look-ups need
// the live director, and only after them are the weak pointers taken out of the params. The answer
// comes back through the queue.
void UQLootManager::DispatchEvaluation(UQDataTable* table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback)
{
    PrepareParams(table, params, true);
    const UQLootDirectorComponent* director = params.m_lootDirector.Get();
    const APawn* pawn = director ? Cast<APawn>(director->GetOwner()) : nullptr;

    // Params passed on from an earlier evaluation may carry an old snapshot. With one set, the
    // theme and rarity getters below would skip their look-up.
    params.m_snapshot.Reset();
    // what the task reads of the live objects, read here on the game thread
    TSharedPtr<QLootEvaluationSnapshot> snapshot = MakeShared<QLootEvaluationSnapshot>();
    snapshot->m_hasDirector = director != nullptr;
    // A level of 0 means the pawn's own, which a worker cannot ask for. A level the caller set is
    // kept.
    if (params.m_playerLevel == 0 && director) params.m_playerLevel = director->GetPlayerLevel();
    if (const AQGameReplicationInfo* gameState = GetOwningGRI()) snapshot->m_maximumLevel = gameState->m_maximumLevel;
    if (const AQPawn* qPawn = Cast<AQPawn>(pawn); qPawn && qPawn->m_featsComponent)
        snapshot->m_pawnFeatTables = qPawn->m_featsComponent->m_featsDataTablesToLookUp;
    // Stands in for the world context object, which is the manager itself and is taken out of the
    // params below.
    if (const UPackage* package = GetOutermost()) snapshot->m_levelName = package->GetName();
    if (GetWorld())
        for (int32 demo = 0; demo < 4; ++demo) snapshot->m_isDemo[demo] = AQGameReplicationInfo::IsDemo(this, static_cast<FQDemoType>(demo));
    // Called for their effect: they store the theme and the rarity offset in the params. The
    // look-up finds its world through the director, so it has to come before the reset of
    // m_lootDirector.
    params.GetLootTheme();
    params.GetLootRarity();
    // every question the rows put to the director, answered now (health, ammunition, class, items,
    // quests, luck, loot lying near): the task reads the answers, never the pawn
    if (director) UQLootPool::GatherDirectorAnswers(table, *director, params.m_location, snapshot->m_director);
    params.m_snapshot = snapshot;
    // the task resolves no weak pointer: it gets none
    params.m_lootDirector.Reset();
    params.m_worldContextObject.Reset();
    // the task reads the class defaults of the rows' classes: made here, never on two workers at once
    QLootManagerPrivate::MakeRowClassDefaults(table, 0);
    // what it reads stays loaded until it ends, even when the map ends first
    TSharedPtr<QLootManagerPrivate::QLootTaskReferences> references = MakeShared<QLootManagerPrivate::QLootTaskReferences>();
    references->m_objects.Add(table);
    for (UQDataTable* featTable : snapshot->m_pawnFeatTables) references->m_objects.Add(featTable);

    // its own stream, seeded here: the order of requests decides the loot, not the workers
    const uint32 seed = static_cast<uint32>(FMath::Rand()) | (static_cast<uint32>(FMath::Rand()) << 15);
    // The task holds the queue and not the manager, so it can end normally after the manager has
    // been destroyed.
    TSharedPtr<QResponseQueue> queue = m_responses;
    // Counted before the pool sees the task. If the task counted itself, WaitForRunningEvaluations
    // could read zero while it still waited for a thread.
    queue->m_running.fetch_add(1);
    // Everything the task uses is moved or copied into it, and no this pointer is captured. The
    // table is a raw pointer that references keeps alive. The lambda is mutable because it moves
    // its callback out and releases references.
    auto task = [queue, table, params = std::move(params), callback = std::move(callback), seed, references = std::move(references)]() mutable {
        SCOPE_CYCLE_COUNTER(QSTAT_LootManagerEvaluateLootTask);
        // The manager was unregistered before the task started, so nobody will read a result. The
        // task still releases its references and lowers the counter, or a waiter would wait for it
        // in vain.
        if (queue->m_closed)
        {
            references.Reset();
            queue->m_running.fetch_sub(1);
            return;
        }
        FQLootDefinition definition;
        {
            QLootRandom::FScopedStream stream(seed);
            RunEvaluation(table, params, definition);
        }
        {
            // The lock covers only the adding. The evaluation runs outside it, so workers do not
            // hold up each other or the game thread.
            FScopeLock lock(&queue->m_responseLock);
            queue->m_pendingAsyncDefinitions.Add(QPendingDefinitionResponse{std::move(callback), std::move(definition)});
        }
        // the definition names classes of the table's rows: the manager keeps the table from here on
        references.Reset();
        // The last step, after the result is in the queue. When the counter reads zero, the
        // results of the finished tasks can be collected.
        queue->m_running.fetch_sub(1);
    };
    FWorkerPool& pool = m_evaluationPool ? *m_evaluationPool : FWorkerPool::Get();
    FTaskFunction queued(std::move(task));
    // a pool that is shutting down leaves the task here: it runs at once, still answered at the next tick
    if (!pool.AddTask(std::move(queued))) queued();
}

// Picks the evaluator by the table's row type. It runs in the task and is given only the table,
// the params and the definition, and must not reach for the manager's state. An unknown type
// leaves the definition empty, which is still queued and answered.
void UQLootManager::RunEvaluation(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition)
{
    if (UQDataTable::IsOfType<FQItemPoolTableRow>(table))
        UQLootPool::CreateLootDefinition(table, params, definition, 0);
    else if (UQItemRandomizer::IsRandomizerTable(table))
        UQItemRandomizer::GetRandomizedItemData(table, params, definition, 0);
    else
        UE_LOG(LogQLoot, Error, "UQLootManager::EvaluateLootDatatable: unknown loot datatable: %s", *table->GetName());
}

void UQLootManager::FlushResponses()
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootManagerFlushResponses);
    // taken under the lock, called outside it: a callback may ask for more, which waits for the next flush
    TArray<QPendingDefinitionResponse> responses;
    {
        FScopeLock lock(&m_responses->m_responseLock);
        // Moving the array out keeps the lock short, and the reset leaves the shared array empty
        // and ready for the workers whatever state the move left it in.
        responses = std::move(m_responses->m_pendingAsyncDefinitions);
        m_responses->m_pendingAsyncDefinitions.Reset();
    }
    for (QPendingDefinitionResponse& response : responses)
    {
        if (!response.m_definition.CheckIntegrity())
            UE_LOG(LogQLoot, Warning, "UQLootManager::EvaluateLootDatatable: a definition names a class that is gone");
        // Runs on the thread that ticks the manager, which is why the callbacks may change loot
        // records without a lock. An unbound callback is skipped, for instance one whose object is
        // gone, and its result is dropped.
        if (response.m_callback.IsBound()) response.m_callback.Execute(response.m_definition);
    }
}

