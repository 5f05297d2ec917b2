// Control restrictions of the player controller: holders stacking per kind, the effects of a kind
// becoming blocked and free, the server's and the owning client's copies staying equal, and a
// client that cannot free itself of what the server holds.
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Net/NetConnection.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <gtest/gtest.h>

// Records the notifications of one controller, in order ("Set 0", "Cleared 0").
class UQRestrictionNotifyRecorder : public UObject
{
    DECLARE_CLASS(UQRestrictionNotifyRecorder, UObject)

public:
    using Super::Super;
    // Events are kept as text with the kind's number, so a whole sequence can be compared at once:
    // blocking jump gives "Set 0", freeing movement gives "Cleared 11".
    void OnSet(EQPlayerControlRestriction restriction) { m_events.Add(FString::Printf("Set %d", static_cast<int32>(restriction))); }
    void OnCleared(EQPlayerControlRestriction restriction) { m_events.Add(FString::Printf("Cleared %d", static_cast<int32>(restriction))); }
    int32 Count(const FString& text) const
    {
        int32 n = 0;
        // The whole text has to match, so counting "Cleared 1" does not pick up "Cleared 11".
        for (const FString& e : m_events) n += e == text ? 1 : 0;
        return n;
    }
    // Public so that a test can empty it between phases and then compare the exact events of the
    // next one.
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(UQRestrictionNotifyRecorder, "/Script/RKGameTests", CLASS_None)

namespace
{
UQRestrictionNotifyRecorder* RecordRestrictionNotifies(AQPlayerController* controller)
{
    UQRestrictionNotifyRecorder* recorder = NewObject<UQRestrictionNotifyRecorder>(controller);
    // Both notifications go to the same recorder and so into one list, which keeps the order
    // between a set and a clear.
    controller->OnControlRestrictionSet.AddDynamic(recorder, &UQRestrictionNotifyRecorder::OnSet);
    controller->OnControlRestrictionCleared.AddDynamic(recorder, &UQRestrictionNotifyRecorder::OnCleared);
    return recorder;
}

const FName RestrictionHolderA("A");
const FName RestrictionHolderB("B");
// In these tests this holder is placed by the server, while RestrictionMenu below starts out as
// the client's. That makes it plain whose hold a line is about.
const FName RestrictionVehicle("controlRestrictionsId_Vehicle");
const FName RestrictionMenu("IngameMenuRestriction");
}

// Fixture for one player with a pawn, with a recorder on each of the two controller copies. Start
// has to run first in every test, because it brings up the connection and attaches the recorders.
class QPlayerControllerRestrictionsTest : public FPawnDamageNetTest
{
protected:
    void Start()
    {
        StartServer(1);
        TickFrames(5);
        ASSERT_NE(Server(), nullptr);
        ASSERT_NE(Client(), nullptr);
        // The recorders are attached after the join has settled, so their lists hold what the test
        // causes from here on.
        m_serverNotes = RecordRestrictionNotifies(Server());
        m_clientNotes = RecordRestrictionNotifies(Client());
    }
    AQPlayerController* Server() const { return ServerPlayer(0); }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    // Both copies agree on every kind and its holders.
    void ExpectCopiesEqual() const
    {
        // QCR_MAX is one past the last kind, so the loop covers every valid one. The holder lists
        // are compared as arrays, which means that both sides must also agree on the order of the
        // holders.
        for (uint8 value = 0; value < QCR_MAX; ++value)
        {
            const auto restriction = static_cast<EQPlayerControlRestriction>(value);
            EXPECT_EQ(Server()->IsControlRestricted(restriction), Client()->IsControlRestricted(restriction)) << value;
            EXPECT_EQ(Server()->GetControlRestrictionHolders(restriction), Client()->GetControlRestrictionHolders(restriction)) << value;
        }
    }
    UQRestrictionNotifyRecorder* m_serverNotes = nullptr;
    UQRestrictionNotifyRecorder* m_clientNotes = nullptr;
};

TEST_F(QPlayerControllerRestrictionsTest, AKindStaysBlockedWhileOneHolderHoldsItOnBothSides)
{
    Start();
    // the server's holders and the client's own stack alike
    struct FCase
    {
        const char* m_name;
        bool m_fromServer;
    };
    // Both cases run the same steps and expect the same result, so it must not matter on which
    // side a holder was placed.
    const FCase cases[] = {{"placed by the server", true}, {"placed by the client", false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQPlayerController* placer = c.m_fromServer ? Server() : Client();
        // The second case repeats the same kind and compares whole lists, so events of the first
        // case would break it. The kind itself is free again by then, because each case ends by
        // clearing its last holder.
        m_serverNotes->m_events.Reset();
        m_clientNotes->m_events.Reset();

        // The three calls leave the holders A and B, in the order they came. The kind goes from
        // free to blocked at the first call alone, so one "Set 0" is expected on each side, not
        // two or three.
        placer->SetSingleControlRestriction(QCR_Jump, RestrictionHolderA);
        placer->SetSingleControlRestriction(QCR_Jump, RestrictionHolderB);
        placer->SetSingleControlRestriction(QCR_Jump, RestrictionHolderA);  // twice: no change, nothing sent
        TickFrames(3);
        EXPECT_TRUE(Server()->IsControlRestricted(QCR_Jump));
        EXPECT_TRUE(Client()->IsControlRestricted(QCR_Jump));
        EXPECT_EQ(Server()->GetControlRestrictionHolders(QCR_Jump), (TArray<FName>{RestrictionHolderA, RestrictionHolderB}));
        ExpectCopiesEqual();
        EXPECT_EQ(m_serverNotes->m_events, TArray<FString>{"Set 0"});
        EXPECT_EQ(m_clientNotes->m_events, TArray<FString>{"Set 0"});

        placer->ClearSingleControlRestriction(QCR_Jump, RestrictionHolderA);
        // Clearing a name that holds nothing must not count as a release: B still holds the kind.
        placer->ClearSingleControlRestriction(QCR_Jump, FName("NeverHeld"));
        TickFrames(3);
        EXPECT_TRUE(Server()->IsControlRestricted(QCR_Jump));
        EXPECT_TRUE(Client()->IsControlRestricted(QCR_Jump));
        EXPECT_EQ(m_serverNotes->Count("Cleared 0"), 0);
        EXPECT_EQ(m_clientNotes->Count("Cleared 0"), 0);

        // With B gone the list is empty, and that is the one moment at which the kind becomes free
        // and "Cleared 0" is sent out.
        placer->ClearSingleControlRestriction(QCR_Jump, RestrictionHolderB);
        TickFrames(3);
        EXPECT_FALSE(Server()->IsControlRestricted(QCR_Jump));
        EXPECT_FALSE(Client()->IsControlRestricted(QCR_Jump));
        EXPECT_EQ(m_serverNotes->m_events, (TArray<FString>{"Set 0", "Cleared 0"}));
        EXPECT_EQ(m_clientNotes->m_events, (TArray<FString>{"Set 0", "Cleared 0"}));
        ExpectCopiesEqual();
    }
}

// The engine counts requests to ignore move and look input, so raising and lowering have to
// balance: A raises 0 to 1, B adds nothing, clearing A changes nothing, and clearing B lowers 1 to
// 0.
TEST_F(QPlayerControllerRestrictionsTest, MovementAndLookRaiseTheEngineCountersOnceAndLowerThemWithTheLastHolder)
{
    Start();
    for (EQPlayerControlRestriction restriction : {QCR_Movement, QCR_Look})
    {
        SCOPED_TRACE(static_cast<int32>(restriction));
        // One test body serves both kinds; the lambda picks the engine query that belongs to the
        // kind.
        auto ignored = [restriction](const AQPlayerController* c) { return restriction == QCR_Movement ? c->IsMoveInputIgnored() : c->IsLookInputIgnored(); };
        Server()->SetSingleControlRestriction(restriction, RestrictionHolderA);
        // Were the counter raised for this second holder too, the single lowering at the end would
        // leave it at 1 and the input would stay ignored.
        Server()->SetSingleControlRestriction(restriction, RestrictionHolderB);
        TickFrames(3);
        EXPECT_TRUE(ignored(Server()));
        EXPECT_TRUE(ignored(Client()));
        Server()->ClearSingleControlRestriction(restriction, RestrictionHolderA);
        TickFrames(3);
        EXPECT_TRUE(ignored(Server()));
        EXPECT_TRUE(ignored(Client()));
        // raised once: the one lowering frees the input again
        Server()->ClearSingleControlRestriction(restriction, RestrictionHolderB);
        TickFrames(3);
        EXPECT_FALSE(ignored(Server()));
        EXPECT_FALSE(ignored(Client()));
    }
}

TEST_F(QPlayerControllerRestrictionsTest, TheGroupOperationsTouchTheKindsTheyName)
{
    Start();
    // all flags false clears 0 to 11 only: the holder's hold on 12 to 16 stays
    Server()->SetAllControlRestrictions(RestrictionHolderA);
    TickFrames(3);
    for (uint8 value = 0; value < QCR_MAX; ++value) EXPECT_TRUE(Client()->IsControlRestricted(static_cast<EQPlayerControlRestriction>(value))) << value;
    // A false flag here means clear, not leave alone: this call frees kinds that the same holder
    // held a moment ago.
    Server()->SetControlRestrictions(false, false, false, false, false, false, false, false, false, false, false, false, RestrictionHolderA);
    TickFrames(3);
    // Movement is kind 11, the last one with a flag. So 11 > 11 is false and the kind is expected
    // free, while 12 > 11 is true and the kind is expected still held.
    for (uint8 value = 0; value < QCR_MAX; ++value)
        EXPECT_EQ(Client()->IsControlRestricted(static_cast<EQPlayerControlRestriction>(value)), value > QCR_Movement) << value;
    ExpectCopiesEqual();

    // the twelve flags in order: jump, ..., movement
    Server()->SetControlRestrictions(true, false, true, false, false, false, false, false, false, false, false, true, RestrictionHolderB);
    TickFrames(3);
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Jump));
    EXPECT_FALSE(Client()->IsControlRestricted(QCR_Sprint));
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Crouch));
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Movement));
    // The group call must also have the effects of a single one, here the ignored move input.
    EXPECT_TRUE(Client()->IsMoveInputIgnored());

    // Both clears are needed: A still holds the kinds above movement and B the three just set.
    // Clearing by holder takes that name off whatever kinds it is on.
    Server()->ClearControlRestrictions(RestrictionHolderA);
    Server()->ClearControlRestrictions(RestrictionHolderB);
    TickFrames(3);
    for (uint8 value = 0; value < QCR_MAX; ++value) EXPECT_FALSE(Client()->IsControlRestricted(static_cast<EQPlayerControlRestriction>(value))) << value;
    EXPECT_FALSE(Client()->IsMoveInputIgnored());
    ExpectCopiesEqual();
}

