// Fast arrays: per-connection deltas of added, changed and removed items, the client callbacks and
// their order, nested arrays, and the delta format itself.
#include "TestUtilities/NetTestFixture.h"

#include "Core/Serialization/NetBitReader.h"
#include "Net/FastArraySerializer.h"

#include <functional>

namespace
{
struct FTestArray;

struct FTestItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FTestItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_name", &FTestItem::m_name);
        c.Property("m_value", &FTestItem::m_value);
    }
    void PreReplicatedRemove(const FTestArray& array);
    void PostReplicatedAdd(const FTestArray& array);
    void PostReplicatedChange(const FTestArray& array);

    FString m_name;
    int32 m_value = 0;
};

struct FTestArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FTestArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_items", &FTestArray::m_items); }
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FTestItem>(m_items, parms, *this); }

    FTestItem& Add(const char* name, int32 value)
    {
        FTestItem& item = m_items.Emplace_GetRef();
        item.m_name = name;
        item.m_value = value;
        MarkItemDirty(item);
        return item;
    }
    FTestItem* Find(const char* name)
    {
        return m_items.FindByPredicate([&](const FTestItem& item) { return item.m_name == name; });
    }
    TArray<FString> Names() const
    {
        TArray<FString> names;
        for (const FTestItem& item : m_items) names.Add(item.m_name);
        return names;
    }

    TArray<FTestItem> m_items;
    // what the callbacks saw, in order (client side)
    mutable TArray<FString> m_callbacks;
};

void FTestItem::PreReplicatedRemove(const FTestArray& array) { array.m_callbacks.Add("Remove " + m_name); }
void FTestItem::PostReplicatedAdd(const FTestArray& array) { array.m_callbacks.Add(FString::Printf("Add %s %d", *m_name, m_value)); }
void FTestItem::PostReplicatedChange(const FTestArray& array) { array.m_callbacks.Add(FString::Printf("Change %s %d", *m_name, m_value)); }

struct FNestedArray;

// An item holding a fast array of its own.
struct FNestedItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FNestedItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_tag", &FNestedItem::m_tag);
        c.Property("m_inner", &FNestedItem::m_inner);
    }
    void PostReplicatedAdd(const FNestedArray& array);
    int32 m_tag = 0;
    FTestArray m_inner;
};

struct FNestedArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FNestedArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_items", &FNestedArray::m_items); }
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FNestedItem>(m_items, parms, *this); }
    TArray<FNestedItem> m_items;
    mutable TArray<FString> m_callbacks;
};

void FNestedItem::PostReplicatedAdd(const FNestedArray& array) { array.m_callbacks.Add(FString::Printf("Add %d", m_tag)); }

class AFastArrayActor : public ANetTestActor
{
    DECLARE_CLASS(AFastArrayActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_array", &AFastArrayActor::m_array);
        c.Property("m_nested", &AFastArrayActor::m_nested);
        c.Function("OnRep_Array", &AFastArrayActor::OnRep_Array);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(AFastArrayActor, m_array);
        DOREPLIFETIME(AFastArrayActor, m_nested);
    }
    void OnRep_Array() { ++m_arrayNotifies; }

    FTestArray m_array;
    FNestedArray m_nested;
    int32 m_arrayNotifies = 0;
};

struct FRefArray;

// An item naming an actor.
struct FRefItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FRefItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_value", &FRefItem::m_value);
        c.Property("m_target", &FRefItem::m_target);
    }
    void PostReplicatedAdd(const FRefArray& array);
    void PostReplicatedChange(const FRefArray& array);
    int32 m_value = 0;
    TWeakObjectPtr<AActor> m_target;
};

struct FRefArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FRefArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_items", &FRefArray::m_items); }
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FRefItem>(m_items, parms, *this); }
    TArray<FRefItem> m_items;
    mutable TArray<FString> m_callbacks;
};

