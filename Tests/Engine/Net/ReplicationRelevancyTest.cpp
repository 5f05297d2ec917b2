// Which connections an actor reaches: levels the client shows, distance, owner-only, dormancy; and
// how a channel ends: destroyed, no longer relevant, torn off. Replicated components.
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/ScopedListener.h"

#include "Engine/Level.h"
#include "Net/LevelVisibility.h"
#include "Net/NetDelegates.h"

namespace
{
class ReplicationRelevancyTest : public FNetTestFixture
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        // the server shows every level; the clients start without the streamed one
        m_subLevels.Add(world, AddSubLevel(world, bServer));
    }
    ULevelStreaming* ClientStreaming(int32 client) const
    {
        return ClientWorld(client)->GetLevelStreamingForPackageName(FName(SubLevelName));
    }
    void SetClientLevelVisible(int32 client, bool bVisible)
    {
        ClientStreaming(client)->bShouldBeVisible = bVisible;
        TickFrames(2);
    }
    TMap<UWorld*, ULevel*> m_subLevels;
};
}

TEST_F(ReplicationRelevancyTest, AnActorInALevelTheClientHasNotMadeVisibleDoesNotReachIt)
{
    TArray<FString> reports;
    TScopedListener listener(FNetDelegates::OnServerLevelVisibilityChanged, [&](APlayerController* controller, FName level, bool bVisible) {
        reports.Add(FString::Printf("%s %s %s", controller ? "pc" : "none", *level.ToString(), bVisible ? "visible" : "hidden"));
    });
    StartServer(2);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector::ZeroVector, m_subLevels.FindRef(ServerWorld()));
    actor->m_health = 7;
    SetClientLevelVisible(0, true);
    EXPECT_EQ(reports, TArray<FString>({FString("pc ") + SubLevelName + " visible"}));
    EXPECT_TRUE(ServerConnectionOf(0)->ClientVisibleLevelNames.Contains(FName(SubLevelName)));

    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_health, 7);
    EXPECT_EQ(copy->GetLevel(), m_subLevels.FindRef(ClientWorld(0)));
    EXPECT_EQ(FindClientCopy(1, actor), nullptr);
    TArray<ANetTestActor*> onClient1;
    ClientWorld(1)->GetActorsOfClass(onClient1);
    EXPECT_TRUE(onClient1.IsEmpty());

    // hiding the level closes the channel at once and the copy goes
    SetClientLevelVisible(0, false);
    EXPECT_EQ(FindClientCopy(0, actor), nullptr);
    EXPECT_FALSE(ServerConnectionOf(0)->ClientVisibleLevelNames.Contains(FName(SubLevelName)));
    EXPECT_EQ(reports.Last(), FString("pc ") + SubLevelName + " hidden");
}

TEST_F(ReplicationRelevancyTest, DistanceAndOwnerOnlyRelevancy)
{
    StartServer(2);
    ServerDriver()->RelevantTimeout = 1.0f;
    ANetTestActor* far = SpawnReplicated<ANetTestActor>(FVector(20000, 0, 0));  // beyond the default 15000 cull distance
    ANetTestActor* near = SpawnReplicated<ANetTestActor>(FVector(100, 0, 0));
    ANetTestActor* mine = SpawnReplicated<ANetTestActor>(FVector(20000, 0, 0));
    mine->bOnlyRelevantToOwner = true;
    mine->SetOwner(ServerControllerOf(1));
    ANetTestActor* always = SpawnReplicated<ANetTestActor>(FVector(90000, 0, 0));
    always->bAlwaysRelevant = true;
    // far away itself, but relevant where its (near) owner is
    ANetTestActor* follower = SpawnReplicated<ANetTestActor>(FVector(90000, 0, 0));
    follower->bNetUseOwnerRelevancy = true;
    follower->SetOwner(near);
    Tick();

    struct FCase
    {
        const char* name;
        ANetTestActor* actor;
        bool onClient0;
        bool onClient1;
    };
    const FCase cases[] = {{"far", far, false, false}, {"near", near, true, true}, {"mine", mine, false, true}, {"always", always, true, true},
                           {"follower", follower, true, true}};
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FindClientCopy(0, c.actor) != nullptr, c.onClient0) << c.name;
        EXPECT_EQ(FindClientCopy(1, c.actor) != nullptr, c.onClient1) << c.name;
    }

    // moving out of range: the channel closes after the relevancy timeout, and the copy is destroyed
    ANetTestActor* nearCopy = FindClientCopy(0, near);
    near->SetActorLocation(FVector(50000, 0, 0));
    AdvanceSeconds(0.5f);
    EXPECT_NE(FindClientCopy(0, near), nullptr);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(FindClientCopy(0, near), nullptr);
    EXPECT_TRUE(nearCopy->IsActorBeingDestroyed() || nearCopy->IsPendingKill());
}

