/*
 * Lends actors out of per-class pools in place of spawning and destroying them. GetActor finds or
 * makes the pool, picks a free slot or spawns one, and switches the actor on; ReleaseActor
 * switches it off and marks it as pending until a garbage collection has passed. TickComponent
 * fills the pools in small portions. The slots in m_actorPools are the truth, while the slot lists
 * and index maps are caches checked against them before use. On the server, taking and releasing
 * are also written to m_freeReplicatedActors, from which clients switch their own copies.
 */
#include "Actor/QActorPoolManager.h"

#include "Actor/QActorPoolSetup.h"
#include "Actor/QInterface_PooledActor.h"
#include "Automation/AutomationTestBase.h"
#include "Components/PrimitiveComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "Net/UnrealNetwork.h"

DEFINE_LOG_CATEGORY(LogQActorPool);

IMPLEMENT_CLASS(UQActorPoolManager, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQPoolingMode, "/Script/RKGame", Default, NoPooling, NoActors, EQPoolingMode_MAX)

DECLARE_CYCLE_STAT("QActorPoolManager_GetPooledActor", STAT_ActorPool_GetPooledActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_GetActorPool", STAT_ActorPool_GetActorPool, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_GetFreeActor", STAT_ActorPool_GetFreeActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_SpawnPooledActor", STAT_ActorPool_SpawnPooledActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_ReleasePooledActor", STAT_ActorPool_ReleasePooledActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_SetDynamicPoolSize", STAT_ActorPool_SetDynamicPoolSize, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_SetPooledActorEnabled", STAT_ActorPool_SetPooledActorEnabled, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("QActorPoolManager_SetActorEnableCollision", STAT_ActorPool_SetActorEnableCollision, STATGROUP_QActorPool);
DECLARE_DWORD_COUNTER_STAT("Num In Use Actors", STAT_ActorPool_InUseActors, STATGROUP_QActorPool);
DECLARE_DWORD_COUNTER_STAT("Num Free Actors", STAT_ActorPool_FreeActors, STATGROUP_QActorPool);

// Switched-off actors are parked here, 100000 units above the origin, until they are used again.
const FVector UQActorPoolManager::HidingLocation(0.0f, 0.0f, 100000.0f);
// Shared by the managers of the process, so two of them do not give out the same index.
uint32 UQActorPoolManager::s_nextPoolReplicationIndex = 0;

namespace
{
FString ClassNameOrNone(const UClass* cls) { return cls ? cls->GetName() : FString("None"); }

// Turns a class that is no actor class into null, so callers need a single test for both cases.
UClass* AsActorClass(UClass* cls) { return (cls && cls->IsChildOf(AActor::StaticClass())) ? cls : nullptr; }

bool ImplementsPooledActor(const UClass* cls)
{
    return cls && cls->ImplementsInterface(UQInterface_PooledActor::StaticClass());
}
}

UQActorPoolManager::UQActorPoolManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
    // Without this the engine would not call InitializeComponent, and no setups would be loaded.
    bWantsInitializeComponent = true;
    SetIsReplicated(true);
    bNetAddressable = true;
    // Each side reads its own command line first; on a client the server's mode then arrives by
    // replication and OnRep_PoolingMode adapts to it.
    m_poolingMode = ReadPoolingModeFromCommandLine();
}

void UQActorPoolManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorPools", &UQActorPoolManager::m_actorPools, CPF_Transient);
    c.Property("m_freeReplicatedActors", &UQActorPoolManager::m_freeReplicatedActors, CPF_Net);
    c.Property("m_poolingMode", &UQActorPoolManager::m_poolingMode, CPF_Net).RepNotify("OnRep_PoolingMode");
    c.Function("OnRep_PoolingMode", &UQActorPoolManager::OnRep_PoolingMode);
    c.Function("OnActorFellOutOfWorld", &UQActorPoolManager::OnActorFellOutOfWorld);
    c.Function("OnPooledActorDestroyed", &UQActorPoolManager::OnPooledActorDestroyed);
}

void UQActorPoolManager::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The mode and the list of taken and free actors travel to clients. The pools do not: each
    // side keeps its own slots.
    DOREPLIFETIME(UQActorPoolManager, m_poolingMode);
    DOREPLIFETIME(UQActorPoolManager, m_freeReplicatedActors);
}

EQPoolingMode UQActorPoolManager::ReadPoolingModeFromCommandLine()
{
    FString value;
    // Case does not matter, and an unknown value counts as no value: QPoolMode=nopooling gives
    // NoPooling, QPoolMode=off gives Default.
    if (!FParse::Value(FCommandLine::Get(), "QPoolMode=", value)) return EQPoolingMode::Default;
    if (value.Equals("NoPooling", ESearchCase::IgnoreCase)) return EQPoolingMode::NoPooling;
    if (value.Equals("NoActors", ESearchCase::IgnoreCase)) return EQPoolingMode::NoActors;
    return EQPoolingMode::Default;
}

// ---------------------------------------------------------------------------------------------
// finding the manager

UQActorPoolManager* UQActorPoolManager::GetInstance(const UObject* worldContextObject)
{
    // A null context is a programming error and stops here. A world whose game state is missing or
    // of another class gives null, which the two static wrappers below turn into a null actor or
    // false.
    checkf(worldContextObject, "worldContextObject");
    UWorld* world = worldContextObject->GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_actorPoolManager : nullptr;
}

AActor* UQActorPoolManager::GetPooledActor(const UObject* worldContextObject, UClass* actorClass, const FTransform& spawnTransform)
{
    UQActorPoolManager* manager = GetInstance(worldContextObject);
    // The true keeps this route from taking actors that still wait for a garbage collection; the
    // pool spawns another one if nothing else is free.
    return manager ? manager->GetActor(actorClass, spawnTransform, true) : nullptr;
}

