// The game's own replication scheme over the loopback network: property values and events reach
// exactly the players whose clients show the actor's level, by record deltas, with the change
// notifications on both sides; level visibility moves players in and out; the counters follow.
#include "RKGame/Components/ReplicatedComponentTestTypes.h"

#include "Engine/EngineDelegates.h"
#include "Engine/Level.h"

namespace
{
// The checks on m_dataIndex below fetch definitions by number: 0 is Health and 1 is Label.
// Declaring the test component's properties in another order would break them even if replication
// still worked.
const FName Health("Health");
const FName Label("Label");
const FName Quiet("Quiet");

// Adds to FRepNetTest a starting situation shared by several tests and a listener for the server
// side. The tests act on the server's actors and then read the matching copies through
// ClientComponent, with clients counted from 0.
class QReplicatedComponentManagerTest : public FRepNetTest
{
protected:
    struct FLevelAndPersistentActors
    {
        ARepTestActor* m_inLevel;     // in the level the client shows, Health 1
        ARepTestActor* m_persistent;  // in the persistent level, Health 2
    };
    // One player who shows the level, and an actor in it and one in the persistent level, each with
    // a Health value the client has received.
    FLevelAndPersistentActors StartWithAnActorInTheLevelAndAPersistentOne()
    {
        // The order matters. The level is shown before the actors spawn, and the first Tick brings
        // their copies to the client, so the second Tick has only the two values left to deliver.
        // Health is written for the level's actor first, which puts its record ahead of the
        // persistent actor's; taking it away later forces the other record to change its index.
        StartServer(1);
        SetClientLevelVisible(0, true);
        FLevelAndPersistentActors actors{SpawnRepActor(), SpawnRepActor(false)};
        Tick();
        actors.m_inLevel->m_repComponent->SetProperty(Health, IntBag(1));
        actors.m_persistent->m_repComponent->SetProperty(Health, IntBag(2));
        Tick();
        return actors;
    }

    // One server-side listener per actor.
    URepTestListener* ServerListener(ARepTestActor* actor)
    {
        URepTestListener* listener = NewObject<URepTestListener>(GetTransientPackage());
        // A rooted object is not garbage collected, so the listener survives however many frames a
        // test runs. It stays alive until it is taken off the root again.
        listener->AddToRoot();
        listener->Listen(actor->m_repComponent);
        m_listeners.Add(listener);
        return listener;
    }
};
}

// Takes one property through a whole life with two players: 5 is set, the default is restored,
// then 7 is set and the second player joins. Player 1 doesn't show the level at first, so it
// serves as the check that nothing leaks to players outside it.
TEST_F(QReplicatedComponentManagerTest, APropertyReachesOnlyThePlayersThatShowItsLevel)
{
    StartServer(2);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    URepTestListener* server = ServerListener(actor);
    Tick();
    // Asserted, not just expected, because the listener and the reads below use client 0's copy.
    // Client 1 has no copy at all, since the actor itself is not replicated to a player who
    // doesn't show its level.
    ASSERT_NE(ClientComponent(0, actor), nullptr);
    EXPECT_EQ(ClientComponent(1, actor), nullptr);
    URepTestListener* client0 = ClientListener(0, actor);

    actor->m_repComponent->SetProperty(Health, IntBag(5));
    // The server's listener is told inside SetProperty, before any frame runs. The client's
    // listener is told during the Tick, when the record arrives.
    EXPECT_EQ(server->Count("notify Health"), 1);
    EXPECT_TRUE(m_log.Contains("Added data for actor " + actor->GetName() + " to 1 players", "LogQReplicationManager"));
    Tick();

    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(Health)), 5);
    EXPECT_EQ(client0->Count("notify Health"), 1);
    // The listener notes the value it can read at the moment it is told. Seeing 5 here means the
    // record is linked to the definition before the notification goes out, not after.
    EXPECT_EQ(client0->m_healthAtNotify.Last(), 5);
    EXPECT_EQ(ClientComponent(0, actor)->GetPropertyDefinition(0)->m_dataIndex, 0);
    // Every player has a manager of their own, holding just the records of the levels that player
    // shows. Player 1's is therefore empty on the server as well as on the client.
    EXPECT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 1);
    EXPECT_TRUE(ServerPlayerManager(1)->GetManagedData().Items.IsEmpty());
    EXPECT_TRUE(ClientPlayerManager(1)->GetManagedData().Items.IsEmpty());
    EXPECT_EQ(Stat("Server Data Elements"), 1);
    EXPECT_EQ(Stat("Client Data Elements"), 1);
    // the server's component and client 0's copy
    EXPECT_EQ(Stat("Registered Components"), 2);

    // the default again: the record goes, the client reads its default and is told
    actor->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    // Still before the Tick: the server gives up the element and tells its listener within the
    // call, and INDEX_NONE marks a property that reads from its default.
    EXPECT_EQ(actor->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, INDEX_NONE);
    EXPECT_EQ(server->Count("notify Health"), 2);
    Tick();
    EXPECT_TRUE(ClientPlayerManager(0)->GetManagedData().Items.IsEmpty());
    EXPECT_TRUE(ClientComponent(0, actor)->GetProperty(Health).IsEmpty());
    EXPECT_EQ(ClientComponent(0, actor)->GetPropertyDefinition(0)->m_dataIndex, INDEX_NONE);
    EXPECT_EQ(client0->Count("notify Health"), 2);
    EXPECT_EQ(Stat("Server Data Elements"), 0);
    EXPECT_EQ(Stat("Client Data Elements"), 0);

    // a player who shows the level later gets the current value then
    actor->m_repComponent->SetProperty(Health, IntBag(7));
    Tick();
    // No Tick follows, so the helper itself has to run the frames that report the level to the
    // server and bring back the actor with its record.
    SetClientLevelVisible(1, true);
    ASSERT_NE(ClientComponent(1, actor), nullptr);
    EXPECT_EQ(ReadInt(ClientComponent(1, actor)->GetProperty(Health)), 7);
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(Health)), 7);
    // Client elements are counted per client, so one stored value shown by two players gives 2.
    // The components are the server's one and two copies, which makes 3.
    EXPECT_EQ(Stat("Client Data Elements"), 2);
    EXPECT_EQ(Stat("Registered Components"), 3);
}