TEST_F(ReplicationRelevancyTest, DestroyedAndTornOffActors)
{
    StartServer(1);
    ANetTestActor* doomed = SpawnReplicated<ANetTestActor>();
    ANetTestActor* torn = SpawnReplicated<ANetTestActor>();
    Tick();
    ANetTestActor* doomedCopy = FindClientCopy(0, doomed);
    ANetTestActor* tornCopy = FindClientCopy(0, torn);
    ASSERT_NE(doomedCopy, nullptr);
    ASSERT_NE(tornCopy, nullptr);

    torn->m_health = 1;
    torn->TearOff();
    doomed->Destroy();
    Tick();
    EXPECT_TRUE(doomedCopy->IsPendingKillPending());
    EXPECT_FALSE(tornCopy->IsPendingKillPending());
    EXPECT_EQ(tornCopy->m_health, 1);
    EXPECT_EQ(tornCopy->Role, ROLE_Authority);
    // the server no longer sends it
    torn->m_health = 2;
    TickFrames(2);
    EXPECT_EQ(tornCopy->m_health, 1);
    EXPECT_EQ(ServerConnectionOf(0)->FindActorChannel(torn), nullptr);
}

// The server looks for channels whose actor has gone only after something died or was torn off: each
// way of going, in a frame after quiet ones, still closes the channel at the next flush.
TEST_F(ReplicationRelevancyTest, AChannelWhoseActorGoesAfterQuietFramesClosesAtTheNextFlush)
{
    struct FCase
    {
        const char* name;
        void (*end)(ANetTestActor* actor);
        bool bCopyDestroyed;
    };
    const FCase cases[] = {
        {"destroyed", [](ANetTestActor* actor) { actor->Destroy(); }, true},
        {"marked pending kill", [](ANetTestActor* actor) { actor->MarkPendingKill(); }, true},
        {"torn off", [](ANetTestActor* actor) { actor->TearOff(); }, false},
    };
    StartServer(1);
    for (const FCase& c : cases)
    {
        ANetTestActor* ending = SpawnReplicated<ANetTestActor>();
        ANetTestActor* staying = SpawnReplicated<ANetTestActor>();
        TickFrames(3);
        ANetTestActor* endingCopy = FindClientCopy(0, ending);
        ASSERT_NE(endingCopy, nullptr) << c.name;
        UNetConnection* connection = ServerConnectionOf(0);
        const int32 channels = connection->GetActorChannels().Num();
        c.end(ending);
        Tick();
        EXPECT_EQ(connection->GetActorChannels().Num(), channels - 1) << c.name;
        EXPECT_EQ(endingCopy->IsPendingKillPending(), c.bCopyDestroyed) << c.name;
        EXPECT_NE(FindClientCopy(0, staying), nullptr) << c.name;
        if (!ending->IsPendingKillPending()) ending->Destroy();
        staying->Destroy();
        TickFrames(2);
    }
}

// A channel made for an actor that had already gone before the last look is closed all the same.
TEST_F(ReplicationRelevancyTest, AChannelAddedForAGoneActorIsClosedAtTheNextFlush)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>(FVector(90000, 0, 0));  // beyond the cull distance: no channel
    TickFrames(2);
    UNetConnection* connection = ServerConnectionOf(0);
    ASSERT_EQ(connection->FindActorChannel(actor), nullptr);
    const FNetworkGUID guid = ServerDriver()->GuidCache->GetOrAssignNetGUID(actor);
    actor->Destroy();
    Tick();
    UActorChannel* channel = NewObject<UActorChannel>(connection);
    channel->Init(connection, actor, guid);
    connection->AddActorChannel(channel);
    ASSERT_EQ(connection->FindActorChannel(guid), channel);
    Tick();
    EXPECT_EQ(connection->FindActorChannel(guid), nullptr);
}

