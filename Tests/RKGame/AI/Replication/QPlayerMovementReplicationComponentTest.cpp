// The player controller's movement component: on a server it joins the game state's handler when it
// registers and leaves it when it unregisters, a new player's array becomes a whole copy of the
// master array, and the debug drawing of the received records runs on clients and standalone games
// only, switched by the cheat.
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Debug/DebugDrawRecorder.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

namespace
{
// The fields not set here keep their defaults, so the record carries no root-motion montage, which
// the drawing test relies on for its sphere colour. The yaw is a byte with 256 steps to a full
// turn: 64 is 64 / 256 * 360 = 90 degrees.
FQReplicatedMovementData RecordAt(const FVector& location, uint8 yaw)
{
    FQReplicatedMovementData record;
    record.m_location = location;
    record.m_yaw = yaw;
    return record;
}
}  // namespace

// Tests of the handler's list run on the base fixture's server and clients, started with
// StartServer. Most of the drawing tests instead use LocalComponent, which makes a separate world
// in the wanted net mode and fills the component by hand, so what gets drawn is known exactly.
class QPlayerMovementReplicationComponentTest : public FGameFrameworkNetTest
{
protected:
    void TearDown() override
    {
        // The switch and the recording are static and outlive a test. Left on, the switch would
        // fail the cheat test's first assertion, which expects it off, and would make other tests'
        // ticks draw.
        UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = false;
        FDebugDrawRecorder::SetRecordingEnabled(false);
        // Tests that never call LocalComponent have no world here. The world goes before the base
        // fixture is torn down, and the pointer is cleared so that it doesn't dangle.
        if (m_localWorld) m_localWorld->DestroyWorld();
        m_localWorld = nullptr;
        FGameFrameworkNetTest::TearDown();
    }
    UQAIMovementReplicationHandler* Handler() const { return ServerGameState()->m_movementReplicationHandler; }
    // Gives null for a controller of another class as well as for a missing component, so callers
    // assert the result before they use it.
    static UQPlayerMovementReplicationComponent* ComponentOf(APlayerController* controller)
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        return player ? player->m_movementReplicationComponent : nullptr;
    }
    // Keeps the handler's order and any duplicates. Tests can therefore compare the whole list in
    // joining order, or count how often one component is in it.
    TArray<UQPlayerMovementReplicationComponent*> HandlerPlayers(const UQAIMovementReplicationHandler* handler) const
    {
        TArray<UQPlayerMovementReplicationComponent*> components;
        for (const FQAIReceivingPlayerEntry& entry : handler->GetPlayerData()) components.Add(entry.m_replicatingComponent);
        return components;
    }
    // A world of its own with one player controller, whose component draws what it holds.
    UQPlayerMovementReplicationComponent* LocalComponent(ENetMode netMode)
    {
        // Stored in the member before anything else can fail, so TearDown destroys the world even
        // when this function returns null.
        m_localWorld = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/MovementDebugMap");
        // Set before the controller is spawned, so the controller and its component begin life in
        // the net mode under test.
        m_localWorld->SetNetMode(netMode);
        AQPlayerController* controller = m_localWorld->SpawnActor<AQPlayerController>();
        EXPECT_NE(controller, nullptr);
        UQPlayerMovementReplicationComponent* component = controller ? controller->m_movementReplicationComponent : nullptr;
        if (!component) return nullptr;
        // Two records that differ in place, yaw and id, so a drawing that mixes them up shows: id
        // 0 at X 100 facing +X, id 1 at Y 500 facing +Y. The last argument is the item's
        // m_flagSerialized mask.
        component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(100.0f, 0.0f, 0.0f), 0), 0, 0xFF));
        component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(0.0f, 500.0f, 0.0f), 64), 1, 0xFF));
        return component;
    }

    UWorld* m_localWorld = nullptr;
};

