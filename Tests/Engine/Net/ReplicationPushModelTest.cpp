// Properties replicated by marking: the server looks at such a value only after its object marked it
// (or at the object's first replication, or when one of its switches moved), so a change without a
// mark does not travel; while verifying, such a change is found, logged and sent all the same.
#include "TestUtilities/NetTestFixture.h"

#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Net/FastArraySerializer.h"
#include "Net/PushModel.h"

#include <bit>

namespace
{
struct FPushModelTestItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FPushModelTestItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_value", &FPushModelTestItem::m_value); }
    int32 m_value = 0;
};

struct FPushModelTestArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FPushModelTestArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_items", &FPushModelTestArray::m_items); }
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FPushModelTestItem>(m_items, parms, *this); }
    TArray<int32> Values() const
    {
        TArray<int32> values;
        for (const FPushModelTestItem& item : m_items) values.Add(item.m_value);
        return values;
    }
    TArray<FPushModelTestItem> m_items;
};

class APushModelTestActor : public AActor
{
    DECLARE_CLASS(APushModelTestActor, AActor)

public:
    explicit APushModelTestActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_marked", &APushModelTestActor::m_marked);
        c.Property("m_markedText", &APushModelTestActor::m_markedText);
        c.Property("m_plain", &APushModelTestActor::m_plain);
        c.Property("m_switched", &APushModelTestActor::m_switched);
        c.Property("m_markedItems", &APushModelTestActor::m_markedItems);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        FDoRepLifetimeParams pushed;
        pushed.bIsPushBased = true;
        DOREPLIFETIME_WITH_PARAMS(APushModelTestActor, m_marked, pushed);
        DOREPLIFETIME_WITH_PARAMS(APushModelTestActor, m_markedText, pushed);
        DOREPLIFETIME(APushModelTestActor, m_plain);
        FDoRepLifetimeParams custom;
        custom.bIsPushBased = true;
        custom.Condition = COND_Custom;
        DOREPLIFETIME_WITH_PARAMS(APushModelTestActor, m_switched, custom);
        DOREPLIFETIME_WITH_PARAMS(APushModelTestActor, m_markedItems, pushed);
    }
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override
    {
        Super::PreReplication(changedPropertyTracker);
        DOREPLIFETIME_ACTIVE_OVERRIDE(APushModelTestActor, m_switched, m_switchOn);
    }
    void SetMarked(int32 value)
    {
        m_marked = value;
        MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_marked, this);
    }
    int32 m_marked = 0;
    FString m_markedText;
    int32 m_plain = 0;
    int32 m_switched = 0;
    bool m_switchOn = true;
    FPushModelTestArray m_markedItems;
};

// Replicates by marks alone and has no PreReplication: looked at only in a frame it holds marks.
class UPushModelTestComponent : public UActorComponent
{
    DECLARE_CLASS(UPushModelTestComponent, UActorComponent)

public:
    explicit UPushModelTestComponent(const FObjectInitializer& init) : Super(init) { bReplicates = true; }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_marked", &UPushModelTestComponent::m_marked); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        FDoRepLifetimeParams pushed;
        pushed.bIsPushBased = true;
        DOREPLIFETIME_WITH_PARAMS(UPushModelTestComponent, m_marked, pushed);
    }
    int32 m_marked = 0;
};

// Subclasses the declaration does not cover: one compares a value, one has a PreReplication.
class UPushModelTestComparingComponent : public UPushModelTestComponent
{
    DECLARE_CLASS(UPushModelTestComparingComponent, UPushModelTestComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_plain", &UPushModelTestComparingComponent::m_plain); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(UPushModelTestComparingComponent, m_plain);
    }
    int32 m_plain = 0;
};

class UPushModelTestPreparingComponent : public UPushModelTestComponent
{
    DECLARE_CLASS(UPushModelTestPreparingComponent, UPushModelTestComponent)

public:
    using Super::Super;
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override
    {
        Super::PreReplication(changedPropertyTracker);
        ++m_preparations;
    }
    int32 m_preparations = 0;
};