bool UQActorPoolManager::ReleasePooledActor(const UObject* worldContextObject, AActor* actor)
{
    UQActorPoolManager* manager = GetInstance(worldContextObject);
    return manager ? manager->ReleaseActor(actor) : false;
}

// ---------------------------------------------------------------------------------------------
// registration and initialisation

void UQActorPoolManager::OnRegister()
{
    // The list gets its world before the base class registers and loses it after the base class
    // has unregistered, so it has one for the whole time between.
    m_freeReplicatedActors.m_world = GetWorld();
    Super::OnRegister();
}

void UQActorPoolManager::OnUnregister()
{
    Super::OnUnregister();
    m_freeReplicatedActors.m_world.Reset();
}

void UQActorPoolManager::InitializeComponent()
{
    Super::InitializeComponent();
    // The other modes keep no pools, so there is nothing to load or fill.
    if (m_poolingMode != EQPoolingMode::Default) return;
    UWorld* world = GetWorld();
    checkf(world, "world");

    TArray<FStringAssetReference> setups;
    if (const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false)))
    {
        for (const TAssetSubclassOf<UQActorPoolSetup>& setup : settings->m_actorPoolSetup) setups.Add(setup.ToStringReference());
    }
    else
    {
        // the world settings' class comes with the map: a map of another game gets no pools, not a crash
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::InitializeComponent: the world settings of %s are no AQWorldSettings; no pool setups loaded",
               *world->GetName());
    }
    if (setups.IsEmpty())
    {
        // A map without setups still goes through the preparation, because requests can add pools
        // at run time.
        m_poolsNeedFilling = true;
        GeneratePooledActors();
        return;
    }
    // The load finishes later. Requests made until then create pools of their own, which
    // OnPoolSetupsLoaded enlarges instead of adding a second pool for the class.
    UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(
        setups, FQContentStreamerDelegate::CreateUObject(this, &UQActorPoolManager::OnPoolSetupsLoaded),
        "UQActorPoolManager::InitializeComponent", false, EQContentPriority::General);
}

void UQActorPoolManager::OnPoolSetupsLoaded(bool bSuccess, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects)
{
    TArray<const UQActorPoolSetup*> setups;
    int32 numDefinitions = 0;
    // Success is judged per object and not by bSuccess, so one bad setup does not hold back the
    // good ones.
    for (int32 i = 0; i < objects.Num(); ++i)
    {
        UClass* setupClass = Cast<UClass>(objects[i]);
        // The assets are classes, and the pool definitions are read from their default objects; no
        // setup is instantiated.
        const UQActorPoolSetup* setup = setupClass ? Cast<UQActorPoolSetup>(setupClass->GetDefaultObject()) : nullptr;
        if (!setup)
        {
            // a missing or wrong setup costs its pools, not the server
            UE_LOG(LogQActorPool, Error, "UQActorPoolManager::OnPoolSetupsLoaded: %s is not an actor pool setup class; skipped",
                   i < assets.Num() ? *assets[i].ToString() : (objects[i] ? *objects[i]->GetPathName() : "None"));
            continue;
        }
        setups.Add(setup);
        numDefinitions += setup->m_actorPools.Num();
    }
    m_actorPools.Reserve(m_actorPools.Num() + numDefinitions);
    for (const UQActorPoolSetup* setup : setups)
    {
        for (const FQActorPoolDefinition& definition : setup->m_actorPools)
        {
            if (FQActorPoolDefinition* pool = GetActorPool(definition.m_actorAsset.Get()))
            {
                // Sizes add up when a class is named more than once: setups asking for 3 and 4
                // give a pool of 7. Just the size is merged, so the side and warning settings of
                // the pool that was there first stay in force.
                pool->m_poolSize += definition.m_poolSize;
            }
            else
            {
                FQActorPoolDefinition& added = m_actorPools.Add_GetRef(definition);
                // The definition is a copy of setup data; the live pool starts without slots and
                // gets them as its actors are spawned.
                added.m_actorPool.Reset();
            }
        }
    }
    m_poolsNeedFilling = true;
    GeneratePooledActors();
}

void UQActorPoolManager::GeneratePooledActors()
{
    // Runs once. Despite the name nothing is spawned here: the pools are checked and their sizes
    // adjusted, and the tick does the spawning. Pools added afterwards come through
    // SetDynamicPoolSize, which checks the interface itself.
    if (m_poolsGenerated) return;
    if (!GetIsReplicated())
    {
        SetIsReplicated(false);
        SetIsReplicated(true);
    }
    EnsurePoolKeeping();
    checkf(GetWorld(), "GetWorld()");
    const bool bServer = IsServerSide();
    UE_LOG(LogQActorPool, Log, "UQActorPoolManager::GeneratePooledActors: server %d client %d", bServer ? 1 : 0, bServer ? 0 : 1);
    for (FQActorPoolDefinition& pool : m_actorPools)
    {
        if (pool.m_actorAsset.Get()) InitializePool(pool);
    }
    m_poolsGenerated = true;
}

void UQActorPoolManager::InitializePool(FQActorPoolDefinition& pool) const
{
    UClass* cls = pool.m_actorAsset.Get();
    if (!ImplementsPooledActor(cls))
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::InitializePool: actor class %s doesn't implement QInterface_PooledActor: no pool will be created",
               *ClassNameOrNone(cls));
        // A size of 0 leaves the tick nothing to fill.
        pool.m_poolSize = 0;
        return;
    }
    const bool bFillsHere = IsServerSide() ? pool.m_spawnOnServer : pool.m_spawnOnClient;
    // A pool of 10 with m_spawnOnServer alone keeps its 10 on the server and becomes 0 on a
    // client, so the client's tick does not fill it. A request can still make it grow.
    if (!bFillsHere) pool.m_poolSize = 0;
}

