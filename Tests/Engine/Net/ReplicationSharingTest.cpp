// The server compares an actor's values once per frame for all its connections and skips the
// connections for which nothing changed. These cases are the ones such sharing could get wrong:
// connections with different histories, conditions that differ per connection while the comparison
// is shared, values that change and change back, channels that open late, and actors that leave
// (dormant, not relevant) and come back.
#include "TestUtilities/NetTestFixture.h"

#include "GameFramework/Pawn.h"

namespace
{
class ReplicationSharingTest : public FNetTestFixture
{
protected:
    // Puts client's viewer (its server-side controller) at location; the fixture's players have no pawn.
    void MoveViewer(int32 client, const FVector& location) { ServerControllerOf(client)->SetActorLocation(location); }
    static constexpr float Far = 50000.0f;  // beyond the default net cull distance
};
}

TEST_F(ReplicationSharingTest, ACustomSwitchHoldsForEveryConnectionWhateverEachWasSentBefore)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->m_custom = 1.0f;
    Tick();
    ANetTestActor* first = FindClientCopy(0, actor);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_custom, 1.0f);

    // the second client's channel opens while the property is switched off
    actor->m_customActive = false;
    actor->m_custom = 2.0f;
    Tick();
    const int32 late = AddClient();
    ANetTestActor* second = FindClientCopy(late, actor);
    ASSERT_NE(second, nullptr);

    struct FStep
    {
        const char* what;
        bool bActive;
        float value;
        float onFirst;
        float onSecond;
    };
    // each connection gets the value of a frame in which the switch is on and its copy differs
    const FStep steps[] = {
        {"still off", false, 2.0f, 1.0f, 0.0f},
        {"on", true, 2.0f, 2.0f, 2.0f},
        {"off, changed", false, 3.0f, 2.0f, 2.0f},
        {"on, changed back", true, 2.0f, 2.0f, 2.0f},
        {"on, changed", true, 4.0f, 4.0f, 4.0f},
    };
    for (const FStep& step : steps)
    {
        actor->m_customActive = step.bActive;
        actor->m_custom = step.value;
        TickFrames(2);
        EXPECT_EQ(first->m_custom, step.onFirst) << step.what;
        EXPECT_EQ(second->m_custom, step.onSecond) << step.what;
    }
    // a notify per value that arrived: 1, 2, 4 on the first; 2, 4 on the second
    EXPECT_EQ(first->CountEvents("Custom"), 3);
    EXPECT_EQ(second->CountEvents("Custom"), 2);
}