class ReplicationPushModelTest : public FNetTestFixture
{
protected:
    // these tests look at what the marks alone send: the program's checking is off unless a test
    // switches it on
    void SetUp() override
    {
        UE::Net::PushModel::SetVerifying(false);
        FNetTestFixture::SetUp();
    }
    void TearDown() override
    {
        UE::Net::PushModel::SetVerifying(false);
        UE::Net::PushModel::ResetUnmarkedChangeCount();
        FNetTestFixture::TearDown();
    }
    APushModelTestActor* Copy(int32 client, const APushModelTestActor* actor) const { return FindClientCopy(client, actor); }
    // Checking switched on from here, nothing found yet.
    static void StartVerifying()
    {
        UE::Net::PushModel::SetVerifying(true);
        UE::Net::PushModel::ResetUnmarkedChangeCount();
    }
    // One client with an actor it has been sent, then checking switched on.
    APushModelTestActor* StartVerifyingASentActor()
    {
        StartServer(1);
        APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
        TickFrames(3);
        StartVerifying();
        return actor;
    }
    template <typename TComponent>
    TComponent* AddComponent(AActor* actor, const char* name)
    {
        TComponent* component = NewObject<TComponent>(actor, TComponent::StaticClass(), FName(name));
        actor->AddOwnedComponent(component);
        component->RegisterComponent();
        return component;
    }
};
}

IMPLEMENT_STRUCT(FPushModelTestItem, "/Script/EngineTests")
IMPLEMENT_STRUCT(FPushModelTestArray, "/Script/EngineTests")
IMPLEMENT_CLASS(APushModelTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UPushModelTestComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UPushModelTestComparingComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UPushModelTestPreparingComponent, "/Script/EngineTests", CLASS_None)
DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(UPushModelTestComponent);

TEST(ReplicationPushModelLayoutTest, MarkedPropertiesAreKeptApartFromTheComparedOnes)
{
    const FRepLayout& layout = FRepLayout::Get(APushModelTestActor::StaticClass());
    for (const char* name : {"m_marked", "m_markedText", "m_switched", "m_markedItems"})
    {
        const int32 index = layout.FindParent(FName(name));
        ASSERT_NE(index, INDEX_NONE) << name;
        EXPECT_TRUE(layout.GetParents()[index].bIsPushBased) << name;
        EXPECT_TRUE(layout.GetPushParents().Contains(index)) << name;
        EXPECT_FALSE(layout.GetFixedImageParents().Contains(index)) << name;
        EXPECT_FALSE(layout.GetOtherParents().Contains(index)) << name;
        EXPECT_FALSE(layout.GetValuesReadEachUpdate().Contains(index)) << name;
    }
    const int32 plain = layout.FindParent(FName("m_plain"));
    ASSERT_NE(plain, INDEX_NONE);
    EXPECT_FALSE(layout.GetParents()[plain].bIsPushBased);
    EXPECT_FALSE(layout.GetPushParents().Contains(plain));
}

// An update with marks looks the marked properties up by bit: each one is found under its own bit,
// once, and the bits known are exactly theirs.
TEST(ReplicationPushModelLayoutTest, EachMarkedPropertyIsFoundUnderItsBit)
{
    const FRepLayout& layout = FRepLayout::Get(APushModelTestActor::StaticClass());
    const TArray<int32>& byBit = layout.GetPushParentsByBit();
    const TArray<int32>& starts = layout.GetPushBitStarts();
    ASSERT_EQ(starts.Num(), 65);
    EXPECT_EQ(starts[64], layout.GetPushParents().Num());
    uint64 bits = 0;
    for (int32 i : layout.GetPushParents())
    {
        const uint64 bit = layout.GetParents()[i].PushBit;
        EXPECT_EQ(bit, UE::Net::PushModel::GetBit(layout.GetParents()[i].Property->GetFName()));
        const int32 b = std::countr_zero(bit);
        int32 found = 0;
        for (int32 k = starts[b]; k < starts[b + 1]; ++k) found += byBit[k] == i ? 1 : 0;
        EXPECT_EQ(found, 1) << *layout.GetParents()[i].Property->GetName();
        bits |= bit;
    }
    EXPECT_EQ(layout.GetPushBits(), bits);
}

TEST_F(ReplicationPushModelTest, AMarkedValueTravelsOnceMarkedAndAnUnmarkedChangeDoesNot)
{
    StartServer(2);
    APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
    // set before the first replication, without a mark: the first one takes every value
    actor->m_marked = 3;
    actor->m_markedText = "first";
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        APushModelTestActor* copy = Copy(client, actor);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_marked, 3);
        EXPECT_EQ(copy->m_markedText, "first");
    }

    // a plain value needs no mark; a marked one left unmarked is not looked at
    actor->m_plain = 7;
    actor->m_markedText = "unmarked";
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        EXPECT_EQ(Copy(client, actor)->m_plain, 7);
        EXPECT_EQ(Copy(client, actor)->m_markedText, "first") << "an unmarked change is not compared";
    }

    actor->SetMarked(11);
    MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_markedText, actor);
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        EXPECT_EQ(Copy(client, actor)->m_marked, 11);
        EXPECT_EQ(Copy(client, actor)->m_markedText, "unmarked");
    }
    // (other objects of the world, never replicated, may hold marks of their own)
    EXPECT_EQ(UE::Net::PushModel::TakeMarks(actor), 0u) << "the frame took the marks";
}

