#include "Engine/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
struct FRecordingTick : public FTickFunction
{
    FRecordingTick(TArray<FString>& log, const char* name) : m_log(log), m_name(name) { bCanEverTick = true; }
    void ExecuteTick(float deltaTime, ELevelTick) override
    {
        m_log.Add(m_name);
        m_lastDelta = deltaTime;
    }
    TArray<FString>& m_log;
    FString m_name;
    float m_lastDelta = 0.0f;
};
}

class TickTest : public ::testing::Test
{
protected:
    void SetUp() override { m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/TickTest"); }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
    TArray<FString> m_log;
};

TEST_F(TickTest, GroupsInOrderAndPrerequisitesFirst)
{
    FRecordingTick post(m_log, "post"), during(m_log, "during"), pre(m_log, "pre"), afterPre(m_log, "afterPre");
    post.TickGroup = TG_PostPhysics;
    during.TickGroup = TG_DuringPhysics;
    pre.TickGroup = TG_PrePhysics;
    afterPre.TickGroup = TG_PrePhysics;
    UObject* owner = NewObject<UObject>();
    // registered out of order; afterPre waits for pre although registered first
    afterPre.AddPrerequisite(owner, pre);
    for (FTickFunction* fn : TArray<FTickFunction*>{&post, &during, &afterPre, &pre}) fn->RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"pre", "afterPre", "during", "post"}));
}

TEST_F(TickTest, PrerequisiteInLaterGroupPullsDependentThere)
{
    FRecordingTick late(m_log, "late"), dependent(m_log, "dependent"), middle(m_log, "middle");
    late.TickGroup = TG_PostPhysics;
    middle.TickGroup = TG_DuringPhysics;
    dependent.TickGroup = TG_PrePhysics;
    UObject* owner = NewObject<UObject>();
    dependent.AddPrerequisite(owner, late);
    for (FTickFunction* fn : TArray<FTickFunction*>{&dependent, &middle, &late}) fn->RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"middle", "late", "dependent"}));
}

TEST_F(TickTest, DisabledIntervalAndPaused)
{
    FRecordingTick every(m_log, "every"), interval(m_log, "interval"), disabled(m_log, "disabled");
    interval.TickInterval = 0.25f;
    disabled.SetTickFunctionEnable(false);
    for (FTickFunction* fn : TArray<FTickFunction*>{&every, &interval, &disabled}) fn->RegisterTickFunction(m_world->PersistentLevel);
    for (int i = 0; i < 3; ++i) m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log.FilterByPredicate([](const FString& s) { return s == "every"; }).Num(), 3);
    EXPECT_EQ(m_log.FilterByPredicate([](const FString& s) { return s == "interval"; }).Num(), 1);
    EXPECT_NEAR(interval.m_lastDelta, 0.3f, 1e-5f);
    EXPECT_FALSE(m_log.Contains("disabled"));

    m_log.Reset();
    m_world->SetPaused(true);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_TRUE(m_log.IsEmpty());
}

TEST_F(TickTest, UnregisteredInTheMiddleOfAFrameDoesNotTick)
{
    FRecordingTick first(m_log, "first"), second(m_log, "second");
    first.RegisterTickFunction(m_world->PersistentLevel);
    second.RegisterTickFunction(m_world->PersistentLevel);
    struct FKiller : FTickFunction
    {
        FTickFunction* victim = nullptr;
        void ExecuteTick(float, ELevelTick) override { victim->UnRegisterTickFunction(); }
    } killer;
    killer.bCanEverTick = true;
    killer.victim = &second;
    killer.TickGroup = TG_PrePhysics;
    first.TickGroup = TG_DuringPhysics;
    second.TickGroup = TG_DuringPhysics;
    killer.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"first"}));
}

// Two functions registered during a frame tick in the newly-spawned pass; the first one's tick
// unregisters the second, which then does not tick (nor is its memory read again: it may be gone).
TEST_F(TickTest, UnregisteredInTheNewlySpawnedPassDoesNotTick)
{
    struct FKiller : FTickFunction
    {
        TArray<FString>* log = nullptr;
        std::unique_ptr<FRecordingTick>* victim = nullptr;
        void ExecuteTick(float, ELevelTick) override
        {
            log->Add("killer");
            victim->reset();  // its destruction unregisters it
        }
    };
    auto killer = std::make_unique<FKiller>();
    killer->bCanEverTick = true;
    killer->log = &m_log;
    auto victim = std::make_unique<FRecordingTick>(m_log, "victim");
    killer->victim = &victim;
    struct FSpawner : FTickFunction
    {
        TArray<FTickFunction*> spawned;
        ULevel* level = nullptr;
        void ExecuteTick(float, ELevelTick) override
        {
            for (FTickFunction* function : spawned) function->RegisterTickFunction(level);
            spawned.Reset();
        }
    } spawner;
    spawner.bCanEverTick = true;
    spawner.level = m_world->PersistentLevel;
    spawner.spawned = {killer.get(), victim.get()};
    spawner.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"killer"}));
    EXPECT_EQ(victim, nullptr);
}