TEST_F(QPlayerControllerRestrictionsTest, ResetClearsEachKindOnceAndAClientKeepsWhatTheServerHolds)
{
    Start();
    Server()->SetSingleControlRestriction(QCR_Fire, RestrictionHolderA);
    Server()->SetSingleControlRestriction(QCR_Fire, RestrictionHolderB);
    TickFrames(3);
    // The server's list alone is emptied. The client's still holds its earlier "Set 3", which is
    // why it is checked by count and not as a whole list.
    m_serverNotes->m_events.Reset();
    Server()->ResetControlRestrictions();
    TickFrames(3);
    // Two holders were removed, but the kind became free once, so there is one event.
    EXPECT_EQ(m_serverNotes->m_events, TArray<FString>{"Cleared 3"});
    EXPECT_EQ(m_clientNotes->Count("Cleared 3"), 1);
    ExpectCopiesEqual();

    // a client's reset (a restart) frees what it placed itself, never the server's holders
    Server()->SetSingleControlRestriction(QCR_Jump, RestrictionVehicle);
    // Jump now has a holder from each side and aim has one from the client alone. After the
    // client's reset, jump must keep the vehicle's hold and aim must be free.
    Client()->SetSingleControlRestriction(QCR_Jump, RestrictionMenu);
    Client()->SetSingleControlRestriction(QCR_Aim, RestrictionMenu);
    TickFrames(3);
    Client()->ResetControlRestrictions();
    TickFrames(3);
    // The client's own hold has to disappear from the server as well; clearing just its local copy
    // would leave the two sides unequal.
    EXPECT_EQ(Server()->GetControlRestrictionHolders(QCR_Jump), TArray<FName>{RestrictionVehicle});
    EXPECT_FALSE(Server()->IsControlRestricted(QCR_Aim));
    ExpectCopiesEqual();
}

