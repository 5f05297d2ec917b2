// The server serializes a value again only when its bytes changed, and skips an actor on a connection
// when neither its values nor its components changed since that connection was last brought up to
// date. These cases are the ones such skipping could get wrong: values whose bytes differ though they
// compare equal, references whose object went while the pointer stayed, components that come later,
// and clients that join once nothing changes any more. The value cases run with the skipping on and
// off (bSkipUnchangedObjects), which must give the clients the same.
#include "TestUtilities/NetTestFixture.h"

#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/WeakObjectPtr.h"

#include <cmath>
#include <functional>
#include <cstring>

namespace
{
// An actor with a weak reference, which keeps its bytes when its object goes.
class AUnchangedTestWeakActor : public AActor
{
    DECLARE_CLASS(AUnchangedTestWeakActor, AActor)

public:
    explicit AUnchangedTestWeakActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;  // no root component, so no place to be near
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_weakTarget", &AUnchangedTestWeakActor::m_weakTarget); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(AUnchangedTestWeakActor, m_weakTarget);
    }
    TWeakObjectPtr<AActor> m_weakTarget;
};

struct FUnchangedTestNamed
{
    FString Name;
    int32 Count = 0;
};

class ReplicationUnchangedTest : public FNetTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void StartWithSkipping(int32 numClients)
    {
        StartServer(numClients);
        ServerDriver()->bSkipUnchangedObjects = GetParam();
    }
};
}

IMPLEMENT_CLASS(AUnchangedTestWeakActor, "/Script/EngineTests", CLASS_None)

TEST(ReplicationImageTest, OnlyTypesWhoseBytesAreTheirWholeValueAreComparedByBytes)
{
    struct FCase
    {
        const char* type;
        bool bHasImage;
        bool bExpected;
    };
    const FCase cases[] = {
        {"int32", UE::Net::GetNetPropertySerializer<int32>().GetImage != nullptr, true},
        {"float", UE::Net::GetNetPropertySerializer<float>().GetImage != nullptr, true},
        {"bool", UE::Net::GetNetPropertySerializer<bool>().GetImage != nullptr, true},
        {"FVector", UE::Net::GetNetPropertySerializer<FVector>().GetImage != nullptr, true},
        {"FString", UE::Net::GetNetPropertySerializer<FString>().GetImage != nullptr, true},
        {"TArray<int32>", UE::Net::GetNetPropertySerializer<TArray<int32>>().GetImage != nullptr, true},
        // bit-packed storage, and elements that hold pointers of their own
        {"TArray<bool>", UE::Net::HasNetValueImage<TArray<bool>>(), false},
        {"TArray<FString>", UE::Net::HasNetValueImage<TArray<FString>>(), false},
        {"struct with a string", UE::Net::HasNetValueImage<FUnchangedTestNamed>(), false},
        // a plain object pointer's bytes name its object; whether they may stand for the reference is the layout's
        {"AActor*", UE::Net::HasNetValueImage<AActor*>(), true},
    };
    for (const FCase& c : cases) EXPECT_EQ(c.bHasImage, c.bExpected) << c.type;

    // a plain pointer keeps naming its object while its bytes stay; a weak one may stop finding it
    struct FLayoutCase
    {
        UClass* cls;
        const char* property;
        bool bCovers;
    };
    const FLayoutCase layoutCases[] = {
        {ANetTestActor::StaticClass(), "m_target", true},
        {ANetTestActor::StaticClass(), "m_health", true},
        {AUnchangedTestWeakActor::StaticClass(), "m_weakTarget", false},
    };
    for (const FLayoutCase& c : layoutCases)
    {
        const FRepLayout& layout = FRepLayout::Get(c.cls);
        const int32 index = layout.FindParent(FName(c.property));
        ASSERT_NE(index, INDEX_NONE) << c.property;
        EXPECT_EQ(layout.GetParents()[index].bImageCoversReferences, c.bCovers) << c.property;
        // a weak one is decided by its bytes together with whether it still finds its object
        EXPECT_EQ(layout.GetParents()[index].bIsWeakReference, c.cls == AUnchangedTestWeakActor::StaticClass()) << c.property;
    }

    // a string's image is its characters, an array's its elements: same length, other content differs
    const FString a("abc");
    const FString b("abd");
    const uint8* dataA = nullptr;
    const uint8* dataB = nullptr;
    int32 sizeA = 0;
    int32 sizeB = 0;
    const auto getImage = UE::Net::GetNetPropertySerializer<FString>().GetImage;
    ASSERT_TRUE(getImage(&a, dataA, sizeA));
    ASSERT_TRUE(getImage(&b, dataB, sizeB));
    ASSERT_EQ(sizeA, sizeB);
    EXPECT_NE(std::memcmp(dataA, dataB, static_cast<size_t>(sizeA)), 0);
}