// Many removals (enough to sweep the list's holes) keep the others in registration order, and a
// function waiting on a removed one stops waiting on it.
TEST_F(TickTest, RemovalsKeepTheOrderAndReleaseWhoWaitsOnThem)
{
    UObject* owner = NewObject<UObject>();
    std::vector<std::unique_ptr<FRecordingTick>> ticks;
    for (int32 i = 0; i < 300; ++i)
    {
        ticks.push_back(std::make_unique<FRecordingTick>(m_log, *FString::Printf("t%d", i)));
        ticks.back()->RegisterTickFunction(m_world->PersistentLevel);
    }
    FRecordingTick waiter(m_log, "waiter");
    waiter.AddPrerequisite(owner, *ticks[5]);
    waiter.RegisterTickFunction(m_world->PersistentLevel);
    for (int32 i = 0; i < 300; ++i)
    {
        if (i % 3 != 0) ticks[i]->UnRegisterTickFunction();
    }
    EXPECT_EQ(waiter.GetNumPrerequisites(), 0);
    TArray<FString> expected;
    for (int32 i = 0; i < 300; i += 3) expected.Add(FString::Printf("t%d", i));
    expected.Add("waiter");
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, expected);

    // registered again, they come after the ones that stayed
    m_log.Reset();
    ticks[1]->RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    expected.Add("t1");
    EXPECT_EQ(m_log, expected);
}

// Unregistering a prerequisite leaves an unregistered dependent's link in place (it waits again once
// registered), and a function that goes away leaves no link behind on either side.
TEST_F(TickTest, PrerequisiteLinksOutliveRegistrationButNotTheFunctions)
{
    UObject* owner = NewObject<UObject>();
    FRecordingTick target(m_log, "target");
    target.TickGroup = TG_PostPhysics;
    FRecordingTick dependent(m_log, "dependent");
    dependent.AddPrerequisite(owner, target);
    target.RegisterTickFunction(m_world->PersistentLevel);
    target.UnRegisterTickFunction();
    EXPECT_EQ(dependent.GetNumPrerequisites(), 1);
    target.RegisterTickFunction(m_world->PersistentLevel);
    dependent.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"target", "dependent"}));

    {
        FRecordingTick shortLived(m_log, "shortLived");
        dependent.AddPrerequisite(owner, shortLived);
        shortLived.AddPrerequisite(owner, target);
        EXPECT_EQ(dependent.GetNumPrerequisites(), 2);
    }
    EXPECT_EQ(dependent.GetNumPrerequisites(), 1);
    {
        FRecordingTick shortWaiter(m_log, "shortWaiter");
        shortWaiter.AddPrerequisite(owner, target);
        shortWaiter.RegisterTickFunction(m_world->PersistentLevel);
    }
    // the target's removal must not reach the gone waiter (the sanitizer build checks)
    target.UnRegisterTickFunction();
    EXPECT_EQ(dependent.GetNumPrerequisites(), 0);
    m_log.Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"dependent"}));
}

// A function unregistered and registered again in the same frame ticks once in the newly-spawned pass.
TEST_F(TickTest, ReRegisteredDuringAFrameTicksOnceThatFrame)
{
    FRecordingTick victim(m_log, "victim");
    struct FJuggler : FTickFunction
    {
        FTickFunction* victim = nullptr;
        ULevel* level = nullptr;
        void ExecuteTick(float, ELevelTick) override
        {
            victim->RegisterTickFunction(level);
            victim->UnRegisterTickFunction();
            victim->RegisterTickFunction(level);
        }
    } juggler;
    juggler.bCanEverTick = true;
    juggler.victim = &victim;
    juggler.level = m_world->PersistentLevel;
    juggler.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"victim"}));
    juggler.UnRegisterTickFunction();
    m_log.Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"victim"}));
}