void UQActorPoolManager::EnsurePoolKeeping()
{
    // Needed as soon as the first actor is in a pool, which may be before the setups have loaded: without
    // the keeper mark the collector would clear the manager's own slots, and without the hook no mark
    // would ever be cleared.
    SetFlags(RF_PoolKeeper);
    if (AActor* owner = GetOwner()) owner->SetFlags(RF_PoolKeeper);
    // This runs for each spawned actor, so the handle keeps the hook from being added more than
    // once.
    if (m_postGarbageCollectHandle == 0)
    {
        // The hook holds the manager weakly: if it outlived the manager it would find null and do
        // nothing.
        TWeakObjectPtr<UQActorPoolManager> weakThis(this);
        m_postGarbageCollectHandle = FCoreUObjectDelegates::AddPostGarbageCollect([weakThis] {
            if (UQActorPoolManager* manager = weakThis.Get()) manager->ReturnPendingActors();
        });
    }
}

bool UQActorPoolManager::IsServerSide() const
{
    const AActor* owner = GetOwner();
    // A manager without an owner counts as a client.
    return owner && owner->HasAuthority();
}

// ---------------------------------------------------------------------------------------------
// pools

FQActorPoolDefinition* UQActorPoolManager::GetActorPool(UClass* actorClass)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_GetActorPool);
    UClass* wanted = AsActorClass(actorClass);
    // the index is a cache: a pool whose class changed behind it is found by the walk
    if (const int32* cached = m_poolIndexByClass.Find(wanted))
    {
        // The cached index is trusted only if it is in range and its pool still has the wanted
        // class; otherwise the walk below finds the pool and overwrites the entry.
        if (m_actorPools.IsValidIndex(*cached) && m_actorPools[*cached].m_actorAsset.Get() == wanted) return &m_actorPools[*cached];
    }
    for (int32 i = 0; i < m_actorPools.Num(); ++i)
    {
        if (m_actorPools[i].m_actorAsset.Get() != wanted) continue;
        m_poolIndexByClass.Add(wanted, i);
        // The pointer leads into m_actorPools and goes stale when that array grows. Callers that
        // may add a pool in between keep the index instead.
        return &m_actorPools[i];
    }
    return nullptr;
}

UQActorPoolManager::FPoolSlotLists& UQActorPoolManager::GetSlotLists(int32 poolIndex)
{
    // Pools are added without touching the slot lists, so the lists catch up here on first use.
    // Growing them can move them: a reference obtained earlier must not be used after a call for a
    // higher index.
    if (m_slotLists.Num() <= poolIndex) m_slotLists.SetNum(poolIndex + 1);
    return m_slotLists[poolIndex];
}

void UQActorPoolManager::RebuildFreeSlotLists()
{
    // Rebuilds lists and counters from the slots alone, so whatever the lists had gathered, such
    // as entries for slots taken since, is gone afterwards. Free actors go to the returned or the
    // pending list depending on their mark; the fresh list stays empty, since its slots are now
    // listed as returned.
    m_slotLists.SetNum(m_actorPools.Num());
    m_slotCount = 0;
    m_slotsInUse = 0;
    for (int32 poolIndex = 0; poolIndex < m_actorPools.Num(); ++poolIndex)
    {
        const TArray<FQPooledActorMetadata>& slots = m_actorPools[poolIndex].m_actorPool;
        m_slotCount += slots.Num();
        for (const FQPooledActorMetadata& slot : slots) m_slotsInUse += slot.m_isInUse ? 1 : 0;
        FPoolSlotLists& lists = m_slotLists[poolIndex];
        lists.m_returned.Reset();
        lists.m_fresh.Reset();
        lists.m_freshHead = 0;
        lists.m_pending.Reset();
        lists.m_slotByActor.Empty();
        // Backwards, because GetFreeActor takes from the end of the list: free slots 0, 1 and 2
        // are listed as 2, 1, 0, and slot 0 is handed out first.
        for (int32 slot = slots.Num() - 1; slot >= 0; --slot)
        {
            if (!slots[slot].m_pooledActor) continue;
            lists.m_slotByActor.Add(slots[slot].m_pooledActor, slot);
            // Slots in use are entered in the actor map above but in no free list, so ReleaseActor
            // can find them quickly.
            if (slots[slot].m_isInUse) continue;
            (slots[slot].m_pooledActor->HasAnyFlags(RF_PoolPendingReturn) ? lists.m_pending : lists.m_returned).Add(slot);
        }
    }
}

int32 UQActorPoolManager::FindSlot(int32 poolIndex, const AActor* actor)
{
    const TArray<FQPooledActorMetadata>& slots = m_actorPools[poolIndex].m_actorPool;
    FPoolSlotLists& lists = GetSlotLists(poolIndex);
    if (const int32* cached = lists.m_slotByActor.Find(actor))
    {
        // As with the pools, the cached slot counts only if it still holds this actor. The walk
        // that follows repairs the entry, and INDEX_NONE means the actor is not in this pool.
        if (slots.IsValidIndex(*cached) && slots[*cached].m_pooledActor == actor) return *cached;
    }
    for (int32 slot = 0; slot < slots.Num(); ++slot)
    {
        if (slots[slot].m_pooledActor != actor) continue;
        lists.m_slotByActor.Add(actor, slot);
        return slot;
    }
    return INDEX_NONE;
}