FString TargetName(const FRefItem& item) { return item.m_target.Get() ? item.m_target.Get()->GetName() : FString("None"); }
void FRefItem::PostReplicatedAdd(const FRefArray& array) { array.m_callbacks.Add(FString::Printf("Add %d %s", m_value, *TargetName(*this))); }
void FRefItem::PostReplicatedChange(const FRefArray& array) { array.m_callbacks.Add(FString::Printf("Change %d %s", m_value, *TargetName(*this))); }

class ARefArrayActor : public ANetTestActor
{
    DECLARE_CLASS(ARefArrayActor, ANetTestActor)

public:
    using ANetTestActor::ANetTestActor;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_refs", &ARefArrayActor::m_refs).RepNotify("OnRep_Refs");
        c.Function("OnRep_Refs", &ARefArrayActor::OnRep_Refs);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(ARefArrayActor, m_refs);
    }
    void OnRep_Refs() { ++m_refsNotifies; }
    FRefArray m_refs;
    int32 m_refsNotifies = 0;
};

class FastArrayTest : public FNetTestFixture
{
protected:
    FTestArray& ClientArray(int32 client, AFastArrayActor* actor) { return FindClientCopy(client, actor)->m_array; }
};

// One delta (or whole list) through the bit archives, outside any connection.
bool RoundTrip(FTestArray& from, FTestArray& to, const FFastArrayDeltaState* old, FFastArrayDeltaState* newState, int64 truncateBits = -1)
{
    FNetBitWriter writer(nullptr, 0, true);
    FNetDeltaSerializeInfo write;
    write.Writer = &writer;
    write.OldState = old;
    write.NewState = newState;
    if (!from.NetDeltaSerialize(write)) return false;
    const int64 bits = truncateBits >= 0 ? truncateBits : writer.GetNumBits();
    FNetBitReader reader(nullptr, writer.GetData(), bits);
    FNetDeltaSerializeInfo read;
    read.Reader = &reader;
    return to.NetDeltaSerialize(read);
}
}

IMPLEMENT_STRUCT(FTestItem, "/Script/EngineTests")
IMPLEMENT_STRUCT(FTestArray, "/Script/EngineTests")
IMPLEMENT_STRUCT(FNestedItem, "/Script/EngineTests")
IMPLEMENT_STRUCT(FNestedArray, "/Script/EngineTests")
IMPLEMENT_CLASS(AFastArrayActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_STRUCT(FRefItem, "/Script/EngineTests")
IMPLEMENT_STRUCT(FRefArray, "/Script/EngineTests")
IMPLEMENT_CLASS(ARefArrayActor, "/Script/EngineTests", CLASS_None)

TEST_F(FastArrayTest, AddChangeAndRemoveArriveWithTheirCallbacksInOrder)
{
    StartServer(2);
    AFastArrayActor* actor = SpawnReplicated<AFastArrayActor>();
    actor->m_array.Add("A", 1);
    actor->m_array.Add("B", 2);
    actor->m_array.Add("C", 3);
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        EXPECT_EQ(ClientArray(client, actor).m_callbacks, TArray<FString>({"Add A 1", "Add B 2", "Add C 3"})) << client;
        ClientArray(client, actor).m_callbacks.Reset();
    }

    actor->m_array.Find("B")->m_value = 20;
    actor->m_array.MarkItemDirty(*actor->m_array.Find("B"));
    Tick();
    EXPECT_EQ(ClientArray(0, actor).m_callbacks, TArray<FString>({"Change B 20"}));
    ClientArray(0, actor).m_callbacks.Reset();

    // a removal, an add and a change in one frame: removals first
    actor->m_array.m_items.RemoveAt(0);
    actor->m_array.MarkArrayDirty();
    actor->m_array.Add("D", 4);
    actor->m_array.Find("C")->m_value = 30;
    actor->m_array.MarkItemDirty(*actor->m_array.Find("C"));
    Tick();
    EXPECT_EQ(ClientArray(0, actor).m_callbacks, TArray<FString>({"Remove A", "Add D 4", "Change C 30"}));
    EXPECT_EQ(ClientArray(0, actor).Names(), TArray<FString>({"B", "C", "D"}));
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(ClientArray(0, actor).m_items[i].ReplicationID, actor->m_array.m_items[i].ReplicationID);
    EXPECT_EQ(ClientArray(1, actor).m_callbacks, TArray<FString>({"Change B 20", "Remove A", "Add D 4", "Change C 30"}));

    // nothing new: nothing sent, no callbacks, no RepNotify
    const int32 notifies = FindClientCopy(0, actor)->m_arrayNotifies;
    ClientArray(0, actor).m_callbacks.Reset();
    TickFrames(3);
    EXPECT_TRUE(ClientArray(0, actor).m_callbacks.IsEmpty());
    EXPECT_EQ(FindClientCopy(0, actor)->m_arrayNotifies, notifies);
}