TEST_F(QReplicatedComponentManagerTest, AValueThatMatchesTheStoredOneIsNoChange)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    URepTestListener* server = ServerListener(actor);
    Tick();
    URepTestListener* client = ClientListener(0, actor);

    // the default with no element: nothing at all
    actor->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    EXPECT_EQ(Stat("Server Data Elements"), 0);
    EXPECT_TRUE(ServerManager()->GetDataArray().Items.IsEmpty());

    actor->m_repComponent->SetProperty(Health, IntBag(3));
    Tick();
    // Cleared so that the comparison below sees the messages of the second write alone.
    m_log.Clear();
    actor->m_repComponent->SetProperty(Health, IntBag(3));
    Tick();
    EXPECT_EQ(server->Count("notify Health"), 1);
    EXPECT_EQ(client->Count("notify Health"), 1);
    // The whole list is compared. The request is logged, but no message about adding or setting
    // data may follow it, because an equal value ends the call before it reaches the store or a
    // player.
    EXPECT_EQ(m_log.Texts("LogQReplicationManager"), TArray<FString>({"Setting property " + actor->GetName() + ":Health"}));

    // a property without notification is stored, sent and removed without a word
    actor->m_repComponent->SetProperty(Quiet, IntBag(8));
    Tick();
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(Quiet)), 8);
    actor->m_repComponent->SetProperty(Quiet, FQReplicatedActorData());
    Tick();
    EXPECT_TRUE(ClientComponent(0, actor)->GetProperty(Quiet).IsEmpty());
    EXPECT_EQ(server->Count("notify Quiet"), 0);
    EXPECT_EQ(client->Count("notify Quiet"), 0);
}

// FString's == ignores letter case, so a change test built on it would take "Door Open" for the
// stored "door open" and send nothing. Strings and texts are both tried, since they are different
// kinds of value in the data.
TEST_F(QReplicatedComponentManagerTest, ALetterCaseChangeOfAStringOrTextIsSent)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    Tick();
    struct FCase
    {
        const char* name;
        FQReplicatedActorData lower;
        FQReplicatedActorData upper;
    };
    // Both cases write the same variable of the same property. The second case therefore starts on
    // top of the first one's string and replaces it with a text.
    const FCase cases[] = {
        {"string", UQReplicatedActorComponent::SetStringVar({}, FName("Text"), "door open"),
         UQReplicatedActorComponent::SetStringVar({}, FName("Text"), "Door Open")},
        {"text", UQReplicatedActorComponent::SetTextVar({}, FName("Text"), FText::FromString("door open")),
         UQReplicatedActorComponent::SetTextVar({}, FName("Text"), FText::FromString("DOOR OPEN"))},
    };
    for (const FCase& c : cases)
    {
        actor->m_repComponent->SetProperty(Label, c.lower);
        Tick();
        actor->m_repComponent->SetProperty(Label, c.upper);
        Tick();
        const FQReplicatedActorData onClient = ClientComponent(0, actor)->GetProperty(Label);
        EXPECT_TRUE(onClient.Matches(c.upper)) << c.name;
        // This check gives the one above its meaning: if Matches itself ignored case, the old
        // value left on the client would pass as the new one.
        EXPECT_FALSE(onClient.Matches(c.lower)) << c.name;
        EXPECT_TRUE(actor->m_repComponent->GetProperty(Label).Matches(c.upper)) << c.name;
    }
}

// Removals shift the records behind them, so several in one update are where an index can go
// stale. The records start as Health of actors 0 to 5 at 0 to 5 and Label of actor 4 at 6. Taking
// out 0, 2 and 3 moves the others by different distances, while a new record arrives in the same
// update.
TEST_F(QReplicatedComponentManagerTest, SeveralRemovalsInOneUpdateKeepTheClientIndices)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    TArray<ARepTestActor*> actors;
    for (int32 i = 0; i < 6; ++i) actors.Add(SpawnRepActor(true, FVector(i * 100.0f, 0, 0)));
    Tick();
    for (int32 i = 0; i < actors.Num(); ++i) actors[i]->m_repComponent->SetProperty(Health, IntBag(10 + i));
    // a second property on one actor, so records of one component lie on both sides of a removal
    actors[4]->m_repComponent->SetProperty(Label, IntBag(99));
    Tick();
    TArray<URepTestListener*> listeners;
    // Attached after the first values have arrived, so a count of 1 further down stands for the
    // removal alone.
    for (ARepTestActor* actor : actors) listeners.Add(ClientListener(0, actor));

    // three removals and a new record in one update
    actors[0]->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    actors[2]->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    actors[3]->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    actors[1]->m_repComponent->SetProperty(Quiet, IntBag(1));
    Tick();

    const TArray<FQRepManagerItemEntry>& items = ClientPlayerManager(0)->GetManagedData().Items;
    // Seven records less three, plus the new Quiet record, leaves five. Asserted because the loop
    // below walks them.
    ASSERT_EQ(items.Num(), 5);
    for (int32 i = 0; i < items.Num(); ++i)
    {
        const AActor* owner = items[i].m_owner.Get();
        ASSERT_NE(owner, nullptr);
        const UQReplicatedActorComponent* component = owner->FindComponentByClass<UQReplicatedActorComponent>();
        // The links must agree in both directions: the record names its owner and definition, and
        // that definition holds the record's position. A definition left with an old index would
        // read another property's value or run past the end.
        EXPECT_EQ(component->GetPropertyDefinition(items[i].m_propertyDefIndex)->m_dataIndex, i) << "record " << i;
    }
    // -1 is what ReadInt gives for a property that has fallen back to its empty default, as for
    // actors 0, 2 and 3. The others keep 10 + i.
    const int32 expected[] = {-1, 11, -1, -1, 14, 15};
    for (int32 i = 0; i < actors.Num(); ++i)
    {
        UQReplicatedActorComponent* copy = ClientComponent(0, actors[i]);
        EXPECT_EQ(ReadInt(copy->GetProperty(Health)), expected[i]) << "actor " << i;
        // a listener reading the property when told sees the final state
        if (expected[i] == -1)
        {
            EXPECT_EQ(listeners[i]->Count("notify Health"), 1) << "actor " << i;
            // The notification must come after the update is applied. Told too early, the listener
            // would still read the old number, for instance 12 for actor 2.
            EXPECT_EQ(listeners[i]->m_healthAtNotify.Last(), -1) << "actor " << i;
        }
    }
    EXPECT_EQ(ReadInt(ClientComponent(0, actors[4])->GetProperty(Label)), 99);
    EXPECT_EQ(ReadInt(ClientComponent(0, actors[1])->GetProperty(Quiet)), 1);
    EXPECT_EQ(Stat("Client Data Elements"), 5);
    EXPECT_EQ(Stat("Server Data Elements"), 5);
}