// What an earlier group's tick changes about a later function still counts in the same frame: a
// function switched on, one moved to a later group, one pulled later by a new prerequisite. None runs
// twice, and one that ran early as a prerequisite is not run again in its own group.
TEST_F(TickTest, ChangesMadeByAnEarlierGroupCountLaterInTheFrame)
{
    UObject* owner = NewObject<UObject>();
    FRecordingTick switchedOn(m_log, "switchedOn"), moved(m_log, "moved"), pulled(m_log, "pulled"), late(m_log, "late");
    FRecordingTick early(m_log, "early"), needsEarly(m_log, "needsEarly");
    switchedOn.TickGroup = TG_PostPhysics;
    switchedOn.SetTickFunctionEnable(false);
    moved.TickGroup = TG_DuringPhysics;
    pulled.TickGroup = TG_StartPhysics;
    late.TickGroup = TG_PostUpdateWork;
    // early is of a later group than its dependent, so it runs when the dependent does
    early.TickGroup = TG_DuringPhysics;
    needsEarly.TickGroup = TG_DuringPhysics;
    needsEarly.AddPrerequisite(owner, early);
    struct FChanger : FTickFunction
    {
        FTickFunction* switchedOn = nullptr;
        FTickFunction* moved = nullptr;
        FTickFunction* pulled = nullptr;
        FTickFunction* late = nullptr;
        UObject* owner = nullptr;
        void ExecuteTick(float, ELevelTick) override
        {
            switchedOn->SetTickFunctionEnable(true);
            moved->TickGroup = TG_LastDemotable;
            pulled->AddPrerequisite(owner, *late);
        }
    } changer;
    changer.bCanEverTick = true;
    changer.TickGroup = TG_PrePhysics;
    changer.switchedOn = &switchedOn;
    changer.moved = &moved;
    changer.pulled = &pulled;
    changer.late = &late;
    changer.owner = owner;
    for (FTickFunction* fn : TArray<FTickFunction*>{&moved, &switchedOn, &needsEarly, &pulled, &late, &early, &changer})
    {
        fn->RegisterTickFunction(m_world->PersistentLevel);
    }
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"early", "needsEarly", "switchedOn", "late", "pulled", "moved"}));

    m_log.Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(m_log, (TArray<FString>{"early", "needsEarly", "switchedOn", "late", "pulled", "moved"}));
}

// Enough removals by an early tick to sweep the list's holes between two groups: the functions of the
// later groups still tick once each, in registration order.
TEST_F(TickTest, HolesSweptBetweenGroupsLoseNoLaterTick)
{
    std::vector<std::unique_ptr<FRecordingTick>> doomed;
    std::vector<std::unique_ptr<FRecordingTick>> later;
    for (int32 i = 0; i < 200; ++i)
    {
        doomed.push_back(std::make_unique<FRecordingTick>(m_log, "doomed"));
        doomed.back()->TickGroup = TG_PostPhysics;
        doomed.back()->RegisterTickFunction(m_world->PersistentLevel);
        if (i % 20 == 0)
        {
            later.push_back(std::make_unique<FRecordingTick>(m_log, *FString::Printf("later%d", i / 20)));
            later.back()->TickGroup = i < 100 ? TG_DuringPhysics : TG_PostPhysics;
            later.back()->RegisterTickFunction(m_world->PersistentLevel);
        }
    }
    struct FRemover : FTickFunction
    {
        std::vector<std::unique_ptr<FRecordingTick>>* doomed = nullptr;
        void ExecuteTick(float, ELevelTick) override
        {
            for (auto& tick : *doomed) tick->UnRegisterTickFunction();
        }
    } remover;
    remover.bCanEverTick = true;
    remover.TickGroup = TG_PrePhysics;
    remover.doomed = &doomed;
    remover.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    TArray<FString> expected;
    for (int32 i = 0; i < 10; ++i) expected.Add(FString::Printf("later%d", i));
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_world->GetTickTaskManager().Num(), 11);
}