TEST_F(QPlayerMovementReplicationComponentTest, EachServerControllersComponentJoinsTheHandlerAndClientsDoNot)
{
    StartServer(2);
    UQPlayerMovementReplicationComponent* first = ComponentOf(ServerControllerOf(0));
    UQPlayerMovementReplicationComponent* second = ComponentOf(ServerControllerOf(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "Client Movement Component");
    EXPECT_TRUE(first->GetIsReplicated());
    // Compares order as well as membership: the first client's component comes first. The extra
    // parentheses are needed because the preprocessor would otherwise split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ(HandlerPlayers(Handler()), (TArray<UQPlayerMovementReplicationComponent*>{first, second}));
    // each got an item for every id
    EXPECT_EQ(first->m_movementData.Num(), Handler()->GetMasterMovementData().Num());
    EXPECT_EQ(second->m_movementData.Num(), Handler()->GetMasterMovementData().Num());

    // a client's own component is in no handler's list
    const AQGameReplicationInfo* clientState = ClientGameState(0);
    ASSERT_NE(clientState, nullptr);
    ASSERT_NE(clientState->m_movementReplicationHandler, nullptr);
    // The client's game state does have a handler, so an empty list means that the component
    // didn't join it, not that there was nothing to join.
    EXPECT_TRUE(clientState->m_movementReplicationHandler->GetPlayerData().IsEmpty());
}

TEST_F(QPlayerMovementReplicationComponentTest, UnregisteringLeavesTheHandlerAndRegisteringAgainJoinsOnce)
{
    StartServer(2);
    UQPlayerMovementReplicationComponent* first = ComponentOf(ServerControllerOf(0));
    UQPlayerMovementReplicationComponent* second = ComponentOf(ServerControllerOf(1));
    first->UnregisterComponent();
    EXPECT_EQ(HandlerPlayers(Handler()), (TArray<UQPlayerMovementReplicationComponent*>{second}));
    first->UnregisterFromHandler();  // a second time changes nothing
    EXPECT_EQ(HandlerPlayers(Handler()).Num(), 1);
    first->RegisterComponent();
    int32 entriesOfFirst = 0;
    // Counts instead of comparing the array, so the place where the component rejoins is left
    // open. Two entries with exactly one of them first rule out both a missing and a doubled
    // entry.
    for (const UQPlayerMovementReplicationComponent* component : HandlerPlayers(Handler())) entriesOfFirst += component == first ? 1 : 0;
    EXPECT_EQ(HandlerPlayers(Handler()).Num(), 2);
    EXPECT_EQ(entriesOfFirst, 1);
}

TEST_F(QPlayerMovementReplicationComponentTest, CopyFromMasterReplacesTheArrayWithAWholeCopyOfEveryItem)
{
    FQRepMovementArray master;
    // The masks in the master differ (0x01, 0xFF, 0x04), so a copy that carried them over would
    // fail the 0xFF check below for items 0 and 2.
    master.m_items.Add(FQAIReplicationData(RecordAt(FVector(10.0f, 20.0f, 30.0f), 7), 0, 0x01));
    master.m_items.Add(FQAIReplicationData(FQReplicatedMovementData(), 1, 0xFF));  // never used
    master.m_items.Add(FQAIReplicationData(RecordAt(FVector(-5.0f, 0.0f, 0.0f), 200), 2, 0x04));
    // Made without being registered, so it needs no world and no handler: CopyFromMaster is tested
    // on the two arrays alone.
    UQPlayerMovementReplicationComponent* component = NewObject<UQPlayerMovementReplicationComponent>();
    component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(999.0f, 0.0f, 0.0f), 1), 0, 0xFF));
    component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(999.0f, 0.0f, 0.0f), 1), 1, 0xFF));
    component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(999.0f, 0.0f, 0.0f), 1), 2, 0xFF));
    // A fourth item, one more than the master has. The copy must shrink the array from 4 to 3, and
    // no location of 999 may survive in the items that stay.
    component->m_movementData.m_items.Add(FQAIReplicationData(RecordAt(FVector(999.0f, 0.0f, 0.0f), 1), 3, 0xFF));

    component->CopyFromMaster(master);
    // An assertion that stops the test, since the loop below indexes three items.
    ASSERT_EQ(component->m_movementData.Num(), 3);
    for (int32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(component->m_movementData.m_items[i].m_movementData, master.m_items[i].m_movementData) << i;
        // a joining player has none of the earlier changes: every part goes out
        EXPECT_EQ(component->m_movementData.m_items[i].m_flagSerialized, 0xFF) << i;
    }
    // A record that was never used must still count as unset after the copy, not turn into a real
    // record at the origin.
    EXPECT_TRUE(component->m_movementData.m_items[1].m_movementData.IsUnset());

    // the copy is the player's own: the master moving on changes nothing in it
    master.m_items[0].m_movementData.m_location = FVector(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(FVector(component->m_movementData.m_items[0].m_movementData.m_location), FVector(10.0f, 20.0f, 30.0f));
}