TEST_F(FastArrayTest, EachConnectionGetsTheDeltaFromWhatItWasSent)
{
    StartServer(1);
    AFastArrayActor* actor = SpawnReplicated<AFastArrayActor>();
    actor->m_array.Add("A", 1);
    actor->m_array.Add("B", 2);
    Tick();
    actor->m_array.m_items.RemoveAt(0);
    actor->m_array.MarkArrayDirty();
    Tick();
    // a late joiner gets what is there now, as adds
    const int32 late = AddClient();
    EXPECT_EQ(ClientArray(late, actor).m_callbacks, TArray<FString>({"Add B 2"}));
    ClientArray(0, actor).m_callbacks.Reset();
    ClientArray(late, actor).m_callbacks.Reset();
    actor->m_array.Add("C", 3);
    Tick();
    EXPECT_EQ(ClientArray(0, actor).m_callbacks, TArray<FString>({"Add C 3"}));
    EXPECT_EQ(ClientArray(late, actor).m_callbacks, TArray<FString>({"Add C 3"}));
}

TEST_F(FastArrayTest, ACopiedItemIsANewItem)
{
    StartServer(1);
    AFastArrayActor* actor = SpawnReplicated<AFastArrayActor>();
    actor->m_array.Add("A", 1);
    Tick();
    FTestItem copy = actor->m_array.m_items[0];
    EXPECT_EQ(copy.ReplicationID, INDEX_NONE);
    copy.m_name = "A2";
    actor->m_array.m_items.Add(copy);
    actor->m_array.MarkItemDirty(actor->m_array.m_items.Last());
    Tick();
    EXPECT_NE(actor->m_array.m_items[0].ReplicationID, actor->m_array.m_items[1].ReplicationID);
    EXPECT_EQ(ClientArray(0, actor).Names(), TArray<FString>({"A", "A2"}));
    EXPECT_EQ(ClientArray(0, actor).m_callbacks.Last(), "Add A2 1");
}

TEST_F(FastArrayTest, NestedArraysTravelWithTheirItemAndStillGetCallbacks)
{
    StartServer(1);
    AFastArrayActor* actor = SpawnReplicated<AFastArrayActor>();
    FNestedItem& outer = actor->m_nested.m_items.Emplace_GetRef();
    outer.m_tag = 7;
    outer.m_inner.Add("x", 1);
    actor->m_nested.MarkItemDirty(outer);
    Tick();
    FNestedArray& client = FindClientCopy(0, actor)->m_nested;
    ASSERT_EQ(client.m_items.Num(), 1);
    EXPECT_EQ(client.m_callbacks, TArray<FString>({"Add 7"}));
    EXPECT_EQ(client.m_items[0].m_inner.m_callbacks, TArray<FString>({"Add x 1"}));
    client.m_items[0].m_inner.m_callbacks.Reset();

    FNestedItem& serverOuter = actor->m_nested.m_items[0];
    serverOuter.m_inner.Find("x")->m_value = 2;
    serverOuter.m_inner.MarkItemDirty(*serverOuter.m_inner.Find("x"));
    serverOuter.m_inner.Add("y", 5);
    actor->m_nested.MarkItemDirty(serverOuter);
    Tick();
    EXPECT_EQ(client.m_items[0].m_inner.m_callbacks, TArray<FString>({"Add y 5", "Change x 2"}));

    serverOuter.m_inner.m_items.RemoveAt(0);
    serverOuter.m_inner.MarkArrayDirty();
    actor->m_nested.MarkItemDirty(serverOuter);
    client.m_items[0].m_inner.m_callbacks.Reset();
    Tick();
    EXPECT_EQ(client.m_items[0].m_inner.m_callbacks, TArray<FString>({"Remove x"}));
    EXPECT_EQ(client.m_items[0].m_inner.Names(), TArray<FString>({"y"}));
}