// What pulls a function into a later group is looked at again on each frame after it changed: a
// prerequisite's prerequisite moved, unregistered and registered again, its object gone, a link taken
// away. Each step's order is that of the functions as they stand; within a group they run in
// registration order, each after its prerequisites.
TEST_F(TickTest, AGroupPulledThroughPrerequisitesFollowsEachChange)
{
    UObject* owner = NewObject<UObject>();
    UObject* doomedOwner = NewObject<UObject>();
    FRecordingTick root(m_log, "root"), middle(m_log, "middle"), leaf(m_log, "leaf"), during(m_log, "during"), post(m_log, "post");
    during.TickGroup = TG_DuringPhysics;
    post.TickGroup = TG_PostPhysics;
    // leaf waits on middle, which waits on root: all pre-physics at first
    middle.AddPrerequisite(owner, root);
    leaf.AddPrerequisite(owner, middle);
    for (FTickFunction* fn : TArray<FTickFunction*>{&leaf, &during, &middle, &post, &root}) fn->RegisterTickFunction(m_world->PersistentLevel);
    const auto frame = [this] {
        m_log.Reset();
        m_world->Tick(LEVELTICK_All, 0.1f);
        return m_log;
    };
    using FLog = TArray<FString>;
    EXPECT_EQ(frame(), (FLog{"root", "middle", "leaf", "during", "post"}));
    EXPECT_EQ(frame(), (FLog{"root", "middle", "leaf", "during", "post"}));

    root.TickGroup = TG_PostPhysics;
    EXPECT_EQ(frame(), (FLog{"during", "root", "middle", "leaf", "post"}));
    EXPECT_EQ(frame(), (FLog{"during", "root", "middle", "leaf", "post"}));

    // an unregistered prerequisite holds nothing up; registered again, it pulls once more
    root.UnRegisterTickFunction();
    EXPECT_EQ(middle.GetNumPrerequisites(), 0);
    middle.AddPrerequisite(owner, root);
    EXPECT_EQ(frame(), (FLog{"middle", "leaf", "during", "post"}));
    root.RegisterTickFunction(m_world->PersistentLevel);
    EXPECT_EQ(frame(), (FLog{"during", "root", "middle", "leaf", "post"}));

    root.TickGroup = TG_DuringPhysics;
    EXPECT_EQ(frame(), (FLog{"root", "middle", "leaf", "during", "post"}));

    // a prerequisite through an object that is gone pulls no more
    middle.RemovePrerequisite(owner, root);
    middle.AddPrerequisite(doomedOwner, root);
    EXPECT_EQ(frame(), (FLog{"root", "middle", "leaf", "during", "post"}));
    doomedOwner->MarkPendingKill();
    EXPECT_EQ(frame(), (FLog{"middle", "leaf", "during", "root", "post"}));

    // a new link to a later function pulls the leaf alone
    leaf.AddPrerequisite(owner, post);
    EXPECT_EQ(frame(), (FLog{"middle", "during", "root", "post", "leaf"}));
    leaf.RemovePrerequisite(owner, post);
    EXPECT_EQ(frame(), (FLog{"middle", "leaf", "during", "root", "post"}));
}

// Two functions that wait on each other tick once each, the same way every frame.
TEST_F(TickTest, FunctionsWaitingOnEachOtherTickOnceEachEveryFrame)
{
    UObject* owner = NewObject<UObject>();
    FRecordingTick a(m_log, "a"), b(m_log, "b");
    a.TickGroup = TG_PrePhysics;
    b.TickGroup = TG_PostPhysics;
    a.AddPrerequisite(owner, b);
    b.AddPrerequisite(owner, a);
    a.RegisterTickFunction(m_world->PersistentLevel);
    b.RegisterTickFunction(m_world->PersistentLevel);
    m_world->Tick(LEVELTICK_All, 0.1f);
    const TArray<FString> first = m_log;
    EXPECT_EQ(first.Num(), 2);
    for (int32 i = 0; i < 3; ++i)
    {
        m_log.Reset();
        m_world->Tick(LEVELTICK_All, 0.1f);
        EXPECT_EQ(m_log, first) << i;
    }
}