// Works on the server's store alone. Removing an element marks its place as empty, and the
// elements behind it are renumbered later, when the store is read as a whole.
TEST_F(QReplicatedComponentManagerTest, ServerRemovalLeavesAGapThatClosingRenumbersTheLaterElements)
{
    StartServer(1);
    ARepTestActor* a = SpawnRepActor();
    ARepTestActor* b = SpawnRepActor();
    ARepTestActor* c = SpawnRepActor();
    a->m_repComponent->SetProperty(Health, IntBag(1));
    b->m_repComponent->SetProperty(Health, IntBag(2));
    // Label is written before Health, so the component's elements lie in the opposite order to its
    // definitions. The store is now a's Health at 0, b's Health at 1, c's Label at 2 and c's
    // Health at 3.
    c->m_repComponent->SetProperty(Label, IntBag(3));
    c->m_repComponent->SetProperty(Health, IntBag(4));
    EXPECT_EQ(c->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, 3);

    // the element leaves a gap: nothing moves, every value still reads from its own element
    b->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    // These checks go through the definitions and not through GetDataArray, because that call
    // would close the gap they are looking at.
    EXPECT_EQ(a->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, 0);
    EXPECT_EQ(b->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, INDEX_NONE);
    EXPECT_EQ(c->m_repComponent->GetPropertyDefinition(1)->m_dataIndex, 2);
    EXPECT_EQ(c->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, 3);
    EXPECT_EQ(ReadInt(c->m_repComponent->GetProperty(Health)), 4);
    EXPECT_EQ(ReadInt(b->m_repComponent->GetProperty(Health)), -1);
    // Index 1 is still inside the array, so a range check alone would accept it. Both calls must
    // also notice that the place is empty; otherwise the removal would be counted twice or a value
    // would land where no property reads it.
    EXPECT_FALSE(ServerManager()->RemoveData(1)) << "a gap is no element";
    EXPECT_FALSE(ServerManager()->SetData(1, IntBag(5))) << "a gap is no element";
    // The counter follows the elements in use, not the places: four places with one gap count as
    // 3.
    EXPECT_EQ(Stat("Server Data Elements"), 3);

    // a value written while the gap is there lands on its own element
    c->m_repComponent->SetProperty(Label, IntBag(33));
    // reading the store closes the gaps: the later elements move down and follow
    EXPECT_EQ(ServerManager()->GetDataArray().Items.Num(), 3);
    EXPECT_EQ(a->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, 0);
    // Label moves from 2 to 1 and Health from 3 to 2, while a's element before the gap stays at 0.
    // The values are read again below because a right index with the wrong element behind it would
    // be just as bad.
    EXPECT_EQ(c->m_repComponent->GetPropertyDefinition(1)->m_dataIndex, 1);
    EXPECT_EQ(c->m_repComponent->GetPropertyDefinition(0)->m_dataIndex, 2);
    EXPECT_EQ(ReadInt(c->m_repComponent->GetProperty(Health)), 4);
    EXPECT_EQ(ReadInt(c->m_repComponent->GetProperty(Label)), 33);
    EXPECT_EQ(ReadInt(a->m_repComponent->GetProperty(Health)), 1);

    // an unregistering component takes all its elements with it
    c->Destroy();
    EXPECT_EQ(ServerManager()->GetDataArray().Items.Num(), 1);
    EXPECT_EQ(Stat("Server Data Elements"), 1);
    EXPECT_TRUE(m_log.Contains("Clearing all data for " + c->GetName()));
}

