// The tutorial manager on a client-side controller (standalone world, the game's HUD): the message
// slot and the two queues, the show-once and interval rules, the enemy check, the request delegates,
// and that a server does nothing.
#include "AI/Components/QTrackAIComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Tutorial/QTutorialEntryDataTableRow.h"
#include "Tutorial/QTutorialManagerComponent.h"

#include <gtest/gtest.h>

namespace
{
// Short form of a table row, which MakeTable expands. Times are in seconds; an interval of 0 means
// no wait between two showings.
struct FEntry
{
    const char* name;
    float duration;
    float interval;
    bool showOnce;
};
}  // namespace

// StartWorld has to run before the other helpers, which use the pointers it fills without checking
// them. Tests then send requests, move the clock by ticks and read the outcome from the HUD's
// lists, the manager's queues and the captured log.
class QTutorialManagerTest : public ::testing::Test
{
protected:
    // Eight frames make a second, so 2.125 in the tests is the first tick after 2.0.
    static constexpr float Frame = 0.125f;  // exact in binary, so the clock has no drift

    void TearDown() override
    {
        // The world is destroyed before the collection, so that its actors and the tables they
        // used are no longer held when the collector runs. The pointer is null if a test ended
        // before making a world.
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
        // Verbosity belongs to the global log category, so the change made in StartWorld would
        // otherwise carry over into other tests.
        LogQTutorialManager.ResetVerbosity();
    }

    void StartWorld(ENetMode netMode = NM_Standalone)
    {
        // Lookup misses are logged at Log level and the tests read them back, so the category has
        // to let that level through.
        LogQTutorialManager.SetVerbosity(ELogVerbosity::Log);
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/TutorialMap");
        // Set before the controller is spawned, so that its components start out in the mode under
        // test.
        m_world->SetNetMode(netMode);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        m_controller->ClientSetHUD_Implementation(AQHUD::StaticClass());
        if (!m_controller->MyHUD)
        {
            // a server's controller gets no HUD of its own: give it one, to show that it stays unused
            FActorSpawnParameters params;
            params.Owner = m_controller;
            m_controller->MyHUD = m_world->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        }
        m_hud = m_controller->GetQHUD();
        ASSERT_NE(m_hud, nullptr);
        m_tutorial = m_controller->m_tutorialComponent;
        ASSERT_NE(m_tutorial, nullptr);
        // The columns are name, duration, interval and show-once. "Both" stands in this table and
        // in the hints, so one request for it finds a message and a hint.
        m_tutorial->m_messagesDataTable = MakeTable({{"Both", 5.0f, 0.0f, false},
                                                     {"Once", 5.0f, 0.0f, true},
                                                     {"Every60", 5.0f, 60.0f, false},
                                                     {"First", 2.0f, 0.0f, false},
                                                     {"Second", 4.0f, 0.0f, false}});
        // OpenDoorsUsed and NoneUsed are names the manager builds from an interaction: the type's
        // tutorial name plus "Used", with None for a type that has no name.
        m_tutorial->m_hintsDataTable = MakeTable({{"Both", 3.0f, 0.0f, false},
                                                  {"HintOnly", 3.0f, 0.0f, false},
                                                  {"HintA", 3.0f, 0.0f, false},
                                                  {"HintB", 3.0f, 0.0f, false},
                                                  {"HintOnce", 3.0f, 0.0f, true},
                                                  {"OpenDoorsUsed", 3.0f, 0.0f, false},
                                                  {"NoneUsed", 3.0f, 0.0f, false},
                                                  {"PickUp", 3.0f, 0.0f, false}});
    }