// A change made by a later group's tick, in a frame whose earlier groups changed nothing, still
// counts for the groups after it: a function switched on runs, one switched off does not, one moved
// later runs in its new group. The last group's tick puts it back, so every frame is the same.
TEST_F(TickTest, ChangesMadeInAQuietFrameByALaterGroupCountForTheGroupsAfterIt)
{
    enum class EChange
    {
        SwitchOn,
        SwitchOff,
        Move
    };
    struct FCase
    {
        const char* what;
        EChange change;
        TArray<FString> expected;
    };
    const FCase cases[] = {
        {"switched on", EChange::SwitchOn, {"early", "changer", "target", "marker", "putBack"}},
        {"switched off", EChange::SwitchOff, {"early", "changer", "marker", "putBack"}},
        {"moved later", EChange::Move, {"early", "changer", "marker", "target", "putBack"}},
    };
    for (const FCase& c : cases)
    {
        m_log.Reset();
        FRecordingTick early(m_log, "early"), target(m_log, "target"), marker(m_log, "marker");
        early.TickGroup = TG_PrePhysics;
        marker.TickGroup = TG_PostUpdateWork;
        target.TickGroup = TG_PostPhysics;
        if (c.change == EChange::SwitchOn) target.SetTickFunctionEnable(false);
        struct FChanger : FTickFunction
        {
            TArray<FString>* log = nullptr;
            FTickFunction* target = nullptr;
            EChange change = EChange::SwitchOn;
            bool bPutBack = false;
            void ExecuteTick(float, ELevelTick) override
            {
                log->Add(bPutBack ? "putBack" : "changer");
                switch (change)
                {
                case EChange::SwitchOn: target->SetTickFunctionEnable(!bPutBack); break;
                case EChange::SwitchOff: target->SetTickFunctionEnable(bPutBack); break;
                case EChange::Move: target->TickGroup = bPutBack ? TG_PostPhysics : TG_LastDemotable; break;
                }
            }
        } changer, putBack;
        for (FChanger* fn : {&changer, &putBack})
        {
            fn->bCanEverTick = true;
            fn->log = &m_log;
            fn->target = &target;
            fn->change = c.change;
        }
        changer.TickGroup = TG_DuringPhysics;
        putBack.TickGroup = TG_LastDemotable;
        putBack.bPutBack = true;
        const TArray<FTickFunction*> all{&early, &target, &marker, &putBack, &changer};
        for (FTickFunction* fn : all) fn->RegisterTickFunction(m_world->PersistentLevel);
        for (int32 i = 0; i < 3; ++i)
        {
            m_log.Reset();
            m_world->Tick(LEVELTICK_All, 0.1f);
            EXPECT_EQ(m_log, c.expected) << c.what << ", frame " << i;
        }
        for (FTickFunction* fn : all) fn->UnRegisterTickFunction();
    }
}

namespace
{
// A world of plain functions (no prerequisites) whose ticks switch others on and off, move them to
// other groups, unregister and register them again, against a model that walks each group's
// registered functions in registration order, looking at each as it stands when its turn comes.
struct FChurnModel
{
    struct FState
    {
        bool bRegistered = false;
        bool bEnabled = true;
        int32 Group = TG_PrePhysics;
        uint64 LastFrame = 0;
    };
    std::vector<FState> States;
    std::vector<int32> Slots;  // registration order; -1 for an unregistered one
    std::vector<int32> Newly;
    uint64 Frame = 0;
    bool bInFrame = false;
    std::vector<FString> Log;

    static uint32 Hash(uint64 frame, int32 id, uint32 salt)
    {
        uint64 h = frame * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64>(id) + 1) * 0xC2B2AE3D27D4EB4Full ^ salt * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<uint32>(h);
    }

    void Register(int32 id)
    {
        FState& state = States[id];
        state.bRegistered = true;
        state.LastFrame = Frame;
        Slots.push_back(id);
        if (bInFrame) Newly.push_back(id);
    }
    void Unregister(int32 id)
    {
        States[id].bRegistered = false;
        for (int32& slot : Slots) if (slot == id) slot = -1;
        for (int32& slot : Newly) if (slot == id) slot = -1;
    }
};

struct FChurnTick : public FTickFunction
{
    void ExecuteTick(float, ELevelTick) override;
    int32 Id = 0;
    UWorld* World = nullptr;
    std::vector<std::unique_ptr<FChurnTick>>* All = nullptr;
    TArray<FString>* Log = nullptr;
    uint64* Frame = nullptr;
};

// What a tick of this function in this frame does to another one: the same for the world and the model.
struct FChurnAction
{
    enum EKind { None, Toggle, Move, Unregister, Register } Kind = None;
    int32 Target = 0;
    int32 Group = 0;
};

FChurnAction ChurnActionFor(uint64 frame, int32 id, int32 count)
{
    const uint32 roll = FChurnModel::Hash(frame, id, 1);
    FChurnAction action;
    action.Target = static_cast<int32>(FChurnModel::Hash(frame, id, 2) % static_cast<uint32>(count));
    action.Group = static_cast<int32>(FChurnModel::Hash(frame, id, 3) % TG_NewlySpawned);
    switch (roll % 10)
    {
        case 0: action.Kind = FChurnAction::Toggle; break;
        case 1: action.Kind = FChurnAction::Move; break;
        case 2: action.Kind = FChurnAction::Unregister; break;
        case 3: action.Kind = FChurnAction::Register; break;
        default: break;
    }
    return action;
}