TEST_P(ReplicationUnchangedTest, EveryChangeReachesEveryClientAndUnchangedFramesLeaveTheCopiesAlone)
{
    StartWithSkipping(2);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    ANetTestActor* other = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    actor->m_label = "abc";
    TickFrames(3);

    struct FStep
    {
        const char* what;
        std::function<void()> change;
        std::function<bool(const ANetTestComponentActor&)> holds;
    };
    // each step changes one value and leaves it for a few frames; the next ones keep it
    const FStep steps[] = {
        {"int", [&] { actor->m_health = 55; }, [](const ANetTestComponentActor& c) { return c.m_health == 55; }},
        // equal as floats, other bytes: still a change of the value that travels
        {"negative zero", [&] { actor->m_custom = -0.0f; }, [](const ANetTestComponentActor& c) { return std::signbit(c.m_custom); }},
        {"string of the same length", [&] { actor->m_label = "abd"; }, [](const ANetTestComponentActor& c) { return c.m_label == "abd"; }},
        {"empty string", [&] { actor->m_label = ""; }, [](const ANetTestComponentActor& c) { return c.m_label.IsEmpty(); }},
        {"reference", [&] { actor->m_target = other; }, [&](const ANetTestComponentActor& c) { return c.m_target && c.m_target->GetName() == other->GetName(); }},
        {"reference cleared", [&] { actor->m_target = nullptr; }, [](const ANetTestComponentActor& c) { return c.m_target == nullptr; }},
        {"component value", [&] { actor->m_component->m_charge = 9; }, [](const ANetTestComponentActor& c) { return c.m_component->m_charge == 9; }},
        {"changed back", [&] { actor->m_health = 100; }, [](const ANetTestComponentActor& c) { return c.m_health == 100; }},
    };
    for (const FStep& step : steps)
    {
        step.change();
        TickFrames(3);
        for (int32 client = 0; client < NumClients(); ++client)
        {
            ANetTestComponentActor* copy = FindClientCopy(client, actor);
            ASSERT_NE(copy, nullptr) << step.what;
            EXPECT_TRUE(step.holds(*copy)) << step.what << " on client " << client;
        }
    }
    // one notify per arrival of a changed value on each client, none for the frames in between
    for (int32 client = 0; client < NumClients(); ++client)
    {
        ANetTestComponentActor* copy = FindClientCopy(client, actor);
        EXPECT_EQ(copy->CountEvents("Health"), 2) << client;
        EXPECT_EQ(copy->m_component->m_onRepCount, 1) << client;
    }
}

TEST_P(ReplicationUnchangedTest, AWeakReferenceWhoseObjectWentIsSentAgainThoughItsBytesStayed)
{
    StartWithSkipping(1);
    AUnchangedTestWeakActor* actor = SpawnReplicated<AUnchangedTestWeakActor>();
    ANetTestActor* first = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    ANetTestActor* second = SpawnReplicated<ANetTestActor>(FVector(200.0f, 0.0f, 0.0f));
    actor->m_weakTarget = first;
    TickFrames(3);
    AUnchangedTestWeakActor* copy = FindClientCopy(0, actor);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->m_weakTarget.IsValid());
    EXPECT_EQ(copy->m_weakTarget->GetName(), first->GetName());

    const FRepLayout& layout = FRepLayout::Get(AUnchangedTestWeakActor::StaticClass());
    const auto serial = [&] { return ServerDriver()->GetSharedState(actor, layout).ChangeSerial; };
    // while it names the same living object, nothing is new
    uint64 before = serial();
    TickFrames(3);
    EXPECT_EQ(serial(), before);

    actor->m_weakTarget = second;
    TickFrames(2);
    ASSERT_TRUE(copy->m_weakTarget.IsValid());
    EXPECT_EQ(copy->m_weakTarget->GetName(), second->GetName());

    // the property's bytes are what they were; what it names is not, already before the object is collected
    before = serial();
    ServerWorld()->DestroyActor(second);
    TickFrames(2);
    EXPECT_NE(serial(), before);
    EXPECT_FALSE(copy->m_weakTarget.IsValid());
    before = serial();
    CollectGarbage();
    TickFrames(2);
    EXPECT_EQ(serial(), before);
    EXPECT_FALSE(copy->m_weakTarget.IsValid());
}