    // Nothing roots the table, so it lasts only as long as something the collector follows refers
    // to it.
    static UQDataTable* MakeTable(const TArray<FEntry>& entries)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        // AddRow stores rows by the table's struct, so the struct has to be set first.
        table->SetRowStruct(FQTutorialEntryDataTableRow::StaticStruct());
        for (const FEntry& entry : entries)
        {
            FQTutorialEntryDataTableRow row;
            row.m_msgText = FText::FromString(FString("text of ") + entry.name);
            row.m_duration = entry.duration;
            row.m_displayInterval = entry.interval;
            row.m_showOnce = entry.showOnce;
            table->AddRow(FName(entry.name), row);
        }
        return table;
    }

    // A duration of 0 leaves the row's own in force, and a positive one replaces it: "Both" lasts
    // 5 s by its row, but 2 s when requested with 2.0f.
    void Request(const char* name, bool bForce = false, float duration = 0.0f) { m_tutorial->TriggerTutorialIfClient(FName(name), bForce, duration); }
    void TickFrames(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    // Ticks until the world clock reached the time.
    void TickUntil(float seconds)
    {
        while (m_world->GetTimeSeconds() < seconds - 1e-4f) m_world->Tick(LEVELTICK_All, Frame);
    }
    // The HUD's lists keep messages that were closed or have expired, so these counts are totals
    // since StartWorld and not what is on screen now.
    int32 MessagesShown() const { return m_hud->GetGenericMessages().Num(); }
    int32 HintsShown() const { return m_hud->GetToasterMessages().Num(); }
    // An empty list gives an empty string, so a missing message fails the text comparison instead
    // of reading past the list.
    FString LastMessageText() const { return m_hud->GetGenericMessages().IsEmpty() ? FString() : m_hud->GetGenericMessages().Last().m_message.ToString(); }
    FString LastHintText() const { return m_hud->GetToasterMessages().IsEmpty() ? FString() : m_hud->GetToasterMessages().Last().m_message.ToString(); }
    // The entry names requested, in order, as the message lookup logs them.
    TArray<FString> RequestedNames() const
    {
        // Sees only names the messages table lacks, because it is the miss that gets logged. A
        // request for "Both" or "Once" leaves no trace here.
        TArray<FString> names;
        const FString prefix = "Couldn't find tutorial message with name: ";
        for (const FString& text : m_log.Texts("LogQTutorialManager"))
        {
            // Misses in the hints table begin with other words and are passed over, so a name in
            // neither table is listed once.
            if (!text.StartsWith(prefix)) continue;
            // Cuts the fixed tail as well, so that "HintOnly. Will try to find hint with this
            // name." becomes "HintOnly".
            names.Add(text.Mid(prefix.Len()).Replace(". Will try to find hint with this name.", ""));
        }
        return names;
    }

    // The controller's own pawn at the origin.
    AQPawnPlayer* GivePlayerPawn()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnPlayer* pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_controller->Possess(pawn);
        return pawn;
    }
    AQPawnAI* SpawnAIAt(const FVector& location, QE_EnemyType type)
    {
        FActorSpawnParameters params;
        // The spawn is asked not to fail, since the pawn is used below without a null check.
        params.bNoFail = true;
        AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), location, FRotator::ZeroRotator, params);
        // The type is set after the spawn, so the enemy check must run later than this to see it.
        pawn->m_enemyType = type;
        return pawn;
    }
    // The tracking component's rebuild now, and only when asked: the pawns here stand nowhere in
    // particular, and the enemy check should see the list the test made.
    void RebuildTracking()
    {
        UQTrackAIComponent* tracking = m_controller->m_trackingAIComponent;
        // With its own tick off, the component doesn't replace the list while the test ticks the
        // world.
        tracking->SetComponentTickEnabled(false);
        // A delta of one whole tick interval makes the rebuild due in this single call.
        tracking->TickComponent(tracking->m_tickFrequency, LEVELTICK_All, nullptr);
    }

    // Captures from the fixture's construction on; a test clears it to look at one stretch of
    // ticks alone.
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQHUD* m_hud = nullptr;
    UQTutorialManagerComponent* m_tutorial = nullptr;
};