TEST_F(ReplicationRelevancyTest, DormantActorsAreNotSentAgainUntilFlushed)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->SetNetDormancy(DORM_DormantAll);
    actor->m_health = 10;
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_health, 10);

    actor->m_health = 20;
    TickFrames(3);
    EXPECT_EQ(copy->m_health, 10);
    actor->FlushNetDormancy();
    Tick();
    EXPECT_EQ(copy->m_health, 20);
    actor->m_health = 30;
    TickFrames(3);
    EXPECT_EQ(copy->m_health, 20);
}

TEST_F(ReplicationRelevancyTest, NetUpdateFrequencyLimitsUpdatesAndForceNetUpdateSendsAtOnce)
{
    StartServer(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    actor->NetUpdateFrequency = 1.0f;
    Tick();
    ANetTestActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    actor->m_health = 5;
    TickFrames(3);
    EXPECT_EQ(copy->m_health, 100);
    actor->ForceNetUpdate();
    Tick();
    EXPECT_EQ(copy->m_health, 5);
    actor->m_health = 6;
    AdvanceSeconds(1.1f);
    EXPECT_EQ(copy->m_health, 6);
}

TEST_F(ReplicationRelevancyTest, ReplicatedComponentsSendTheirPropertiesThroughTheActorsChannel)
{
    StartServer(2);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    actor->m_component->m_charge = 4;
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        ANetTestComponentActor* copy = FindClientCopy(client, actor);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(FindClientCopy(client, actor->m_component), copy->m_component);
        EXPECT_EQ(copy->m_component->m_charge, 4);
        EXPECT_EQ(copy->m_component->m_onRepCount, 1);
    }
    actor->m_component->m_charge = 5;
    TickFrames(2);
    EXPECT_EQ(FindClientCopy(1, actor)->m_component->m_charge, 5);
    EXPECT_EQ(FindClientCopy(1, actor)->m_component->m_onRepCount, 2);
}

TEST_F(ReplicationRelevancyTest, MovementReplicatesWhenTheActorAsksForIt)
{
    StartServer(1);
    ANetTestActor* moving = SpawnReplicated<ANetTestActor>(FVector(10, 0, 0));
    moving->SetReplicateMovement(true);
    ANetTestActor* fixed = SpawnReplicated<ANetTestActor>(FVector(20, 0, 0));
    Tick();
    EXPECT_EQ(FindClientCopy(0, fixed)->GetActorLocation(), FVector(20, 0, 0));
    moving->SetActorLocation(FVector(30, 40, 50));
    fixed->SetActorLocation(FVector(60, 0, 0));
    Tick();
    EXPECT_EQ(FindClientCopy(0, moving)->GetActorLocation(), FVector(30, 40, 50));
    EXPECT_EQ(FindClientCopy(0, fixed)->GetActorLocation(), FVector(20, 0, 0));
}

TEST_F(ReplicationRelevancyTest, ALevelNameWithANegativeNumberClosesOnlyItsConnection)
{
    StartServer(2);
    // no client makes such a name; shown, its number would overflow
    const FName hostile(FName(SubLevelName), MIN_int32);
    UE::Net::ServerUpdateLevelVisibility(ClientController(0), hostile, true);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("refusing the name '/Game/Maps/NetTest_Sub' with the negative number -2147483648", "LogNames", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("Malformed remote call", "LogNet", ELogVerbosity::Warning));
    UNetConnection* refused = ServerConnectionOf(0);
    EXPECT_TRUE(!refused || refused->IsClosed());
    ASSERT_NE(ServerConnectionOf(1), nullptr);
    EXPECT_TRUE(ServerConnectionOf(1)->IsOpen());
    EXPECT_TRUE(ServerConnectionOf(1)->ClientVisibleLevelNames.IsEmpty());
}