void FChurnTick::ExecuteTick(float, ELevelTick)
{
    Log->Add(FString::Printf("%d", Id));
    // the newly-spawned pass only ticks: what it registers or removes is its own subject
    if (World->TickGroup == TG_NewlySpawned) return;
    const FChurnAction action = ChurnActionFor(*Frame, Id, static_cast<int32>(All->size()));
    FChurnTick& target = *(*All)[static_cast<size_t>(action.Target)];
    switch (action.Kind)
    {
        case FChurnAction::Toggle: target.SetTickFunctionEnable(!target.IsTickFunctionEnabled()); break;
        case FChurnAction::Move: target.TickGroup = static_cast<ETickingGroup>(action.Group); break;
        case FChurnAction::Unregister: target.UnRegisterTickFunction(); break;
        case FChurnAction::Register: if (!target.IsTickFunctionRegistered()) target.RegisterTickFunction(World->PersistentLevel); break;
        default: break;
    }
}

void RunChurnModelFrame(FChurnModel& model)
{
    ++model.Frame;
    model.bInFrame = true;
    model.Newly.clear();
    const int32 count = static_cast<int32>(model.States.size());
    const auto run = [&](int32 id, bool bSpawnPass) {
        model.States[id].LastFrame = model.Frame;
        if (!model.States[id].bEnabled) return;
        model.Log.push_back(FString::Printf("%d", id));
        if (bSpawnPass) return;
        const FChurnAction action = ChurnActionFor(model.Frame, id, count);
        FChurnModel::FState& target = model.States[action.Target];
        switch (action.Kind)
        {
            case FChurnAction::Toggle: target.bEnabled = !target.bEnabled; break;
            case FChurnAction::Move: target.Group = action.Group; break;
            case FChurnAction::Unregister: if (target.bRegistered) model.Unregister(action.Target); break;
            case FChurnAction::Register: if (!target.bRegistered) model.Register(action.Target); break;
            default: break;
        }
    };
    for (int32 group = TG_PrePhysics; group < TG_NewlySpawned; ++group)
    {
        const size_t numSlots = model.Slots.size();
        for (size_t i = 0; i < numSlots; ++i)
        {
            const int32 id = model.Slots[i];
            if (id < 0) continue;
            const FChurnModel::FState& state = model.States[id];
            if (!state.bRegistered || state.LastFrame == model.Frame || !state.bEnabled || state.Group != group) continue;
            run(id, false);
        }
    }
    for (int32 pass = 0; pass < 8 && !model.Newly.empty(); ++pass)
    {
        const std::vector<int32> fresh = model.Newly;
        model.Newly.clear();
        for (const int32 id : fresh)
        {
            if (id < 0) continue;
            model.States[id].LastFrame = model.Frame - 1;
            run(id, true);
        }
    }
    model.bInFrame = false;
}
}

// However the functions change while the frames run, each group runs its due functions in
// registration order, one changed ahead of the walk in its turn and one changed behind it not before
// the next frame; enough removals sweep the list's holes on the way.
TEST_F(TickTest, ChurnKeepsTheOrderOfALookAtEveryFunction)
{
    constexpr int32 Count = 160;
    std::vector<std::unique_ptr<FChurnTick>> ticks;
    FChurnModel model;
    uint64 frame = 0;
    model.States.resize(Count);
    for (int32 id = 0; id < Count; ++id)
    {
        auto tick = std::make_unique<FChurnTick>();
        tick->bCanEverTick = true;
        tick->Id = id;
        tick->World = m_world;
        tick->All = &ticks;
        tick->Log = &m_log;
        tick->Frame = &frame;
        const int32 group = static_cast<int32>(FChurnModel::Hash(0, id, 4) % TG_NewlySpawned);
        tick->TickGroup = static_cast<ETickingGroup>(group);
        model.States[id].Group = group;
        if (id % 7 == 3)
        {
            tick->SetTickFunctionEnable(false);
            model.States[id].bEnabled = false;
        }
        ticks.push_back(std::move(tick));
    }
    for (int32 id = 0; id < Count; ++id)
    {
        ticks[id]->RegisterTickFunction(m_world->PersistentLevel);
        model.Register(id);
    }
    for (int32 i = 0; i < 120; ++i)
    {
        ++frame;
        m_log.Reset();
        model.Log.clear();
        m_world->Tick(LEVELTICK_All, 0.1f);
        RunChurnModelFrame(model);
        ASSERT_EQ(std::vector<FString>(m_log.begin(), m_log.end()), model.Log) << "frame " << frame;
    }
    for (int32 id = 0; id < Count; ++id) EXPECT_EQ(ticks[id]->IsTickFunctionRegistered(), model.States[id].bRegistered);
}