TEST_P(ReplicationUnchangedTest, AComponentAddedToAnUnchangedActorReachesTheClientsWithItsValues)
{
    StartWithSkipping(2);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    TickFrames(5);

    UNetTestComponent* added = NewObject<UNetTestComponent>(actor, UNetTestComponent::StaticClass(), FName("Added"));
    actor->AddOwnedComponent(added);
    added->RegisterComponent();
    added->m_charge = 4;
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client)
    {
        UNetTestComponent* copy = FindClientCopy(client, added);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_EQ(copy->m_charge, 4) << client;
    }
    // and its later changes, while the actor's own values stay
    added->m_charge = 5;
    TickFrames(3);
    for (int32 client = 0; client < NumClients(); ++client) EXPECT_EQ(FindClientCopy(client, added)->m_charge, 5) << client;
}

TEST_P(ReplicationUnchangedTest, AClientJoiningAfterNothingChangedForLongGetsTheWholeState)
{
    StartWithSkipping(1);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    actor->m_health = 42;
    actor->m_spawnSeed = 7;
    actor->m_label = "kept";
    actor->m_component->m_charge = 3;
    TickFrames(60);

    const int32 late = AddClient();
    TickFrames(2);
    ANetTestComponentActor* copy = FindClientCopy(late, actor);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_health, 42);
    EXPECT_EQ(copy->m_spawnSeed, 7);
    EXPECT_EQ(copy->m_label, "kept");
    EXPECT_EQ(copy->m_component->m_charge, 3);

    // a change after the long quiet reaches both the first client and the late one
    actor->m_health = 43;
    TickFrames(2);
    EXPECT_EQ(FindClientCopy(0, actor)->m_health, 43);
    EXPECT_EQ(copy->m_health, 43);
}

namespace
{
// Values that lie side by side in the actor but are declared for replication in another order, with
// a value that does not replicate between two of them and two that are switched on and off (one of
// them a list, which has no fixed image).
class AUnchangedTestRunActor : public AActor
{
    DECLARE_CLASS(AUnchangedTestRunActor, AActor)

public:
    explicit AUnchangedTestRunActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_first", &AUnchangedTestRunActor::m_first);
        c.Property("m_second", &AUnchangedTestRunActor::m_second);
        c.Property("m_third", &AUnchangedTestRunActor::m_third);
        c.Property("m_fourth", &AUnchangedTestRunActor::m_fourth);
        c.Property("m_fifth", &AUnchangedTestRunActor::m_fifth);
        c.Property("m_place", &AUnchangedTestRunActor::m_place);
        c.Property("m_local", &AUnchangedTestRunActor::m_local);
        c.Property("m_last", &AUnchangedTestRunActor::m_last);
        c.Property("m_gated", &AUnchangedTestRunActor::m_gated);
        c.Property("m_gatedList", &AUnchangedTestRunActor::m_gatedList);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME(AUnchangedTestRunActor, m_last);
        DOREPLIFETIME(AUnchangedTestRunActor, m_place);
        DOREPLIFETIME(AUnchangedTestRunActor, m_fourth);
        DOREPLIFETIME(AUnchangedTestRunActor, m_first);
        DOREPLIFETIME(AUnchangedTestRunActor, m_third);
        DOREPLIFETIME(AUnchangedTestRunActor, m_second);
        DOREPLIFETIME(AUnchangedTestRunActor, m_fifth);
        DOREPLIFETIME_CONDITION(AUnchangedTestRunActor, m_gated, COND_Custom);
        DOREPLIFETIME_CONDITION(AUnchangedTestRunActor, m_gatedList, COND_Custom);
    }
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override
    {
        Super::PreReplication(changedPropertyTracker);
        DOREPLIFETIME_ACTIVE_OVERRIDE(AUnchangedTestRunActor, m_gated, m_bSendGated);
        DOREPLIFETIME_ACTIVE_OVERRIDE(AUnchangedTestRunActor, m_gatedList, m_bSendGated);
    }
    int32 m_first = 0;
    int32 m_second = 0;
    uint8 m_third = 0;
    uint8 m_fourth = 0;
    int16 m_fifth = 0;
    FVector m_place = FVector::ZeroVector;
    float m_local = 0.0f;  // the server's alone
    float m_last = 0.0f;
    int32 m_gated = 0;
    TArray<int32> m_gatedList;
    bool m_bSendGated = true;
};
}

