// UQAIMovementReplicationHandler: the game-wide distributor of pawn movement. Pawns do not send their
// movement through the engine's per-actor path; each pawn with a slot id (0..254) reports which
// parts of its compact record changed, and this component, one on the game state, passes them on to
// every player as items of that player's movement array (UQPlayerMovementReplicationComponent).
// Changes are gathered per player and id, and sent as often as the pawn's distance to the player's
// view point allows (the pawn class's replication LOD table), and only within its cull distance.
//
// On clients the class keeps the client tables: per slot id the last record received and the pawns
// registered under that id, so that a record reaches its pawn whichever of the two arrives first.
// The tables are kept per client world, so that client worlds sharing one process (tests) do not
// see each other's pawns; a world's tables go with the world.
#pragma once

#include "AI/Replication/QAIReceivingPlayerEntry.h"
#include "AI/Replication/QRepMovementArray.h"
#include "Engine/ActorComponent.h"

class AQPawn;
class UQPlayerMovementReplicationComponent;
class UWorld;

DECLARE_LOG_CATEGORY_EXTERN(LogQAIMovementReplicationHandler, Display, All);

class UQAIMovementReplicationHandler : public UActorComponent
{
    DECLARE_CLASS(UQAIMovementReplicationHandler, UActorComponent)

public:
    explicit UQAIMovementReplicationHandler(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- server ----------------------------------------------------------------------------
    // The pawn stored a new record whose parts in flags changed: the latest record of its id is kept
    // and every player gets (or widens) an update for the id. Needs a pawn with a slot id, flags
    // other than 0 and a server; otherwise logs and records nothing.
    void RegisterMovementReplicationChange(AQPawn* pawnToReplicate, uint8 flags);
    // A player's component (server, replicated): it gets an entry and a copy of every id's record.
    void RegisterPlayer(UQPlayerMovementReplicationComponent* component);
    // Forgets every entry of the component.
    void UnregisterPlayer(UQPlayerMovementReplicationComponent* component);
    // A pawn gave its slot id back: every player receives the unset record with every part for
    // the id on the next tick, whatever the distance. 255 is refused with an error.
    void UnregisterMovementId(uint8 id);
    // Sends the updates that are due.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    const FQRepMovementArray& GetMasterMovementData() const { return m_masterMovementData; }
    const TArray<FQAIReceivingPlayerEntry>& GetPlayerData() const { return m_playerData; }

    // ---- client tables ---------------------------------------------------------------------
    // The pawn carries id on its client: it is added to the id's list and takes the id's last record.
    static void RegisterAIPawn(AQPawn* pawn, uint8 id);
    // Removes every entry of the pawn from the id's list.
    static void UnregisterAIPawn(AQPawn* pawn, uint8 id);
    // A record for id arrived in world: it becomes the id's last record and, unless unset, is
    // applied to every pawn registered under the id. An id of 255 or no world is ignored with a warning.
    static void StoreReplicatedMovement(UWorld* world, const FQReplicatedMovementData& record, uint8 id);
    // The id's last record in world (unset when none arrived).
    static FQReplicatedMovementData GetStoredMovement(const UWorld* world, uint8 id);
    // How many records for id arrived in world (for debugging views and tests).
    static int32 GetReceivedCount(const UWorld* world, uint8 id);
    // The live pawns registered under id in world.
    static void GetRegisteredPawns(const UWorld* world, uint8 id, TArray<AQPawn*>& outPawns);
    // Forgets every world's tables (the tests' reset hook; a world's cleanup drops its own).
    static void ResetClientTables();

private:
    // The interval between two updates of the pawn for a viewer at squared distance d2: from the
    // last entry of the pawn's squared LOD table whose distance is below d2; 0 without one.
    static float GetUpdateInterval(const AQPawn& pawn, float distanceSquared);

    FQRepMovementArray m_masterMovementData;       // the latest record of every id; never sent
    TArray<FQAIReceivingPlayerEntry> m_playerData; // one entry per registered player component
};