// A function whose prerequisites have all ticked in earlier groups does not wait on them; once a change
// brings one of them to its group, it waits again: the prerequisite ticks first although registered
// later. Each change is made between frames and, by an earlier group's tick, within a frame.
TEST_F(TickTest, APrerequisiteBroughtToTheGroupIsWaitedOnAgain)
{
    struct FCase
    {
        const char* what;
        const char* first;  // what ticks before the dependent once changed
        // dependent, prerequisite, the prerequisite's own prerequisite, the owner of the links
        void (*change)(FTickFunction&, FTickFunction&, FTickFunction&, UObject*);
    };
    const FCase cases[] = {
        {"the prerequisite moved to the group", "pre", [](FTickFunction&, FTickFunction& pre, FTickFunction&, UObject*) { pre.TickGroup = TG_DuringPhysics; }},
        {"the dependent moved to the prerequisite's group", "pre", [](FTickFunction& dependent, FTickFunction& pre, FTickFunction&, UObject*) {
             dependent.TickGroup = TG_PrePhysics;
             pre.TickGroup = TG_PrePhysics;
         }},
        {"the prerequisite pulled there by its own", "pre", [](FTickFunction&, FTickFunction& pre, FTickFunction& root, UObject* owner) {
             root.TickGroup = TG_DuringPhysics;
             pre.AddPrerequisite(owner, root);
         }},
        {"a prerequisite of the group added", "root", [](FTickFunction& dependent, FTickFunction&, FTickFunction& root, UObject* owner) {
             root.TickGroup = TG_DuringPhysics;
             dependent.AddPrerequisite(owner, root);
         }},
        {"the dependent switched off and on", "pre", [](FTickFunction& dependent, FTickFunction& pre, FTickFunction&, UObject*) {
             dependent.SetTickFunctionEnable(false);
             dependent.SetTickFunctionEnable(true);
             pre.TickGroup = TG_DuringPhysics;
         }},
    };
    for (const FCase& c : cases)
    {
        for (const bool bWithinFrame : {false, true})
        {
            UObject* owner = NewObject<UObject>();
            FRecordingTick dependent(m_log, "dependent"), other(m_log, "other"), pre(m_log, "pre"), root(m_log, "root");
            dependent.TickGroup = TG_DuringPhysics;
            other.TickGroup = TG_DuringPhysics;
            pre.TickGroup = TG_PrePhysics;
            root.TickGroup = TG_PostPhysics;
            dependent.AddPrerequisite(owner, pre);
            struct FChanger : FTickFunction
            {
                const FCase* theCase = nullptr;
                FTickFunction* functions[3] = {};
                UObject* owner = nullptr;
                bool bArmed = false;
                void ExecuteTick(float, ELevelTick) override
                {
                    if (!bArmed) return;
                    bArmed = false;
                    theCase->change(*functions[0], *functions[1], *functions[2], owner);
                }
            } changer;
            changer.bCanEverTick = true;
            changer.TickGroup = TG_PrePhysics;
            changer.theCase = &c;
            changer.functions[0] = &dependent;
            changer.functions[1] = &pre;
            changer.functions[2] = &root;
            changer.owner = owner;
            // the changer goes first within the pre-physics group, before the prerequisite
            for (FTickFunction* fn : TArray<FTickFunction*>{&changer, &dependent, &other, &pre, &root}) fn->RegisterTickFunction(m_world->PersistentLevel);
            for (int32 i = 0; i < 2; ++i)
            {
                m_log.Reset();
                m_world->Tick(LEVELTICK_All, 0.1f);
                EXPECT_EQ(m_log, (TArray<FString>{"pre", "dependent", "other", "root"})) << c.what << ", frame " << i;
            }
            if (bWithinFrame) changer.bArmed = true;
            else c.change(dependent, pre, root, owner);
            // the frame of the change and the one after it
            for (const char* when : {bWithinFrame ? "within the frame" : "between frames", "the frame after"})
            {
                m_log.Reset();
                m_world->Tick(LEVELTICK_All, 0.1f);
                const int32 firstAt = m_log.Find(c.first);
                const int32 dependentAt = m_log.Find("dependent");
                ASSERT_NE(firstAt, INDEX_NONE) << c.what << ", " << when;
                ASSERT_NE(dependentAt, INDEX_NONE) << c.what << ", " << when;
                EXPECT_LT(firstAt, dependentAt) << c.what << ", " << when;
                EXPECT_EQ(m_log.Num(), 4) << c.what << ", " << when;
            }
        }
    }
}

