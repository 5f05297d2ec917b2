#include "Engine/World.h"

#include <gtest/gtest.h>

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