TEST_F(QTutorialManagerTest, AHintOnlyNameLogsTheMessageMissAndShowsTheHint)
{
    StartWorld();
    Request("HintOnly");
    EXPECT_TRUE(m_log.Contains("Couldn't find tutorial message with name: HintOnly. Will try to find hint with this name.", "LogQTutorialManager",
                               ELogVerbosity::Log));
    EXPECT_EQ(MessagesShown(), 0);
    ASSERT_EQ(HintsShown(), 1);
    const FQHUDToasterMessage& toast = m_hud->GetToasterMessages()[0];
    EXPECT_EQ(toast.m_caption.ToString(), "Hint");
    EXPECT_EQ(toast.m_message.ToString(), "text of HintOnly");
    EXPECT_TRUE(toast.m_subMessage.IsEmpty());
    EXPECT_FLOAT_EQ(toast.m_timeSeconds, 3.0f);

    // In neither table: both lookups miss, and nothing stays queued for a later try.
    Request("Nowhere");
    EXPECT_TRUE(m_log.Contains("Couldn't find tutorial hint with name: Nowhere. ", "LogQTutorialManager", ELogVerbosity::Log));
    EXPECT_TRUE(m_tutorial->GetQueuedMessages().IsEmpty());
    EXPECT_TRUE(m_tutorial->GetQueuedHints().IsEmpty());
}

TEST_F(QTutorialManagerTest, ANameInBothTablesShowsTheMessageAndTheHintAfterIt)
{
    StartWorld();
    Request("Both", false, 2.0f);
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_TRUE(m_hud->GetGenericMessages()[0].m_caption.IsEmpty());
    EXPECT_FLOAT_EQ(m_hud->GetGenericMessages()[0].m_timeSeconds, 2.0f);  // the override
    EXPECT_EQ(m_tutorial->GetCurrentMessageName(), FName("Both"));
    EXPECT_EQ(HintsShown(), 0);
    ASSERT_EQ(m_tutorial->GetQueuedHints().Num(), 1);
    // The override goes along to the hint, which would last 3 s by its own row.
    EXPECT_FLOAT_EQ(m_tutorial->GetQueuedHints()[0].m_duration, 2.0f);

    // At exactly 2.0 the message has had its time but isn't past it; the tick to 2.125 clears the
    // slot and lets the hint out.
    TickUntil(2.0f);
    EXPECT_EQ(HintsShown(), 0);  // the message of that name is still up
    TickUntil(2.125f);
    EXPECT_TRUE(m_tutorial->GetCurrentMessageName().IsNone());
    EXPECT_EQ(HintsShown(), 1);
    EXPECT_EQ(LastHintText(), "text of Both");
}

TEST_F(QTutorialManagerTest, ClosingTheMessageReleasesItsHint)
{
    StartWorld();
    Request("Both");
    // A name other than the current message's closes nothing.
    m_tutorial->CloseMessage(FName("Other"));
    EXPECT_EQ(m_tutorial->GetCurrentMessageName(), FName("Both"));
    m_tutorial->CloseMessage(FName("Both"));
    EXPECT_TRUE(m_tutorial->GetCurrentMessageName().IsNone());
    EXPECT_FLOAT_EQ(m_tutorial->GetCurrentMessageDuration(), -1.0f);
    // The hint waited for the slot to clear and gets one tick to go out.
    TickFrames(1);
    EXPECT_EQ(HintsShown(), 1);
}

TEST_F(QTutorialManagerTest, ShowOnceHoldsFromWorldTimeZeroUntilReset)
{
    StartWorld();
    // Time 0 is the edge case here: a timestamp of 0 has to count as shown, which is why an entry
    // without a showing reads -1, as the check after the reset confirms.
    ASSERT_FLOAT_EQ(m_world->GetTimeSeconds(), 0.0f);
    Request("Once");
    Request("HintOnce");
    EXPECT_EQ(MessagesShown(), 1);
    EXPECT_EQ(HintsShown(), 1);
    // Closed so that the next request is refused by the show-once rule and not because the name is
    // still current.
    m_tutorial->CloseMessage(FName("Once"));
    TickUntil(10.0f);

    // shown at time 0: still shown
    Request("Once");
    Request("HintOnce");
    EXPECT_EQ(MessagesShown(), 1);
    EXPECT_EQ(HintsShown(), 1);
    EXPECT_TRUE(m_tutorial->GetQueuedMessages().IsEmpty());

    // forced: regardless
    Request("Once", true);
    EXPECT_EQ(MessagesShown(), 2);
    // Frees the slot the forced showing took, so the counts below depend on the reset timestamps
    // alone.
    m_tutorial->CloseMessage(FName("Once"));

    m_tutorial->ResetEntry(FName("Once"));
    m_tutorial->ResetEntry(FName("HintOnce"));
    EXPECT_FLOAT_EQ(m_tutorial->GetPersistentData().GetMessageTimestamp(FName("Once")), -1.0f);
    Request("Once");
    Request("HintOnce");
    EXPECT_EQ(MessagesShown(), 3);
    // One fewer than the messages, since only "Once" had a forced showing in between.
    EXPECT_EQ(HintsShown(), 2);
}