TEST(FastArrayDeltaTest, DeltaAgainstAStateSendsOnlyWhatChanged)
{
    FTestArray server;
    FTestArray client;
    for (int32 i = 0; i < 10; ++i) server.Add(*FString::Printf("I%d", i), i);
    FFastArrayDeltaState state;
    ASSERT_TRUE(RoundTrip(server, client, nullptr, &state));
    EXPECT_EQ(client.m_items.Num(), 10);
    EXPECT_EQ(state.IdToKey.Num(), 10);

    FFastArrayDeltaState next;
    EXPECT_FALSE(RoundTrip(server, client, &state, &next));
    server.m_items[4].m_value = 40;
    server.MarkItemDirty(server.m_items[4]);
    client.m_callbacks.Reset();
    ASSERT_TRUE(RoundTrip(server, client, &state, &next));
    EXPECT_EQ(client.m_callbacks, TArray<FString>({"Change I4 40"}));
    EXPECT_EQ(client.m_items[4].m_value, 40);
}

TEST(FastArrayDeltaTest, ItemHeadersAreShortAndEveryIdAndKeyArrivesAsSent)
{
    struct FCase
    {
        const char* what;
        std::function<void(FTestArray&)> change;
        int32 headerBitsPerItem;  // 0: not checked
    };
    auto touch = [](FTestArray& array, int32 index) {
        array.m_items[index].m_value += 1;
        array.MarkItemDirty(array.m_items[index]);
    };
    const FCase cases[] = {
        {"every item once", [&](FTestArray& a) { for (int32 i = 0; i < a.m_items.Num(); ++i) touch(a, i); }, 2},
        {"every other item", [&](FTestArray& a) { for (int32 i = 1; i < a.m_items.Num(); i += 2) touch(a, i); }, 4},
        {"one item three times", [&](FTestArray& a) { for (int32 n = 0; n < 3; ++n) touch(a, 7); }, 0},
        {"a new item in front", [&](FTestArray& a) {
             a.m_items.Insert(FTestItem(), 0);
             a.m_items[0].m_name = "front";
             a.MarkItemDirty(a.m_items[0]);
             touch(a, 5);
         }, 0},
        {"removals and swaps", [&](FTestArray& a) {
             a.m_items.RemoveAtSwap(3);
             a.MarkArrayDirty();
             touch(a, 3);
             touch(a, 1);
         }, 0},
        {"the lowest, a middle and the highest id removed", [&](FTestArray& a) {
             const auto byId = [&](bool bHighest) {
                 int32 at = 0;
                 for (int32 i = 1; i < a.m_items.Num(); ++i)
                 {
                     if ((a.m_items[i].ReplicationID > a.m_items[at].ReplicationID) == bHighest) at = i;
                 }
                 return at;
             };
             a.m_items.RemoveAt(byId(true));
             a.m_items.RemoveAt(byId(false));
             a.m_items.RemoveAt(a.m_items.Num() / 2);
             a.MarkArrayDirty();
             touch(a, 2);
         }, 0},
    };
    FTestArray server;
    FTestArray client;
    for (int32 i = 0; i < 40; ++i) server.Add(*FString::Printf("I%d", i), i);
    FFastArrayDeltaState state;
    ASSERT_TRUE(RoundTrip(server, client, nullptr, &state));
    for (const FCase& c : cases)
    {
        c.change(server);
        // what the items' values alone cost
        TArray<int32> listed;
        for (int32 i = 0; i < server.m_items.Num(); ++i)
        {
            const int32* sent = state.IdToKey.Find(server.m_items[i].ReplicationID);
            if (!sent || *sent != server.m_items[i].ReplicationKey) listed.Add(i);
        }
        FNetBitWriter values(nullptr, 0, true);
        for (int32 index : listed) UE::Net::SerializeNetValue(values, server.m_items[index]);

        FNetBitWriter writer(nullptr, 0, true);
        FFastArrayDeltaState next;
        FNetDeltaSerializeInfo write;
        write.Writer = &writer;
        write.OldState = &state;
        write.NewState = &next;
        ASSERT_TRUE(server.NetDeltaSerialize(write)) << c.what;
        FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
        FNetDeltaSerializeInfo read;
        read.Reader = &reader;
        ASSERT_TRUE(client.NetDeltaSerialize(read)) << c.what;
        state = std::move(next);
        // the state after the write holds every item's key, and nothing else
        ASSERT_EQ(state.IdToKey.Num(), server.m_items.Num()) << c.what;
        for (const FTestItem& item : server.m_items)
        {
            const int32* sent = state.IdToKey.Find(item.ReplicationID);
            ASSERT_NE(sent, nullptr) << c.what;
            EXPECT_EQ(*sent, item.ReplicationKey) << c.what;
        }

        ASSERT_EQ(client.m_items.Num(), server.m_items.Num()) << c.what;
        for (int32 i = 0; i < server.m_items.Num(); ++i)
        {
            const FTestItem* mirror = client.m_items.FindByPredicate([&](const FTestItem& item) { return item.ReplicationID == server.m_items[i].ReplicationID; });
            ASSERT_NE(mirror, nullptr) << c.what << " " << i;
            EXPECT_EQ(mirror->ReplicationKey, server.m_items[i].ReplicationKey) << c.what << " " << i;
            EXPECT_EQ(mirror->m_value, server.m_items[i].m_value) << c.what << " " << i;
            EXPECT_EQ(mirror->m_name, server.m_items[i].m_name) << c.what << " " << i;
        }
        if (c.headerBitsPerItem > 0)
        {
            // the full bit, an empty removal list and the item count (8 bits each below 128)
            const int64 fixed = 1 + 8 + 8;
            EXPECT_EQ(writer.GetNumBits() - values.GetNumBits() - fixed, static_cast<int64>(c.headerBitsPerItem) * listed.Num()) << c.what;
        }
    }
}