IMPLEMENT_CLASS(AUnchangedTestRunActor, "/Script/EngineTests", CLASS_None)

// Side by side values are compared a run at a time, and only the values of a run that differs one by
// one; a change anywhere in a run, the last byte of a value included, still goes out, and a change of
// a value that does not replicate between two runs does not make the actor's values new.
TEST_P(ReplicationUnchangedTest, AChangeAnywhereAmongValuesSideBySideReachesTheClients)
{
    StartWithSkipping(2);
    AUnchangedTestRunActor* actor = SpawnReplicated<AUnchangedTestRunActor>();
    TickFrames(3);

    const FRepLayout& layout = FRepLayout::Get(AUnchangedTestRunActor::StaticClass());
    // each fixed value's bytes lie in the snapshot within one run, as they lie in the actor, and that
    // run, and only it, lists the value as its own
    const TArray<int32>& fixed = layout.GetFixedImageParents();
    for (int32 n = 0; n < fixed.Num(); ++n)
    {
        const FRepParentCmd& cmd = layout.GetParents()[fixed[n]];
        int32 holding = 0;
        int32 listing = 0;
        for (const FRepLayout::FImageRun& run : layout.GetImageRuns())
        {
            const bool bInside = cmd.ValueOffset >= run.ValueOffset && cmd.ValueOffset + cmd.FixedImageSize <= run.ValueOffset + run.Size &&
                                 cmd.SnapshotOffset - run.SnapshotOffset == cmd.ValueOffset - run.ValueOffset;
            const bool bListed = n >= run.FirstParent && n < run.FirstParent + run.NumParents;
            if (bInside) ++holding;
            if (bListed) ++listing;
            EXPECT_EQ(bInside, bListed) << *cmd.Property->GetName();
        }
        EXPECT_EQ(holding, 1) << *cmd.Property->GetName();
        EXPECT_EQ(listing, 1) << *cmd.Property->GetName();
    }
    EXPECT_GT(layout.GetImageRuns().Num(), 1);

    struct FStep
    {
        const char* what;
        std::function<void()> change;
        bool bNewValues;
    };
    const FStep steps[] = {
        {"first value of the run", [&] { actor->m_first = 1; }, true},
        {"a byte inside the run", [&] { actor->m_third = 0x80; }, true},
        {"the run's last byte", [&] { actor->m_fifth = static_cast<int16>(0x0100); }, true},
        {"a vector's last component", [&] { actor->m_place.Z = 2.0f; }, true},
        {"a value that does not replicate", [&] { actor->m_local = 5.0f; }, false},
        {"the value after it", [&] { actor->m_last = 3.0f; }, true},
        {"two runs at once", [&] { actor->m_second = 7, actor->m_last = 4.0f; }, true},
        {"a list", [&] { actor->m_gatedList = {1, 2}; }, true},
        {"a value switched off", [&] { actor->m_bSendGated = false, actor->m_gated = 9, actor->m_gatedList.Add(3); }, true},
        {"changed while off", [&] { actor->m_gated = 10; }, false},
        {"the list changed while off", [&] { actor->m_gatedList = {4}; }, false},
        {"its neighbour while it is off", [&] { actor->m_last = 6.0f; }, true},
        {"a run after an unchanged one", [&] { actor->m_place.X = 1.0f; }, true},
        {"switched on again", [&] { actor->m_bSendGated = true; }, true},
        {"changed back", [&] { actor->m_first = 0, actor->m_fifth = 0; }, true},
    };
    int32 expectedGated = 0;
    TArray<int32> expectedGatedList;
    for (const FStep& step : steps)
    {
        TickFrames(2);
        const uint64 before = ServerDriver()->GetSharedState(actor, layout).ChangeSerial;
        step.change();
        TickFrames(3);
        const uint64 after = ServerDriver()->GetSharedState(actor, layout).ChangeSerial;
        // without the skipping every value is serialized again each frame, a switched-off one as well
        if (GetParam() || step.bNewValues)
        {
            EXPECT_EQ(after != before, step.bNewValues) << step.what;
        }
        if (actor->m_bSendGated) expectedGated = actor->m_gated, expectedGatedList = actor->m_gatedList;
        for (int32 client = 0; client < NumClients(); ++client)
        {
            AUnchangedTestRunActor* copy = FindClientCopy(client, actor);
            ASSERT_NE(copy, nullptr) << step.what;
            EXPECT_EQ(copy->m_first, actor->m_first) << step.what;
            EXPECT_EQ(copy->m_second, actor->m_second) << step.what;
            EXPECT_EQ(copy->m_third, actor->m_third) << step.what;
            EXPECT_EQ(copy->m_fourth, actor->m_fourth) << step.what;
            EXPECT_EQ(copy->m_fifth, actor->m_fifth) << step.what;
            EXPECT_EQ(copy->m_place, actor->m_place) << step.what;
            EXPECT_EQ(copy->m_last, actor->m_last) << step.what;
            EXPECT_EQ(copy->m_local, 0.0f) << step.what;
            EXPECT_EQ(copy->m_gated, expectedGated) << step.what;
            EXPECT_EQ(copy->m_gatedList, expectedGatedList) << step.what;
        }
    }
}