TEST_F(QTutorialManagerTest, TheIntervalHoldsAnEntryBackUntilItPassed)
{
    StartWorld();
    TickUntil(1.0f);
    Request("Every60");
    ASSERT_EQ(MessagesShown(), 1);
    // 30 s after the showing is inside the 60 s interval. The message itself ran out after 5 s, so
    // the interval alone holds the entry back.
    TickUntil(31.0f);
    Request("Every60");
    EXPECT_EQ(MessagesShown(), 1);
    // 61 s after the showing, so the interval has passed.
    TickUntil(62.0f);
    Request("Every60");
    EXPECT_EQ(MessagesShown(), 2);

    // a reset entry shows again at once, interval or not
    m_tutorial->ResetEntry(FName("Every60"));
    // The reset also closed the message, which was still current; otherwise the request below
    // would be skipped as a repeat.
    EXPECT_TRUE(m_tutorial->GetCurrentMessageName().IsNone());
    Request("Every60");
    EXPECT_EQ(MessagesShown(), 3);
}

TEST_F(QTutorialManagerTest, AMessageWaitsInTheQueueForTheCurrentOneToExpire)
{
    StartWorld();
    Request("First");
    Request("Second", false, 7.0f);
    Request("Second");  // already queued: not twice
    ASSERT_EQ(m_tutorial->GetQueuedMessages().Num(), 1);
    EXPECT_EQ(MessagesShown(), 1);
    TickUntil(2.0f);
    EXPECT_EQ(MessagesShown(), 1);
    TickUntil(2.125f);  // expired on this tick; the queued message follows on the same tick
    ASSERT_EQ(MessagesShown(), 2);
    EXPECT_EQ(LastMessageText(), "text of Second");
    // The queued entry kept the 7 s of its first request; the dropped duplicate would have brought
    // the row's 4 s.
    EXPECT_FLOAT_EQ(m_hud->GetGenericMessages().Last().m_timeSeconds, 7.0f);
    EXPECT_EQ(m_tutorial->GetCurrentMessageName(), FName("Second"));
    EXPECT_FLOAT_EQ(m_tutorial->GetCurrentMessageDuration(), 7.0f);

    // the current message again: skipped; a forced one replaces it
    Request("Second");
    EXPECT_TRUE(m_tutorial->GetQueuedMessages().IsEmpty());
    Request("First", true);
    EXPECT_EQ(m_tutorial->GetCurrentMessageName(), FName("First"));
    EXPECT_EQ(MessagesShown(), 3);
}

TEST_F(QTutorialManagerTest, TwoHintsInOneFrameShowOnConsecutiveTicks)
{
    StartWorld();
    Request("HintA");
    // One hint may show per frame, so this one queues behind HintA until the next tick.
    Request("HintB");
    EXPECT_EQ(HintsShown(), 1);
    ASSERT_EQ(m_tutorial->GetQueuedHints().Num(), 1);
    TickFrames(1);
    ASSERT_EQ(HintsShown(), 2);
    EXPECT_EQ(LastHintText(), "text of HintB");
    // a hint already shown this frame holds even a forced one back; behind a queued hint, a new one
    // waits its turn too
    Request("HintA", true);
    EXPECT_EQ(HintsShown(), 2);
    TickFrames(1);
    EXPECT_EQ(HintsShown(), 3);
    // A tick with an empty queue lifts the one-per-frame hold, so the forced hint below shows at
    // once.
    TickFrames(1);
    Request("HintA", true);
    EXPECT_EQ(HintsShown(), 4);
    // Both arrive in the frame that showed HintA, so they queue and the count stays at 4.
    Request("HintB", true);
    Request("PickUp");
    EXPECT_EQ(HintsShown(), 4);
    EXPECT_EQ(m_tutorial->GetQueuedHints().Num(), 2);
}