// The client holds every server item under its id, with its key and values.
void ExpectMirrors(const FTestArray& server, const FTestArray& client, const char* what)
{
    ASSERT_EQ(client.m_items.Num(), server.m_items.Num()) << what;
    TSet<int32> ids;
    for (const FTestItem& item : server.m_items)
    {
        EXPECT_NE(item.ReplicationID, INDEX_NONE) << what;
        EXPECT_FALSE(ids.Contains(item.ReplicationID)) << what << " id twice: " << item.ReplicationID;
        ids.Add(item.ReplicationID);
        const FTestItem* mirror = client.m_items.FindByPredicate([&](const FTestItem& other) { return other.ReplicationID == item.ReplicationID; });
        ASSERT_NE(mirror, nullptr) << what << " " << *item.m_name;
        EXPECT_EQ(mirror->ReplicationKey, item.ReplicationKey) << what << " " << *item.m_name;
        EXPECT_EQ(mirror->m_value, item.m_value) << what << " " << *item.m_name;
        EXPECT_EQ(mirror->m_name, item.m_name) << what << " " << *item.m_name;
    }
}

TEST(FastArrayDeltaTest, ConnectionsAtDifferentStatesEachGetTheirDeltaOfOneChange)
{
    // one connection sent every change, one left two changes behind, one that joins late
    FTestArray server;
    for (int32 i = 0; i < 30; ++i) server.Add(*FString::Printf("I%d", i), i);
    FTestArray upToDate;
    FTestArray behind;
    FFastArrayDeltaState upToDateState;
    FFastArrayDeltaState behindState;
    ASSERT_TRUE(RoundTrip(server, upToDate, nullptr, &upToDateState));
    ASSERT_TRUE(RoundTrip(server, behind, nullptr, &behindState));
    const TArray<TPair<int32, int32>> keysBehindWasSent(behindState.IdToKey.begin(), behindState.IdToKey.Num());

    const std::function<void(FTestArray&)> changes[] = {
        [](FTestArray& a) { a.m_items[3].m_value = 300; a.MarkItemDirty(a.m_items[3]); },
        [](FTestArray& a) { a.Add("new", 7); },
        [](FTestArray& a) { a.m_items.RemoveAt(10); a.MarkArrayDirty(); a.m_items[20].m_value = -1; a.MarkItemDirty(a.m_items[20]); },
        [](FTestArray& a) { for (FTestItem& item : a.m_items) { item.m_value += 1; a.MarkItemDirty(item); } },
    };
    for (int32 c = 0; c < static_cast<int32>(std::size(changes)); ++c)
    {
        changes[c](server);
        // the replication layer's pass once a frame, then the connections' writes
        FNetDeltaSerializeInfo identities;
        server.NetDeltaSerialize(identities);
        FFastArrayDeltaState next;
        ASSERT_TRUE(RoundTrip(server, upToDate, &upToDateState, &next));
        upToDateState = std::move(next);
        ExpectMirrors(server, upToDate, "up to date");
        if (c < 2)
        {
            // a state still held keeps what that connection was sent, whatever the array did since
            ASSERT_EQ(behindState.IdToKey.Num(), keysBehindWasSent.Num());
            for (const TPair<int32, int32>& sent : keysBehindWasSent)
            {
                const int32* key = behindState.IdToKey.Find(sent.Key);
                ASSERT_NE(key, nullptr);
                EXPECT_EQ(*key, sent.Value);
            }
            continue;
        }
        FFastArrayDeltaState behindNext;
        ASSERT_TRUE(RoundTrip(server, behind, &behindState, &behindNext));
        behindState = std::move(behindNext);
        ExpectMirrors(server, behind, "behind");
    }
    FTestArray late;
    FFastArrayDeltaState lateState;
    ASSERT_TRUE(RoundTrip(server, late, nullptr, &lateState));
    ExpectMirrors(server, late, "late");
}