TEST_P(ReplicationUnchangedTest, AComponentThatStartsReplicatingOnAnUnchangedActorReachesTheClients)
{
    StartWithSkipping(1);
    ANetTestActor* actor = SpawnReplicated<ANetTestActor>();
    UNetTestComponent* quiet = NewObject<UNetTestComponent>(actor, UNetTestComponent::StaticClass(), FName("Quiet"));
    quiet->SetIsReplicated(false);
    actor->AddOwnedComponent(quiet);
    quiet->RegisterComponent();
    quiet->m_charge = 6;
    TickFrames(5);
    EXPECT_EQ(FindClientCopy(0, quiet), nullptr);

    // nothing else about the actor changes: the switch alone must bring the component out
    quiet->SetIsReplicated(true);
    TickFrames(3);
    UNetTestComponent* copy = FindClientCopy(0, quiet);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_charge, 6);
    quiet->m_charge = 7;
    TickFrames(3);
    EXPECT_EQ(copy->m_charge, 7);
}

// However a component stops being one of the actor's replicated ones, an actor whose own values
// stay sends it no more, while its other components still go.
TEST_P(ReplicationUnchangedTest, AComponentThatLeavesAnUnchangedActorsReplicatedOnesIsNoLongerSent)
{
    struct FCase
    {
        const char* what;
        std::function<void(UNetTestComponent&)> leave;
    };
    const FCase cases[] = {
        {"destroyed", [](UNetTestComponent& component) { component.DestroyComponent(); }},
        {"replication switched off", [](UNetTestComponent& component) { component.SetIsReplicated(false); }},
        {"marked pending kill by hand", [](UNetTestComponent& component) { component.MarkPendingKill(); }},
    };
    StartWithSkipping(1);
    for (const FCase& step : cases)
    {
        ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
        UNetTestComponent* leaving = NewObject<UNetTestComponent>(actor, UNetTestComponent::StaticClass(), FName("Leaving"));
        actor->AddOwnedComponent(leaving);
        leaving->RegisterComponent();
        leaving->m_charge = 1;
        TickFrames(3);
        UNetTestComponent* leavingCopy = FindClientCopy(0, leaving);
        ASSERT_NE(leavingCopy, nullptr) << step.what;
        ASSERT_EQ(leavingCopy->m_charge, 1) << step.what;

        step.leave(*leaving);
        leaving->m_charge = 2;
        actor->m_component->m_charge = 3;
        TickFrames(3);
        EXPECT_EQ(leavingCopy->m_charge, 1) << step.what;
        EXPECT_EQ(FindClientCopy(0, actor)->m_component->m_charge, 3) << step.what;
    }
}