void UQActorPoolManager::SetDynamicPoolSize(UClass* actorClass, int32 size)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_SetDynamicPoolSize);
    // Callers must pass an actor class; GetActor filters its argument for this reason.
    checkf(AsActorClass(actorClass), "actorClass");
    if (!ImplementsPooledActor(actorClass))
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::SetDynamicPoolSize: actor class %s doesn't implement QInterface_PooledActor: no pool will be created",
               *actorClass->GetName());
        return;
    }
    if (FQActorPoolDefinition* pool = GetActorPool(actorClass))
    {
        // The size can be raised but not lowered: a pool of 8 asked for 5 stays at 8, and asked
        // for 12 it becomes 12 and the tick spawns the difference.
        if (size > pool->m_poolSize)
        {
            pool->m_poolSize = size;
            m_poolsNeedFilling = true;
        }
        return;
    }
    if (size > 0) UE_LOG(LogQActorPool, Log, "Initializing actor pool %s to %d", *actorClass->GetName(), size);
    FQActorPoolDefinition& pool = m_actorPools.Emplace_GetRef();
    pool.m_actorAsset = actorClass;
    // Size 0 is a valid request: it creates an empty pool that grows by one actor whenever a
    // request finds nothing free.
    pool.m_poolSize = size;
    pool.m_spawnOnClient = false;
    pool.m_spawnOnServer = true;
    pool.m_dynamicPool = true;
    m_poolsNeedFilling = true;
}

AActor* UQActorPoolManager::SpawnActorForPool(int32 poolIndex, const FTransform* transform)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_SpawnPooledActor);
    checkf(m_poolingMode == EQPoolingMode::Default, "m_poolingMode == EQPoolingMode::Default");
    FActorSpawnParameters spawnParams;
    spawnParams.Owner = GetOwner();
    // The manager's owner becomes the owner of the pooled actors, so it must exist and be no
    // template.
    checkf(spawnParams.Owner && !spawnParams.Owner->IsTemplate(), "spawnParams.Owner && !spawnParams.Owner->IsTemplate()");

    UClass* cls = m_actorPools[poolIndex].m_actorAsset.Get();
    // The tick fills pools without a transform and spawns straight at the hiding place; a request
    // passes the place where the actor is wanted.
    const FVector location = transform ? transform->GetLocation() : HidingLocation;
    const FRotator rotation = transform ? transform->Rotator() : FRotator::ZeroRotator;
    UWorld* world = GetWorld();
    AActor* actor = (cls && world) ? world->SpawnActor(cls, &location, &rotation, spawnParams) : nullptr;
    if (!actor)
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::SpawnActorForPool: failed to spawn actor for pool %s", *ClassNameOrNone(cls));
        return nullptr;
    }
    if (transform) actor->SetActorScale3D(transform->GetScale3D());
    // A remote role of none means the actor is not replicated, and then clients need no news of
    // it.
    if (actor->GetRemoteRole() != ROLE_None)
    {
        // Parked actors are far from any player. Without this, relevancy by distance could remove
        // them from clients, and they would have to be created again on use.
        actor->bAlwaysRelevant = true;
        if (ShouldReplicatePoolState(actor, true))
        {
            const uint32 index = s_nextPoolReplicationIndex;
            // List item and actor receive the same number; it is the one link by which a later
            // take or release finds the item.
            AddReplicatedItem(index);
            Cast<IQInterface_PooledActor>(actor)->SetPoolReplicationIndex(index);
            ++s_nextPoolReplicationIndex;
        }
    }
    // This also moves the actor to the hiding place, even if a transform was given.
    // InitializeForUse brings it back when the slot is taken.
    SetPooledActorEnabled(actor, false);
    // An actor that falls out of the world goes back to its pool through the handler bound below,
    // instead of being destroyed and leaving its slot without a usable actor.
    actor->m_destroyWhenOutOfWorld = false;
    actor->OnFellOutOfWorld.AddDynamic(this, &UQActorPoolManager::OnActorFellOutOfWorld);
    // the spawn may have run gameplay that added pools: index again
    FQPooledActorMetadata& slot = m_actorPools[poolIndex].m_actorPool.Emplace_GetRef();
    slot.m_isInUse = false;
    slot.m_pooledActor = actor;
    ++m_slotCount;
    FPoolSlotLists& lists = GetSlotLists(poolIndex);
    const int32 slotIndex = m_actorPools[poolIndex].m_actorPool.Num() - 1;
    lists.m_slotByActor.Add(actor, slotIndex);
    // New slots are queued apart from returned ones because they are handed out in spawn order,
    // not last in, first out.
    lists.m_fresh.Add(slotIndex);
    actor->OnDestroyed.AddDynamic(this, &UQActorPoolManager::OnPooledActorDestroyed);
    EnsurePoolKeeping();
    return actor;
}

