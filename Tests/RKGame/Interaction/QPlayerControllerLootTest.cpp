// The player controller's loot calls from a client: quick loot of the pickups in reach of its own
// pawn, and its changes of loot positions through the loot manager, each refused beyond the server's
// own view of the caller's reach.
#include "CoreGame/QGameReplicationInfo.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include <limits>

namespace
{
// Drives a client's loot calls over a simulated connection and checks their effect on the server's
// pickups, its dynamic loot and its log. The fixture's helpers place things relative to the first
// client's pawn, so each offset is the distance the server measures. A test then clears the log,
// makes the call, ticks frames so it can arrive, and compares server state with the number of
// logged refusals. A refused call has to leave a warning and leave the loot as it was.
class QPlayerControllerLootTest : public FInteractionSensorNetTest
{
protected:
    // A pickup on the server at the offset from the client's pawn, its copy on the client.
    AQTestInteractable* SpawnPickup(const FVector& offset, int32 clients = 1)
    {
        AQTestInteractable* actor = SpawnInFront(0, offset);
        SetEntry(actor, [](FQS_PossibleInteraction& entry) { entry.m_type = QICT_PickUp; }, clients);
        return actor;
    }
    // Dynamic loot lying at the offset from the client's pawn, for the holder (by default the first
    // client's player), who holds a definition there; its id. The definition is written by hand in
    // place of the evaluation of a player's request.
    int32 AddLoot(const FVector& offset, AController* holder = nullptr)
    {
        AQPlayerController* player = Cast<AQPlayerController>(holder ? holder : ServerControllerOf(0));
        FQDynamicLootPosition position;
        // The offset counts from the first client's pawn even when another controller is the
        // holder. That lets a test put a second player's loot within the first player's reach.
        position.m_lootTransform.SetLocation(ServerPawn(0)->GetActorLocation() + offset);
        position.m_onlyForPlayers.Add(player);
        position.m_onlyOneItem = true;  // as dropped items are: clearing it removes it
        UQLootManager* manager = ServerGameState()->m_lootManager;
        const int32 id = manager->AddDynamicLoot(position, FQLootDefinition());
        // The holder's definition goes in after the add, because the position is looked up by the
        // id the add returned.
        manager->GetLootInfo(nullptr, id)->m_lootDefinitionsPerPlayer.Add(player, FQLootDefinition());
        return id;
    }
    const FQDynamicLootPositionItem* Loot(int32 id) const { return ServerGameState()->m_lootManager->FindDynamicLoot(id); }
    static FQLootRequestInfo Request(int32 id)
    {
        FQLootRequestInfo request;
        request.m_positionID = id;
        return request;
    }
    // Category and verbosity are part of the match, so the same text logged elsewhere or at
    // another level does not count.
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }
};
}

TEST_F(QPlayerControllerLootTest, QuickLootTakesThePickupsInReachOfTheCallersPawn)
{
    StartPlayers(1);
    AQTestInteractable* first = SpawnPickup(FVector(100.0f, 0.0f, 0.0f));
    AQTestInteractable* second = SpawnPickup(FVector(100.0f, 80.0f, 0.0f));
    // About 128 units away, just like the second pickup, so the disabled entry is the only thing
    // that can keep it from being taken.
    AQTestInteractable* disabled = SpawnPickup(FVector(100.0f, -80.0f, 0.0f));
    SetEntry(disabled, [](FQS_PossibleInteraction& entry) { entry.m_enabled = false; });
    AQTestInteractable* noPickUp = SpawnInFront(0, FVector(120.0f, 0.0f, 0.0f));
    AQTestInteractable* far = SpawnPickup(FVector(900.0f, 0.0f, 0.0f));

    m_log.Clear();
    // The takeable pickups sit after the null, disabled, unsuitable and far entries, so a bad
    // entry must be passed over without ending the walk through the list.
    Client(0)->ServerQuickLoot({Copy(second), nullptr, Copy(disabled), Copy(noPickUp), Copy(far), Copy(first)});
    TickFrames(5);
    AQPawn* pawn = ServerPawn(0);
    // Comparing whole arrays proves one trigger by this pawn, not merely at least one.
    EXPECT_EQ(first->m_triggered, TArray<AQPawn*>{pawn});
    EXPECT_EQ(second->m_triggered, TArray<AQPawn*>{pawn});
    EXPECT_EQ(first->m_lastTriggeredType, QICT_PickUp);
    EXPECT_TRUE(disabled->m_triggered.IsEmpty()) << "a disabled pick-up is skipped";
    EXPECT_TRUE(noPickUp->m_triggered.IsEmpty()) << "no pick-up entry";
    EXPECT_TRUE(far->m_triggered.IsEmpty());
    EXPECT_EQ(Refusals("farther than 350 from its pawn"), 1) << "only the far one is a refusal";
    EXPECT_TRUE(Copy(first)->m_triggered.IsEmpty()) << "the server call triggers on the server only";
}