namespace
{
// An actor whose PreReplication sets its switches only when they are to be set (FRepSwitchesMemo),
// and counts the times it did.
class AUnchangedTestMemoActor : public AActor
{
    DECLARE_CLASS(AUnchangedTestMemoActor, AActor)

public:
    explicit AUnchangedTestMemoActor(const FObjectInitializer& init) : Super(init)
    {
        bReplicates = true;
        bAlwaysRelevant = true;
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_gated", &AUnchangedTestMemoActor::m_gated);
        c.Property("m_other", &AUnchangedTestMemoActor::m_other);
        c.Property("m_plain", &AUnchangedTestMemoActor::m_plain);
    }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(outLifetimeProps);
        DOREPLIFETIME_CONDITION(AUnchangedTestMemoActor, m_gated, COND_Custom);
        DOREPLIFETIME_CONDITION(AUnchangedTestMemoActor, m_other, COND_Custom);
        DOREPLIFETIME(AUnchangedTestMemoActor, m_plain);
    }
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override
    {
        Super::PreReplication(changedPropertyTracker);
        if (!m_switches.NeedsSet(changedPropertyTracker, (m_bSendGated ? 1u : 0u) | (m_bSendOther ? 2u : 0u))) return;
        ++m_numSets;
        DOREPLIFETIME_ACTIVE_OVERRIDE(AUnchangedTestMemoActor, m_gated, m_bSendGated);
        DOREPLIFETIME_ACTIVE_OVERRIDE(AUnchangedTestMemoActor, m_other, m_bSendOther);
    }
    int32 m_gated = 0;
    int32 m_other = 0;
    int32 m_plain = 0;
    bool m_bSendGated = true;
    bool m_bSendOther = true;
    int32 m_numSets = 0;
    FRepSwitchesMemo m_switches;
};
}

IMPLEMENT_CLASS(AUnchangedTestMemoActor, "/Script/EngineTests", CLASS_None)

// Switches set again to what they hold are not set at all; the clients get the same as when every
// switch is set in every frame, also after the switches were made anew.
TEST_P(ReplicationUnchangedTest, SwitchesSetOnlyWhenTheyMoveGiveTheClientsTheSame)
{
    StartWithSkipping(2);
    AUnchangedTestMemoActor* actor = SpawnReplicated<AUnchangedTestMemoActor>();
    actor->m_gated = 1;
    actor->m_other = 2;
    TickFrames(3);
    const FRepLayout& layout = FRepLayout::Get(AUnchangedTestMemoActor::StaticClass());
    const int32 settled = actor->m_numSets;
    EXPECT_GE(settled, 1);
    actor->m_plain = 4;
    TickFrames(5);
    EXPECT_EQ(actor->m_numSets, settled) << "nothing moved: the switches are not set again";

    const auto expectCopies = [&](int32 gated, int32 other, const char* what) {
        for (int32 client = 0; client < NumClients(); ++client)
        {
            const AUnchangedTestMemoActor* copy = FindClientCopy(client, actor);
            ASSERT_NE(copy, nullptr) << what;
            EXPECT_EQ(copy->m_gated, gated) << what;
            EXPECT_EQ(copy->m_other, other) << what;
            EXPECT_EQ(copy->m_plain, actor->m_plain) << what;
        }
    };
    expectCopies(1, 2, "settled");

    actor->m_bSendGated = false;
    actor->m_gated = 5;
    actor->m_other = 6;
    TickFrames(3);
    EXPECT_GT(actor->m_numSets, settled);
    expectCopies(1, 6, "one switched off");

    // a switch moved from outside the actor's PreReplication has its own set again
    const int32 beforeOutside = actor->m_numSets;
    FRepSharedState& shared = ServerDriver()->GetSharedState(actor, layout);
    shared.SetCustomIsActiveOverride(actor, FName("m_gated"), true);
    TickFrames(3);
    EXPECT_GT(actor->m_numSets, beforeOutside);
    expectCopies(1, 6, "switched on from outside, off again by its own");

    // a state taken afresh has the actor set its own again
    const int32 beforeRefresh = actor->m_numSets;
    ServerDriver()->GetSharedState(actor, layout, true);
    TickFrames(3);
    EXPECT_GT(actor->m_numSets, beforeRefresh);
    actor->m_plain = 8;
    TickFrames(3);
    expectCopies(1, 6, "after the state was made anew");

    actor->m_bSendGated = true;
    actor->m_bSendOther = false;
    actor->m_other = 7;
    TickFrames(3);
    expectCopies(5, 6, "the other way round");
    const int32 last = actor->m_numSets;
    TickFrames(4);
    EXPECT_EQ(actor->m_numSets, last);
}

