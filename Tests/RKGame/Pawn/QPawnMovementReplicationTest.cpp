// Pawn movement reaching clients by slot id over the loopback network: what counts as a change, the
// yaw byte, the slot ids of player pawns as they are possessed and un-possessed, slots running out,
// released ids, late joiners, the distance-based update rate and records a client can not place.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "CoreUObject/GarbageCollection.h"
#include "GameFramework/AIController.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

namespace
{
// A pawn that stands where it is put: its movement component does not tick.
class AQMoveTestPawn : public AQPawnAI
{
    DECLARE_CLASS(AQMoveTestPawn, AQPawnAI)

public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        // With ticking off, the test alone moves the pawn. Gravity or walking would add changes of
        // their own and spoil the counts of received records.
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
        // stands in for a pawn the AI world spawned: active from the start, so its movement is gathered
        if (HasAuthority() && !m_finishedSpawning)
        {
            // Done on the server alone, so client copies are not activated from here. The state is
            // set before the activation that follows it.
            m_spawningState = QE_DecidedSpawningState::Runtime;
            SetIsActive();
        }
    }
};

// ... whose updates reach a player 4 times a second at any distance.
class AQMoveTestSlowPawn : public AQMoveTestPawn
{
    DECLARE_CLASS(AQMoveTestSlowPawn, AQMoveTestPawn)

public:
    // A single entry starting at distance 0 covers every range. Four updates a second mean an
    // interval of 0.25 s, which the pacing tests below count on.
    explicit AQMoveTestSlowPawn(const FObjectInitializer& init) : Super(init)
    {
        FQActorReplicationLODData entry;
        entry.m_distance = 0.0f;
        entry.m_updateFrequency = 4;
        m_replicationLOD.Add(entry);
    }
};

// ... sent at once to a player closer than 3000 units and twice a second to one farther away.
class AQMoveTestPacedPawn : public AQMoveTestPawn
{
    DECLARE_CLASS(AQMoveTestPacedPawn, AQMoveTestPawn)

public:
    // The entries go in from near to far. A player 6000 units away falls under the second one, a
    // player 800 units away under the first.
    explicit AQMoveTestPacedPawn(const FObjectInitializer& init) : Super(init)
    {
        FQActorReplicationLODData nearEntry;
        nearEntry.m_distance = 0.0f;
        nearEntry.m_updateFrequency = 0;
        m_replicationLOD.Add(nearEntry);
        FQActorReplicationLODData farEntry;
        farEntry.m_distance = 3000.0f;
        farEntry.m_updateFrequency = 2;
        m_replicationLOD.Add(farEntry);
    }
};

// A player pawn that stands still too.
class AQMoveTestPlayerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQMoveTestPlayerPawn, AQPawnPlayer)

public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
};

class AQMoveTestGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQMoveTestGameInfo, AQTestGameInfo)

public:
    // Joining players get the pawn that stands still, so their own slots send nothing unless a
    // test moves them.
    explicit AQMoveTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQMoveTestPlayerPawn::StaticClass(); }
};
}

IMPLEMENT_CLASS(AQMoveTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQMoveTestSlowPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQMoveTestPacedPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQMoveTestPlayerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQMoveTestGameInfo, "/Script/RKGameTests", CLASS_None)

class QPawnMovementReplicationTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        // Has to be set before StartServer, which each test calls itself after SetUp.
        m_gameModeClass = AQMoveTestGameInfo::StaticClass();
    }

    // Sets the id directly instead of going through possession, so a test can pick the slot it
    // looks at. The three frames let the pawn and its first record reach the clients. Returns null
    // after a failed expectation if the spawn failed.
    template <typename T = AQMoveTestPawn>
    T* SpawnSlotPawn(uint8 id, const FVector& location)
    {
        T* pawn = SpawnReplicated<T>(location);
        EXPECT_NE(pawn, nullptr);
        if (pawn) pawn->SetReplicationID(id);
        TickFrames(3);
        return pawn;
    }
    // A running total that includes the record sent when the pawn appeared, so most tests take a
    // value beforehand and compare the difference.
    int32 Received(int32 client, uint8 id) const { return UQAIMovementReplicationHandler::GetReceivedCount(ClientWorld(client), id); }
    // Returns a copy, so a result kept in a variable does not change with later updates.
    FQReplicatedMovementData Stored(int32 client, uint8 id) const { return UQAIMovementReplicationHandler::GetStoredMovement(ClientWorld(client), id); }
    // The handler fills an array, so a test can tell an empty slot from one held by exactly the
    // expected pawn.
    TArray<AQPawn*> Registered(int32 client, uint8 id) const
    {
        TArray<AQPawn*> pawns;
        UQAIMovementReplicationHandler::GetRegisteredPawns(ClientWorld(client), id, pawns);
        return pawns;
    }
    AQPawnPlayer* ServerPlayerPawn(int32 client) const { return Cast<AQPawnPlayer>(ServerControllerOf(client)->GetPawn()); }
    AQGameReplicationInfo* GameState() const { return ServerGameState(); }
};