TEST_F(QPlayerMovementReplicationComponentTest, TheCheatTogglesTheDebugDrawingOfTheReceivedRecords)
{
    ASSERT_FALSE(UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled);
    // A bare cheat manager with no player controller is enough, because the switch it flips is a
    // static shared by all the components.
    UQCheatManager* cheats = NewObject<UQCheatManager>();
    cheats->ToggleDebugMovementReplication();
    EXPECT_TRUE(UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled);
    cheats->ToggleDebugMovementReplication();
    EXPECT_FALSE(UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled);
}

TEST_F(QPlayerMovementReplicationComponentTest, TheDebugDrawingShowsEachRecordOnAClient)
{
    FDebugDrawRecorder::SetRecordingEnabled(true);
    UQPlayerMovementReplicationComponent* component = LocalComponent(NM_Client);
    ASSERT_NE(component, nullptr);
    FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(m_localWorld);
    ASSERT_NE(recorder, nullptr);
    // The component already holds two records here, so an empty recorder can be put down to the
    // switch. The same call is repeated below with the switch on.
    component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(recorder->GetItems().IsEmpty()) << "the switch is off";

    UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = true;
    component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    const TArray<const FDebugDrawItem*> texts = recorder->GetItems(EDebugDrawShape::String);
    const TArray<const FDebugDrawItem*> spheres = recorder->GetItems(EDebugDrawShape::Sphere);
    const TArray<const FDebugDrawItem*> lines = recorder->GetItems(EDebugDrawShape::Line);
    // One text, one sphere and one line for each of the two records. These stop the test on a
    // mismatch because index 1 is read below.
    ASSERT_EQ(texts.Num(), 2);
    ASSERT_EQ(spheres.Num(), 2);
    ASSERT_EQ(lines.Num(), 2);
    EXPECT_EQ(texts[1]->Text, "1");
    // The record lies at (0, 500, 0): its text is drawn 150 above it and its sphere 100 above it.
    EXPECT_EQ(texts[1]->Points[0], FVector(0.0f, 500.0f, 150.0f));
    EXPECT_EQ(texts[1]->Color, FColor::Red);
    EXPECT_EQ(spheres[1]->Points[0], FVector(0.0f, 500.0f, 100.0f));
    EXPECT_FLOAT_EQ(spheres[1]->Size, 12.0f);
    EXPECT_EQ(spheres[1]->Segments, 12);
    EXPECT_EQ(spheres[1]->Color, FColor::Blue) << "no root-motion montage";
    // yaw byte 64 is a quarter turn: the line points along +Y
    EXPECT_NEAR(lines[1]->Points[1].X, 0.0f, 1e-3f);
    // The line is 400 long: from Y 500 along +Y it ends at 900. A tolerance is used because the
    // sine and cosine of the turned yaw are not exact in floats.
    EXPECT_NEAR(lines[1]->Points[1].Y, 900.0f, 1e-3f);
    EXPECT_EQ(lines[1]->Color, FColor::Green);
    // Record 0 has yaw 0, so its line runs along +X from 100 to 100 + 400 = 500.
    EXPECT_NEAR(lines[0]->Points[1].X, 500.0f, 1e-3f);
}