TEST_F(QPlayerControllerRestrictionsTest, AClientRestartKeepsMovementBlockedWhileTheServerHoldsIt)
{
    Start();
    APawn* clientPawn = Client()->GetPawn();
    ASSERT_NE(clientPawn, nullptr);
    Server()->SetSingleControlRestriction(QCR_Movement, RestrictionVehicle);
    // One hold from each side, so the restart has something to drop and something to keep.
    Client()->SetSingleControlRestriction(QCR_Jump, RestrictionMenu);
    TickFrames(3);
    ASSERT_TRUE(Client()->IsMoveInputIgnored());

    // the restart the engine runs when a pawn reference arrives (acknowledgement included)
    Client()->ClientRestart_Implementation(clientPawn);
    TickFrames(3);
    EXPECT_FALSE(Client()->IsControlRestricted(QCR_Jump));
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Movement));
    // The kind being restricted and the input being ignored are separate state, so both are
    // checked: a holder that survived without its effect would let the player move.
    EXPECT_TRUE(Client()->IsMoveInputIgnored()) << "the server's movement hold survives the restart";
    ExpectCopiesEqual();

    Server()->ClearSingleControlRestriction(QCR_Movement, RestrictionVehicle);
    TickFrames(3);
    // One clear has to be enough. If the restart had raised the counter a second time for the
    // surviving holder, the input would still be ignored here.
    EXPECT_FALSE(Client()->IsMoveInputIgnored());
    ExpectCopiesEqual();
}