TEST_F(QTutorialManagerTest, NearbyEnemiesRequestMeleeCombatThenEachTypeInOrder)
{
    StartWorld();
    ASSERT_NE(GivePlayerPawn(), nullptr);
    // the radius is 1024 and the height limit 1000
    AQPawnAI* runner = SpawnAIAt(FVector(100.0f, 0.0f, 0.0f), QET_Runner);
    AQPawnAI* walker = SpawnAIAt(FVector(200.0f, 0.0f, 50.0f), QET_Walker);
    AQPawnAI* far = SpawnAIAt(FVector(2000.0f, 0.0f, 0.0f), QET_Thug);
    // 1010 up is inside the radius of 1024 but over the height limit of 1000, so the height rule
    // alone must leave this pawn out.
    AQPawnAI* high = SpawnAIAt(FVector(0.0f, 0.0f, 1010.0f), QET_Leader);
    // The downed walker is what brings StumbledEnemyInRange into the expected list.
    walker->m_isFlaggedDown = true;
    RebuildTracking();
    // All four are tracked, so the thug and the leader missing below were dropped by the enemy
    // check and not by the tracking.
    ASSERT_EQ(m_controller->m_trackingAIComponent->GetTrackedAI().Num(), 4);

    TickFrames(1);  // the first check runs on the first tick
    // Walker precedes Runner although it was spawned later and stands farther away, so neither
    // spawn order nor distance decides. None of these names is in the messages table, which is why
    // the log shows them.
    const TArray<FString> expected = {"MeleeCombat", "StumbledEnemyInRange", "EnemyTypeNearby_Walker", "NewEnemyTypeNearby_Walker",
                                      "EnemyTypeNearby_Runner", "NewEnemyTypeNearby_Runner"};
    EXPECT_EQ(RequestedNames(), expected);

    // the next check comes 0.5 s after the first
    m_log.Clear();
    TickFrames(2);
    EXPECT_TRUE(RequestedNames().IsEmpty());
    TickFrames(1);
    EXPECT_EQ(RequestedNames().Num(), 6);

    // nobody near: nothing
    for (AQPawnAI* pawn : {runner, walker, far, high}) pawn->SetActorLocation(FVector(50000.0f, 0.0f, 0.0f));
    RebuildTracking();
    m_log.Clear();
    // Ten ticks are 1.25 s, long enough for a check to fall due, so the silence isn't just the
    // wait between checks.
    TickFrames(10);
    EXPECT_TRUE(RequestedNames().IsEmpty());
}

TEST_F(QTutorialManagerTest, TheRequestDelegatesReachTheLastManagerRegistered)
{
    StartWorld();
    // The delegates are static, one pair shared by the managers of every controller.
    ASSERT_TRUE(UQTutorialManagerComponent::s_tutorialRequestDelegate.IsBound());
    UQTutorialManagerComponent::s_tutorialRequestDelegate.Execute(FName("PickUp"));
    EXPECT_EQ(LastHintText(), "text of PickUp");
    // Without a tick between requests the next hint would only be queued, and the last text would
    // still be the old one.
    TickFrames(1);
    UQTutorialManagerComponent::s_interactionUsedDelegate.Execute(QICT_OpenDoor, NAME_None);
    EXPECT_EQ(LastHintText(), "text of OpenDoorsUsed");
    TickFrames(1);
    // This type has no tutorial name, so the request becomes None plus "Used".
    UQTutorialManagerComponent::s_interactionUsedDelegate.Execute(static_cast<QE_InteractionType>(3), NAME_None);
    EXPECT_EQ(LastHintText(), "text of NoneUsed");
    TickFrames(1);
    // A name passed with the interaction is requested as it stands, in place of the one built from
    // the type.
    UQTutorialManagerComponent::s_interactionUsedDelegate.Execute(QICT_OpenDoor, FName("HintA"));
    EXPECT_EQ(LastHintText(), "text of HintA");

    // a second controller takes the delegates; unregistering it unbinds them for all
    AQPlayerController* second = m_world->SpawnActor<AQPlayerController>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(UQTutorialManagerComponent::s_tutorialRequestDelegate.IsBoundToObject(second->m_tutorialComponent));
    // The first controller is still alive here, but the delegates don't go back to it.
    second->Destroy();
    EXPECT_FALSE(UQTutorialManagerComponent::s_tutorialRequestDelegate.IsBound());
    EXPECT_FALSE(UQTutorialManagerComponent::s_interactionUsedDelegate.IsBound());
}

