// The per-player record array on the server (adds, updates, removals by actor and property, whole
// levels) and the client calls that deliver events.
#include "RKGame/Components/ReplicatedComponentTestTypes.h"

#include "Core/Serialization/NetBitReader.h"
#include "Core/Serialization/NetBitWriter.h"
#include "Engine/Level.h"
#include "Net/PackageMap.h"

namespace
{
// Stands on FRepNetTest, whose helpers start the server with a number of players and reach each
// side's managers. Most tests here write records straight into one player's array and read the
// array back in order.
class QPlayerReplicatedComponentManagerTest : public FRepNetTest
{
protected:
    // Flattens the records to their ints in array order, so one comparison checks values, count
    // and order together. It reads each record through ReadInt and so suits records filled with
    // IntBag.
    static TArray<int32> Values(UQPlayerReplicatedComponentManager* manager)
    {
        TArray<int32> values;
        for (const FQRepManagerItemEntry& item : manager->GetManagedData().Items) values.Add(ReadInt(item.GetData()));
        return values;
    }
};
}

TEST_F(QPlayerReplicatedComponentManagerTest, RecordsByActorAndProperty)
{
    StartServer(1);
    ARepTestActor* a = SpawnRepActor();
    ARepTestActor* b = SpawnRepActor();
    UQPlayerReplicatedComponentManager* manager = ServerPlayerManager(0);
    ASSERT_NE(manager, nullptr);
    // Emptied after the spawns, because the checks below expect the first AddItem to return
    // position 0, whatever the setup had recorded.
    manager->GetMutableManagedData().Items.Reset();
    EXPECT_EQ(manager->AddItem(FQRepManagerItemEntry(a, 0, IntBag(1))), 0);
    EXPECT_EQ(manager->AddItem(FQRepManagerItemEntry(b, 0, IntBag(2))), 1);
    EXPECT_EQ(manager->AddItem(FQRepManagerItemEntry(a, 1, IntBag(3))), 2);
    // AddItem also gives the record its replication ID. The bare array's AddCopy does not: the
    // last tests of this file see INDEX_NONE there until the item is marked dirty.
    EXPECT_NE(manager->GetManagedData().Items[0].ReplicationID, INDEX_NONE);

    // The pair of actor and property picks the record. The actor a owns positions 0 and 2, and
    // property 1 is the one at position 2, so 3 becomes 30 and the 1 stays.
    manager->SetData(a, 1, IntBag(30));
    EXPECT_EQ(Values(manager), TArray<int32>({1, 2, 30}));
    // the middle one goes, the others keep their order
    manager->RemoveData(b, 0);
    EXPECT_EQ(Values(manager), TArray<int32>({1, 30}));

    // Three misses: a pair whose record was just removed, a living owner with a property it has no
    // record for, and a null actor, which the log prints as None. A miss adds no record and
    // changes none; it leaves a warning that names the pair.
    manager->SetData(b, 0, IntBag(5));
    manager->RemoveData(a, 2);
    manager->SetData(nullptr, 4, IntBag(5));
    EXPECT_TRUE(m_log.Contains("UQPlayerReplicatedComponentManager::SetData: No entry found for actor " + b->GetName() + " property 0", "LogQPlayerController",
                               ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("UQPlayerReplicatedComponentManager::RemoveData: No entry found for actor " + a->GetName() + " property 2",
                               "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("UQPlayerReplicatedComponentManager::SetData: No entry found for actor None property 4"));
    EXPECT_EQ(Values(manager), TArray<int32>({1, 30}));

    // reads go by the definition's data index
    FQReplicatedPropertyDefinition* definition = a->m_repComponent->GetPropertyDefinition(1);
    for (int32 index : {-1, 2, 7})
    {
        definition->m_dataIndex = index;
        EXPECT_EQ(manager->GetData(a->m_repComponent, definition), nullptr) << index;
    }
    definition->m_dataIndex = 1;
    ASSERT_NE(manager->GetData(a->m_repComponent, definition), nullptr);
    EXPECT_EQ(ReadInt(*manager->GetData(a->m_repComponent, definition)), 30);
    // A null component or a null definition answers with null instead of being followed, even
    // though the definition still holds a valid position here.
    EXPECT_EQ(manager->GetData(nullptr, definition), nullptr);
    EXPECT_EQ(manager->GetData(a->m_repComponent, nullptr), nullptr);
    // The definition belongs to the actor's own component, so the position set by hand is taken
    // back before the actor is torn down.
    definition->m_dataIndex = INDEX_NONE;
}

TEST_F(QPlayerReplicatedComponentManagerTest, RemovingALevelTakesExactlyItsLiveRecords)
{
    StartServer(1);
    ARepTestActor* inLevel = SpawnRepActor();
    ARepTestActor* gone = SpawnRepActor();
    // The false argument keeps this actor out of ServerLevel(), which is why its record survives
    // the removal of that level below.
    ARepTestActor* persistent = SpawnRepActor(false);
    UQPlayerReplicatedComponentManager* manager = ServerPlayerManager(0);
    manager->GetMutableManagedData().Items.Reset();
    manager->AddItem(FQRepManagerItemEntry(persistent, 0, IntBag(1)));
    manager->AddItem(FQRepManagerItemEntry(inLevel, 0, IntBag(2)));
    manager->AddItem(FQRepManagerItemEntry(gone, 0, IntBag(3)));
    manager->AddItem(FQRepManagerItemEntry(inLevel, 1, IntBag(4)));
    // Destroying only marks the actor; the collection then frees it. After both, the record with
    // value 3 is still in the array but its owner no longer resolves.
    gone->Destroy();
    CollectGarbage();
    const FString player = ServerControllerOf(0)->GetName();

    // No actor lives in this level, so nothing may match, not even the record without an owner.
    // The unchanged array key matters as well: a new key would make the array look changed and
    // cost a needless comparison at the next send.
    ULevel* empty = NewObject<ULevel>(GetTransientPackage());
    const int32 keyBefore = manager->GetManagedData().ArrayReplicationKey;
    manager->RemoveDataForLevel(empty);
    EXPECT_TRUE(m_log.Contains("Removed 0 entries for player " + player + " for level " + empty->GetName()));
    EXPECT_EQ(manager->GetManagedData().ArrayReplicationKey, keyBefore);
    EXPECT_EQ(Values(manager), TArray<int32>({1, 2, 3, 4}));

    // Records 2 and 4 share one owner in the level and both go. Record 1 belongs to an actor
    // elsewhere, and record 3 has no owner left whose level could be compared.
    manager->RemoveDataForLevel(ServerLevel());
    EXPECT_TRUE(m_log.Contains("Removed 2 entries for player " + player + " for level " + ServerLevel()->GetName()));
    // the record whose owner is gone stays
    EXPECT_EQ(Values(manager), TArray<int32>({1, 3}));
}

TEST_F(QPlayerReplicatedComponentManagerTest, ThePlayersRecordsShareTheElementsValueUntilOneIsWrittenAlone)
{
    StartServer(2);
    // Both players need the level visible before the actor spawns into it, since a player's
    // records for a level come and go with its visibility, as the end of this test shows.
    SetClientLevelVisible(0, true);
    SetClientLevelVisible(1, true);
    ARepTestActor* actor = SpawnRepActor();
    Tick();
    UQReplicatedActorComponent* component = actor->m_repComponent;
    component->SetProperty(FName("Health"), IntBag(1));
    UQPlayerReplicatedComponentManager* first = ServerPlayerManager(0);
    UQPlayerReplicatedComponentManager* second = ServerPlayerManager(1);
    // Both pointers are kept across the writes that follow, so the later reads show what happened
    // to these very records. They hold as long as neither array gains or loses a record.
    const FQRepManagerItemEntry* firstRecord = first->FindItem(actor, 0);
    const FQRepManagerItemEntry* secondRecord = second->FindItem(actor, 0);
    ASSERT_NE(firstRecord, nullptr);
    ASSERT_NE(secondRecord, nullptr);
    // The checks that follow compare addresses. Equal contents would not tell one shared value
    // from a copy in each record.
    const FQReplicatedActorData* stored = ServerManager()->GetData(component, component->GetPropertyDefinition(0));
    ASSERT_NE(stored, nullptr);
    // one value: a write is stored once, whatever the number of players
    EXPECT_EQ(&firstRecord->GetData(), stored);
    EXPECT_EQ(&secondRecord->GetData(), stored);

    // the game-wide write: both records have the value and a new key
    const int32 firstKey = firstRecord->ReplicationKey;
    const int32 secondKey = secondRecord->ReplicationKey;
    component->SetProperty(FName("Health"), IntBag(2));
    EXPECT_EQ(ReadInt(firstRecord->GetData()), 2);
    EXPECT_EQ(ReadInt(secondRecord->GetData()), 2);
    EXPECT_NE(firstRecord->ReplicationKey, firstKey);
    EXPECT_NE(secondRecord->ReplicationKey, secondKey);

    // one player's record written alone is that record's: the element and the other record keep theirs
    first->SetData(actor, 0, IntBag(9));
    EXPECT_EQ(ReadInt(firstRecord->GetData()), 9);
    EXPECT_EQ(ReadInt(secondRecord->GetData()), 2);
    EXPECT_EQ(ReadInt(*stored), 2);
    // The tick carries the difference to the clients: player 0 reads 9 and player 1 still reads 2
    // for the same property of the same actor.
    Tick();
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(FName("Health"))), 9);
    EXPECT_EQ(ReadInt(ClientComponent(1, actor)->GetProperty(FName("Health"))), 2);

    // the next game-wide write reaches both again
    component->SetProperty(FName("Health"), IntBag(3));
    Tick();
    EXPECT_EQ(ReadInt(ClientComponent(0, actor)->GetProperty(FName("Health"))), 3);
    EXPECT_EQ(ReadInt(ClientComponent(1, actor)->GetProperty(FName("Health"))), 3);
    EXPECT_EQ(ReadInt(*stored), 3);

    // the level hidden and shown again: the new record shares the element's value
    SetClientLevelVisible(1, false);
    SetClientLevelVisible(1, true);
    // Looked up anew, because hiding the level took the old record out of the array and the
    // pointer from before may no longer be used.
    ASSERT_NE(second->FindItem(actor, 0), nullptr);
    EXPECT_EQ(&second->FindItem(actor, 0)->GetData(), stored);
    EXPECT_EQ(ReadInt(ClientComponent(1, actor)->GetProperty(FName("Health"))), 3);

    // an element added from a record its caller keeps: the game-wide writes leave that record alone
    FQRepManagerItemEntry kept(actor, 1, IntBag(4));
    ServerManager()->AddData(kept, *component->GetPropertyDefinition(1));
    // AddData has linked the definition, so m_dataIndex now gives the element's position in the
    // game-wide array. Writing there updates the players' records for property 1 as well.
    ServerManager()->SetData(component->GetPropertyDefinition(1)->m_dataIndex, IntBag(5));
    EXPECT_EQ(ReadInt(kept.GetData()), 4);
    ASSERT_NE(second->FindItem(actor, 1), nullptr);
    EXPECT_EQ(ReadInt(second->FindItem(actor, 1)->GetData()), 5);
    // No write of this test missed a record, neither the game-wide ones nor the one made for a
    // single player.
    EXPECT_FALSE(m_log.Contains("No entry found"));
}

TEST_F(QPlayerReplicatedComponentManagerTest, ClientCallsRaiseTheActorsEvent)
{
    StartServer(1);
    SetClientLevelVisible(0, true);
    ARepTestActor* actor = SpawnRepActor();
    // A second target without a listener. A call for it has to arrive and be logged without an
    // entry turning up at the first actor's listener.
    ANetTestActor* plain = SpawnReplicated<ANetTestActor>();
    Tick();
    URepTestListener* listener = ClientListener(0, actor);
    ASSERT_NE(listener, nullptr);
    UQPlayerReplicatedComponentManager* manager = ServerPlayerManager(0);
    const FQReplicatedActorData data = IntBag(12);

    // The calls are made on the server's manager and run on the owning client, so nothing can be
    // checked before the tick has delivered them.
    manager->ClientReliableWithDataEvent(actor, FName("WithData"), data);
    manager->ClientReliableEvent(actor, FName("Plain"));
    manager->ClientReliableEvent(plain, FName("Nobody"));
    // a name no other code interns in another spelling (names keep their first spelling)
    manager->ClientReliableEvent(nullptr, FName("NoActor"));
    Tick();
    // Being reliable, the calls arrive in the order they were made, and the listener has entries
    // for its own actor alone.
    EXPECT_EQ(listener->m_entries, TArray<FString>({"event WithData", "event Plain"}));
    EXPECT_TRUE(listener->m_eventData[0].Matches(data));
    // An event sent without data still hands its listeners a bag, an empty one, so they need no
    // separate case for it.
    EXPECT_TRUE(listener->m_eventData[1].IsEmpty());
    EXPECT_TRUE(m_log.Contains("Recieved reliable data event " + actor->GetName() + ":WithData"));
    EXPECT_TRUE(m_log.Contains("Recieved reliable event " + plain->GetName() + ":Nobody"));
    EXPECT_TRUE(m_log.Contains("Recieved reliable event None:NoActor"));
}

TEST_F(QPlayerReplicatedComponentManagerTest, TheControllerCarriesAReplicatedManager)
{
    StartServer(1);
    UQPlayerReplicatedComponentManager* server = ServerPlayerManager(0);
    UQPlayerReplicatedComponentManager* client = ClientPlayerManager(0);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(server->GetName(), FString("PlayerRepManagerComponent"));
    EXPECT_TRUE(server->GetIsReplicated());
    // The client's counterpart of the server's component must be the one its controller already
    // owns. A second component created by replication would receive the records while the
    // controller went on reading an empty one.
    EXPECT_EQ(FindClientObject(0, server), client);
    // registering again switches nothing and resets no counter
    ARepTestActor* actor = SpawnRepActor(false);
    actor->m_repComponent->SetProperty(FName("Health"), IntBag(1));
    Tick();
    server->ReregisterComponent();
    client->ReregisterComponent();
    EXPECT_TRUE(server->GetIsReplicated());
    // One property was written, so one element is counted on each side. Counting again on
    // registration would show 2, and starting over would show 0.
    EXPECT_EQ(Stat("Server Data Elements"), 1);
    EXPECT_EQ(Stat("Client Data Elements"), 1);
}

TEST_F(QPlayerReplicatedComponentManagerTest, LookupsFollowRemovalsAndOwnersThatGo)
{
    StartServer(1);
    UQPlayerReplicatedComponentManager* manager = ServerPlayerManager(0);
    manager->GetMutableManagedData().Items.Reset();
    TArray<ARepTestActor*> actors;
    for (int32 i = 0; i < 4; ++i)
    {
        actors.Add(SpawnRepActor());
        manager->AddItem(FQRepManagerItemEntry(actors[i], 0, IntBag(i)));
    }
    // Removing position 1 moves the later records down: the record of actors[3] goes from 3 to 2.
    // A lookup that remembered the old position would miss it or write past the end.
    manager->RemoveData(actors[1], 0);
    manager->SetData(actors[3], 0, IntBag(30));
    EXPECT_EQ(Values(manager), TArray<int32>({0, 2, 30}));

    // an owner goes and a new actor (perhaps in its object slot) gets a record of its own
    actors[0]->Destroy();
    CollectGarbage();
    // Several spawns make it likelier that one of them lands in the freed object slot. For i = 2
    // the record is added with 102 and written to 202, and the lookup must find 202 instead of the
    // record the destroyed owner left behind.
    for (int32 i = 0; i < 8; ++i)
    {
        ARepTestActor* fresh = SpawnRepActor();
        manager->AddItem(FQRepManagerItemEntry(fresh, 0, IntBag(100 + i)));
        manager->SetData(fresh, 0, IntBag(200 + i));
        ASSERT_NE(manager->FindItem(fresh, 0), nullptr) << i;
        EXPECT_EQ(ReadInt(manager->FindItem(fresh, 0)->GetData()), 200 + i) << i;
    }
    EXPECT_FALSE(m_log.Contains("No entry found"));
}

TEST_F(QPlayerReplicatedComponentManagerTest, AReadAnswersOnlyWithTheComponentsOwnRecord)
{
    StartServer(1);
    UQPlayerReplicatedComponentManager* manager = ServerPlayerManager(0);
    manager->GetMutableManagedData().Items.Reset();
    ARepTestActor* a = SpawnRepActor();
    ARepTestActor* b = SpawnRepActor();
    // The owner a has position 0 and b has position 1; the table below points a's component at one
    // or the other.
    manager->AddItem(FQRepManagerItemEntry(a, 0, IntBag(1)));
    manager->AddItem(FQRepManagerItemEntry(b, 0, IntBag(2)));
    UQReplicatedActorComponent* component = a->m_repComponent;

    // Each row links one property to one position. A position in range is not enough: the record
    // there must also name the component's actor and the property asked for, so row two meets b's
    // record and row three meets the record of property 0.
    struct FCase
    {
        const char* name;
        int32 propertyIndex;
        int32 dataIndex;
        int32 expected;  // -1: no record
    } cases[] = {
        {"own record", 0, 0, 1},
        {"another actor's record", 0, 1, -1},
        {"another property's record", 1, 0, -1},
        {"out of range", 0, 2, -1},
        {"unlinked", 0, INDEX_NONE, -1},
    };
    for (const FCase& c : cases)
    {
        component->SetDataIndex(c.propertyIndex, c.dataIndex);
        const FQReplicatedActorData* data = manager->GetData(component, component->GetPropertyDefinition(c.propertyIndex));
        // The -1 can stand for a missing record because the stored values are 1 and 2.
        EXPECT_EQ(data ? ReadInt(*data) : -1, c.expected) << c.name;
        // Unlinked again, so that no row leaves its position behind for the next one.
        component->SetDataIndex(c.propertyIndex, INDEX_NONE);
    }
    // a definition that is not the component's
    FQReplicatedPropertyDefinition stray;
    stray.m_dataIndex = 0;
    EXPECT_EQ(manager->GetData(component, &stray), nullptr);
}

TEST(QRepManagerDataArrayTest, ARecordAddedAfterOthersLeftHoldsExactlyItsOwnValue)
{
    // the value of a record that left lends its storage to the next one: nothing of it may show
    FQReplicatedActorData wide;
    // The wide bag fills three typed arrays and the narrow one a single array. Both use the name
    // Value, so whatever is left of the wide bag would sit right beside a plausible value.
    wide.SetVar<FQIntDataVar>(FName("Value"), 1);
    wide.SetVar<FQIntDataVar>(FName("Other"), 2);
    wide.SetVar<FQStringDataVar>(FName("Text"), FString("a text long enough to live on the heap"));
    wide.SetVar<FQVectorDataVar>(FName("Where"), FVector(1, 2, 3));
    FQReplicatedActorData narrow;
    narrow.SetVar<FQIntDataVar>(FName("Value"), 7);
    const FQReplicatedActorData empty;
    struct FCase
    {
        const char* what;
        const FQReplicatedActorData* left;
        const FQReplicatedActorData* added;
    };
    const FCase cases[] = {
        {"a narrow value after a wide one", &wide, &narrow},
        {"a wide value after a narrow one", &narrow, &wide},
        {"an empty value after a wide one", &wide, &empty},
    };
    for (const FCase& c : cases)
    {
        FQRepManagerDataArray array;
        // Four records with definition indices 0 to 3 and no owner; the array itself works without
        // one.
        for (int32 i = 0; i < 4; ++i) array.AddCopy(FQRepManagerItemEntry(nullptr, i, *c.left));
        // Marking leaves the records in place until RemoveMarked. Their values are free to be
        // reused by then, which is the moment the next AddCopy comes in.
        array.MarkRemoved(1);
        array.MarkRemoved(2);
        const int32 at = array.AddCopy(FQRepManagerItemEntry(nullptr, 9, *c.added));
        // Matches also fails on surplus elements, so a variable left over from the wide value is
        // noticed, not just a wrong or missing one.
        EXPECT_TRUE(array.Items[at].GetData().Matches(*c.added)) << c.what;
        EXPECT_EQ(array.Items[at].m_propertyDefIndex, 9) << c.what;
        EXPECT_EQ(array.Items[at].ReplicationID, INDEX_NONE) << c.what;
        EXPECT_FALSE(array.Items[at].m_removed) << c.what;
        // Closes the gaps in order: definition indices 0, 3 and 9 end up at positions 0, 1 and 2.
        // No index is kept beside this array, so the callback has nothing to update.
        array.RemoveMarked([](const FQRepManagerItemEntry&, int32) {});
        ASSERT_EQ(array.Items.Num(), 3) << c.what;
        EXPECT_TRUE(array.Items[0].GetData().Matches(*c.left)) << c.what;
        EXPECT_TRUE(array.Items[1].GetData().Matches(*c.left)) << c.what;
        EXPECT_TRUE(array.Items[2].GetData().Matches(*c.added)) << c.what;
        // a copy of one of its own records, which the append may move
        array.Items.Shrink();
        const int32 again = array.AddCopy(array.Items[0]);
        EXPECT_TRUE(array.Items[again].GetData().Matches(*c.left)) << c.what;
        EXPECT_EQ(array.Items[again].m_propertyDefIndex, 0) << c.what;
    }
}

TEST(QRepManagerDataArrayTest, TheRecordsWireFormStaysPutAndReadsBack)
{
    // pinned bits: a client of another build reads what this one sends (references as a connection
    // without a package map writes them)
    UPackageMap::InstallNetObjectSerializer();
    FQReplicatedActorData bag;
    bag.SetVar<FQIntDataVar>(FName("Value"), 7);
    bag.SetVar<FQStringDataVar>(FName("Text"), FString("seven"));
    bag.SetVar<FQVectorDataVar>(FName("Where"), FVector(1, 2, 3));
    bag.SetVar<FQBoolDataVar>(FName("On"), true);
    FQRepManagerDataArray array;
    array.AddCopy(FQRepManagerItemEntry(nullptr, 2, bag));
    array.AddCopy(FQRepManagerItemEntry(nullptr, 5, FQReplicatedActorData()));
    // AddCopy leaves the replication ID unset. Marking an item dirty gives it an ID and a key,
    // which the delta form needs to name the item.
    for (FQRepManagerItemEntry& item : array.Items) array.MarkItemDirty(item);

    FNetBitWriter writer(nullptr, 0, true);
    FNetDeltaSerializeInfo write;
    write.Writer = &writer;
    ASSERT_TRUE(array.NetDeltaSerialize(write));
    FString hex;
    for (int64 i = 0; i < writer.GetNumBytes(); ++i) hex += FString::Printf("%02x", writer.GetData()[i]);
    // Checked apart from the bytes because the last one is partly filled: 1062 bits are 132 bytes
    // and 6 bits, so the text has 133 bytes, or 266 digits.
    EXPECT_EQ(writer.GetNumBits(), 1062) << *hex;
    EXPECT_EQ(hex, FString("01040210000000f8ffffff07000000081800000078720300000000186000000070855626570600000000000000f80300000004000004041060000000"
                            "6015c65657060000000070000000000010500000004055864707000000006000000030576657e6060000000000001040010000c0ffffff3f0000000000000000000000000000000000")) << writer.GetNumBits();

    // Starts empty, so both items arrive as new ones; the second shows that a bag without
    // variables also survives the trip.
    FQRepManagerDataArray received;
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    FNetDeltaSerializeInfo read;
    read.Reader = &reader;
    ASSERT_TRUE(received.NetDeltaSerialize(read));
    ASSERT_EQ(received.Items.Num(), 2);
    EXPECT_EQ(received.Items[0].m_propertyDefIndex, 2);
    EXPECT_TRUE(received.Items[0].GetData().Matches(bag));
    EXPECT_EQ(received.Items[1].m_propertyDefIndex, 5);
    EXPECT_TRUE(received.Items[1].GetData().IsEmpty());
}