// Sends the four combinations of reliable or unreliable, with or without data. Events are not
// stored, so a player who isn't reached at that moment doesn't get them later, unlike property
// values.
TEST_F(QReplicatedComponentManagerTest, EventsReachThePlayersOfTheLevelAndTheServer)
{
    StartServer(2);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    URepTestListener* server = ServerListener(actor);
    Tick();
    URepTestListener* client = ClientListener(0, actor);
    // The data holds an integer and a name, so a match on the client needs both kinds of variable
    // to survive the trip.
    const FQReplicatedActorData data = UQReplicatedActorComponent::SetNameVar(IntBag(4), FName("Who"), FName("Zed"));

    actor->m_repComponent->SendEvent(FName("Reliable"), true);
    actor->m_repComponent->SendEvent(FName("Unreliable"), false);
    actor->m_repComponent->SendEventWithData(FName("ReliableData"), true, data);
    actor->m_repComponent->SendEventWithData(FName("UnreliableData"), false, data);
    Tick();

    const TArray<FString> expected = {"event Reliable", "event Unreliable", "event ReliableData", "event UnreliableData"};
    // The server raises its own events during the calls, so here the order is fixed and can be
    // compared directly.
    EXPECT_EQ(server->m_entries, expected);
    // Reliable and unreliable calls have no common order on the network, so the client's list is
    // sorted before it is compared. A copy is sorted, because the loop below needs the entries in
    // step with their data.
    TArray<FString> received = client->m_entries;
    received.Sort();
    TArray<FString> sorted = expected;
    sorted.Sort();
    EXPECT_EQ(received, sorted);
    for (int32 i = 0; i < client->m_entries.Num(); ++i)
    {
        // The event names tell which ones carry data. The others must arrive with an empty value,
        // not with what an earlier event left behind.
        const bool bWithData = client->m_entries[i].EndsWith("Data");
        EXPECT_EQ(client->m_eventData[i].Matches(data), bWithData) << *client->m_entries[i];
        EXPECT_EQ(client->m_eventData[i].IsEmpty(), !bWithData) << *client->m_entries[i];
    }
    const FString name = actor->GetName();
    EXPECT_TRUE(m_log.Contains("Sending reliable event " + name + ":Reliable to 1 clients"));
    EXPECT_TRUE(m_log.Contains("Sending unreliable event " + name + ":Unreliable to 1 clients"));
    EXPECT_TRUE(m_log.Contains("Sending reliable data event " + name + ":ReliableData to 1 players"));
    EXPECT_TRUE(m_log.Contains("Sending unreliable event " + name + ":UnreliableData to 1 players"));
    EXPECT_TRUE(m_log.Contains("Recieved reliable event " + name + ":Reliable"));
    EXPECT_TRUE(m_log.Contains("Recieved unreliable data event " + name + ":UnreliableData"));

    // nobody shows the level any more: raised on the server alone
    SetClientLevelVisible(0, false);
    // Without this, the last check would find the messages of the events that did arrive earlier.
    m_log.Clear();
    actor->m_repComponent->SendEvent(FName("Quietly"), true);
    Tick();
    EXPECT_EQ(server->m_entries.Last(), "event Quietly");
    EXPECT_EQ(client->Count("event Quietly"), 0);
    EXPECT_TRUE(m_log.Contains("Sending reliable event " + name + ":Quietly to 0 clients"));
    EXPECT_FALSE(m_log.Contains("Recieved reliable event"));
}

// Differs from a level that its players have left. There the level still has an entry with an
// empty player list, and the event is logged as sent to 0 clients; here there is no entry, so the
// send is skipped and no such message appears.
TEST_F(QReplicatedComponentManagerTest, AnEventOfALevelWithoutPlayersIsRaisedOnTheServerWithoutASend)
{
    StartServer(1);
    // a level no player has ever joined has no entry at all
    ULevel* level = NewObject<ULevel>(GetTransientPackage());
    level->OwningWorld = ServerWorld();
    ServerWorld()->AddToWorld(level);
    ARepTestActor* lonely = SpawnReplicated<ARepTestActor>(FVector::ZeroVector, level);
    URepTestListener* server = ServerListener(lonely);
    m_log.Clear();
    // Raised within the call on the server, which is why no Tick is needed before the listener is
    // read.
    lonely->m_repComponent->SendEventWithData(FName("Alone"), false, IntBag(2));
    EXPECT_EQ(server->m_entries, TArray<FString>({"event Alone"}));
    EXPECT_EQ(ReadInt(server->m_eventData[0]), 2);
    EXPECT_FALSE(m_log.Contains("Sending"));

    // its values are stored for later players all the same
    lonely->m_repComponent->SetProperty(Health, IntBag(3));
    EXPECT_TRUE(m_log.Contains("Added data for actor " + lonely->GetName() + " to 0 players"));
    EXPECT_EQ(ReadInt(lonely->m_repComponent->GetProperty(Health)), 3);
}

// A controller that goes away must be taken out of every level's player list. One left behind
// would be counted as a receiver for each later value and event.
TEST_F(QReplicatedComponentManagerTest, ADestroyedControllerLeavesEveryLevel)
{
    StartServer(2);
    SetClientLevelVisible(0, true);
    SetClientLevelVisible(1, true);
    ARepTestActor* actor = SpawnRepActor();
    Tick();
    EXPECT_EQ(ServerManager()->GetLevelPlayers(ServerLevel()).Num(), 2);
    APlayerController* leaving = ServerControllerOf(1);
    // Copied before Destroy, so the log check doesn't have to read from the destroyed controller.
    const FString leavingName = leaving->GetName();
    leaving->Destroy();
    EXPECT_TRUE(m_log.Contains("Removing player " + leavingName));
    EXPECT_EQ(ServerManager()->GetLevelPlayers(ServerLevel()), TArray<APlayerController*>({ServerControllerOf(0)}));
    // Both players were in the persistent level too, without having reported it, so its list also
    // goes from two to one.
    EXPECT_EQ(ServerManager()->GetLevelPlayers(ServerWorld()->PersistentLevel).Num(), 1);

    actor->m_repComponent->SetProperty(Health, IntBag(9));
    EXPECT_TRUE(m_log.Contains("Added data for actor " + actor->GetName() + " to 1 players"));
    Tick();
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(Health)), 9);
}