TEST_F(QTutorialManagerTest, SwitchedOffOrWithoutTheGamesHUDNothingShows)
{
    StartWorld();
    m_controller->m_tutorialManagerEnabled = false;
    Request("HintOnly");
    EXPECT_EQ(HintsShown(), 0);
    // The non-persistent switch is enough by itself: the other one is still off.
    m_controller->m_tutorialManagerEnabledNotPersistent = true;
    Request("HintOnly");
    EXPECT_EQ(HintsShown(), 1);

    AHUD* plain = m_world->SpawnActor<AHUD>();
    m_controller->MyHUD = plain;
    // Clears the earlier showing, so it can't be what keeps the hint away.
    m_tutorial->ResetEntry(FName("HintOnly"));
    Request("HintOnly");
    EXPECT_EQ(HintsShown(), 1);
    // A hint was already shown in this frame, so with the game's HUD the request would have been
    // queued. The empty queue shows that it was dropped instead.
    EXPECT_TRUE(m_tutorial->GetQueuedHints().IsEmpty());
    m_controller->MyHUD = m_hud;

    EXPECT_EQ(UQTutorialManagerComponent::GetTutorialNameForInteractionType(QICT_Salvage), FName("Salvage"));
    EXPECT_EQ(UQTutorialManagerComponent::GetTutorialNameForInteractionType(QICT_OpenDoor), FName("OpenDoors"));
    EXPECT_TRUE(UQTutorialManagerComponent::GetTutorialNameForInteractionType(static_cast<QE_InteractionType>(13)).IsNone());
}

// Reuses the fixture with the net mode as the parameter, so the same checks run once for each
// server mode.
class QTutorialManagerServerTest : public QTutorialManagerTest, public ::testing::WithParamInterface<ENetMode>
{
};

TEST_P(QTutorialManagerServerTest, OnAServerNothingIsEverQueuedOrShown)
{
    StartWorld(GetParam());
    // A possessed pawn with a runner 100 units away would set off the enemy check on a client.
    ASSERT_NE(GivePlayerPawn(), nullptr);
    SpawnAIAt(FVector(100.0f, 0.0f, 0.0f), QET_Runner);
    RebuildTracking();
    Request("Both");
    Request("HintOnly");
    // ExecuteIfBound, because Execute needs a bound delegate and this test doesn't require a
    // server's manager to bind one.
    UQTutorialManagerComponent::s_tutorialRequestDelegate.ExecuteIfBound(FName("PickUp"));
    UQTutorialManagerComponent::s_interactionUsedDelegate.ExecuteIfBound(QICT_OpenDoor, NAME_None);
    // Runs the body of the client call directly, without the network; even a forced request must
    // show nothing.
    m_controller->ClientShowTutorialMessage_Implementation(FName("Both"), true, 0.0f);
    // 20 ticks are 2.5 s, time enough for queued entries to go out and for enemy checks to fall
    // due.
    TickFrames(20);
    EXPECT_EQ(MessagesShown(), 0);
    EXPECT_EQ(HintsShown(), 0);
    EXPECT_TRUE(m_tutorial->GetQueuedMessages().IsEmpty());
    EXPECT_TRUE(m_tutorial->GetQueuedHints().IsEmpty());
    EXPECT_TRUE(RequestedNames().IsEmpty());  // not even the enemy check
}

INSTANTIATE_TEST_SUITE_P(ServerModes, QTutorialManagerServerTest, ::testing::Values(NM_DedicatedServer, NM_ListenServer));