FQPooledActorMetadata* UQActorPoolManager::GetFreeActor(FQActorPoolDefinition& pool, bool returnedOnly)
{
    // Looks in three places in turn: returned slots, fresh slots and, if the caller allows it,
    // slots still pending. The slot is not marked as used here; InitializeForUse does that. Null
    // tells GetActor to spawn.
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_GetFreeActor);
    // The index comes from the address, so pool must be an element of m_actorPools and not a copy.
    const int32 poolIndex = static_cast<int32>(&pool - m_actorPools.GetData());
    FPoolSlotLists& lists = GetSlotLists(poolIndex);
    // a listed slot may have been taken or marked since it was listed: a taken one is dropped, a marked
    // one waits in the pending list
    const auto handable = [&pool, &lists](int32 index) -> FQPooledActorMetadata*
    {
        if (!pool.m_actorPool.IsValidIndex(index)) return nullptr;
        FQPooledActorMetadata& slot = pool.m_actorPool[index];
        if (slot.m_isInUse || !slot.m_pooledActor) return nullptr;
        if (slot.m_pooledActor->HasAnyFlags(RF_PoolPendingReturn))
        {
            lists.m_pending.Add(index);
            return nullptr;
        }
        return &slot;
    };
    while (lists.m_returned.Num() > 0)
    {
        // The slot is removed from the list before it is checked, so a stale entry costs one step
        // and does not come up again.
        if (FQPooledActorMetadata* slot = handable(lists.m_returned.Pop(false))) return slot;
    }
    // then the spawned ones in spawn order, as a pool's first fill hands them out
    while (lists.m_freshHead < lists.m_fresh.Num())
    {
        // The head moves forward instead of the array being shifted. With fresh slots 0, 1, 2 and
        // the head at 1, slot 1 is next and the head becomes 2; once the last one is taken, list
        // and head start over.
        const int32 index = lists.m_fresh[lists.m_freshHead++];
        if (lists.m_freshHead == lists.m_fresh.Num())
        {
            lists.m_fresh.Reset();
            lists.m_freshHead = 0;
        }
        if (FQPooledActorMetadata* slot = handable(index)) return slot;
    }
    // Pending slots are left alone for this caller: other objects may still refer to those actors
    // until a collection has cleared the references.
    if (returnedOnly) return nullptr;
    while (lists.m_pending.Num() > 0)
    {
        const int32 index = lists.m_pending.Pop(false);
        if (!pool.m_actorPool.IsValidIndex(index)) continue;
        FQPooledActorMetadata& slot = pool.m_actorPool[index];
        if (slot.m_isInUse || !slot.m_pooledActor) continue;
        // taken before the collection: its references are left alone
        slot.m_pooledActor->ClearFlags(RF_PoolPendingReturn);
        // With the mark gone, the next collection treats the actor as an ordinary live one.
        return &slot;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// taking and releasing

AActor* UQActorPoolManager::GetActor(UClass* actorClass, const FTransform& transform, bool returnedOnly)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_GetPooledActor);
    checkf(!IsTemplate(), "!IsTemplate()");
    switch (m_poolingMode)
    {
        // Spawns directly, and ReleaseActor destroys in turn, so callers use the same two calls
        // whether or not there is pooling.
        case EQPoolingMode::NoPooling:
        {
            UWorld* world = GetWorld();
            if (!world) return nullptr;
            FActorSpawnParameters spawnParams;
            spawnParams.Owner = GetOwner();
            const FVector location = transform.GetLocation();
            const FRotator rotation = transform.Rotator();
            AActor* actor = world->SpawnActor(actorClass, &location, &rotation, spawnParams);
            if (actor) actor->SetActorScale3D(transform.GetScale3D());
            return actor;
        }
        case EQPoolingMode::NoActors:
            return nullptr;
        default:
            break;
    }

    // Gives an index and not a pointer, because SetDynamicPoolSize and gameplay run by a spawn can
    // make m_actorPools grow and move.
    auto findPoolIndex = [this](UClass* cls) {
        const FQActorPoolDefinition* pool = GetActorPool(cls);
        return pool ? static_cast<int32>(pool - m_actorPools.GetData()) : INDEX_NONE;
    };
    // a class that is no actor class can not have a pool, and must not reach SetDynamicPoolSize's check
    UClass* cls = AsActorClass(actorClass);
    int32 poolIndex = cls ? findPoolIndex(cls) : INDEX_NONE;
    if (poolIndex == INDEX_NONE && cls)
    {
        // The first request for an unknown class creates its pool with size 0. A class without the
        // pool interface gets none, so the second lookup fails as well and the error below is
        // logged.
        SetDynamicPoolSize(cls, 0);
        poolIndex = findPoolIndex(cls);
    }
    if (poolIndex == INDEX_NONE)
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::GetActor: unable to initialize pool for %s", *ClassNameOrNone(actorClass));
        return nullptr;
    }

    FQPooledActorMetadata* slot = GetFreeActor(m_actorPools[poolIndex], returnedOnly);
    if (!slot)
    {
        if (!m_actorPools[poolIndex].m_dynamicPool)
        {
            UE_LOG(LogQActorPool, Warning, "UQActorPoolManager::GetActor: Static pool is all used; spawning extra actor: class %s poolsize %d",
                   *cls->GetName(), m_actorPools[poolIndex].m_actorPool.Num());
        }
        // The result is not needed: a new actor is listed as fresh, and the GetFreeActor call
        // below picks it up. If the spawn failed that call finds nothing and the request ends with
        // null.
        SpawnActorForPool(poolIndex, &transform);
        FQActorPoolDefinition& pool = m_actorPools[poolIndex];
        // A pool that outgrew its size keeps the new one: with 4 actors of 4 in use, the fifth
        // raises the size to 5. A pool of 10 that so far holds 3 gets its fourth here and stays at
        // 10.
        pool.m_poolSize = FMath::Max(pool.m_poolSize, pool.m_actorPool.Num());
        slot = GetFreeActor(pool, returnedOnly);
        if (!slot)
        {
            UE_LOG(LogQActorPool, Warning, "UQActorPoolManager::GetActor: Unable to get actor of class %s", *cls->GetName());
            return nullptr;
        }
    }
    checkf(!slot->IsInUse(), "nextFreeActor->IsInUse() == false");
    AActor* actor = slot->InitializeForUse(GetWorld(), transform);
    if (slot->IsInUse()) ++m_slotsInUse;
    if (actor && ShouldReplicatePoolState(actor, true))
    {
        // Switches the actor's list item to active, which makes clients switch on their copy.
        const int32 position = FindReplicatedItem(Cast<IQInterface_PooledActor>(actor)->GetPoolReplicationIndex());
        if (position != INDEX_NONE) SetReplicatedItemActive(position, true);
    }
    return actor;
}