// Hiding a level takes its records from that player alone; the server's elements stay. That is how
// a change made while the level is hidden, here from 1 to 5, reaches the player when the level is
// shown again.
TEST_F(QReplicatedComponentManagerTest, HidingALevelDropsItsRecordsAndShowingItSendsThemAnew)
{
    const auto [inLevel, persistent] = StartWithAnActorInTheLevelAndAPersistentOne();
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 2);

    SetClientLevelVisible(0, false);
    EXPECT_TRUE(m_log.Contains("Removed 1 entries for player " + ServerControllerOf(0)->GetName() + " for level "));
    // The persistent level's record must stay on both sides. It sat behind the removed one, so
    // reading 2 from it also shows that its index followed.
    EXPECT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 1);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 1);
    EXPECT_EQ(ReadInt(ClientComponent(0, persistent)->GetProperty(Health)), 2);
    // changes while hidden go nowhere
    inLevel->m_repComponent->SetProperty(Health, IntBag(5));
    // The message speaks of setting data, not of adding it, because the server still has the
    // element from before and overwrites it.
    EXPECT_TRUE(m_log.Contains("Setting data for actor " + inLevel->GetName() + " to 0 players"));

    SetClientLevelVisible(0, true);
    EXPECT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 2);
    ASSERT_NE(ClientComponent(0, inLevel), nullptr);
    EXPECT_EQ(ReadInt(ClientComponent(0, inLevel)->GetProperty(Health)), 5);
    EXPECT_EQ(Stat("Client Data Elements"), 2);
}

TEST_F(QReplicatedComponentManagerTest, ARecordRemovedAfterItsActorLeftTheClientStillMovesTheOthersDown)
{
    const auto [inLevel, persistent] = StartWithAnActorInTheLevelAndAPersistentOne();
    ASSERT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 2);

    // the channel of the hidden level's actor closes at once; the record's removal waits for the send budget
    UNetConnection* connection = ServerConnectionOf(0);
    // A huge backlog on a very slow connection keeps it saturated, so ordinary replication has to
    // wait while the actor's channel can still close. This brings about the order the test needs:
    // first the actor goes, then its record.
    connection->CurrentNetSpeed = 1;
    connection->QueuedBits = int64(1) << 40;
    SetClientLevelVisible(0, false);
    // The state in between: the client has two records, and the owner of the first one no longer
    // exists there.
    EXPECT_EQ(ClientComponent(0, inLevel), nullptr);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 2);

    // A speed of 0 lifts the budget, so the next Tick can send the waiting removal. The client has
    // no definition to reset for the removed record, but it must still move the persistent actor's
    // index from 1 to 0 for the value 2 to be found.
    connection->CurrentNetSpeed = 0;
    Tick();
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 1);
    EXPECT_EQ(ReadInt(ClientComponent(0, persistent)->GetProperty(Health)), 2);
}

// Goes through calls that must be turned down with a warning and leave no trace. The client's copy
// comes first, then bad names, a null component and bad indices on the server.
TEST_F(QReplicatedComponentManagerTest, RefusalsAndUnknownNames)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    Tick();
    UQReplicatedActorComponent* copy = ClientComponent(0, actor);
    ASSERT_NE(copy, nullptr);
    URepTestListener* client = ClientListener(0, actor);

    // a client may neither write nor send
    copy->SetProperty(Health, IntBag(1));
    EXPECT_TRUE(m_log.Contains("UQReplicatedComponentManager: Client without authority attempted to set data, ignoring. Actor: " + copy->GetOwner()->GetName(),
                               "LogQReplicationManager", ELogVerbosity::Warning));
    copy->SendEvent(FName("Boom"), true);
    copy->SendEventWithData(FName("Boom"), true, IntBag(1));
    EXPECT_TRUE(m_log.Contains("UQReplicatedActorComponent: Client without authority attempted to send event, ignoring.", nullptr, ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("UQReplicatedActorComponent: Client without authority attempted to send event with data, ignoring.", nullptr,
                               ELogVerbosity::Warning));
    // A refused event is not raised on the client itself either, and a refused value does not
    // change what the copy reads.
    EXPECT_TRUE(client->m_entries.IsEmpty());
    EXPECT_TRUE(copy->GetProperty(Health).IsEmpty());

    actor->m_repComponent->SetProperty(FName("NoSuch"), IntBag(1));
    EXPECT_TRUE(m_log.Contains("UQReplicatedComponentManager: Failed to set property, unknown property name", nullptr, ELogVerbosity::Warning));
    ServerManager()->SetProperty(nullptr, Health, IntBag(1));
    EXPECT_TRUE(m_log.Contains("UQReplicatedComponentManager: SetProperty called for invalid component", nullptr, ELogVerbosity::Warning));
    // Nothing has been stored yet, so 7 lies beyond the end. Both calls report this through their
    // return value.
    EXPECT_FALSE(ServerManager()->SetData(7, IntBag(1)));
    EXPECT_TRUE(m_log.Contains("UQReplicatedComponentManager: Failed to set data, invalid index", nullptr, ELogVerbosity::Warning));
    EXPECT_FALSE(ServerManager()->RemoveData(7));

    // a visibility report for a level the server does not have changes nothing
    ServerManager()->OnServerLevelVisibilityUpdated(ServerControllerOf(0), FName("/Game/Maps/Nowhere"), true);
    EXPECT_TRUE(m_log.Contains("UQReplicatedComponentManager::OnServerLevelVisibilityUpdated: level package /Game/Maps/Nowhere not found", nullptr,
                               ELogVerbosity::Warning));
    // Counts up the whole test: none of the refused writes left an element behind.
    EXPECT_EQ(Stat("Server Data Elements"), 0);
}

