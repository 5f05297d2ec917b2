/*
 * Carries AI movement from the server to each player in slots numbered by movement id. On the
 * server a change overwrites the slot in one master array and leaves a pending entry per player;
 * the tick later copies the master slot into that player's component once the entry is due and the
 * player is near enough. On the client, tables kept per world store the last record of each slot
 * and hand it to the pawns registered there, whichever of record and pawn comes first. Releasing
 * an id sends a default record through the same pending queue.
 */
#include "AI/Replication/QAIMovementReplicationHandler.h"

#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

#include <limits>
#include <memory>

DEFINE_LOG_CATEGORY(LogQAIMovementReplicationHandler);

IMPLEMENT_STRUCT(FQAIReceivingPlayerEntry, "/Script/RKGame")
IMPLEMENT_CLASS(UQAIMovementReplicationHandler, "/Script/RKGame", CLASS_None)

// ---------------------------------------------------------------------------------------------
// FQAIReceivingPlayerEntry
// ---------------------------------------------------------------------------------------------
void FQAIReceivingPlayerEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_replicatingComponent", &FQAIReceivingPlayerEntry::m_replicatingComponent);
}

// The returned pointer points into m_pendingUpdates, so it holds only until the next add or
// removal. Null means either an id out of range or nothing pending for it.
FQAIPendingMovementUpdate* FQAIReceivingPlayerEntry::FindPending(uint8 id)
{
    if (id >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return nullptr;
    const int16 index = m_pendingIndexById[id];
    return index == INDEX_NONE ? nullptr : &m_pendingUpdates[index];
}

// Callers check FindPending first: an id has at most one pending entry, and a second one would
// take over the index and leave the first unreachable by id.
void FQAIReceivingPlayerEntry::AddPending(const FQAIPendingMovementUpdate& update)
{
    if (update.m_movementId >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    m_pendingIndexById[update.m_movementId] = static_cast<int16>(m_pendingUpdates.Add(update));
}

void FQAIReceivingPlayerEntry::RemovePendingAt(int32 index)
{
    // The id has to be read before the removal, which overwrites this element with the last one.
    m_pendingIndexById[m_pendingUpdates[index].m_movementId] = INDEX_NONE;
    m_pendingUpdates.RemoveAtSwap(index);
    // The former last update now sits at index, so its lookup is corrected. With ids 4, 9, 7
    // pending, removing index 0 moves 7 there and sets its index to 0. If the last element itself
    // was removed, index equals Num() and nothing moved.
    if (index < m_pendingUpdates.Num()) m_pendingIndexById[m_pendingUpdates[index].m_movementId] = static_cast<int16>(index);
}

// ---------------------------------------------------------------------------------------------
// client tables
// ---------------------------------------------------------------------------------------------
namespace
{
struct FClientTables
{
    FQReplicatedMovementData m_records[Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT];
    TArray<TWeakObjectPtr<AQPawn>> m_pawns[Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT];
    int32 m_receivedCounts[Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT] = {};
};

struct FWorldTables
{
    // Used only as a key for comparison and never dereferenced.
    const UWorld* m_world = nullptr;
    // Held by pointer so that a reference to the tables stays valid when the outer array grows and
    // moves its entries, for example when another world is added.
    std::unique_ptr<FClientTables> m_tables;
};

// A handful of worlds at most (one per client world of the process).
TArray<FWorldTables>& AllTables()
{
    // Built on first use, so it does not depend on the order in which static objects of different
    // source files are initialised.
    static TArray<FWorldTables> tables;
    return tables;
}

FClientTables* FindTables(const UWorld* world)
{
    for (FWorldTables& entry : AllTables())
    {
        if (entry.m_world == world) return entry.m_tables.get();
    }
    return nullptr;
}

FClientTables& FindOrAddTables(const UWorld* world)
{
    if (FClientTables* tables = FindTables(world)) return *tables;
    FWorldTables entry;
    entry.m_world = world;
    entry.m_tables = std::make_unique<FClientTables>();
    AllTables().Add(std::move(entry));
    return *AllTables().Last().m_tables;
}

// Entries are keyed by address, so they must go with their world; a later world allocated at the
// same address would otherwise start with the old records and pawns.
void DropTables(UWorld* world, bool /*bSessionEnded*/, bool /*bCleanupResources*/)
{
    AllTables().RemoveAll([world](const FWorldTables& entry) { return entry.m_world == world; });
}

// The initialiser runs while the module's static objects are built and binds both hooks once; the
// bool exists only to trigger it.
const bool GClientTablesHooks = [] {
    FWorldDelegates::OnWorldCleanup.AddStatic(&DropTables);
    UE::Net::AddResetForTestsHook(&UQAIMovementReplicationHandler::ResetClientTables);
    return true;
}();
}

void UQAIMovementReplicationHandler::ResetClientTables()
{
    AllTables().Empty();
}

void UQAIMovementReplicationHandler::RegisterAIPawn(AQPawn* pawn, uint8 id)
{
    if (!pawn || id >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning, "UQAIMovementReplicationHandler::RegisterAIPawn: no pawn or no slot id (%d); ignored",
               static_cast<int32>(id));
        return;
    }
    FClientTables& tables = FindOrAddTables(pawn->GetWorld());
    // The pawn is listed before the stored record is applied, so it gets the present state now and
    // later records through StoreReplicatedMovement.
    tables.m_pawns[id].Add(TWeakObjectPtr<AQPawn>(pawn));
    // A slot whose record has not come yet (or was released) holds the unset record; applied, it
    // would put the pawn at the unset location until its first record.
    if (!tables.m_records[id].IsUnset()) pawn->ApplyReplicatedMovement(tables.m_records[id]);
}

// Only the given slot is searched, so id must be the one the pawn registered with. All entries of
// the pawn in that slot go, even if it registered more than once.
void UQAIMovementReplicationHandler::UnregisterAIPawn(AQPawn* pawn, uint8 id)
{
    if (!pawn || id >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    FClientTables* tables = FindTables(pawn->GetWorld());
    if (!tables) return;
    tables->m_pawns[id].RemoveAll([pawn](const TWeakObjectPtr<AQPawn>& entry) { return entry.Get() == pawn; });
}

// ---------------------------------------------------------------------------------------------
// UQAIMovementReplicationHandler::StoreReplicatedMovement
// ---------------------------------------------------------------------------------------------
void UQAIMovementReplicationHandler::StoreReplicatedMovement(UWorld* world, const FQReplicatedMovementData& record, uint8 id)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIMovementReplicationhandler UpdateData", STAT_QAIMovementReplicationhandler_UpdateData, STATGROUP_QAI);
    if (!world || id >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning,
               "UQAIMovementReplicationHandler::StoreReplicatedMovement: record for slot id %d without a world or a slot; ignored", static_cast<int32>(id));
        return;
    }
    FClientTables& tables = FindOrAddTables(world);
    tables.m_records[id] = record;
    // Counts each record that arrives, including the unset ones that release an id.
    ++tables.m_receivedCounts[id];
    // an unset record is a released id: kept, so that a pawn registering later starts from it
    if (record.IsUnset()) return;
    // Applying may destroy or re-register a pawn; walk a copy. Stale entries stay until their pawn
    // unregisters, as a pawn that is gone can not.
    const TArray<TWeakObjectPtr<AQPawn>> pawns = tables.m_pawns[id];
    for (const TWeakObjectPtr<AQPawn>& entry : pawns)
    {
        // Reads the slot again for each pawn instead of using the parameter, so if applying to one
        // pawn stores a newer record, the pawns after it get the newer one. Weak entries whose
        // pawn is gone are skipped.
        if (AQPawn* pawn = entry.Get()) pawn->ApplyReplicatedMovement(tables.m_records[id]);
    }
}