TEST_F(ReplicationPushModelTest, AMovedSwitchTakesTheMarkedValuesAgain)
{
    StartServer(1);
    APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
    TickFrames(3);
    actor->m_switchOn = false;
    TickFrames(2);
    // changed while switched off, unmarked: switching it on compares it afresh
    actor->m_switched = 5;
    TickFrames(2);
    EXPECT_EQ(Copy(0, actor)->m_switched, 0) << "switched off, nothing goes";
    actor->m_switchOn = true;
    TickFrames(3);
    EXPECT_EQ(Copy(0, actor)->m_switched, 5);
}

TEST_F(ReplicationPushModelTest, VerifyingFindsAnUnmarkedChangeAndSendsItAllTheSame)
{
    APushModelTestActor* actor = StartVerifyingASentActor();
    FLogCapture log;

    actor->SetMarked(21);
    TickFrames(3);
    EXPECT_EQ(Copy(0, actor)->m_marked, 21);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 0) << "a marked change is no finding";

    actor->m_markedText = "forgotten";
    TickFrames(3);
    EXPECT_EQ(Copy(0, actor)->m_markedText, "forgotten");
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 1);
    EXPECT_EQ(log.Count("PushModelTestActor.m_markedText changed without being marked dirty", "LogRep", ELogVerbosity::Error), 1);

    // an unchanged value is no finding either, marked or not
    TickFrames(3);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 1);
}

TEST_F(ReplicationPushModelTest, ClientsKeepNoMarksAndGoneObjectsLoseTheirs)
{
    StartServer(1);
    APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
    TickFrames(3);
    APushModelTestActor* copy = Copy(0, actor);
    ASSERT_NE(copy, nullptr);
    const int32 markedBefore = UE::Net::PushModel::GetNumMarkedObjects();
    copy->SetMarked(4);
    EXPECT_EQ(UE::Net::PushModel::GetNumMarkedObjects(), markedBefore);
    EXPECT_EQ(UE::Net::PushModel::TakeMarks(copy), 0u);

    // marked, then gone before any frame took it (counted against the marks other objects of the
    // world hold, with nothing else gone meanwhile)
    APushModelTestActor* doomed = SpawnReplicated<APushModelTestActor>();
    CollectGarbage();
    const int32 held = UE::Net::PushModel::GetNumMarkedObjects();
    doomed->SetMarked(1);
    EXPECT_EQ(UE::Net::PushModel::GetNumMarkedObjects(), held + 1);
    doomed->Destroy();
    CollectGarbage();
    EXPECT_EQ(UE::Net::PushModel::GetNumMarkedObjects(), held);
}

// A fast array replicated by marking: neither its key nor its items are looked at until the array is
// marked; then its items' changes go as any fast array's, and items appended without MarkItemDirty
// get their identity.
TEST_F(ReplicationPushModelTest, AMarkedFastArrayIsLookedAtOnlyOnceMarked)
{
    StartServer(2);
    APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
    FPushModelTestArray& items = actor->m_markedItems;
    // before the first replication, unmarked: the first one takes every value
    items.MarkItemDirty(items.m_items.Emplace_GetRef());
    items.m_items.Last().m_value = 1;
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        ASSERT_NE(Copy(client, actor), nullptr);
        EXPECT_EQ(Copy(client, actor)->m_markedItems.Values(), TArray<int32>{1}) << client;
    }

    FPushModelTestItem& second = items.m_items.Emplace_GetRef();
    second.m_value = 2;
    items.MarkItemDirty(second);
    TickFrames(3);
    EXPECT_EQ(Copy(0, actor)->m_markedItems.Values(), TArray<int32>{1}) << "the item's mark alone does not have the array looked at";

    MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_markedItems, actor);
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        EXPECT_EQ(Copy(client, actor)->m_markedItems.Values(), (TArray<int32>{1, 2})) << client;
    }

    // appended without MarkItemDirty, then the array marked: the look gives it its identity
    items.m_items.Emplace_GetRef().m_value = 3;
    items.m_items[0].m_value = 10;
    items.MarkItemDirty(items.m_items[0]);
    MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_markedItems, actor);
    TickFrames(3);
    EXPECT_NE(items.m_items.Last().ReplicationID, INDEX_NONE);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        EXPECT_EQ(Copy(client, actor)->m_markedItems.Values(), (TArray<int32>{10, 2, 3})) << client;
    }

    items.m_items.RemoveAt(1);
    items.MarkArrayDirty();
    MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_markedItems, actor);
    TickFrames(3);
    EXPECT_EQ(Copy(1, actor)->m_markedItems.Values(), (TArray<int32>{10, 3}));
}