// A state's switches keep their id while they are set to what they hold, and get a new one when one
// moves; no two states share one.
TEST_P(ReplicationUnchangedTest, ASwitchThatMovesRenewsTheSwitchesId)
{
    StartWithSkipping(1);
    AUnchangedTestMemoActor* first = SpawnReplicated<AUnchangedTestMemoActor>();
    AUnchangedTestMemoActor* second = SpawnReplicated<AUnchangedTestMemoActor>();
    TickFrames(3);
    const FRepLayout& layout = FRepLayout::Get(AUnchangedTestMemoActor::StaticClass());
    FRepSharedState& shared = ServerDriver()->GetSharedState(first, layout);
    const uint64 id = shared.GetSwitchesId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, ServerDriver()->GetSharedState(second, layout).GetSwitchesId());
    shared.SetCustomIsActiveOverride(first, FName("m_gated"), true);
    EXPECT_EQ(shared.GetSwitchesId(), id);
    shared.SetCustomIsActiveOverride(first, FName("m_gated"), false);
    const uint64 moved = shared.GetSwitchesId();
    EXPECT_NE(moved, id);
    shared.SetCustomIsActiveOverride(first, FName("m_gated"), false);
    EXPECT_EQ(shared.GetSwitchesId(), moved);

    // a tracker that names no id has every switch set each time
    struct FNoIdTracker final : IRepChangedPropertyTracker
    {
        void SetCustomIsActiveOverride(UObject*, FName, bool) override {}
    } noId;
    FRepSwitchesMemo memo;
    EXPECT_TRUE(memo.NeedsSet(noId, 1));
    EXPECT_TRUE(memo.NeedsSet(noId, 1));
    EXPECT_TRUE(memo.NeedsSet(shared, 1));
    EXPECT_FALSE(memo.NeedsSet(shared, 1));
    EXPECT_TRUE(memo.NeedsSet(shared, 3));
    EXPECT_FALSE(memo.NeedsSet(shared, 3));
}

INSTANTIATE_TEST_SUITE_P(SkipUnchanged, ReplicationUnchangedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// A value's bytes are kept in the value while short and elsewhere once long: a string that grows past
// that and shrinks back keeps the bytes it was taken with, renews its serial at each change only, and
// reaches the clients each time.
TEST_P(ReplicationUnchangedTest, AValueThatGrowsLongAndShortAgainKeepsItsBytesAndSerial)
{
    StartWithSkipping(1);
    ANetTestComponentActor* actor = SpawnReplicated<ANetTestComponentActor>();
    TickFrames(3);
    const FRepLayout& layout = FRepLayout::Get(ANetTestComponentActor::StaticClass());
    const int32 index = layout.FindParent(FName("m_label"));
    ASSERT_NE(index, INDEX_NONE);

    const FString longLabel("a label far longer than the few bytes a value keeps in itself");
    const FString labels[] = {"ab", longLabel, "ab", longLabel + "!", "", "ab"};
    TArray<TArray<uint8>> bytes;
    TArray<uint64> serials;
    for (const FString& label : labels)
    {
        actor->m_label = label;
        TickFrames(2);
        const FRepSharedState::FValue& value = ServerDriver()->GetSharedState(actor, layout).GetValue(index);
        const TArray<uint8> taken(value.Bytes.GetData(), value.Bytes.Num());
        const uint64 serial = value.BytesSerial;
        ASSERT_GE(taken.Num(), 4) << *label;
        uint32 numBits = 0;
        std::memcpy(&numBits, taken.GetData() + taken.Num() - 4, 4);
        EXPECT_EQ(static_cast<int64>(numBits), value.NumBits) << *label;
        EXPECT_EQ(value.Bytes.IsInline(), taken.Num() <= 16) << *label;

        ANetTestComponentActor* copy = FindClientCopy(0, actor);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_label, label);
        // unchanged frames keep both
        TickFrames(2);
        const FRepSharedState::FValue& later = ServerDriver()->GetSharedState(actor, layout).GetValue(index);
        EXPECT_TRUE(later.Bytes.Equals(taken.GetData(), taken.Num())) << *label;
        EXPECT_EQ(later.BytesSerial, serial) << *label;
        bytes.Add(taken);
        serials.Add(serial);
    }
    EXPECT_GT(bytes[1].Num(), 16);
    // the same string gives the same bytes each time, under a new serial
    EXPECT_EQ(bytes[0], bytes[2]);
    EXPECT_EQ(bytes[0], bytes[5]);
    for (int32 i = 1; i < serials.Num(); ++i) EXPECT_NE(serials[i], serials[i - 1]) << i;
    EXPECT_NE(bytes[1], bytes[3]);
}