TEST_F(QPlayerControllerRestrictionsTest, AClientCannotClearWhatTheServerHolds)
{
    Start();
    Server()->SetSingleControlRestriction(QCR_Fire, RestrictionVehicle);
    TickFrames(3);
    ASSERT_TRUE(Client()->IsControlRestricted(QCR_Fire));

    // an honest client keeps it and sends nothing
    Client()->ClearSingleControlRestriction(QCR_Fire, RestrictionVehicle);
    Client()->ClearControlRestrictions(RestrictionVehicle);
    TickFrames(3);
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Fire));
    EXPECT_TRUE(Server()->IsControlRestricted(QCR_Fire));
    EXPECT_FALSE(m_log.Contains("Rejected RPC ServerClearSingleControlRestriction"));

    // a tampered client drops it from its copy and asks the server: refused, and its copy is restored
    Client()->ClientClearSingleControlRestriction(QCR_Fire, RestrictionVehicle);  // runs on the client only
    // Checked before any frame runs: at this point the two copies differ, which is what the
    // refusal has to repair.
    EXPECT_FALSE(Client()->IsControlRestricted(QCR_Fire));
    Client()->ServerClearSingleControlRestriction(QCR_Fire, RestrictionVehicle);
    TickFrames(3);
    EXPECT_TRUE(Server()->IsControlRestricted(QCR_Fire));
    // Refusing is not enough on its own; the server also has to send the holder back, or the
    // client would go on believing that it may fire.
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Fire));
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerClearSingleControlRestriction", "LogQPlayerController", ELogVerbosity::Warning));
    ExpectCopiesEqual();

    // a holder the client placed that the server then places too becomes the server's
    Client()->SetSingleControlRestriction(QCR_Kick, RestrictionMenu);
    TickFrames(3);
    // The name is already in the list, so nothing visible changes, but from now on the client's
    // clear two steps below must have no effect.
    Server()->SetSingleControlRestriction(QCR_Kick, RestrictionMenu);
    TickFrames(3);
    Client()->ClearSingleControlRestriction(QCR_Kick, RestrictionMenu);
    TickFrames(3);
    EXPECT_TRUE(Server()->IsControlRestricted(QCR_Kick));
    EXPECT_TRUE(Client()->IsControlRestricted(QCR_Kick));
    // The server's clear removes the holder completely; no second hold of the client's under the
    // same name is left behind.
    Server()->ClearSingleControlRestriction(QCR_Kick, RestrictionMenu);
    TickFrames(3);
    EXPECT_FALSE(Client()->IsControlRestricted(QCR_Kick));
    ExpectCopiesEqual();
    // A refused request is logged and answered, but the player stays connected.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerRestrictionsTest, TheServerRefusesBadValuesAndTooManyHoldersOfTheClient)
{
    Start();
    // A limit of two lets three names show both the accepted and the refused case.
    Server()->m_maxClientControlRestrictionHolders = 2;
    const auto outOfRange = static_cast<EQPlayerControlRestriction>(40);
    Client()->ServerSetSingleControlRestriction(outOfRange, RestrictionHolderA);
    // QCR_MAX is the first value that is not a kind, the exact boundary; 40 lies well past it.
    Client()->ServerSetSingleControlRestriction(QCR_MAX, RestrictionHolderA);
    Client()->ServerClearSingleControlRestriction(outOfRange, RestrictionHolderA);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("Rejected RPC ServerSetSingleControlRestriction", "LogQPlayerController", ELogVerbosity::Warning));
    // No real kind may be blocked either, which would happen if a bad value were wrapped or
    // clamped into the valid range.
    for (uint8 value = 0; value < QCR_MAX; ++value) EXPECT_FALSE(Server()->IsControlRestricted(static_cast<EQPlayerControlRestriction>(value)));
    EXPECT_FALSE(Server()->IsControlRestricted(outOfRange));

    // The bad calls above have already caused refusals, and the check below needs a new refusal's
    // text to reach the log.
    OpenFreshRefusalWindows(ServerDriver());  // room in the log
    for (const char* holder : {"One", "Two", "Three"}) Client()->ServerSetSingleControlRestriction(QCR_Jump, FName(holder));
    TickFrames(3);
    // With the limit at 2, "One" and "Two" are accepted in the order sent and "Three" is refused;
    // it does not push out an older holder.
    EXPECT_EQ(Server()->GetControlRestrictionHolders(QCR_Jump), (TArray<FName>{FName("One"), FName("Two")}));
    EXPECT_TRUE(m_log.Contains("too many holders of its own"));
    // the server's own holders do not count against the client
    Server()->SetSingleControlRestriction(QCR_Jump, RestrictionVehicle);
    // Two holders of the client plus one of the server make 3, above the limit of 2, because the
    // limit applies to the client's own requests.
    EXPECT_EQ(Server()->GetControlRestrictionHolders(QCR_Jump).Num(), 3);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerRestrictionsTest, BlockingAimStopsItOnBothSidesAndFreeingItStartsNothing)
{
    Start();
    AQPawn* serverPawn = ServerPawn(0);
    AQPawn* clientPawn = Cast<AQPawn>(Client()->GetPawn());
    ASSERT_NE(serverPawn, nullptr);
    ASSERT_NE(clientPawn, nullptr);
    clientPawn->StartAiming();  // the owner's own aim, told to the server
    TickFrames(3);
    ASSERT_TRUE(serverPawn->IsAiming());
    ASSERT_TRUE(clientPawn->IsAiming());
    Server()->SetSingleControlRestriction(QCR_Aim, RestrictionHolderA);
    // Checked without a frame in between: on the server the aim stops within the call that sets
    // the restriction. The client follows once the change has reached it.
    EXPECT_FALSE(serverPawn->IsAiming());
    TickFrames(3);
    EXPECT_FALSE(clientPawn->IsAiming());
    // Checked again after the frames, so nothing the client sent in the meantime may have started
    // the aim again on the server.
    EXPECT_FALSE(serverPawn->IsAiming());
    Server()->ClearSingleControlRestriction(QCR_Aim, RestrictionHolderA);
    TickFrames(3);
    // Freeing the kind permits aiming again but does not resume the aim that was cut off; the
    // player has to start it anew.
    EXPECT_FALSE(clientPawn->IsAiming());
}