TEST_F(ReplicationPushModelTest, VerifyingFindsAFastArrayChangedWithoutItsMark)
{
    APushModelTestActor* actor = StartVerifyingASentActor();
    FLogCapture log;

    FPushModelTestArray& items = actor->m_markedItems;
    items.MarkItemDirty(items.m_items.Emplace_GetRef());
    MARK_PROPERTY_DIRTY_FROM_NAME(APushModelTestActor, m_markedItems, actor);
    TickFrames(3);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 0) << "a marked change is no finding";

    items.m_items[0].m_value = 5;
    items.MarkItemDirty(items.m_items[0]);
    TickFrames(3);
    EXPECT_EQ(Copy(0, actor)->m_markedItems.Values(), TArray<int32>{5}) << "found, and sent all the same";
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 1);
    EXPECT_EQ(log.Count("PushModelTestActor.m_markedItems changed without being marked dirty", "LogRep", ELogVerbosity::Error), 1);

    // an item appended without any mark is found too: its identity moves the array's key
    items.m_items.Emplace_GetRef().m_value = 6;
    TickFrames(3);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 2);
    TickFrames(3);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 2) << "an unchanged array is no finding";
}

// Only the declared class whose every property is replicated by marking is looked at by its marks
// alone; its subclasses are not covered by the declaration.
TEST(ReplicationPushModelLayoutTest, OnlyADeclaredComponentOfMarkedPropertiesIsReplicatedByMarksOnly)
{
    const struct
    {
        UClass* cls;
        bool bMarksOnly;
    } cases[] = {
        {UPushModelTestComponent::StaticClass(), true},
        {UPushModelTestComparingComponent::StaticClass(), false},
        {UPushModelTestPreparingComponent::StaticClass(), false},
        {UNetTestComponent::StaticClass(), false},
        {APushModelTestActor::StaticClass(), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FRepLayout::Get(c.cls).IsReplicatedByMarksOnly(), c.bMarksOnly) << *c.cls->GetName();
    }
}

TEST_F(ReplicationPushModelTest, AComponentReplicatedByMarksOnlyIsLookedAtInAFrameItHoldsMarks)
{
    StartServer(2);
    ASSERT_TRUE(ServerDriver()->bSkipUnchangedObjects);
    APushModelTestActor* actor = SpawnReplicated<APushModelTestActor>();
    UPushModelTestComponent* component = AddComponent<UPushModelTestComponent>(actor, "Marked");
    UPushModelTestPreparingComponent* preparing = AddComponent<UPushModelTestPreparingComponent>(actor, "Preparing");
    // unmarked before the first replication: the first look takes every value
    component->m_marked = 3;
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        ASSERT_NE(FindClientCopy(client, component), nullptr);
        EXPECT_EQ(FindClientCopy(client, component)->m_marked, 3) << client;
    }
    const int32 preparations = preparing->m_preparations;
    TickFrames(2);
    EXPECT_EQ(preparing->m_preparations, preparations + 2) << "a subclass with a PreReplication is still prepared every frame";

    component->m_marked = 4;
    TickFrames(3);
    EXPECT_EQ(FindClientCopy(0, component)->m_marked, 3) << "unmarked, the component is not looked at";
    MARK_PROPERTY_DIRTY_FROM_NAME(UPushModelTestComponent, m_marked, component);
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client) EXPECT_EQ(FindClientCopy(client, component)->m_marked, 4) << client;

    // a mark taken leaves it quiet again, with its values as sent
    component->m_marked = 5;
    TickFrames(3);
    EXPECT_EQ(FindClientCopy(1, component)->m_marked, 4);

    // while verifying it is looked at every frame: the change is found and sent
    StartVerifying();
    TickFrames(3);
    EXPECT_EQ(FindClientCopy(0, component)->m_marked, 5);
    EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 1);
}