TEST_F(QPlayerControllerLootTest, QuickLootRefusesAnOverlongListAndNeedsAPawn)
{
    StartPlayers(1);
    AQTestInteractable* pickup = SpawnPickup(FVector(100.0f, 0.0f, 0.0f));
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    // Lowered on the server's controller alone, so four entries are one too many. The pickup is in
    // reach, so leaving it untouched shows the whole list is refused, not cut down to the first
    // three.
    server->m_maxQuickLootActors = 3;
    m_log.Clear();
    Client(0)->ServerQuickLoot({Copy(pickup), Copy(pickup), Copy(pickup), Copy(pickup)});
    TickFrames(5);
    EXPECT_EQ(Refusals("asked to loot 4 actors at once, more than 3"), 1);
    EXPECT_TRUE(pickup->m_triggered.IsEmpty());

    // The next list has one entry, within the limit of 3, and the same pickup in reach; the lost
    // pawn is what stops it.
    server->UnPossess();
    TickFrames(5);
    Client(0)->ServerQuickLoot({Copy(pickup)});
    TickFrames(5);
    EXPECT_TRUE(pickup->m_triggered.IsEmpty()) << "no pawn, no loot";
}

TEST_F(QPlayerControllerLootTest, AClientClearsOnlyLootItsPawnStandsBy)
{
    StartPlayers(2);
    // At 300 of the allowed 1000 and held by the caller, this is the case that succeeds. It is
    // gone before the count for the refused cases is taken.
    const int32 near = AddLoot(FVector(300.0f, 0.0f, 0.0f));
    Client(0)->ServerClearLoot(Request(near));
    TickFrames(5);
    EXPECT_EQ(Loot(near), nullptr);

    // Each case breaks one condition: the third lies only 100 units away, so distance cannot
    // explain its refusal, only the holder can.
    struct FCase
    {
        const char* m_what;
        int32 m_id;
        const char* m_log;
    } cases[] = {
        {"unknown position", 999, "which is no loot of this world"},
        {"far away", AddLoot(FVector(3000.0f, 0.0f, 0.0f)), "farther than 1000 from its pawn"},
        {"another player's", AddLoot(FVector(100.0f, 0.0f, 0.0f), ServerControllerOf(1)), "where it holds no loot"},
    };
    // Read after the table is built, since building it adds two loot positions that must be part
    // of the count.
    const int32 lootBefore = ServerGameState()->m_dynamicLoot.m_items.Num();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        Client(0)->ServerClearLoot(Request(c.m_id));
        TickFrames(5);
        EXPECT_EQ(Refusals(c.m_log), 1);
        EXPECT_EQ(ServerGameState()->m_dynamicLoot.m_items.Num(), lootBefore) << "no loot cleared";
    }
    // The count alone would not show which loot survived, so both real positions are looked up by
    // id; the first case has none to find.
    EXPECT_NE(Loot(cases[1].m_id), nullptr);
    EXPECT_NE(Loot(cases[2].m_id), nullptr);
    // loot the player may not take now is not his to clear either
    const int32 unavailable = AddLoot(FVector(100.0f, 0.0f, 0.0f));
    // This loot is near and held by the caller, so it gets past the conditions tested above and
    // only its availability is left to refuse it.
    ServerGameState()->m_lootManager->SetLootAvailability(nullptr, unavailable, false, nullptr);
    AdvanceSeconds(11.0f);
    m_log.Clear();
    Client(0)->ServerClearLoot(Request(unavailable));
    TickFrames(5);
    EXPECT_EQ(Refusals("whose loot it may not take now"), 1);
    EXPECT_NE(Loot(unavailable), nullptr);
    // Four refused calls in this test have not cost the client its connection.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerLootTest, AClientPhysicalisesLootInReachAtASpeedTheServerAllows)
{
    StartPlayers(1);
    const int32 id = AddLoot(FVector(300.0f, 0.0f, 0.0f));
    Client(0)->ServerPhysicaliseLoot(Request(id), true, FVector_NetQuantize(FVector(0.0f, 0.0f, 400.0f)), FVector_NetQuantize(FVector(90.0f, 0.0f, 0.0f)));
    TickFrames(5);
    ASSERT_NE(Loot(id), nullptr);
    EXPECT_TRUE(Loot(id)->m_positionData.m_physicaliseActor);
    // Exact equality works because the quantized vector rounds to whole numbers on the wire, and
    // 400 and 90 already are whole.
    EXPECT_EQ(Loot(id)->m_positionData.m_initialVelocity, FVector(0.0f, 0.0f, 400.0f));
    EXPECT_EQ(Loot(id)->m_positionData.m_initialAngularVelocity, FVector(90.0f, 0.0f, 0.0f));

    // Every ordered comparison with NaN is false, so a check that only asks whether the speed is
    // above the limit would let it pass. The case pins that it is refused like an excessive speed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    struct FCase
    {
        const char* m_what;
        int32 m_id;
        FVector m_velocity;
        FVector m_angular;
        const char* m_log;
    } cases[] = {
        {"too fast", id, FVector(0.0f, 0.0f, 5000.0f), FVector::ZeroVector, "beyond 3000 and 3600"},
        {"spinning too fast", id, FVector::ZeroVector, FVector(0.0f, 0.0f, 9000.0f), "beyond 3000 and 3600"},
        {"no number", id, FVector(nan, 0.0f, 0.0f), FVector::ZeroVector, "beyond 3000 and 3600"},
        {"far away", AddLoot(FVector(3000.0f, 0.0f, 0.0f)), FVector::ZeroVector, FVector::ZeroVector, "farther than 1000 from its pawn"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        // the server's own copy: a value the wire would round away still reaches the check
        server->ServerPhysicaliseLoot(Request(c.m_id), false, FVector_NetQuantize(c.m_velocity), FVector_NetQuantize(c.m_angular));
        // No frames are ticked first, because a server call made on the server's own controller
        // runs at once.
        EXPECT_EQ(m_log.Count(c.m_log), 1);
        // The first call set the flag on this id and the refused ones ask for false, so a call
        // that slipped through would clear it. The far loot was never physicalised and is expected
        // to stay that way.
        EXPECT_TRUE(Loot(c.m_id)->m_positionData.m_physicaliseActor == (c.m_id == id)) << "nothing changed";
    }
}

TEST_F(QPlayerControllerLootTest, LootCallsWithoutALootManagerSaySo)
{
    StartPlayers(1);
    // Cleared after the players have started, so both calls arrive normally and fail only at the
    // manager lookup.
    ServerGameState()->m_lootManager = nullptr;
    m_log.Clear();
    Client(0)->ServerClearLoot(Request(0));
    Client(0)->ServerPhysicaliseLoot(Request(0), true, FVector_NetQuantize(), FVector_NetQuantize());
    TickFrames(5);
    // These are counted under the loot category with the name of the call, unlike the refusals
    // above, which the controller logs under its own.
    EXPECT_EQ(CountRefusals("LogQLoot", "ServerClearLoot", "found no loot manager on the server"), 1);
    EXPECT_EQ(CountRefusals("LogQLoot", "ServerPhysicaliseLoot", "found no loot manager on the server"), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "the server's own lack: not counted";
}