// A value is stored when it differs from the default of the machine that writes it, and a client
// without a record reads its own default. A default changed on the server alone is not carried
// over.
TEST_F(QReplicatedComponentManagerTest, EachMachineComparesWithItsOwnDefault)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    Tick();
    // the server alone changes the default: its old default is now a value worth sending
    actor->m_repComponent->SetDefaultData(Health, IntBag(50));
    // Empty used to be the default, but the default is now 50, so the empty value needs an element
    // and a record.
    actor->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    Tick();
    EXPECT_EQ(Stat("Server Data Elements"), 1);
    EXPECT_EQ(ReadInt(actor->m_repComponent->GetProperty(Quiet)), -1);
    EXPECT_TRUE(ClientComponent(0, actor)->GetProperty(Health).IsEmpty());
    // The client reads empty with or without a record, so the index is what shows that the record
    // arrived.
    EXPECT_EQ(ClientComponent(0, actor)->GetPropertyDefinition(0)->m_dataIndex, 0);

    // Writing 50 matches the server's new default and removes the element. The client then reads
    // empty and not 50, so code that changes a default at run time has to do so on both sides if
    // the two are to agree.
    actor->m_repComponent->SetProperty(Health, IntBag(50));
    Tick();
    EXPECT_EQ(Stat("Server Data Elements"), 0);
    // the client falls back to its own, unchanged default
    EXPECT_TRUE(ClientComponent(0, actor)->GetProperty(Health).IsEmpty());
    EXPECT_EQ(ClientComponent(0, actor)->GetPropertyDefinition(0)->m_dataIndex, INDEX_NONE);

    actor->m_repComponent->SetDefaultData(FName("NoSuch"), IntBag(1));
    EXPECT_TRUE(m_log.Contains("Failed to set default data for unknown property \"NoSuch\"", nullptr, ELogVerbosity::Warning));
}

// Server elements are counted once however many players receive them, so a joining player must not
// change that number. The client count grows by that player's own records.
TEST_F(QReplicatedComponentManagerTest, ANewPlayerLeavesTheElementCountersAlone)
{
    const auto [actor, persistent] = StartWithAnActorInTheLevelAndAPersistentOne();
    EXPECT_EQ(Stat("Server Data Elements"), 2);
    EXPECT_EQ(Stat("Client Data Elements"), 2);

    // the new player's manager registers on both sides; it joins the persistent level at once
    AddClient();
    EXPECT_EQ(Stat("Server Data Elements"), 2);
    // Two records of client 0 and one of client 1. The new player gets the persistent actor's
    // value but not the other one, whose level it has not shown.
    EXPECT_EQ(Stat("Client Data Elements"), 3);
    EXPECT_EQ(ReadInt(ClientComponent(1, persistent)->GetProperty(Health)), 2);
    EXPECT_TRUE(m_log.Contains("Adding player " + ServerControllerOf(1)->GetName()));
}

// Measures bytes, because a resent array would give the right values and pass the other tests. The
// cost of a quiet frame is subtracted, which leaves what the change itself added.
TEST_F(QReplicatedComponentManagerTest, OneChangeCostsOneRecordOnTheWire)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    // records big enough that resending the array would show
    const FString padding = FString::ChrN(200, 'x');
    TArray<ARepTestActor*> actors;
    for (int32 i = 0; i < 30; ++i) actors.Add(SpawnRepActor(true, FVector(i * 10.0f, 0, 0)));
    // Lets the actors reach the client first; otherwise their spawning would be counted with the
    // records.
    TickFrames(3);
    UNetConnection* connection = ServerConnectionOf(0);
    // without a send budget, what a frame sends is what changed in it
    connection->CurrentNetSpeed = 0;

    // the cost of a frame without changes
    uint64 before = connection->OutBytes;
    Tick();
    const uint64 idle = connection->OutBytes - before;

    before = connection->OutBytes;
    for (ARepTestActor* actor : actors)
    {
        actor->m_repComponent->SetProperty(Label, UQReplicatedActorComponent::SetStringVar(IntBag(0), FName("Pad"), padding));
    }
    Tick();
    const uint64 allRecords = connection->OutBytes - before - idle;
    // If part of the records were still waiting, allRecords would be too small and the comparison
    // below would mean nothing.
    ASSERT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 30);

    before = connection->OutBytes;
    // The number changes from 0 to 1 and the padding stays the same, yet the whole value is sent
    // again: a record is the smallest unit of a change.
    actors[17]->m_repComponent->SetProperty(Label, UQReplicatedActorComponent::SetStringVar(IntBag(1), FName("Pad"), padding));
    Tick();
    const uint64 oneChange = connection->OutBytes - before - idle;
    EXPECT_EQ(ReadInt(ClientComponent(0, actors[17])->GetProperty(Label)), 1);
    // one record (the padding and its header), nowhere near the thirty
    EXPECT_GT(oneChange, padding.Len());
    // Thirty records carry 6000 characters of padding, so a tenth is about 600. One record of a
    // little over 200 fits well below that, while resending the array would not.
    EXPECT_LT(oneChange, allRecords / 10);

    before = connection->OutBytes;
    actors[3]->m_repComponent->SetProperty(Label, FQReplicatedActorData());
    Tick();
    const uint64 oneRemoval = connection->OutBytes - before - idle;
    // A removal only has to say which record goes, so it must cost less than the 200 characters of
    // padding in the value it removes.
    EXPECT_LT(oneRemoval, static_cast<uint64>(padding.Len()));
}