TEST_F(QPawnMovementReplicationTest, AMoveOfAThousandthReachesTheClientByItsSlotAndOneOfFiveHundredThousandthsDoesNot)
{
    StartServer(1);
    const FVector start(500.0f, 0.0f, 100.0f);
    AQMoveTestPawn* pawn = SpawnSlotPawn(10, start);
    AQMoveTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRegisteredReplicationID(), 10);
    EXPECT_EQ(Registered(0, 10), TArray<AQPawn*>{copy});
    EXPECT_EQ(FVector(Stored(0, 10).m_location), start);

    // The baseline is taken after the first record has arrived, so it already contains the spawn.
    const int32 before = Received(0, 10);
    pawn->SetActorLocation(start + FVector(0.001f, 0.0f, 0.0f));
    TickFrames(3);
    // A record goes out although the location travels in whole units and still rounds to 500. The
    // change is therefore not judged by the rounded value.
    EXPECT_EQ(Received(0, 10), before + 1);

    pawn->SetActorLocation(pawn->GetActorLocation() + FVector(0.0f, 0.00005f, 0.0f));
    TickFrames(3);
    // 0.00005 units is too small to count as a change, so the total stays where the previous move
    // left it.
    EXPECT_EQ(Received(0, 10), before + 1);

    // a real move places the client's copy, whose engine channel sends no transform of its own
    pawn->SetActorLocation(start + FVector(250.0f, -30.0f, 0.0f));
    TickFrames(3);
    EXPECT_EQ(Received(0, 10), before + 2);
    // 500 + 250 = 750 and 0 - 30 = -30. The values are whole units, so the copy can be compared
    // exactly.
    EXPECT_EQ(copy->GetActorLocation(), FVector(750.0f, -30.0f, 100.0f));
}

TEST_F(QPawnMovementReplicationTest, Yaw359ArrivesAsByte255)
{
    StartServer(1);
    AQMoveTestPawn* pawn = SpawnSlotPawn(20, FVector(300.0f, 300.0f, 100.0f));
    pawn->SetActorRotation(FRotator(0.0f, 359.0f, 0.0f));
    TickFrames(3);
    // 359 * 256 / 360 is about 255.3, which rounds to 255, the highest value a byte holds.
    EXPECT_EQ(Stored(0, 20).m_yaw, 255);
    AQMoveTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // Back from the byte: 255 * 360 / 256 = 358.59375. ClampAxis brings the angle into 0 to 360
    // first, since the actor may report the same direction as a negative yaw.
    EXPECT_NEAR(FRotator::ClampAxis(copy->GetActorRotation().Yaw), 358.59375f, 0.001f);
}