bool UQActorPoolManager::ReleaseActor(AActor* actor)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_ReleasePooledActor);
    // Without pooling a release is a destroy, and null is accepted as done.
    if (m_poolingMode != EQPoolingMode::Default)
    {
        if (actor) actor->Destroy();
        return true;
    }
    if (!actor)
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::ReleaseActor: Called with a NULL actor!");
        return false;
    }
    // Clients may release what they spawned themselves, since they have authority over it, but not
    // copies of the server's actors.
    checkf(actor->Role == ROLE_Authority, "actor->Role == ROLE_Authority");
    IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(actor);
    // The pool is looked up by the exact class: an actor of a derived class does not belong to the
    // pool of its base class.
    FQActorPoolDefinition* pool = GetActorPool(actor->GetClass());
    if (!pool)
    {
        if (pooled) pooled->PrepareAndReleaseActorToPool();
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::ReleaseActor: no pool found for class %s", *actor->GetClass()->GetName());
        return false;
    }
    const int32 poolIndex = static_cast<int32>(pool - m_actorPools.GetData());
    const int32 slotIndex = FindSlot(poolIndex, actor);
    FQPooledActorMetadata* slot = slotIndex != INDEX_NONE ? &pool->m_actorPool[slotIndex] : nullptr;
    if (!slot)
    {
        // Not ours: marking it would make every later collection clear the references to a live actor,
        // and nothing would ever take the mark off again. Leave it as it is.
        UE_LOG(LogQActorPool, Warning, "UQActorPoolManager::ReleaseActor: actor %s is in no slot of its pool; left as it is", *actor->GetName());
        return false;
    }
    // Called while the slot still counts as in use, so a request made from the callback can not be
    // given this very actor. The actor is also still visible and in place at this point.
    if (pooled) pooled->PrepareAndReleaseActorToPool();
    // The mark asks the next garbage collection to clear references to the actor held elsewhere,
    // so that old holders do not act on its next use. ReturnPendingActors takes the mark off
    // afterwards.
    actor->SetFlags(RF_PoolPendingReturn);
    // Counted down only for a slot in use, so releasing the same actor twice does not lower the
    // count twice.
    if (slot->m_isInUse) --m_slotsInUse;
    slot->m_isInUse = false;
    GetSlotLists(poolIndex).m_pending.Add(slotIndex);
    // The false skips the question whether the actor replicates its pool state; an actor without a
    // list item is sorted out by the position check.
    if (ShouldReplicatePoolState(actor, false))
    {
        const int32 position = FindReplicatedItem(pooled->GetPoolReplicationIndex());
        if (position != INDEX_NONE) SetReplicatedItemActive(position, false);
    }
    SetPooledActorEnabled(actor, false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// switching pooled actors

void UQActorPoolManager::SetPooledActorEnabled(AActor* actor, bool enabled)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_SetPooledActorEnabled);
    if (!actor) return;
    // A virtual call, and for some classes more than visibility: AQAcidActor raises its start
    // event from it.
    actor->SetActorHiddenInGame(!enabled);
    {
        SCOPE_CYCLE_COUNTER(STAT_ActorPool_SetActorEnableCollision);
        actor->SetActorEnableCollision(enabled);
    }
    // Comes after collision is off, so the actor can arrive among the others parked at the same
    // point; the last argument skips the check for free space.
    if (!enabled) actor->TeleportTo(HidingLocation, FRotator::ZeroRotator, false, true);
    actor->SetActorTickEnabled(enabled);
    const TArray<UActorComponent*> components = actor->GetComponents();
    for (UActorComponent* component : components)
    {
        if (!component) continue;
        // Enabling is not the reverse of disabling for each component: one without this flag is
        // deactivated in both cases, and the actor has to start it when it wants it.
        if (enabled && component->m_shouldActivateWhenSpawnFromPool)
        {
            component->Activate(false);
            component->SetComponentTickEnabled(true);
        }
        else
        {
            component->Deactivate();
        }
    }
    if (!enabled)
    {
        // Simulation is stopped so that physics does not carry the parked actor away. Enabling
        // does not start it again.
        for (UActorComponent* component : components)
        {
            if (UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(component)) primitive->SetSimulatePhysics(false);
        }
    }
}

void UQActorPoolManager::TrySetActorEnabledToTrueOnUse(AActor* pooledActor)
{
    if (!pooledActor)
    {
        UE_LOG(LogQActorPool, Error, "UQActorPoolManager::TrySetActorEnabledToTrueOnUse: pooledActor is nullptr.");
        return;
    }
    const IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(pooledActor);
    // An actor with the interface can decline, and then stays hidden and without collision until
    // it is switched on by other means. One without the interface is always switched on.
    if (!pooled || pooled->ShouldEnableWhenTakenFromPool()) SetPooledActorEnabled(pooledActor, true);
}

void UQActorPoolManager::OnActorFellOutOfWorld(AActor* actor)
{
    checkf(actor, "actor");
    ReleaseActor(actor);
}

void UQActorPoolManager::OnPooledActorDestroyed(AActor* destroyedActor)
{
    ensureMsgf(false, "UQActorPoolManager::OnPooledActorDestroyed: actor from pool was destroyed manually!");
}