// Adding a player to a level must be repeatable. The report and AddPlayer are both called again
// for a player who is already in, and neither may add a second record or a second entry in the
// player list.
TEST_F(QReplicatedComponentManagerTest, ARepeatedVisibilityReportKeepsOneRecordPerProperty)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    actor->m_repComponent->SetProperty(Health, IntBag(1));
    actor->m_repComponent->SetProperty(Label, IntBag(2));
    Tick();
    APlayerController* player = ServerControllerOf(0);
    ServerManager()->OnServerLevelVisibilityUpdated(player, FName(SubLevelName), true);
    ServerManager()->AddPlayer(player);
    Tick();
    EXPECT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 2);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 2);
    EXPECT_EQ(ServerManager()->GetLevelPlayers(ServerLevel()).Num(), 1);
    EXPECT_TRUE(m_log.Contains("Added 0 entries for player " + player->GetName() + " for level " + ServerLevel()->GetName()));

    // a removal then reaches the one record
    actor->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    Tick();
    // Had the repeat made duplicates, one Health record would remain after the removal and the
    // client would go on reading 1.
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 1);
    EXPECT_TRUE(ClientComponent(0, actor)->GetProperty(Health).IsEmpty());
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(Label)), 2);
}

// The actor is in the persistent level, so the player never leaves its level and just the distance
// decides whether the client has a copy. Records belong to the player and not to the copy, so they
// must outlast it and be found by the next one.
TEST_F(QReplicatedComponentManagerTest, AnActorThatLeavesTheClientAndComesBackFindsItsRecords)
{
    StartServer(1);
    ServerDriver()->RelevantTimeout = 1.0f;
    ARepTestActor* actor = SpawnRepActor(false, FVector(100, 0, 0));
    Tick();
    actor->m_repComponent->SetProperty(Health, IntBag(6));
    Tick();
    ASSERT_NE(ClientComponent(0, actor), nullptr);

    // beyond the cull distance the client's copy goes; the record stays with the player
    actor->SetActorLocation(FVector(50000, 0, 0));
    // Longer than the RelevantTimeout of 1 second, after which the server closes the channel of an
    // actor that is out of range.
    AdvanceSeconds(1.5f);
    ASSERT_EQ(ClientComponent(0, actor), nullptr);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 1);

    actor->SetActorLocation(FVector(100, 0, 0));
    Tick();
    // Fetched anew, as this is a different object from the one before. The value was not written
    // again in the meantime, so the 6 below can only come from the record that waited on the
    // client.
    UQReplicatedActorComponent* copy = ClientComponent(0, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ReadInt(copy->GetProperty(Health)), 6);
    EXPECT_EQ(copy->GetPropertyDefinition(0)->m_dataIndex, 0);

    // and follows the property from then on
    actor->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    Tick();
    EXPECT_TRUE(copy->GetProperty(Health).IsEmpty());
    EXPECT_EQ(copy->GetPropertyDefinition(0)->m_dataIndex, INDEX_NONE);
    EXPECT_EQ(Stat("Client Data Elements"), 0);
}

// The records are a, b and c at 0, 1 and 2, and only a moves out of range. It combines an absent
// owner with later records whose owners are present and need their indices corrected.
TEST_F(QReplicatedComponentManagerTest, ARemovalOfAnActorAbsentOnTheClientRenumbersTheLaterRecords)
{
    StartServer(1);
    ServerDriver()->RelevantTimeout = 1.0f;
    ARepTestActor* a = SpawnRepActor(false, FVector(100, 0, 0));
    ARepTestActor* b = SpawnRepActor(false, FVector(200, 0, 0));
    ARepTestActor* c = SpawnRepActor(false, FVector(300, 0, 0));
    Tick();
    a->m_repComponent->SetProperty(Health, IntBag(6));
    b->m_repComponent->SetProperty(Health, IntBag(7));
    c->m_repComponent->SetProperty(Health, IntBag(8));
    Tick();
    ASSERT_EQ(ReadInt(ClientComponent(0, c)->GetProperty(Health)), 8);

    a->SetActorLocation(FVector(50000, 0, 0));
    AdvanceSeconds(1.5f);
    ASSERT_EQ(ClientComponent(0, a), nullptr);

    // the removed record's owner is not on the client: the later records still move down
    a->m_repComponent->SetProperty(Health, FQReplicatedActorData());
    Tick();
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 2);
    EXPECT_EQ(ReadInt(ClientComponent(0, b)->GetProperty(Health)), 7);
    EXPECT_EQ(ReadInt(ClientComponent(0, c)->GetProperty(Health)), 8);
    // b goes from 1 to 0 and c from 2 to 1. With an index left as it was, b would read c's 8 and c
    // would point past the end.
    EXPECT_EQ(ClientComponent(0, b)->GetPropertyDefinition(0)->m_dataIndex, 0);
    EXPECT_EQ(ClientComponent(0, c)->GetPropertyDefinition(0)->m_dataIndex, 1);
    EXPECT_EQ(Stat("Client Data Elements"), 2);

    // and A comes back with its default
    a->SetActorLocation(FVector(100, 0, 0));
    Tick();
    ASSERT_NE(ClientComponent(0, a), nullptr);
    // The new copy must not pick up the 6 it had before, nor the record that now lies at its old
    // index 0.
    EXPECT_TRUE(ClientComponent(0, a)->GetProperty(Health).IsEmpty());
}