TEST_F(QPawnMovementReplicationTest, EachPlayerPawnTakesASlotAtPossessionAndGivesItBackAtUnPossession)
{
    StartServer(2);
    AQPawnPlayer* first = ServerPlayerPawn(0);
    AQPawnPlayer* second = ServerPlayerPawn(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT is the id of a pawn that has no slot, so these checks
    // mean that possession has assigned one.
    EXPECT_NE(first->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_NE(second->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_NE(first->GetReplicationID(), second->GetReplicationID());

    // client 1 sees the first player's pawn under its slot
    const uint8 firstId = first->GetReplicationID();
    AQPawnPlayer* firstOnClient1 = FindClientCopy(1, first);
    ASSERT_NE(firstOnClient1, nullptr);
    EXPECT_EQ(firstOnClient1->GetRegisteredReplicationID(), firstId);

    AController* controller = ServerControllerOf(0);
    controller->UnPossess();
    // The server releases the slot within the UnPossess call, so no frame has to pass before these
    // two checks. The client needs the ticks that follow.
    EXPECT_EQ(first->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_TRUE(GameState()->GetSpawnReplicationIds().IsFree(firstId));
    TickFrames(3);
    EXPECT_EQ(firstOnClient1->GetRegisteredReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_TRUE(Registered(1, firstId).IsEmpty());
    // every player hears that the slot is free: its record is the unset one
    EXPECT_TRUE(Stored(1, firstId).IsUnset());
}

TEST_F(QPawnMovementReplicationTest, AClientThatSeesOneSlotChangeToAnotherIsRegisteredUnderTheNewOneOnly)
{
    StartServer(1);
    AQMoveTestPawn* pawn = SpawnSlotPawn(30, FVector(400.0f, 0.0f, 100.0f));
    AQMoveTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // The id goes straight from 30 to 31 without an unset value in between, so the client has to
    // leave the old slot by itself while taking the new one.
    pawn->SetReplicationID(31);
    TickFrames(3);
    EXPECT_EQ(copy->GetRegisteredReplicationID(), 31);
    EXPECT_EQ(Registered(0, 31), TArray<AQPawn*>{copy});
    EXPECT_TRUE(Registered(0, 30).IsEmpty());

    // a record that later comes for the old slot does not move the pawn
    AQMoveTestPawn* other = SpawnSlotPawn(30, FVector(-900.0f, 0.0f, 100.0f));
    ASSERT_NE(other, nullptr);
    TickFrames(3);
    EXPECT_EQ(copy->GetActorLocation(), FVector(400.0f, 0.0f, 100.0f));
}

TEST_F(QPawnMovementReplicationTest, ARePossessedPlayerPawnMovesFromItsOldSlotToItsNewOne)
{
    // The second client is the observer: it sees the first player's pawn as a copy that is placed
    // by slot.
    StartServer(2);
    AQPawnPlayer* pawn = ServerPlayerPawn(0);
    ASSERT_NE(pawn, nullptr);
    const uint8 oldId = pawn->GetReplicationID();
    AQPawnPlayer* onClient1 = FindClientCopy(1, pawn);
    ASSERT_NE(onClient1, nullptr);
    AController* controller = ServerControllerOf(0);
    controller->UnPossess();
    // someone else takes the slot before the player comes back
    const uint8 taken = GameState()->AcquireSpawnReplicationId();
    // The pool hands out the id that was just released. Holding it here forces the possession
    // below to pick a different one.
    EXPECT_EQ(taken, oldId);
    controller->Possess(pawn);
    const uint8 newId = pawn->GetReplicationID();
    EXPECT_NE(newId, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_NE(newId, oldId);
    TickFrames(3);
    EXPECT_EQ(onClient1->GetRegisteredReplicationID(), newId);
    EXPECT_EQ(Registered(1, newId), TArray<AQPawn*>{onClient1});
    EXPECT_TRUE(Registered(1, oldId).IsEmpty());
    // the new slot carries the pawn's record although the pawn has not moved since
    EXPECT_FALSE(Stored(1, newId).IsUnset());
    const FVector at = pawn->GetActorLocation();
    // The record rounds each axis to a whole unit while the pawn may stand at a fraction, for
    // example 100.4 against a stored 100, so the expected location is rounded the same way.
    const FVector wholeUnits(static_cast<float>(FMath::RoundToInt(at.X)), static_cast<float>(FMath::RoundToInt(at.Y)), static_cast<float>(FMath::RoundToInt(at.Z)));
    EXPECT_EQ(FVector(Stored(1, newId).m_location), wholeUnits);
}

TEST_F(QPawnMovementReplicationTest, WhenEverySlotIsTakenAPossessedPawnGoesWithoutReplicatedMovement)
{
    StartServer(1);
    AQPawnPlayer* pawn = ServerPlayerPawn(0);
    ASSERT_NE(pawn, nullptr);
    AController* controller = ServerControllerOf(0);
    // Un-possessing comes first so that the player's own slot returns to the pool and is used up
    // by the loop as well. Otherwise the pool would not be empty when the pawn is possessed again.
    controller->UnPossess();
    while (GameState()->GetSpawnReplicationIds().NumFree() > 0) GameState()->AcquireSpawnReplicationId();

    // Compared as a difference, so ensures that failed earlier in the same process do not matter.
    const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
    controller->Possess(pawn);
    EXPECT_EQ(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // The player pawn's message goes to LogQRage. An AI pawn in the same situation logs under
    // LogQPawn, as the test for a pawn without a slot checks.
    EXPECT_TRUE(m_log.Contains("every movement replication slot is taken", "LogQRage", ELogVerbosity::Error));
    // the pawn plays on: it moves and replicates without tripping anything
    pawn->SetActorLocation(pawn->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f));
    TickFrames(3);
    EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore);
    EXPECT_EQ(ServerControllerOf(0)->GetPawn(), pawn);
}

TEST_F(QPawnMovementReplicationTest, AnAIPawnTakesASlotAtPossessionAndItsMovesReachTheClient)
{
    StartServer(1);
    const FVector start(400.0f, 200.0f, 100.0f);
    AQMoveTestPawn* pawn = SpawnReplicated<AQMoveTestPawn>(start);
    ASSERT_NE(pawn, nullptr);
    // Spawning alone assigns no slot; it takes the possession further down.
    EXPECT_EQ(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    FActorSpawnParameters params;
    // Keeps the spawn at the origin from being refused because something else stands there.
    params.bNoFail = true;
    AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    brain->Possess(pawn);
    const uint8 id = pawn->GetReplicationID();
    ASSERT_NE(id, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // Checks the pool as well as the pawn: an id that still counted as free could be handed to a
    // second pawn.
    EXPECT_FALSE(GameState()->GetSpawnReplicationIds().IsFree(id));
    TickFrames(3);
    AQMoveTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRegisteredReplicationID(), id);
    pawn->SetActorLocation(start + FVector(300.0f, 0.0f, 0.0f));
    TickFrames(3);
    EXPECT_EQ(copy->GetActorLocation(), start + FVector(300.0f, 0.0f, 0.0f));
    // possessed again it keeps its slot
    brain->UnPossess();
    brain->Possess(pawn);
    // An AI pawn keeps its id through un-possession, unlike a player pawn, whose slot goes back to
    // the pool as soon as the controller leaves it.
    EXPECT_EQ(pawn->GetReplicationID(), id);
}

TEST_F(QPawnMovementReplicationTest, APawnWithoutASlotMovesOnClientsThroughTheEnginesReplicationWithOneWarning)
{
    // The client joins before the pool is emptied, so the AI pawn spawned afterwards is the one
    // that finds no slot.
    StartServer(1);
    while (GameState()->GetSpawnReplicationIds().NumFree() > 0) GameState()->AcquireSpawnReplicationId();
    const FVector start(400.0f, -200.0f, 100.0f);
    AQMoveTestPawn* pawn = SpawnReplicated<AQMoveTestPawn>(start);
    ASSERT_NE(pawn, nullptr);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    brain->Possess(pawn);
    EXPECT_EQ(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    EXPECT_TRUE(m_log.Contains("every movement replication slot is taken", "LogQPawn", ELogVerbosity::Error));
    TickFrames(3);
    AQMoveTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // Several moves are needed for the count at the end: each one must arrive, but the warning may
    // appear just once for the pawn and not once per move.
    for (int32 step = 1; step <= 3; ++step)
    {
        pawn->SetActorLocation(start + FVector(100.0f * step, 0.0f, 0.0f));
        TickFrames(3);
        // The steps are whole units, which allows an exact comparison.
        EXPECT_EQ(copy->GetActorLocation(), start + FVector(100.0f * step, 0.0f, 0.0f)) << step;
    }
    EXPECT_EQ(m_log.Count("has no movement replication slot; its movement goes through the engine's replication", "LogQPawn", ELogVerbosity::Warning), 1);
}

TEST_F(QPawnMovementReplicationTest, ADestroyedPawnGivesItsSlotBackAndEveryPlayerHearsOfIt)
{
    StartServer(2);
    AQMoveTestPawn* pawn = SpawnSlotPawn(40, FVector(200.0f, 100.0f, 100.0f));
    // Both players must hold a real record first; otherwise the unset records after the
    // destruction would prove nothing.
    EXPECT_FALSE(Stored(0, 40).IsUnset());
    EXPECT_FALSE(Stored(1, 40).IsUnset());
    pawn->Destroy();
    TickFrames(3);
    // Destroying the pawn is enough to free the id, with no un-possession or explicit release by
    // the test.
    EXPECT_TRUE(GameState()->GetSpawnReplicationIds().IsFree(40));
    EXPECT_TRUE(Stored(0, 40).IsUnset());
    EXPECT_TRUE(Stored(1, 40).IsUnset());
}

TEST_F(QPawnMovementReplicationTest, ALateJoinerReceivesTheRecordOfEverySlotInUse)
{
    StartServer(1);
    AQMoveTestPawn* pawn = SpawnSlotPawn(50, FVector(-600.0f, 250.0f, 100.0f));
    pawn->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
    TickFrames(3);
    // The client joins after the last change, so whatever it holds must come from the current
    // state of the slots and not from a new move.
    const int32 late = AddClient();
    TickFrames(3);
    const FQReplicatedMovementData record = Stored(late, 50);
    EXPECT_EQ(FVector(record.m_location), FVector(-600.0f, 250.0f, 100.0f));
    // 90 * 256 / 360 = 64.
    EXPECT_EQ(record.m_yaw, 64);
    // ids never used arrive as unset records
    EXPECT_TRUE(Stored(late, 60).IsUnset());
    // An unset record alone could also mean that nothing was sent. The count shows that a record
    // did arrive for the unused id.
    EXPECT_GE(Received(late, 60), 1);
    AQMoveTestPawn* copy = FindClientCopy(late, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetActorLocation(), FVector(-600.0f, 250.0f, 100.0f));
}

TEST_F(QPawnMovementReplicationTest, ThePawnClassesReplicationLODSetsHowOftenAPlayerHearsOfItsChanges)
{
    StartServer(1);
    AQMoveTestPawn* fast = SpawnSlotPawn(70, FVector(300.0f, 0.0f, 100.0f));
    AQMoveTestSlowPawn* slow = SpawnSlotPawn<AQMoveTestSlowPawn>(71, FVector(-300.0f, 0.0f, 100.0f));
    const int32 fastBefore = Received(0, 70);
    const int32 slowBefore = Received(0, 71);
    for (int32 frame = 0; frame < 30; ++frame)  // one second
    {
        fast->AddActorWorldOffset(FVector(2.0f, 0.0f, 0.0f));
        slow->AddActorWorldOffset(FVector(2.0f, 0.0f, 0.0f));
        Tick();
    }
    // 30 frames with a change in each one; the two missing records leave room for updates still
    // under way.
    EXPECT_GE(Received(0, 70) - fastBefore, 28);
    const int32 slowUpdates = Received(0, 71) - slowBefore;
    // Four updates a second give about 4 here. One more or less depends on where in the 0.25 s
    // interval the counting starts.
    EXPECT_GE(slowUpdates, 3);
    EXPECT_LE(slowUpdates, 5);
    // each update carries the latest location
    TickFrames(10);
    // Thirty steps of 2 units end at -240, a whole number, so the rounded record equals the
    // actor's location exactly.
    EXPECT_EQ(FVector(Stored(0, 71).m_location), slow->GetActorLocation());
}

TEST_F(QPawnMovementReplicationTest, APlayerWhoseControllerWentAwayIsDroppedWithAWarning)
{
    StartServer(2);
    UQAIMovementReplicationHandler* handler = GameState()->m_movementReplicationHandler;
    ASSERT_NE(handler, nullptr);
    // One entry per connected player. The check after the disconnect relies on this starting
    // number.
    EXPECT_EQ(handler->GetPlayerData().Num(), 2);
    DisconnectClient(1);
    TickFrames(3);
    AQMoveTestPawn* pawn = SpawnSlotPawn(80, FVector(300.0f, 0.0f, 100.0f));
    // The move gives the handler something to send after the player has left, which the remaining
    // client must still receive.
    pawn->AddActorWorldOffset(FVector(10.0f, 0.0f, 0.0f));
    TickFrames(3);
    EXPECT_EQ(handler->GetPlayerData().Num(), 1);
    EXPECT_GE(Received(0, 80), 1);
}

TEST_F(QPawnMovementReplicationTest, AClientKeepsRecordsForSlotsWithoutAPawnAndIgnoresItemsBeyondTheLastSlot)
{
    StartServer(1);
    UWorld* world = ClientWorld(0);
    ASSERT_NE(world, nullptr);
    FQReplicatedMovementData record;
    record.m_location = FVector(1200.0f, 40.0f, 100.0f);
    record.m_yaw = 64;
    // Puts the record into the client world's store directly, while no pawn is registered under
    // slot 90.
    UQAIMovementReplicationHandler::StoreReplicatedMovement(world, record, 90);
    EXPECT_EQ(Stored(0, 90), record);

    // the pawn takes the record when its id comes
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQMoveTestPawn* pawn = world->SpawnActor<AQMoveTestPawn>(AQMoveTestPawn::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(pawn, nullptr);
    // A pawn spawned locally would count as the authority. The role is changed to that of a
    // replicated copy, the kind of pawn that records are meant to place.
    pawn->SetRole(ROLE_SimulatedProxy);
    UQAIMovementReplicationHandler::RegisterAIPawn(pawn, 90);
    // Registering applies the waiting record at once; no tick runs between the call and this
    // check.
    EXPECT_EQ(pawn->GetActorLocation(), FVector(1200.0f, 40.0f, 100.0f));
    // 64 * 360 / 256 = 90 degrees.
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 0.001f);

    // a slot that has no record yet does not send the pawn to the unset location
    AQMoveTestPawn* waiting = world->SpawnActor<AQMoveTestPawn>(AQMoveTestPawn::StaticClass(), FVector(50.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(waiting, nullptr);
    waiting->SetRole(ROLE_SimulatedProxy);
    UQAIMovementReplicationHandler::RegisterAIPawn(waiting, 91);
    EXPECT_EQ(waiting->GetActorLocation(), FVector(50.0f, 0.0f, 100.0f));

    // a peer that sends more items than there are slots
    FQRepMovementArray array;
    // The items are updated by hand, outside of any connection, so the array has to be told which
    // world the records belong to.
    array.m_world = world;
    // The loop includes the limit, so the array gets one item more than there are slots. An item's
    // index is its slot id, which puts the last item just past the highest valid id.
    for (int32 i = 0; i <= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT; ++i) array.m_items.Add(FQAIReplicationData(record, 0, 0));
    const int32 before = Received(0, 90);
    array.m_items.Last().UpdateData(array);
    EXPECT_TRUE(m_log.Contains("is beyond the last slot id; ignored", "LogQAIMovementReplicationHandler", ELogVerbosity::Warning));
    array.m_items[90].UpdateData(array);
    // The rejected item does not affect the others: the one at index 90 still reaches slot 90.
    EXPECT_EQ(Received(0, 90), before + 1);

    // an id of 255 or no world: ignored
    UQAIMovementReplicationHandler::StoreReplicatedMovement(world, record, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // Nothing is compared for these three calls; they must simply return without failing.
    UQAIMovementReplicationHandler::StoreReplicatedMovement(nullptr, record, 3);
    UQAIMovementReplicationHandler::RegisterAIPawn(pawn, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
}

TEST_F(QPawnMovementReplicationTest, ChangesWithinOneIntervalReachThePlayerTogetherInOneUpdate)
{
    // The slow pawn class is needed here: with its 0.25 s interval, changes made in neighbouring
    // frames can share an update.
    StartServer(1);
    AQMoveTestSlowPawn* pawn = SpawnSlotPawn<AQMoveTestSlowPawn>(72, FVector(-300.0f, 0.0f, 100.0f));
    AdvanceSeconds(0.5f);  // whatever was due has gone
    const int32 before = Received(0, 72);
    // Location and yaw change one frame apart, so the two parts have to be merged if they wait for
    // the same update.
    pawn->SetActorLocation(FVector(-300.0f, 400.0f, 100.0f));
    Tick();
    pawn->SetActorRotation(FRotator(0.0f, 180.0f, 0.0f));
    Tick();
    // both parts, whichever update carried them, within the 0.25 s interval
    TickFrames(8);
    // Two updates are allowed because the interval may run out between the two changes; then the
    // location goes first and the yaw follows.
    EXPECT_LE(Received(0, 72) - before, 2);
    EXPECT_GE(Received(0, 72) - before, 1);
    EXPECT_EQ(FVector(Stored(0, 72).m_location), FVector(-300.0f, 400.0f, 100.0f));
    // 180 * 256 / 360 = 128.
    EXPECT_EQ(Stored(0, 72).m_yaw, 128);
}

TEST_F(QPawnMovementReplicationTest, AnUpdateBeyondThePawnsCullDistanceWaitsForThePlayerToComeCloser)
{
    StartServer(2);
    AQPawnPlayer* near = ServerPlayerPawn(0);
    AQPawnPlayer* far = ServerPlayerPawn(1);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    near->SetActorLocation(FVector(300.0f, 0.0f, 100.0f));
    // The pawn will stand near the origin, so this player is ten times the cull distance of 2000
    // units away.
    far->SetActorLocation(FVector(20000.0f, 0.0f, 100.0f));
    AQMoveTestPawn* pawn = SpawnReplicated<AQMoveTestPawn>(FVector(0.0f, 0.0f, 100.0f));
    ASSERT_NE(pawn, nullptr);
    // The limit is held as a square, hence the product. It is set before the slot id so that it
    // already applies to the first record.
    pawn->NetCullDistanceSquared = 2000.0f * 2000.0f;
    pawn->SetReplicationID(73);
    TickFrames(3);
    // Both totals are taken after the id has been assigned, so the move below is the change being
    // measured.
    const int32 nearBefore = Received(0, 73);
    const int32 farBefore = Received(1, 73);
    pawn->SetActorLocation(FVector(0.0f, 100.0f, 100.0f));
    TickFrames(3);
    EXPECT_GT(Received(0, 73), nearBefore);
    EXPECT_EQ(Received(1, 73), farBefore);
    // the far player comes within the distance: the update that waited arrives
    far->SetActorLocation(FVector(600.0f, 0.0f, 100.0f));
    TickFrames(3);
    EXPECT_GT(Received(1, 73), farBefore);
    EXPECT_EQ(FVector(Stored(1, 73).m_location), FVector(0.0f, 100.0f, 100.0f));
}

namespace
{
// Where a client's copy may be after a record: the location travels in whole units (rounded, so
// at most half a unit off on each axis), the yaw in 256 steps per turn (at most half a step off).
void ExpectWithinRecordPrecision(const AActor& client, const AActor& server, const char* what)
{
    const FVector offset = client.GetActorLocation() - server.GetActorLocation();
    // Half a unit for the rounding plus a little slack for float error.
    EXPECT_LE(FMath::Abs(offset.X), 0.501f) << what;
    EXPECT_LE(FMath::Abs(offset.Y), 0.501f) << what;
    EXPECT_LE(FMath::Abs(offset.Z), 0.501f) << what;
    // The difference is brought into the range of -180 to 180 first: yaws of 1 and 359 differ by 2
    // degrees, not by 358.
    const float yawOffset = FMath::Abs(FRotator::NormalizeAxis(client.GetActorRotation().Yaw - server.GetActorRotation().Yaw));
    // One step is 360 / 256 degrees, so half a step is 360 / 512, about 0.703.
    EXPECT_LE(yawOffset, 360.0f / 512.0f + 0.001f) << what;
}
}

TEST_F(QPawnMovementReplicationTest, EveryPawnWithASlotReachesBothPlayersAtTheirOwnPaceAndEndsWhereTheServerHasIt)
{
    StartServer(2);
    AQPawnPlayer* nearPlayer = ServerPlayerPawn(0);
    AQPawnPlayer* farPlayer = ServerPlayerPawn(1);
    ASSERT_NE(nearPlayer, nullptr);
    ASSERT_NE(farPlayer, nullptr);
    ASSERT_NE(nearPlayer->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    ASSERT_NE(farPlayer->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    // The pawns stand between 0 and 750 on X, so this player is at most about 810 units from them
    // and gets each change at once.
    nearPlayer->SetActorLocation(FVector(0.0f, -300.0f, 100.0f));
    // At least 5250 units from every pawn, beyond the 3000 where the rate of two updates a second
    // begins. The small drift during the walk does not change that.
    farPlayer->SetActorLocation(FVector(6000.0f, 0.0f, 100.0f));

    TArray<AQMoveTestPacedPawn*> pawns;
    for (int32 i = 0; i < 6; ++i)
    {
        AQMoveTestPacedPawn* pawn = SpawnReplicated<AQMoveTestPacedPawn>(FVector(static_cast<float>(i) * 150.0f, 0.0f, 100.0f));
        ASSERT_NE(pawn, nullptr);
        pawn->SetReplicationID(static_cast<uint8>(100 + i));
        pawns.Add(pawn);
    }
    // 20 frames are about 0.67 s, longer than the far player's half-second interval, so the first
    // records are out before the counting starts.
    TickFrames(20);
    TArray<int32> nearBefore, farBefore;
    for (int32 i = 0; i < pawns.Num(); ++i)
    {
        nearBefore.Add(Received(0, static_cast<uint8>(100 + i)));
        farBefore.Add(Received(1, static_cast<uint8>(100 + i)));
    }

    // two seconds of walking in fractions of a unit and turning by odd angles
    for (int32 frame = 0; frame < 60; ++frame)
    {
        for (int32 i = 0; i < pawns.Num(); ++i)
        {
            AQMoveTestPacedPawn* pawn = pawns[i];
            const FRotator rotation(0.0f, pawn->GetActorRotation().Yaw + 7.3f + static_cast<float>(i), 0.0f);
            // The Y step runs from -0.61 for the first pawn to -0.11 for the last, so each pawn
            // moves differently. The fractions show that rounding is not carried from one record
            // into the next.
            pawn->SetActorLocationAndRotation(pawn->GetActorLocation() + FVector(0.37f, -0.61f + 0.1f * static_cast<float>(i), 0.13f), rotation);
        }
        // The far player's own pawn moves as well, because its copy on the other client is checked
        // at the end.
        farPlayer->AddActorWorldOffset(FVector(-0.29f, 0.41f, 0.0f));
        Tick();
    }
    for (int32 i = 0; i < pawns.Num(); ++i)
    {
        const uint8 id = static_cast<uint8>(100 + i);
        // the near player every frame, the far one at most twice a second
        EXPECT_GE(Received(0, id) - nearBefore[i], 55) << "id " << int(id);
        // Twice a second for two seconds gives about 4, with one either way for the phase of the
        // interval.
        EXPECT_GE(Received(1, id) - farBefore[i], 3) << "id " << int(id);
        EXPECT_LE(Received(1, id) - farBefore[i], 5) << "id " << int(id);
    }

    // the last changes wait at most half a second for the far player
    TickFrames(20);
    for (int32 client = 0; client < 2; ++client)
    {
        for (AQMoveTestPacedPawn* pawn : pawns)
        {
            AQMoveTestPacedPawn* copy = FindClientCopy(client, pawn);
            ASSERT_NE(copy, nullptr);
            // Both sides must agree on the id before the positions are compared; a copy placed by
            // some other means would not show that the slot works.
            EXPECT_EQ(copy->GetRegisteredReplicationID(), pawn->GetReplicationID());
            ExpectWithinRecordPrecision(*copy, *pawn, *pawn->GetName());
        }
    }
    // a player's pawn reaches the other player by its slot the same way
    AQPawnPlayer* farCopy = FindClientCopy(0, farPlayer);
    ASSERT_NE(farCopy, nullptr);
    // The first client does not control this pawn, so its copy is a simulated one that follows the
    // records.
    ASSERT_EQ(farCopy->Role, ROLE_SimulatedProxy);
    ExpectWithinRecordPrecision(*farCopy, *farPlayer, "the far player's pawn");
}

TEST_F(QPawnMovementReplicationTest, ALateJoinerSeesAPawnThatStoppedLongAgoWhereItIsAtOnce)
{
    StartServer(1);
    // Stays within 3000 units of the origin, so a player near there receives its changes without
    // pacing.
    AQMoveTestPacedPawn* pawn = SpawnSlotPawn<AQMoveTestPacedPawn>(110, FVector(400.0f, 0.0f, 100.0f));
    // it walks, then only turns, then stands: its last change named the yaw alone, and no change is
    // pending for anyone when the late player comes
    for (int32 frame = 0; frame < 10; ++frame)
    {
        pawn->SetActorLocation(pawn->GetActorLocation() + FVector(3.3f, 1.7f, 0.0f));
        Tick();
    }
    for (int32 frame = 1; frame <= 9; ++frame)
    {
        // Yaw goes from 20 to 180 degrees while the location stays the same, so a late joiner
        // given just the last change would miss where the pawn is.
        pawn->SetActorRotation(FRotator(0.0f, 20.0f * static_cast<float>(frame), 0.0f));
        Tick();
    }
    // One second of rest, enough for every waiting update to go out before the new player joins.
    TickFrames(30);
    const int32 late = AddClient();
    // the first frames after joining: the pawn's copy is where the server has it, not at the unset place
    TickFrames(3);
    const FQReplicatedMovementData record = Stored(late, 110);
    ASSERT_FALSE(record.IsUnset());
    AQMoveTestPacedPawn* copy = FindClientCopy(late, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetActorLocation(), FVector(FQReplicatedMovementData::UnsetLocation));
    ExpectWithinRecordPrecision(*copy, *pawn, "late joiner's copy");
    // Exactly one: location and yaw come together in a single record, not as a replay of the
    // earlier changes.
    EXPECT_EQ(Received(late, 110), 1);
}

TEST_F(QPawnMovementReplicationTest, AReleasedIdReachesAPlayerBeyondTheCullDistanceInOneUpdateThatReplacesTheWaitingOne)
{
    StartServer(2);
    AQPawnPlayer* near = ServerPlayerPawn(0);
    AQPawnPlayer* far = ServerPlayerPawn(1);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    near->SetActorLocation(FVector(300.0f, 0.0f, 100.0f));
    // Both players start inside the cull distance, so the second one first gets a real record that
    // the release can later replace.
    far->SetActorLocation(FVector(600.0f, 0.0f, 100.0f));
    AQMoveTestPawn* pawn = SpawnReplicated<AQMoveTestPawn>(FVector(0.0f, 0.0f, 100.0f));
    ASSERT_NE(pawn, nullptr);
    pawn->NetCullDistanceSquared = 2000.0f * 2000.0f;
    pawn->SetReplicationID(74);
    TickFrames(3);
    ASSERT_FALSE(Stored(1, 74).IsUnset());

    // the second player walks away; the pawn's next move waits for him
    far->SetActorLocation(FVector(20000.0f, 0.0f, 100.0f));
    TickFrames(3);
    // Taken before the move, so the move that is held back and the release that follows are both
    // measured against it.
    const int32 farBefore = Received(1, 74);
    pawn->SetActorLocation(FVector(0.0f, 100.0f, 100.0f));
    TickFrames(3);
    // Confirms that the move is really waiting; without this the final count would not show that
    // it was replaced.
    ASSERT_EQ(Received(1, 74), farBefore);

    pawn->Destroy();
    TickFrames(3);
    EXPECT_TRUE(Stored(0, 74).IsUnset());
    EXPECT_TRUE(Stored(1, 74).IsUnset());
    // One update and not two: the unset record takes the place of the waiting move. It also
    // arrives at 20000 units, so the distance does not hold back a release.
    EXPECT_EQ(Received(1, 74), farBefore + 1);
}

TEST_F(QPawnMovementReplicationTest, APlayerComponentCollectedWithoutUnregisteringIsDroppedWithOneWarningAndSlowsNoOne)
{
    StartServer(1);
    UQAIMovementReplicationHandler* handler = GameState()->m_movementReplicationHandler;
    ASSERT_NE(handler, nullptr);
    // a second component of the player's controller that registers itself and is then collected
    // without ever leaving the handler
    UQPlayerMovementReplicationComponent* stray = NewObject<UQPlayerMovementReplicationComponent>(ServerControllerOf(0));
    ASSERT_NE(stray, nullptr);
    handler->RegisterPlayer(stray);
    ASSERT_EQ(handler->GetPlayerData().Num(), 2);
    stray->MarkPendingKill();
    // The collection destroys the component and clears the handler's reference to it. The entry
    // itself stays in the list with a null component, which is the state the following checks
    // establish.
    CollectGarbage();
    ASSERT_EQ(handler->GetPlayerData().Num(), 2);
    ASSERT_EQ(handler->GetPlayerData()[1].m_replicatingComponent, nullptr);

    AQMoveTestPawn* pawn = SpawnSlotPawn(75, FVector(300.0f, 0.0f, 100.0f));
    const int32 before = Received(0, 75);
    // Several sending frames, so a warning repeated in each frame would show up in the count
    // below.
    for (int32 frame = 0; frame < 5; ++frame)
    {
        pawn->AddActorWorldOffset(FVector(10.0f, 0.0f, 0.0f));
        Tick();
    }
    // Sending the moves has removed the entry with the null component; the player's real component
    // remains.
    EXPECT_EQ(handler->GetPlayerData().Num(), 1);
    EXPECT_EQ(m_log.Count("Did not remove player the proper way", "LogQAIMovementReplicationHandler", ELogVerbosity::Warning), 1);
    // Five moves, with one record allowed to be still on its way. A lower number would mean that
    // dropping the entry cost the other player updates.
    EXPECT_GE(Received(0, 75) - before, 4);
    TickFrames(2);
    // The pawn ends at 300 + 5 * 10 = 350, a whole number, so the stored location can be compared
    // exactly once the last record is in.
    EXPECT_EQ(FVector(Stored(0, 75).m_location), pawn->GetActorLocation());
}