// A function waits on prerequisites of its own group, more or fewer than its links block holds, and
// the first one's tick changes that list while the run reads it: a removal (an unregistration, or the
// function's end) moves the rest up, a shrink brings the list back into the links block, a growth
// moves it to a block of its own.
// Each prerequisite left ticks once and before the waiter, a gone one is not read again (the sanitizer
// build checks), and the next frame waits on the list as it is then.
TEST_F(TickTest, APrerequisiteThatChangesTheListItIsInLosesNoneOfTheRest)
{
    struct FActingTick : FRecordingTick
    {
        using FRecordingTick::FRecordingTick;
        std::function<void()> action;
        void ExecuteTick(float deltaTime, ELevelTick tickType) override
        {
            FRecordingTick::ExecuteTick(deltaTime, tickType);
            if (action) std::exchange(action, nullptr)();
        }
    };
    struct FCase
    {
        const char* what;
        int32 numPrerequisites;  // the waiter's at first: p0 and on
        // what p0's tick does, given the prerequisites and the waiter
        std::function<void(std::vector<std::unique_ptr<FActingTick>>&, FActingTick& waiter, UObject* owner)> change;
        TArray<FString> frame;  // the frame of the change
        TArray<FString> after;  // the frame after it
    };
    const FCase cases[] = {
        {"one unregistered, the list stays in a block of its own", 5,
         [](auto& p, FActingTick&, UObject*) { p[2]->UnRegisterTickFunction(); },
         {"p0", "p1", "p3", "p4", "waiter", "p5"}, {"p0", "p1", "p3", "p4", "waiter", "p5"}},
        {"one ended, the list stays in a block of its own", 5,
         [](auto& p, FActingTick&, UObject*) { p[1].reset(); },
         {"p0", "p2", "p3", "p4", "waiter", "p5"}, {"p0", "p2", "p3", "p4", "waiter", "p5"}},
        {"two gone, the list moves back into the links block", 5,
         [](auto& p, FActingTick&, UObject*) {
             p[1]->UnRegisterTickFunction();
             p[3].reset();
         },
         {"p0", "p2", "p4", "waiter", "p5"}, {"p0", "p2", "p4", "waiter", "p5"}},
        {"one unregistered, the list in the links block throughout", 3,
         [](auto& p, FActingTick&, UObject*) { p[1]->UnRegisterTickFunction(); },
         {"p0", "p2", "waiter", "p3", "p4", "p5"}, {"p0", "p2", "waiter", "p3", "p4", "p5"}},
        {"two added, the list moves to a block of its own", 3,
         [](auto& p, FActingTick& waiter, UObject* owner) {
             waiter.AddPrerequisite(owner, *p[4]);
             waiter.AddPrerequisite(owner, *p[5]);
         },
         // the run under way reads the list it began with; the next frame waits on all
         {"p0", "p1", "p2", "waiter", "p3", "p4", "p5"}, {"p0", "p1", "p2", "p4", "p5", "waiter", "p3"}},
    };
    UObject* owner = NewObject<UObject>();
    for (const FCase& c : cases)
    {
        // the waiter's slot comes first, so its prerequisites run from its turn, in list order
        FActingTick waiter(m_log, "waiter");
        std::vector<std::unique_ptr<FActingTick>> p;
        for (int32 i = 0; i < 6; ++i) p.push_back(std::make_unique<FActingTick>(m_log, *FString::Printf("p%d", i)));
        for (int32 i = 0; i < c.numPrerequisites; ++i) waiter.AddPrerequisite(owner, *p[i]);
        waiter.RegisterTickFunction(m_world->PersistentLevel);
        for (auto& function : p) function->RegisterTickFunction(m_world->PersistentLevel);

        m_log.Reset();
        m_world->Tick(LEVELTICK_All, 0.1f);
        TArray<FString> expected;
        for (int32 i = 0; i < 6; ++i)
        {
            if (i == c.numPrerequisites) expected.Add("waiter");
            expected.Add(FString::Printf("p%d", i));
        }
        EXPECT_EQ(m_log, expected) << c.what << ", the frame before";

        p[0]->action = [&] { c.change(p, waiter, owner); };
        for (const TArray<FString>* frame : {&c.frame, &c.after})
        {
            m_log.Reset();
            m_world->Tick(LEVELTICK_All, 0.1f);
            EXPECT_EQ(m_log, *frame) << c.what << (frame == &c.frame ? ", the frame of the change" : ", the frame after");
        }
        waiter.UnRegisterTickFunction();
        for (auto& function : p)
        {
            if (function) function->UnRegisterTickFunction();
        }
    }
}