// Twelve actors with two properties make 24 elements. The values differ by actor and property (i
// and 100 + i), so a read from the wrong element shows up as a wrong number.
TEST_F(QReplicatedComponentManagerTest, ActorsGoingOneAfterAnotherLeaveTheOthersValuesIntact)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    TArray<ARepTestActor*> actors;
    for (int32 i = 0; i < 12; ++i)
    {
        actors.Add(SpawnRepActor());
        actors[i]->m_repComponent->SetProperty(Health, IntBag(i));
        actors[i]->m_repComponent->SetProperty(Label, IntBag(100 + i));
    }
    Tick();
    TArray<uint8> gone;
    gone.Init(0, actors.Num());
    // Takes the first and the last actor, two pairs of neighbours and leaves survivors between
    // them, so gaps arise at both ends, side by side and apart.
    for (int32 leaving : {0, 3, 4, 7, 8, 11})
    {
        actors[leaving]->Destroy();
        gone[leaving] = 1;
        // Every survivor is read after each departure, with no Tick in between, so the server's
        // values must be right while removals pile up and not just once the store is tidy.
        for (int32 i = 0; i < actors.Num(); ++i)
        {
            if (gone[i]) continue;
            EXPECT_EQ(ReadInt(actors[i]->m_repComponent->GetProperty(Health)), i) << "actor " << i << " after " << leaving;
            EXPECT_EQ(ReadInt(actors[i]->m_repComponent->GetProperty(Label)), 100 + i) << "actor " << i << " after " << leaving;
        }
    }
    // a value written in between lands on its own element
    actors[5]->m_repComponent->SetProperty(Health, IntBag(55));
    actors[6]->m_repComponent->SetProperty(Label, FQReplicatedActorData());
    Tick();
    // 24 elements less 12 for the six actors gone and one for actor 6's Label leaves 11. The
    // player's records on the server and on the client must come to the same number.
    EXPECT_EQ(Stat("Server Data Elements"), 11);
    EXPECT_EQ(ServerManager()->GetDataArray().Items.Num(), 11);
    for (int32 i = 0; i < ServerManager()->GetDataArray().Items.Num(); ++i)
    {
        const FQRepManagerItemEntry& element = ServerManager()->GetDataArray().Items[i];
        const UQReplicatedActorComponent* component = element.m_owner.Get()->FindComponentByClass<UQReplicatedActorComponent>();
        EXPECT_EQ(component->GetPropertyDefinition(element.m_propertyDefIndex)->m_dataIndex, i) << "element " << i;
    }
    EXPECT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 11);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 11);
    for (int32 i : {1, 2, 5, 6, 9, 10})
    {
        UQReplicatedActorComponent* copy = ClientComponent(0, actors[i]);
        ASSERT_NE(copy, nullptr) << i;
        // Actor 5 reads the 55 written after the removals and actor 6 has lost its Label; the
        // others still hold their first values.
        EXPECT_EQ(ReadInt(copy->GetProperty(Health)), i == 5 ? 55 : i) << "actor " << i;
        EXPECT_EQ(ReadInt(copy->GetProperty(Label)), i == 6 ? -1 : 100 + i) << "actor " << i;
    }
    EXPECT_EQ(Stat("Client Data Elements"), 11);

    // a level shown again sends only what is left
    SetClientLevelVisible(0, false);
    SetClientLevelVisible(0, true);
    EXPECT_EQ(ClientPlayerManager(0)->GetManagedData().Items.Num(), 11);
}

// The world's destruction is stood in for by its event (the fixture destroys the worlds itself later).
TEST_F(QReplicatedComponentManagerTest, TheWorldsDestructionDropsEveryElementAndRecordAtOnce)
{
    // Two players and two levels, so the drop has to reach several record lists and elements of
    // either level: actors 0 and 2 are in the sublevel, 1 and 3 in the persistent one. Eight
    // values less one leave 7.
    StartServer(2);
    SetClientLevelVisible(0, true);
    SetClientLevelVisible(1, true);
    TArray<ARepTestActor*> actors;
    for (int32 i = 0; i < 4; ++i)
    {
        actors.Add(SpawnRepActor(i % 2 == 0));
        actors[i]->m_repComponent->SetProperty(Health, IntBag(i));
        actors[i]->m_repComponent->SetProperty(Label, IntBag(10 + i));
    }
    // a gap not yet closed is no element any more
    actors[3]->m_repComponent->SetProperty(Label, FQReplicatedActorData());
    Tick();
    // Kept so that the counter is checked by its difference of 7 here and after the actors are
    // destroyed.
    const int64 elementsBefore = Stat("Server Data Elements");
    ASSERT_EQ(ServerManager()->GetDataArray().Items.Num(), 7);
    ASSERT_EQ(ServerPlayerManager(0)->GetManagedData().Items.Num(), 7);

    // another world's end is not this one's
    FEngineDelegates::OnWorldDestroyed.Broadcast(ClientWorld(0));
    EXPECT_EQ(ServerManager()->GetDataArray().Items.Num(), 7);
    EXPECT_EQ(ServerPlayerManager(1)->GetManagedData().Items.Num(), 7);

    FEngineDelegates::OnWorldDestroyed.Broadcast(ServerWorld());
    EXPECT_TRUE(m_log.Contains("Dropped 7 elements with the world"));
    EXPECT_EQ(Stat("Server Data Elements"), elementsBefore - 7);
    EXPECT_TRUE(ServerManager()->GetDataArray().Items.IsEmpty());
    for (int32 client : {0, 1}) EXPECT_TRUE(ServerPlayerManager(client)->GetManagedData().Items.IsEmpty()) << client;
    for (ARepTestActor* actor : actors)
    {
        for (int32 property = 0; property < actor->m_repComponent->GetNumPropertyDefinitions(); ++property)
        {
            // Resetting the definitions belongs to the drop. A definition that kept its index
            // would point into an empty store, and the reads below and the actors' own destruction
            // would follow it.
            EXPECT_EQ(actor->m_repComponent->GetPropertyDefinition(property)->m_dataIndex, INDEX_NONE) << *actor->GetName() << " " << property;
        }
        EXPECT_EQ(ReadInt(actor->m_repComponent->GetProperty(Health)), -1) << *actor->GetName();
    }

    // the actors' own unregistration then finds nothing left to drop, and counts nothing twice
    for (ARepTestActor* actor : actors) actor->Destroy();
    // Destroy normally removes a component's elements and lowers the counter. Here the drop has
    // already done both, so the number must stay where it was.
    EXPECT_EQ(Stat("Server Data Elements"), elementsBefore - 7);
    EXPECT_FALSE(m_log.Contains("Failed to set data", "LogQReplicationManager", ELogVerbosity::Warning));
}