TEST(QPlayerControllerRestrictionsLocalTest, AMachineThatIsBothSidesAppliesEachChangeOnce)
{
    EXPECT_EQ(AQPlayerController::GetControlRestrictionName(QCR_Climb), "QCR_Climb");
    EXPECT_EQ(AQPlayerController::GetControlRestrictionName(QCR_Jump), "QCR_Jump");
    // In both modes a single controller is the server's copy and the owner's copy at once, so a
    // change handled once for each role would be applied twice.
    for (ENetMode mode : {NM_Standalone, NM_ListenServer})
    {
        SCOPED_TRACE(static_cast<int32>(mode));
        UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RestrictionMap");
        world->SetNetMode(mode);
        AQPlayerController* controller = world->SpawnActor<AQPlayerController>();
        ASSERT_NE(controller, nullptr);
        UQRestrictionNotifyRecorder* notes = RecordRestrictionNotifies(controller);
        controller->SetSingleControlRestriction(QCR_Movement, RestrictionHolderA);
        // No frames are run in this test: with both roles on one machine the changes have to be in
        // place when the call returns.
        controller->SetSingleControlRestriction(QCR_Movement, RestrictionHolderB);
        EXPECT_EQ(controller->GetControlRestrictionHolders(QCR_Movement), (TArray<FName>{RestrictionHolderA, RestrictionHolderB}));
        EXPECT_TRUE(controller->IsMoveInputIgnored());
        controller->ResetControlRestrictions();
        EXPECT_FALSE(controller->IsControlRestricted(QCR_Movement));
        EXPECT_FALSE(controller->IsMoveInputIgnored());
        // Movement is kind 11. Two holders and one reset still give one event each way; a change
        // applied twice would show up here as a doubled entry.
        EXPECT_EQ(notes->m_events, (TArray<FString>{"Set 11", "Cleared 11"}));
        // a bad value from content is a log line, never a crash or a restriction
        controller->SetSingleControlRestriction(static_cast<EQPlayerControlRestriction>(200), RestrictionHolderA);
        EXPECT_FALSE(controller->IsControlRestricted(static_cast<EQPlayerControlRestriction>(200)));
        // Each mode gets a world of its own under the same path, so the previous one is destroyed
        // and collected before the next pass creates it again.
        world->DestroyWorld();
        CollectGarbage();
    }
}