TEST_F(ReplicationRelevancyTest, ManyChannelsStayFoundWhileOthersCloseAndNewActorsTakeFreedObjects)
{
    StartServer(1);
    ServerConnectionOf(0)->CurrentNetSpeed = 0;
    // enough channels that the connection's table grows several times and ids share slots
    constexpr int32 NumActors = 300;
    TArray<ANetTestActor*> actors;
    for (int32 i = 0; i < NumActors; ++i) actors.Add(SpawnReplicated<ANetTestActor>(FVector(static_cast<float>(i), 0, 0)));
    Tick();
    UNetConnection* connection = ServerConnectionOf(0);
    const int32 numChannels = connection->GetActorChannels().Num();
    for (ANetTestActor* actor : actors)
    {
        UActorChannel* channel = connection->FindActorChannel(actor);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetActor(), actor);
    }

    // every third one goes; the others must still be found after the closes moved entries about
    TArray<FNetworkGUID> goneIds;
    for (int32 i = 0; i < NumActors; i += 3)
    {
        goneIds.Add(ServerDriver()->GuidCache->GetNetGUID(actors[i]));
        actors[i]->Destroy();
    }
    Tick();
    for (FNetworkGUID guid : goneIds) EXPECT_EQ(connection->FindActorChannel(guid), nullptr);
    for (int32 i = 0; i < NumActors; ++i)
    {
        if (i % 3 == 0) continue;
        UActorChannel* channel = connection->FindActorChannel(actors[i]);
        ASSERT_NE(channel, nullptr) << i;
        EXPECT_EQ(channel->GetActor(), actors[i]);
        EXPECT_EQ(FindClientCopy(0, actors[i])->GetActorLocation().X, static_cast<float>(i));
    }
    EXPECT_EQ(connection->GetActorChannels().Num(), numChannels - goneIds.Num());

    // after a collection new actors may take the freed objects' places: none inherits an old id
    CollectGarbage();
    TArray<ANetTestActor*> newcomers;
    for (int32 i = 0; i < goneIds.Num(); ++i) newcomers.Add(SpawnReplicated<ANetTestActor>(FVector(0, static_cast<float>(i), 0)));
    for (ANetTestActor* actor : newcomers) EXPECT_FALSE(ServerDriver()->GuidCache->GetNetGUID(actor).IsValid());
    Tick();
    for (ANetTestActor* actor : newcomers)
    {
        const FNetworkGUID guid = ServerDriver()->GuidCache->GetNetGUID(actor);
        EXPECT_TRUE(guid.IsValid());
        EXPECT_FALSE(goneIds.Contains(guid));
        UActorChannel* channel = connection->FindActorChannel(actor);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetActor(), actor);
        EXPECT_NE(FindClientCopy(0, actor), nullptr);
    }
}

TEST_F(ReplicationRelevancyTest, AnActorInAGoneActorsObjectSlotIsDueAtOnceWithItsOwnValues)
{
    StartServer(1);
    // rarely due once sent: a record left from the gone actor would hold the newcomer back
    constexpr float RareFrequency = 0.02f;
    // what earlier tests left is freed first, so that the next collection frees little beside the gone actor
    CollectGarbage();
    ANetTestBareActor* gone = SpawnReplicated<ANetTestBareActor>();
    gone->NetUpdateFrequency = RareFrequency;
    gone->m_value = 9;
    Tick();
    ASSERT_NE(FindClientCopy(0, gone), nullptr);
    // the collection frees the gone actor's channel too: a few actors of one object each, one of them
    // takes the slot
    ANetTestBareActor* newcomer = SpawnInTheSlotOf(gone, [&](ANetTestBareActor& actor) { actor.NetUpdateFrequency = RareFrequency; });
    ASSERT_NE(newcomer, nullptr) << "no new actor took the freed object slot";
    newcomer->m_value = 3;
    Tick();
    ANetTestBareActor* copy = FindClientCopy(0, newcomer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_value, 3);
    // and it keeps a rate of its own: the next change waits for its turn, which a forced update brings
    newcomer->m_value = 4;
    Tick();
    EXPECT_EQ(copy->m_value, 3);
    newcomer->ForceNetUpdate();
    Tick();
    EXPECT_EQ(copy->m_value, 4);
}