// ---------------------------------------------------------------------------------------------
// frame and collection

void UQActorPoolManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // The flag is dropped too, so a mode that arrives late does not leave a fill waiting.
    if (m_poolingMode != EQPoolingMode::Default)
    {
        m_poolsNeedFilling = false;
        return;
    }
    if (m_poolsNeedFilling)
    {
        const float time = m_fillTimeCarry + deltaTime;
        const int32 budget = FMath::FloorToInt(time * PoolFillRatePerSecond);
        if (budget <= 0) m_fillTimeCarry = time;
        else if (FillPools(budget)) m_poolsNeedFilling = false;
    }
    INC_DWORD_STAT_BY(STAT_ActorPool_InUseActors, GetSlotsInUse());
    INC_DWORD_STAT_BY(STAT_ActorPool_FreeActors, GetFreeSlots());
}

bool UQActorPoolManager::FillPools(int32 budget)
{
    // Fullness is judged before each pool is filled. With size 2, no slots and a budget of 5, this
    // call spawns both actors and still returns false; the next call finds 2 of 2 and can return
    // true.
    bool bAllFull = true;
    for (int32 poolIndex = 0; poolIndex < m_actorPools.Num(); ++poolIndex)
    {
        if (m_actorPools[poolIndex].m_actorPool.Num() != m_actorPools[poolIndex].m_poolSize) bAllFull = false;
        if (m_unfillablePools.Contains(poolIndex)) continue;
        // Pools are reached by index and sizes read anew on each pass, because a spawn can run
        // gameplay that adds pools or raises a size.
        while (m_actorPools[poolIndex].m_actorPool.Num() < m_actorPools[poolIndex].m_poolSize)
        {
            if (budget <= 0) return false;
            if (!SpawnActorForPool(poolIndex, nullptr))
            {
                // A class that can not be spawned would take the whole budget of every frame and starve
                // the pools after it: the tick stops trying it (requests still do).
                m_unfillablePools.Add(poolIndex);
                break;
            }
            --budget;
        }
    }
    return bAllFull;
}

void UQActorPoolManager::ReturnPendingActors()
{
    // Runs after a garbage collection, when the references to marked actors have been cleared. The
    // marks come off first, so the rebuild then lists these slots as returned and they are open to
    // each kind of request.
    for (FQActorPoolDefinition& pool : m_actorPools)
    {
        for (FQPooledActorMetadata& slot : pool.m_actorPool)
        {
            if (!ensureMsgf(slot.m_pooledActor, "actor.m_pooledActor")) continue;
            slot.m_pooledActor->ClearFlags(RF_PoolPendingReturn);
        }
    }
    RebuildFreeSlotLists();
}

void UQActorPoolManager::BeginDestroy()
{
    if (m_postGarbageCollectHandle != 0)
    {
        // The hook is registered with a global delegate and would otherwise stay there after the
        // manager is gone.
        FCoreUObjectDelegates::Remove(m_postGarbageCollectHandle);
        m_postGarbageCollectHandle = 0;
    }
    if (UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get())
    {
        // The setup load may still be under way; its callback must not reach a manager that is
        // being destroyed.
        if (UQContentStreamer* streamer = singleton->GetOwnContentStreamer()) streamer->ClearDelegatesForObject(this);
    }
    for (FQActorPoolDefinition& pool : m_actorPools)
    {
        if (!pool.m_actorAsset.Get()) continue;
        for (FQPooledActorMetadata& slot : pool.m_actorPool)
        {
            AActor* actor = slot.m_pooledActor;
            if (!actor) continue;
            // Unbound before the destroy below, so that the manager's own cleanup is not reported
            // as someone else destroying a pooled actor.
            actor->OnDestroyed.RemoveDynamic(this, &UQActorPoolManager::OnPooledActorDestroyed);
            actor->ClearFlags(RF_PoolPendingReturn);
            // When a whole world is torn down, its actors may already be on their way out; those
            // are not destroyed a second time.
            if (actor->GetWorld() && !actor->IsPendingKillPending()) actor->Destroy();
        }
    }
    m_replicatedActorsByIndex.Empty();
    m_slotLists.Empty();
    m_poolIndexByClass.Empty();
    Super::BeginDestroy();
}

// ---------------------------------------------------------------------------------------------
// replication

void UQActorPoolManager::OnRep_PoolingMode()
{
    if (m_poolingMode == EQPoolingMode::Default)
    {
        // The tick may have dropped the flag under the client's earlier mode, so filling is asked
        // for again.
        m_poolsNeedFilling = true;
        return;
    }
    // This forgets the slots but does not destroy their actors. The rebuild brings lists and
    // counters in line with the empty pools.
    for (FQActorPoolDefinition& pool : m_actorPools) pool.m_actorPool.Empty();
    RebuildFreeSlotLists();
}

bool UQActorPoolManager::ShouldReplicatePoolState(AActor* actor, bool bCheckIsReplicated) const
{
    // Pool state is sent by the server and just for replicated actors; a client asking about its
    // own local actors gets false.
    if (!actor || actor->GetRemoteRole() == ROLE_None || !IsServerSide()) return false;
    const IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(actor);
    return pooled && (!bCheckIsReplicated || pooled->IsPoolStateReplicated());
}

void UQActorPoolManager::AddReplicatedItem(uint32 index)
{
    FQReplicatedPooledActor& item = m_freeReplicatedActors.Items.Emplace_GetRef();
    m_replicatedItemPositions.Add(index, m_freeReplicatedActors.Items.Num() - 1);
    item.m_actorIndex = index;
    // A new item starts inactive, matching the actor, which is spawned switched off.
    item.m_active = false;
    m_freeReplicatedActors.MarkItemDirty(item);
}