// Returns a copy; an unknown world or an id out of range gives a default-constructed record rather
// than an error.
FQReplicatedMovementData UQAIMovementReplicationHandler::GetStoredMovement(const UWorld* world, uint8 id)
{
    const FClientTables* tables = FindTables(world);
    return (tables && id < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) ? tables->m_records[id] : FQReplicatedMovementData();
}

int32 UQAIMovementReplicationHandler::GetReceivedCount(const UWorld* world, uint8 id)
{
    const FClientTables* tables = FindTables(world);
    return (tables && id < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) ? tables->m_receivedCounts[id] : 0;
}

void UQAIMovementReplicationHandler::GetRegisteredPawns(const UWorld* world, uint8 id, TArray<AQPawn*>& outPawns)
{
    // Emptied before the checks, so a caller never sees results left from an earlier call.
    outPawns.Reset();
    const FClientTables* tables = FindTables(world);
    if (!tables || id >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    for (const TWeakObjectPtr<AQPawn>& entry : tables->m_pawns[id])
    {
        if (AQPawn* pawn = entry.Get()) outPawns.Add(pawn);
    }
}

// ---------------------------------------------------------------------------------------------
// server
// ---------------------------------------------------------------------------------------------
UQAIMovementReplicationHandler::UQAIMovementReplicationHandler(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
    // The handler itself does not replicate; the records reach clients through each player's own
    // replicated component.
    SetIsReplicated(false);
    m_masterMovementData.m_items.Reserve(Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // One item per id is added up front, so the array position equals the movement id. SetItem and
    // GetItem rely on this throughout.
    for (int32 id = 0; id < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT; ++id) m_masterMovementData.AddItem(FQAIReplicationData());
}

void UQAIMovementReplicationHandler::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playerData", &UQAIMovementReplicationHandler::m_playerData, CPF_Transient);
}

float UQAIMovementReplicationHandler::GetUpdateInterval(const AQPawn& pawn, float distanceSquared)
{
    const TArray<FQActorReplicationLODData>& table = pawn.m_replicationLODSquared;
    // Walks from the last row down and takes the first threshold below the distance, which picks
    // the farthest matching band only if the rows are sorted by ascending distance. Both sides are
    // squared: with rows 1000000 at 10 per second and 9000000 at 2, a distance of 2000 gives
    // 4000000, skips the second row and returns 0.1 seconds.
    for (int32 i = table.Num() - 1; i >= 0; --i)
    {
        if (table[i].m_distance < distanceSquared) return table[i].m_updateFrequency > 0 ? 1.0f / static_cast<float>(table[i].m_updateFrequency) : 0.0f;
    }
    // Nearer than the first threshold, or with an empty table, there is no delay and the update is
    // due at the next tick.
    return 0.0f;
}

// ---------------------------------------------------------------------------------------------
// UQAIMovementReplicationHandler::RegisterMovementReplicationChange
// ---------------------------------------------------------------------------------------------
void UQAIMovementReplicationHandler::RegisterMovementReplicationChange(AQPawn* pawnToReplicate, uint8 flags)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIMovementReplicationhandler RegisterMovementReplicationChange", STAT_QAIMovementReplicationhandler_RegisterMovementReplicationChange,
                                STATGROUP_QAI);
    if (!ensure(pawnToReplicate)) return;
    const uint8 arrayIndex = pawnToReplicate->GetReplicationID();
    // The slot count itself stands for a pawn without an id, as in UnregisterMovementId.
    if (!ensure(arrayIndex != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)) return;
    if (flags == 0)
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning,
               "UQAIMovementReplicationHandler::RegisterMovementReplicationChange Flag is zero when registering movement replication change %s . Aborting ",
               *pawnToReplicate->GetName());
        return;
    }
    UWorld* world = GetWorld();
    // A missing world counts as standalone and is turned away by the check below, which is why
    // world can be used without a null test afterwards.
    const ENetMode netMode = world ? world->GetNetMode() : NM_Standalone;
    if (netMode != NM_ListenServer && netMode != NM_DedicatedServer)
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning, "UQAIMovementReplicationHandler::RegisterMovementReplicationChange called outside a server. Aborting");
        return;
    }

    const FQAIReplicationData item(pawnToReplicate->GetReplicatedMovementData(), arrayIndex, flags);
    // The master is updated at once for every change, whatever the players' delays. Pending
    // entries carry only flags, so a delayed send takes the newest record and no backlog of old
    // positions builds up.
    m_masterMovementData.SetItem(arrayIndex, item);
    const FVector recordLocation = item.m_movementData.m_location;
    const float now = world->GetTimeSeconds();

    // The index advances only when the entry stays: RemoveAtSwap puts the last player at i, and
    // that one still has to be handled.
    for (int32 i = 0; i < m_playerData.Num();)
    {
        FQAIReceivingPlayerEntry& entry = m_playerData[i];
        if (FQAIPendingMovementUpdate* pending = entry.FindPending(arrayIndex))
        {
            // Flags add up while the due time stays that of the first change, so frequent changes
            // cannot keep pushing the send back. A change with flag 1 due at 10.5 and another with
            // flag 4 at 10.3 go out together at 10.5 with flags 5.
            pending->m_pendingFlags |= flags;
            ++i;
            continue;
        }
        if (!entry.m_replicatingComponent)
        {
            UE_LOG(LogQAIMovementReplicationHandler, Warning,
                   "UQAIMovementReplicationHandler::RegisterMovementReplicationChange Did not remove player the proper way. Aborting");
            m_playerData.RemoveAtSwap(i);
            continue;
        }
        const AQPlayerController* controller = Cast<AQPlayerController>(entry.m_replicatingComponent->GetOwner());
        if (!controller)
        {
            UE_LOG(LogQAIMovementReplicationHandler, Warning,
                   "UQAIMovementReplicationHandler::RegisterMovementReplicationChange Could not get the player controller from component. Aborting");
            m_playerData.RemoveAtSwap(i);
            continue;
        }
        FVector viewLocation;
        FRotator viewRotation;
        controller->GetPlayerViewPoint(viewLocation, viewRotation);
        FQAIPendingMovementUpdate update;
        update.m_movementId = arrayIndex;
        update.m_pendingFlags = flags;
        // Copied from the pawn because the tick knows only the movement id and has no pawn to ask.
        update.m_cullDistanceSquared = pawnToReplicate->NetCullDistanceSquared;
        // The distance at this moment fixes the delay; the tick measures again, from the player's
        // view at that time, to decide on culling.
        update.m_dueTime = now + GetUpdateInterval(*pawnToReplicate, FVector::DistSquared(recordLocation, viewLocation));
        entry.AddPending(update);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// UQAIMovementReplicationHandler::TickComponent
// ---------------------------------------------------------------------------------------------
void UQAIMovementReplicationHandler::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsRegistered()) return;
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();

    for (int32 i = 0; i < m_playerData.Num();)
    {
        FQAIReceivingPlayerEntry& entry = m_playerData[i];
        UQPlayerMovementReplicationComponent* component = entry.m_replicatingComponent;
        if (!component)
        {
            UE_LOG(LogQAIMovementReplicationHandler, Warning, "UQAIMovementReplicationHandler::TickComponent Did not remove player the proper way. Aborting");
            m_playerData.RemoveAtSwap(i);
            continue;
        }
        // Advanced here because the entry is kept on all paths below, including the early
        // continues.
        ++i;
        if (entry.m_pendingUpdates.IsEmpty()) continue;
        // Zero serves as the mark for no view; it also remains when the component's owner is not
        // an AQPlayerController.
        FVector view = FVector::ZeroVector;
        if (const AQPlayerController* controller = Cast<AQPlayerController>(component->GetOwner()))
        {
            FRotator viewRotation;
            controller->GetPlayerViewPoint(view, viewRotation);
        }
        if (view == FVector::ZeroVector)
        {
            // a player without a view yet (no pawn): his updates wait; said once, not every frame
            if (!entry.m_hasReportedNoViewLocation)
            {
                UE_LOG(LogQAIMovementReplicationHandler, Warning,
                       "UQAIMovementReplicationHandler::TickComponent Did not get a valid location from component. Aborting replication attempt");
                entry.m_hasReportedNoViewLocation = true;
            }
            continue;
        }
        entry.m_hasReportedNoViewLocation = false;
        FQRepMovementArray& playerArray = component->m_movementData;
        for (int32 u = 0; u < entry.m_pendingUpdates.Num();)
        {
            const FQAIPendingMovementUpdate update = entry.m_pendingUpdates[u];
            FQAIReplicationData& master = m_masterMovementData.GetItem(update.m_movementId);
            const float distanceSquared = FVector::DistSquared(master.m_movementData.m_location, view);
            // An update out of range is held, not dropped, so a player who comes closer later gets
            // the record as it is then. A distance equal to the cull distance still counts as out
            // of range.
            if (distanceSquared >= update.m_cullDistanceSquared || now < update.m_dueTime)
            {
                ++u;
                continue;
            }
            // The flags in the master item are overwritten for each player in turn, so they have
            // to be set right before the copy is taken.
            master.m_flagSerialized = update.m_pendingFlags;
            FQAIReplicationData toSend = master;
            // a player array filled in some other way than from the master can be short
            if (update.m_movementId < playerArray.Num()) toSend.m_flagSerialized |= playerArray.GetItem(update.m_movementId).m_flagSerialized;
            playerArray.SetItem(update.m_movementId, toSend);
            // u stays where it is, because the last pending update has moved into this position.
            entry.RemovePendingAt(u);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// UQAIMovementReplicationHandler::UnregisterMovementId
// ---------------------------------------------------------------------------------------------
void UQAIMovementReplicationHandler::UnregisterMovementId(uint8 id)
{
    if (id == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        UE_LOG(LogQAIMovementReplicationHandler, Error, "Sent a replication movement id that is beyond the scope of the array, aborting but should be investigated");
        return;
    }
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    for (FQAIReceivingPlayerEntry& entry : m_playerData)
    {
        if (FQAIPendingMovementUpdate* pending = entry.FindPending(id))
        {
            // All flags are set so that the whole default record goes out, not just the fields
            // that had changed.
            pending->m_pendingFlags = 0xFF;
            // the release is due at once and never culled, like a new release
            pending->m_cullDistanceSquared = std::numeric_limits<float>::max();
            pending->m_dueTime = now;
            continue;
        }
        FQAIPendingMovementUpdate update;
        update.m_movementId = id;
        update.m_pendingFlags = 0xFF;
        // The default record's location is no real place, so a normal cull distance measured
        // against it could hold the release back for good.
        update.m_cullDistanceSquared = std::numeric_limits<float>::max();
        update.m_dueTime = now;
        entry.AddPending(update);
    }
    FQAIReplicationData& master = m_masterMovementData.GetItem(id);
    master.m_flagSerialized = 0xFF;
    // The tick reads the master when it sends, so this reset is what the queued releases deliver.
    // If the id is taken again before that, the new pawn's change merges into the same pending
    // entry and its record goes out instead.
    master.m_movementData = FQReplicatedMovementData();
}

// ---------------------------------------------------------------------------------------------
// players
// ---------------------------------------------------------------------------------------------
void UQAIMovementReplicationHandler::RegisterPlayer(UQPlayerMovementReplicationComponent* component)
{
    if (!component) return;
    UWorld* world = component->GetWorld();
    if (!ensureMsgf(world && world->IsServer(), "IS_SERVER(component->GetWorld())")) return;
    if (!component->GetIsReplicated())
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning,
               "UQAIMovementReplicationHandler::RegisterPlayer attempts to add itself to the replication handler however is not replicating. Aborting");
        return;
    }
    FQAIReceivingPlayerEntry entry;
    entry.m_replicatingComponent = component;
    m_playerData.Add(std::move(entry));
    // Pending entries cover only changes from now on, so the newcomer's array is first filled with
    // the present state of the slots.
    component->CopyFromMaster(m_masterMovementData);
}

// Has to run before the component goes away; otherwise the loops above find an entry with a null
// component, log a warning and drop it. The swap may reorder the remaining players, whose order
// has no meaning here.
void UQAIMovementReplicationHandler::UnregisterPlayer(UQPlayerMovementReplicationComponent* component)
{
    m_playerData.RemoveAllSwap([component](const FQAIReceivingPlayerEntry& entry) { return entry.m_replicatingComponent == component; });
}