TEST(FastArrayDeltaTest, ItemsChangedWithoutBeingMarkedStillGetTheirIdentities)
{
    struct FCase
    {
        const char* what;
        std::function<void(FTestArray&)> change;
    };
    const FCase cases[] = {
        {"an item copied over another", [](FTestArray& a) { a.m_items[2] = a.m_items[5]; a.m_items[2].m_name = "copy"; }},
        {"an item appended", [](FTestArray& a) { a.m_items.Emplace_GetRef().m_name = "appended"; }},
        {"two items swapped, then one marked", [](FTestArray& a) {
             std::swap(a.m_items[1], a.m_items[6]);
             a.m_items[6].m_value = 66;
             a.MarkItemDirty(a.m_items[6]);
         }},
        {"an item moved over another, a copy appended", [](FTestArray& a) {
             a.m_items[0] = std::move(a.m_items[4]);
             a.m_items.Add(a.m_items[0]);
             a.m_items.Last().m_name = "second";
         }},
    };
    for (const FCase& c : cases)
    {
        FTestArray server;
        for (int32 i = 0; i < 8; ++i) server.Add(*FString::Printf("I%d", i), i);
        FTestArray client;
        FFastArrayDeltaState state;
        ASSERT_TRUE(RoundTrip(server, client, nullptr, &state)) << c.what;
        c.change(server);
        FNetDeltaSerializeInfo identities;
        server.NetDeltaSerialize(identities);
        EXPECT_NE(server.ArrayReplicationKey, state.ArrayReplicationKey) << c.what;
        FFastArrayDeltaState next;
        ASSERT_TRUE(RoundTrip(server, client, &state, &next)) << c.what;
        ExpectMirrors(server, client, c.what);
    }
}