int32 UQActorPoolManager::FindReplicatedItem(int32 index) const
{
    // as 32-bit patterns: -1 would match 4294967295
    const uint32 wanted = static_cast<uint32>(index);
    const TArray<FQReplicatedPooledActor>& items = m_freeReplicatedActors.Items;
    // a cache: on a client the list is the server's and may have moved under it
    if (const int32* cached = m_replicatedItemPositions.Find(wanted))
    {
        if (items.IsValidIndex(*cached) && items[*cached].m_actorIndex == wanted) return *cached;
    }
    for (int32 i = 0; i < items.Num(); ++i)
    {
        if (items[i].m_actorIndex != wanted) continue;
        // Also done from this const method: the map is a cache and does not change what the list
        // says.
        m_replicatedItemPositions.Add(wanted, i);
        return i;
    }
    return INDEX_NONE;
}

void UQActorPoolManager::SetReplicatedItemActive(int32 position, bool active)
{
    FQReplicatedPooledActor& item = m_freeReplicatedActors.Items[position];
    item.m_active = active;
    // A change to an item is sent only once the item is marked dirty.
    m_freeReplicatedActors.MarkItemDirty(item);
}

void UQActorPoolManager::ApplyReplicatedState(AActor* actor, bool active) const
{
    if (!active)
    {
        SetPooledActorEnabled(actor, false);
        return;
    }
    // The same order as InitializeForUse on the server, the callback and then the switch, but
    // without a transform and without touching a slot.
    if (IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(actor)) pooled->OnTakenFromPool();
    TrySetActorEnabledToTrueOnUse(actor);
}

void UQActorPoolManager::RegisterReplicatedActor(int32 index, AActor* actor)
{
    checkf(actor, "actor");
    // A live actor keeps its index against a second registration; an entry whose actor has died is
    // replaced.
    if (const TWeakObjectPtr<AActor>* existing = m_replicatedActorsByIndex.Find(index); existing && existing->IsValid()) return;
    const int32 position = FindReplicatedItem(index);
    // Actor and list item can reach the client in either order. If the item is here first its
    // state is applied now; if not, the actor is just remembered and OnReplicatedItemChanged
    // applies the state when the item comes.
    if (position != INDEX_NONE) ApplyReplicatedState(actor, m_freeReplicatedActors.Items[position].m_active);
    m_replicatedActorsByIndex.Add(index, actor);
}

void UQActorPoolManager::OnReplicatedItemChanged(const FQReplicatedPooledActor& item, bool bRemoved)
{
    const TWeakObjectPtr<AActor>* entry = m_replicatedActorsByIndex.Find(static_cast<int32>(item.m_actorIndex));
    AActor* actor = entry ? entry->Get() : nullptr;
    if (!actor) return;  // applied when the actor registers
    // A removed item counts as a release, whatever its last active value was.
    if (bRemoved) SetPooledActorEnabled(actor, false);
    else ApplyReplicatedState(actor, item.m_active);
}

// ---------------------------------------------------------------------------------------------
// diagnostics

void UQActorPoolManager::DumpActorPoolStatus() const
{
    UE_LOG(LogQActorPool, Display, "%d ACTOR POOLS", m_actorPools.Num());
    int32 totalActors = 0;
    int32 totalInUse = 0;
    int32 totalNotInUse = 0;
    int32 totalPending = 0;
    for (const FQActorPoolDefinition& pool : m_actorPools)
    {
        int32 inUse = 0;
        int32 notInUse = 0;
        int32 pending = 0;
        for (const FQPooledActorMetadata& slot : pool.m_actorPool)
        {
            (slot.m_isInUse ? inUse : notInUse) += 1;
            if (slot.m_pooledActor && slot.m_pooledActor->HasAnyFlags(RF_PoolPendingReturn)) ++pending;
        }
        const int32 actors = pool.m_actorPool.Num();
        UE_LOG(LogQActorPool, Display, "  %s: %d actors; %d in use; %d not in use %d pending return", *ClassNameOrNone(pool.m_actorAsset.Get()),
               actors, inUse, notInUse, pending);
        totalActors += actors;
        totalInUse += inUse;
        totalNotInUse += notInUse;
        totalPending += pending;
    }
    UE_LOG(LogQActorPool, Display, "TOTALS: %d actors; %d in use; %d not in use %d pending return", totalActors, totalInUse, totalNotInUse,
           totalPending);
}

bool UQActorPoolManager::RunSelfTest(FAutomationTestBase* test)
{
    UWorld* world = GetWorld();
    TArray<AActor*> taken;
    for (int32 poolIndex = 0; poolIndex < m_actorPools.Num(); ++poolIndex)
    {
        // Read before the loop because GetActor can raise the size, and a limit that grew along
        // with it would keep the loop going.
        const int32 requests = m_actorPools[poolIndex].m_poolSize;
        UClass* cls = m_actorPools[poolIndex].m_actorAsset.Get();
        for (int32 i = 0; i < requests; ++i)
        {
            if (AActor* actor = GetActor(cls, FTransform::Identity, true)) taken.Add(actor);
            else if (test) test->AddError("Error getting pooled actor");
            // Moves game time on by a hundredth of a second per request, so 100 requests span one
            // second.
            if (world) world->TimeSeconds += 0.01f;
        }
    }
    // Released after the last request, so no actor is taken twice and each pool is asked for its
    // full size at once. Failures are reported through test; the return value is true either way.
    for (AActor* actor : taken) ReleaseActor(actor);
    return true;
}