// The parameter pairs a net mode with whether the component is expected to draw in it.
class QPlayerMovementReplicationComponentDrawModeTest : public QPlayerMovementReplicationComponentTest,
                                                         public ::testing::WithParamInterface<std::pair<ENetMode, bool>>
{
};

TEST_P(QPlayerMovementReplicationComponentDrawModeTest, TheDebugDrawingRunsOnlyOnClientsAndStandaloneGames)
{
    FDebugDrawRecorder::SetRecordingEnabled(true);
    UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = true;
    UQPlayerMovementReplicationComponent* component = LocalComponent(GetParam().first);
    ASSERT_NE(component, nullptr);
    component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    // Spheres stand for the whole drawing: one for each of the two records LocalComponent adds, or
    // none at all with the switch on in a server mode.
    EXPECT_EQ(FDebugDrawRecorder::Get(m_localWorld)->Num(EDebugDrawShape::Sphere), GetParam().second ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(NetModes, QPlayerMovementReplicationComponentDrawModeTest,
                         ::testing::Values(std::make_pair(NM_Client, true), std::make_pair(NM_Standalone, true), std::make_pair(NM_ListenServer, false),
                                           std::make_pair(NM_DedicatedServer, false)),
                         [](const ::testing::TestParamInfo<std::pair<ENetMode, bool>>& info) {
                             // Test names must be unique within the suite. A net mode added to the
                             // values needs its own case here, or it falls to the default and
                             // repeats the name DedicatedServer.
                             switch (info.param.first)
                             {
                             case NM_Client: return std::string("Client");
                             case NM_Standalone: return std::string("Standalone");
                             case NM_ListenServer: return std::string("ListenServer");
                             default: return std::string("DedicatedServer");
                             }
                         });

TEST_F(QPlayerMovementReplicationComponentTest, OnAClientTheDrawingAlsoNamesEachRegisteredPawnsIdAtThePawn)
{
    StartServer(1);
    const AQGameReplicationInfo* clientState = ClientGameState(0);
    ASSERT_NE(clientState, nullptr);
    FActorSpawnParameters params;
    params.bNoFail = true;
    const AQPawnPlayer* pawn =
        ClientWorld(0)->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(40.0f, -70.0f, 100.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(pawn, nullptr);
    // Spawning alone must have registered the pawn with the client's game state, since the drawing
    // goes through the registered pawns. The cast only removes the const so that the pointer
    // matches the list's element type.
    ASSERT_TRUE(clientState->GetRegisteredPawns().Contains(const_cast<AQPawnPlayer*>(pawn)));
    UQPlayerMovementReplicationComponent* component = ComponentOf(ClientController(0));
    ASSERT_NE(component, nullptr);
    FDebugDrawRecorder::SetRecordingEnabled(true);
    UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = true;
    component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    const FString idText = FString::Printf("%i", static_cast<int32>(pawn->GetReplicationID()));
    bool bFound = false;
    for (const FDebugDrawItem* item : FDebugDrawRecorder::Get(ClientWorld(0))->GetItems(EDebugDrawShape::String))
    {
        // Other texts may be recorded too, so one item has to match in text, place and colour
        // together. The pawn's id is drawn exactly at its location, without the 150 offset that a
        // received record's text has.
        bFound = bFound || (item->Text == idText && item->Points[0] == pawn->GetActorLocation() && item->Color == FColor::Red);
    }
    EXPECT_TRUE(bFound) << "the text " << *idText << " at the pawn";
}