TEST(FastArrayDeltaTest, ACopiedArrayGivesItsItemsNewIdentitiesAndTravelsWhole)
{
    FTestArray server;
    for (int32 i = 0; i < 5; ++i) server.Add(*FString::Printf("I%d", i), i);
    FTestArray first;
    ASSERT_TRUE(RoundTrip(server, first, nullptr, nullptr));
    FTestArray copy = server;
    for (const FTestItem& item : copy.m_items) EXPECT_EQ(item.ReplicationID, INDEX_NONE);
    FTestArray client;
    ASSERT_TRUE(RoundTrip(copy, client, nullptr, nullptr));
    ExpectMirrors(copy, client, "copy");
}

TEST(FastArrayDeltaTest, ATruncatedOrLyingStreamIsRefused)
{
    FTestArray server;
    server.Add("A", 1);
    server.Add("B", 2);
    for (int64 bits : {int64(0), int64(1), int64(9), int64(20)})
    {
        FTestArray client;
        EXPECT_FALSE(RoundTrip(server, client, nullptr, nullptr, bits)) << bits;
    }
    // a count far above what the stream holds
    FNetBitWriter writer(nullptr, 0, true);
    uint8 full = 1;
    writer.SerializeBits(&full, 1);
    uint32 removed = 0;
    writer.SerializeIntPacked(removed);
    uint32 changed = 1000000;
    writer.SerializeIntPacked(changed);
    FNetBitReader reader(nullptr, writer.GetData(), writer.GetNumBits());
    FNetDeltaSerializeInfo read;
    read.Reader = &reader;
    FTestArray client;
    EXPECT_FALSE(client.NetDeltaSerialize(read));
    EXPECT_TRUE(client.m_items.IsEmpty());
}

TEST_F(FastArrayTest, AnItemNamingAnActorTheClientHasNotGotIsReadAgainWhenTheActorArrives)
{
    StartServer(1);
    ARefArrayActor* holder = SpawnReplicated<ARefArrayActor>();
    holder->bAlwaysRelevant = true;
    // beyond the cull distance: the client does not have it yet
    ANetTestActor* target = SpawnReplicated<ANetTestActor>(FVector(50000, 0, 0));
    FRefItem& item = holder->m_refs.m_items.Emplace_GetRef();
    item.m_value = 3;
    item.m_target = target;
    holder->m_refs.MarkItemDirty(item);
    Tick();
    ARefArrayActor* copy = FindClientCopy(0, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FindClientCopy(0, target), nullptr);
    EXPECT_EQ(copy->m_refs.m_callbacks, TArray<FString>({"Add 3 None"}));
    const int32 notifies = copy->m_refsNotifies;

    target->SetActorLocation(FVector(100, 0, 0));
    Tick();
    ANetTestActor* targetCopy = FindClientCopy(0, target);
    ASSERT_NE(targetCopy, nullptr);
    ASSERT_EQ(copy->m_refs.m_items.Num(), 1);
    EXPECT_EQ(copy->m_refs.m_items[0].m_target.Get(), targetCopy);
    EXPECT_EQ(copy->m_refs.m_callbacks, TArray<FString>({"Add 3 None", "Change 3 " + targetCopy->GetName()}));
    EXPECT_EQ(copy->m_refsNotifies, notifies + 1);

    // resolved once: nothing more when other actors arrive
    SpawnReplicated<ANetTestActor>(FVector(200, 0, 0));
    Tick();
    EXPECT_EQ(copy->m_refs.m_callbacks.Num(), 2);
}