TEST_F(ReplicationSharingTest, OwnerOnlyAndSkipOwnerFollowTheOwnerEvenWhenNoValueChanged)
{
    StartServer(2);
    // the actor's owner is a pawn; the pawn's controller decides which connection owns the actor
    APawn* pawn = ServerWorld()->SpawnActor<APawn>(APawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    ASSERT_NE(pawn, nullptr);
    ServerControllerOf(0)->Possess(pawn);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->SetOwner(pawn);
    actor->m_ownerSecret = 7;
    actor->m_publicInfo = 9;
    TickFrames(3);

    struct FExpect
    {
        int32 client;
        int32 ownerSecret;
        int32 publicInfo;
    };
    const FExpect owned0[] = {{0, 7, 0}, {1, 0, 9}};
    for (const FExpect& e : owned0)
    {
        ANetTestActor* copy = FindClientCopy(e.client, actor);
        ASSERT_NE(copy, nullptr) << e.client;
        EXPECT_EQ(copy->m_ownerSecret, e.ownerSecret) << e.client;
        EXPECT_EQ(copy->m_publicInfo, e.publicInfo) << e.client;
    }

    // the owning connection changes while every value of the actor stays as it is
    ServerControllerOf(0)->UnPossess();
    ServerControllerOf(1)->Possess(pawn);
    TickFrames(2);
    const FExpect owned1[] = {{0, 7, 9}, {1, 7, 9}};
    for (const FExpect& e : owned1)
    {
        ANetTestActor* copy = FindClientCopy(e.client, actor);
        EXPECT_EQ(copy->m_ownerSecret, e.ownerSecret) << e.client;
        EXPECT_EQ(copy->m_publicInfo, e.publicInfo) << e.client;
    }

    // from now on each side gets only its own
    actor->m_ownerSecret = 8;
    actor->m_publicInfo = 10;
    TickFrames(2);
    EXPECT_EQ(FindClientCopy(0, actor)->m_ownerSecret, 7);
    EXPECT_EQ(FindClientCopy(0, actor)->m_publicInfo, 10);
    EXPECT_EQ(FindClientCopy(1, actor)->m_ownerSecret, 8);
    EXPECT_EQ(FindClientCopy(1, actor)->m_publicInfo, 9);
}

TEST_F(ReplicationSharingTest, AValueChangedBackBeforeAConnectionWasUpdatedIsNotSentThere)
{
    StartServer(2);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
    Tick();
    ClearClientEvents(actor);

    // both connections see 100 -> 50 -> 100, one frame each
    actor->m_health = 50;
    Tick();
    actor->m_health = 100;
    Tick();
    const TArray<FString> both = {"Health 100->50", "Health 50->100"};
    EXPECT_EQ(FindClientCopy(0, actor)->m_events, both);
    EXPECT_EQ(FindClientCopy(1, actor)->m_events, both);
    ClearClientEvents(actor);

    // client 1 looks away for the frame of the change (its channel stays open): it gets nothing
    MoveViewer(1, FVector(Far, 0, 0));
    actor->m_health = 50;
    Tick();
    actor->m_health = 100;
    MoveViewer(1, FVector::ZeroVector);
    TickFrames(2);
    EXPECT_EQ(FindClientCopy(0, actor)->m_events, both);
    EXPECT_TRUE(FindClientCopy(1, actor)->m_events.IsEmpty());
    EXPECT_EQ(FindClientCopy(1, actor)->m_health, 100);
}

TEST_F(ReplicationSharingTest, AChannelOpenedLateGetsTheCurrentValuesAndThenOnlyChanges)
{
    StartServer(1);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    for (int32 frame = 0; frame < 5; ++frame)
    {
        actor->m_health = 10 + frame;
        actor->m_spawnSeed = 20 + frame;
        actor->m_component->m_charge = 30 + frame;
        Tick();
    }
    const int32 late = AddClient();
    ANetTestComponentActor* lateCopy = FindClientCopy(late, actor);
    ASSERT_NE(lateCopy, nullptr);
    EXPECT_EQ(lateCopy->m_health, 14);
    EXPECT_EQ(lateCopy->m_spawnSeed, 24);
    EXPECT_EQ(lateCopy->m_component->m_charge, 34);
    EXPECT_EQ(lateCopy->CountEvents("Health"), 1);
    EXPECT_EQ(lateCopy->m_component->m_onRepCount, 1);

    // nothing changes: the new channel sends nothing more
    TickFrames(3);
    EXPECT_EQ(lateCopy->CountEvents("Health"), 1);
    EXPECT_EQ(lateCopy->m_component->m_onRepCount, 1);

    // one change reaches both connections once
    actor->m_component->m_charge = 40;
    actor->m_spawnSeed = 99;
    TickFrames(2);
    for (int32 client : {0, late})
    {
        ANetTestComponentActor* copy = FindClientCopy(client, actor);
        EXPECT_EQ(copy->m_component->m_charge, 40) << client;
        EXPECT_NE(copy->m_spawnSeed, 99) << client;
    }
    EXPECT_EQ(lateCopy->m_component->m_onRepCount, 2);
}

TEST_F(ReplicationSharingTest, AnActorBackFromDormancyOrIrrelevanceBringsWhatChangedMeanwhile)
{
    StartServer(2);
    ServerDriver()->RelevantTimeout = 0.5f;
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
    actor->m_spawnSeed = 1;
    Tick();
    ANetTestActor* copy1 = FindClientCopy(1, actor);
    ASSERT_NE(copy1, nullptr);

    // dormant: neither client hears of changes until the flush, then both do
    actor->SetNetDormancy(DORM_DormantAll);
    actor->m_health = 60;
    Tick();
    actor->m_health = 61;
    TickFrames(3);
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 60);
    actor->FlushNetDormancy();
    Tick();
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 61);
    EXPECT_EQ(copy1->m_health, 61);
    // awake again: sent as it changes
    actor->SetNetDormancy(DORM_Awake);
    actor->m_health = 62;
    Tick();
    EXPECT_EQ(copy1->m_health, 62);

    // client 1 looks away long enough for its channel to close: its copy goes
    MoveViewer(1, FVector(Far, 0, 0));
    AdvanceSeconds(1.0f);
    EXPECT_EQ(FindClientCopy(1, actor), nullptr);
    actor->m_health = 70;
    actor->m_spawnSeed = 2;
    Tick();
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 70);

    // back: a new copy with the values of now, initial-only ones included
    MoveViewer(1, FVector::ZeroVector);
    Tick();
    ANetTestActor* again = FindClientCopy(1, actor);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, copy1);
    EXPECT_EQ(again->m_health, 70);
    EXPECT_EQ(again->m_spawnSeed, 2);
    EXPECT_EQ(FindClientCopy(0, actor)->m_spawnSeed, 1);
    actor->m_health = 71;
    Tick();
    EXPECT_EQ(again->m_health, 71);
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 71);
}

TEST_F(ReplicationSharingTest, ValuesWithoutReferencesGoAsTheSharedBitsAndReferencesPerConnection)
{
    StartServer(2);
    ANetTestActor* target = SpawnReplicated<ANetTestActor>(FVector(200, 0, 0));
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
    Tick();
    actor->m_label = "shared";
    actor->m_target = target;
    actor->m_health = 12;
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        ANetTestActor* copy = FindClientCopy(client, actor);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_EQ(copy->m_label, "shared") << client;
        EXPECT_EQ(copy->m_health, 12) << client;
        // each client's own copy of the target
        EXPECT_EQ(copy->m_target, FindClientCopy(client, target)) << client;
        EXPECT_NE(copy->m_target, nullptr) << client;
    }
}
