/*
 * Checks how an anim instance plays, blends, stops and reports montages, and how it handles update
 * hooks, owners and reflected montage fields. Most tests play a montage from MakeMontage and step
 * time by hand; those about events go through FMontageClock, which notes each event with the clock
 * time at which it fired. Montages in the same slot group interrupt each other, so tests that need
 * two at once map a slot to another group through a skeleton before playing. Steps are binary
 * fractions, which lets boundaries be hit exactly.
 */
#include "AnimTestClasses.h"
#include "Animation/Skeleton.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "Engine/SceneComponent.h"
#include "GameFramework/Pawn.h"

#include "Components/SkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Step sizes that are exact in binary, so positions land on section and blend boundaries exactly.
constexpr float Step = 0.125f;

// Without a blend-in the weight is 1 from the start, and by default the automatic blend-out begins
// 0.25 before the end. The montage has one slot, which tests rename through SlotAnimTracks[0] to
// move it into another group. The name is made unique because the same label is used many times in
// one package.
UAnimMontage* MakeMontage(const char* name, float length, float blendIn = 0.0f, float blendOut = 0.25f)
{
    // names are only for reading failures; objects are compared by identity
    UAnimMontage* montage = NewObject<UAnimMontage>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UAnimMontage::StaticClass(), FName(name)));
    montage->SequenceLength = length;
    montage->BlendIn.SetBlendTime(blendIn);
    montage->BlendOut.SetBlendTime(blendOut);
    montage->AddAnimCompositeSection("Default", 0.0f);
    montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
    return montage;
}

struct FMontageEventRecord
{
    std::string kind;  // "BlendOut" / "Ended"
    const UAnimMontage* montage = nullptr;
    bool bInterrupted = false;
    // Clock time at which the event fired, not the position within the montage.
    float time = 0.0f;
};

// An anim instance on a manual clock that records the montage events with the time they fired at.
class FMontageClock
{
public:
    // The handlers capture this, so a clock must stay where it was constructed; a copy or move
    // would leave them writing to the old object.
    FMontageClock()
    {
        m_instance = NewObject<UTestAnimInstance>();
        m_listener = NewObject<UTestMontageListener>();
        m_listener->m_onBlendingOut = [this](UAnimMontage* m, bool bInterrupted)
        { m_events.push_back({"BlendOut", m, bInterrupted, m_now}); };
        m_listener->m_onEnded = [this](UAnimMontage* m, bool bInterrupted)
        { m_events.push_back({"Ended", m, bInterrupted, m_now}); };
        m_listener->Listen(m_instance);
    }
    void Advance(float dt)
    {
        // Time moves before the update, so events raised during a step carry the step's end time.
        // Events raised by a direct call, such as a stop, carry the time already reached.
        m_now += dt;
        m_instance->UpdateAnimation(dt);
    }
    // The target is an absolute time, reached in whole steps: from 0.25, a target of 0.5 takes
    // two. The small margin absorbs rounding in the sum, and a target already passed does nothing.
    void AdvanceTo(float t)
    {
        while (m_now + Step <= t + 1e-6f) Advance(Step);
    }
    // Gives the first match or null. The pointer goes into m_events and can dangle once another
    // event is recorded, so it should be used before the clock advances again.
    const FMontageEventRecord* Find(const char* kind, const UAnimMontage* montage) const
    {
        for (const FMontageEventRecord& e : m_events)
            if (e.kind == kind && e.montage == montage) return &e;
        return nullptr;
    }
    int32 Count(const char* kind) const
    {
        int32 n = 0;
        for (const FMontageEventRecord& e : m_events) n += e.kind == kind ? 1 : 0;
        return n;
    }

    UTestAnimInstance* m_instance = nullptr;
    UTestMontageListener* m_listener = nullptr;
    std::vector<FMontageEventRecord> m_events;
    float m_now = 0.0f;
};
}

TEST(MontagePlayTest, ReturnsLengthOrPlayTimeAndRefusesWhatCannotPlay)
{
    FLogCapture capture;
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    UAnimMontage* montage = MakeMontage("PlayLength", 1.5f);
    montage->RateScale = 2.0f;
    EXPECT_FLOAT_EQ(anim->Montage_Play(montage, 1.5f), 1.5f);
    // Duration divides the length by both rates: 1.5 / (1.5 * 2.0) = 0.5, while the default return
    // value ignores the rates.
    EXPECT_FLOAT_EQ(anim->Montage_Play(montage, 1.5f, EMontagePlayReturnType::Duration), 0.5f);
    EXPECT_TRUE(anim->Montage_IsPlaying(montage));

    UAnimMontage* empty = MakeMontage("NoLength", 0.0f);
    EXPECT_EQ(anim->Montage_Play(nullptr), 0.0f);
    EXPECT_EQ(anim->Montage_Play(empty), 0.0f);
    EXPECT_EQ(anim->Montage_Play(montage, 0.0f), 0.0f);
    EXPECT_FALSE(anim->Montage_IsActive(empty));
    // One warning for each refusal: a null montage, a montage of zero length and a play rate of
    // zero.
    EXPECT_EQ(capture.Count("Montage_Play", "LogAnimMontage", ELogVerbosity::Warning), 3);
    // a refused play leaves the running one alone
    EXPECT_TRUE(anim->Montage_IsPlaying(montage));

    // the start time is clamped into the montage
    EXPECT_FLOAT_EQ(anim->Montage_Play(montage, 1.0f, EMontagePlayReturnType::MontageLength, 9.0f), 1.5f);
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(montage), 1.5f);
}

TEST(MontageEventTimingTest, BlendOutAndEndedFireAtTheEngineTimes)
{
    struct FCase
    {
        const char* name;
        float blendOut;      // of montage A (length 1, no blend-in)
        float playRate;
        // Called right after A starts playing; it must advance far enough for A to end, because
        // both events are required afterwards.
        std::function<void(FMontageClock&, UAnimMontage* a)> script;  // runs from t = 0
        float blendOutAt;
        bool blendOutInterrupted;
        float endedAt;
        bool endedInterrupted;
        // Negative means the blend-out start follows from the blend time: 1.0 - 0.25 = 0.75. A
        // value of 0.5 starts it with 0.5 left, so A ends at 0.5 + 0.25 = 0.75, before its last
        // position is reached.
        float blendOutTriggerTime = -1.0f;
    };
    // Columns after the script are clock times. At play rate 2 the whole montage takes 0.5 s, and
    // a blend-out of 0.25 s therefore starts at 0.25, when the position is only halfway.
    const FCase cases[] = {
        {"auto blend-out", 0.25f, 1.0f, [](FMontageClock& c, UAnimMontage*) { c.AdvanceTo(1.5f); }, 0.75f, false, 1.0f, false},
        {"explicit stop with blend time", 0.25f, 1.0f,
         [](FMontageClock& c, UAnimMontage* a)
         {
             c.AdvanceTo(0.25f);
             // Stopped at 0.25 with a 0.25 blend, A ends at 0.5, and both events report an
             // interruption.
             c.m_instance->Montage_Stop(0.25f, a);
             c.AdvanceTo(1.0f);
         },
         0.25f, true, 0.5f, true},
        {"explicit stop without blend time", 0.25f, 1.0f,
         [](FMontageClock& c, UAnimMontage*)
         {
             c.AdvanceTo(0.25f);
             // With no blend time both events fire inside this call, so they share the time 0.25.
             c.m_instance->Montage_Stop(0.0f);
             c.AdvanceTo(1.0f);
         },
         0.25f, true, 0.25f, true},
        {"zero blend-out time", 0.0f, 1.0f, [](FMontageClock& c, UAnimMontage*) { c.AdvanceTo(1.5f); }, 1.0f, false, 1.0f, false},
        {"interrupted by a montage of the same slot group", 0.25f, 1.0f,
         [](FMontageClock& c, UAnimMontage*)
         {
             c.AdvanceTo(0.25f);
             // A fades over B's blend-in of 0.125 rather than its own 0.25 blend-out, so it ends
             // at 0.375.
             UAnimMontage* b = MakeMontage("B", 2.0f, 0.125f);
             EXPECT_FLOAT_EQ(c.m_instance->Montage_Play(b), 2.0f);
             c.AdvanceTo(1.0f);
         },
         0.25f, true, 0.375f, true},
        {"play rate 2", 0.25f, 2.0f, [](FMontageClock& c, UAnimMontage*) { c.AdvanceTo(1.0f); }, 0.25f, false, 0.5f, false},
        {"jump to the end of the last section", 0.25f, 1.0f,
         [](FMontageClock& c, UAnimMontage* a)
         {
             c.AdvanceTo(0.25f);
             // The jump itself raises no event. The next step, at 0.375, finds the montage at its
             // end and sends both events, neither marked as interrupted.
             c.m_instance->Montage_JumpToSectionsEnd("Default", a);
             EXPECT_FLOAT_EQ(c.m_instance->Montage_GetPosition(a), 1.0f);
             c.AdvanceTo(1.0f);
         },
         0.375f, false, 0.375f, false},
        {"custom blend-out trigger time", 0.25f, 1.0f, [](FMontageClock& c, UAnimMontage*) { c.AdvanceTo(1.5f); }, 0.5f, false, 0.75f, false,
         0.5f},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new instance and event list per case keep one case's montages and events out of the
        // next.
        FMontageClock clock;
        UAnimMontage* a = MakeMontage("A", 1.0f, 0.0f, test.blendOut);
        a->BlendOutTriggerTime = test.blendOutTriggerTime;
        // The return value is the length, so it is 1.0 for the case with play rate 2 as well.
        ASSERT_FLOAT_EQ(clock.m_instance->Montage_Play(a, test.playRate), 1.0f);
        test.script(clock, a);
        const FMontageEventRecord* blendOut = clock.Find("BlendOut", a);
        const FMontageEventRecord* ended = clock.Find("Ended", a);
        // A failed assert returns from the whole test, so the cases after it do not run; it guards
        // the dereferences below.
        ASSERT_NE(blendOut, nullptr);
        ASSERT_NE(ended, nullptr);
        EXPECT_FLOAT_EQ(blendOut->time, test.blendOutAt);
        EXPECT_EQ(blendOut->bInterrupted, test.blendOutInterrupted);
        EXPECT_FLOAT_EQ(ended->time, test.endedAt);
        EXPECT_EQ(ended->bInterrupted, test.endedInterrupted);
        // each fires once, blending-out first
        int32 aEvents = 0;
        // Counts by montage, so events of B in the interruption case would not be added to those
        // of A.
        for (const FMontageEventRecord& e : clock.m_events) aEvents += e.montage == a ? 1 : 0;
        EXPECT_EQ(aEvents, 2);
        EXPECT_EQ(clock.m_instance->Montage_IsActive(a), false);
    }
}

TEST(MontageEventTimingTest, PerPlayDelegatesFireBeforeTheMulticastOnesAndOnlyForTheirMontage)
{
    FMontageClock clock;
    UAnimMontage* a = MakeMontage("A", 1.0f);
    UAnimMontage* other = MakeMontage("Other", 1.0f);
    other->SlotAnimTracks[0].SlotName = "UpperBody";
    USkeleton* skeleton = NewObject<USkeleton>();
    skeleton->SetSlotGroupName("UpperBody", "UpperGroup");
    other->SetSkeleton(skeleton);

    std::vector<std::string> order;
    clock.m_instance->Montage_Play(a);
    clock.m_instance->Montage_Play(other);
    EXPECT_TRUE(clock.m_instance->Montage_IsActive(a)) << "another slot group does not interrupt";
    // These delegates belong to the running play of A, which is why they are set after
    // Montage_Play.
    FOnMontageEnded ended;
    ended.BindLambda([&](UAnimMontage* m, bool bInterrupted) { order.push_back(std::string("end:") + (m == a ? "A" : "?") + (bInterrupted ? ":i" : "")); });
    FOnMontageBlendingOutStarted blendingOut;
    blendingOut.BindLambda([&](UAnimMontage* m, bool) { order.push_back(std::string("blend:") + (m == a ? "A" : "?")); });
    clock.m_instance->Montage_SetEndDelegate(ended, a);
    clock.m_instance->Montage_SetBlendingOutDelegate(blendingOut, a);
    // Replaces the clock's own handler, so ended events now go to the order list instead of
    // m_events. The multicast blending-out event still goes to m_events, which is why the expected
    // list has no entry for it.
    clock.m_listener->m_onEnded = [&](UAnimMontage* m, bool) { order.push_back(std::string("mc-end:") + (m == a ? "A" : "?")); };

    clock.m_instance->Montage_Stop(0.0f, a);
    const std::vector<std::string> expected = {"blend:A", "end:A:i", "mc-end:A"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(clock.m_instance->Montage_IsActive(other));
    // The stopped montage has no active instance and gives null; the other one still gives a
    // delegate, though nothing is bound to it.
    EXPECT_EQ(clock.m_instance->Montage_GetEndedDelegate(a), nullptr);
    ASSERT_NE(clock.m_instance->Montage_GetEndedDelegate(other), nullptr);
    EXPECT_FALSE(clock.m_instance->Montage_GetEndedDelegate(other)->IsBound());
}

TEST(MontageEventTimingTest, StoppingTwiceFiresBlendingOutOnceAndAShorterTimeSpeedsItUp)
{
    FMontageClock clock;
    UAnimMontage* a = MakeMontage("A", 4.0f);
    clock.m_instance->Montage_Play(a);
    clock.Advance(Step);
    clock.m_instance->Montage_Stop(1.0f, a);
    // This raw pointer is good until the instance is removed, which happens once its weight
    // reaches zero, so it is not used after the final step.
    FAnimMontageInstance* instance = clock.m_instance->MontageInstances[0];
    clock.Advance(Step);
    // One step of 0.125 into a fade of 1.0 leaves 1 - 0.125 = 0.875.
    EXPECT_FLOAT_EQ(instance->GetWeight(), 0.875f);
    // Montage_Stop with a montage only finds active instances; the stop-all path reaches none either
    clock.m_instance->Montage_Stop(0.25f);
    instance->Stop(FAlphaBlend(0.25f));
    EXPECT_EQ(clock.Count("BlendOut"), 1);
    clock.Advance(Step);
    // The shorter fade starts from the current weight: half of 0.25 has passed, so 0.875 is halved
    // to 0.4375.
    EXPECT_FLOAT_EQ(instance->GetWeight(), 0.4375f);
    clock.Advance(Step);
    EXPECT_EQ(clock.Count("Ended"), 1);
    // Four steps of 0.125 in all, against 1.125 if the first fade had run its full time.
    EXPECT_FLOAT_EQ(clock.Find("Ended", a)->time, 0.5f);
    EXPECT_FALSE(clock.m_instance->IsAnyMontagePlaying());
}

TEST(MontageStopRequestedTest, MarkIsSetOnEveryStopAndKeptUntilTheInstanceIsRemoved)
{
    FMontageClock clock;
    UAnimMontage* a = MakeMontage("A", 1.0f, 0.25f);
    clock.m_instance->Montage_Play(a);
    ASSERT_EQ(clock.m_instance->MontageInstances.Num(), 1);
    FAnimMontageInstance* first = clock.m_instance->MontageInstances[0];
    EXPECT_EQ(first->m_stopRequested, 0);
    clock.Advance(Step);  // blending in: weight 0.5
    clock.m_instance->Montage_Stop(0.25f, a);
    EXPECT_EQ(first->m_stopRequested, 1);
    EXPECT_TRUE(first->IsStopped());
    EXPECT_FLOAT_EQ(first->GetWeight(), 0.5f) << "the mark comes before the blend has moved";
    EXPECT_TRUE(clock.m_instance->IsAnyMontagePlaying());
    clock.Advance(Step);
    // One step is half of the 0.25 fade, so the stopped instance still has weight and stays in the
    // list.
    ASSERT_EQ(clock.m_instance->MontageInstances.Num(), 1);
    EXPECT_EQ(first->m_stopRequested, 1);

    // a new play of the same montage is a fresh instance without the mark
    clock.m_instance->Montage_Play(a);
    ASSERT_EQ(clock.m_instance->MontageInstances.Num(), 2);
    EXPECT_EQ(clock.m_instance->MontageInstances[1]->m_stopRequested, 0);
    // The lookup by montage skips the instance that is stopping and returns the newer one,
    // although both play the same asset.
    EXPECT_EQ(clock.m_instance->GetActiveInstanceForMontage(a), clock.m_instance->MontageInstances[1]);
    clock.Advance(Step);
    ASSERT_EQ(clock.m_instance->MontageInstances.Num(), 1) << "the old instance is removed once its weight reached zero";
    EXPECT_EQ(clock.m_instance->MontageInstances[0]->m_stopRequested, 0);

    // the automatic blend-out sets it too: the second play started at 0.25 and reaches 0.75 at 1.0
    clock.AdvanceTo(1.0f);
    ASSERT_EQ(clock.m_instance->MontageInstances.Num(), 1);
    // Its fade has just begun at this step, so the instance is still listed even though it no
    // longer counts as active.
    EXPECT_EQ(clock.m_instance->MontageInstances[0]->m_stopRequested, 1);
    EXPECT_FALSE(clock.m_instance->Montage_IsActive(a));
}

TEST(MontageStopRequestedTest, PausedMontageStillBlendsOutWhenStopped)
{
    FMontageClock clock;
    UAnimMontage* a = MakeMontage("A", 1.0f);
    clock.m_instance->Montage_Play(a);
    clock.Advance(Step);
    clock.m_instance->Montage_Pause(a);
    EXPECT_FALSE(clock.m_instance->Montage_IsPlaying(a));
    // Pausing halts the position but keeps the montage active; the two queries differ in just this
    // state.
    EXPECT_TRUE(clock.m_instance->Montage_IsActive(a));
    clock.Advance(Step);
    EXPECT_FLOAT_EQ(clock.m_instance->Montage_GetPosition(a), Step);
    clock.m_instance->Montage_Resume(a);
    EXPECT_TRUE(clock.m_instance->Montage_IsPlaying(a));
    clock.m_instance->Montage_Pause(a);
    clock.m_instance->Montage_Stop(0.25f);
    ASSERT_NE(clock.Find("BlendOut", a), nullptr);
    EXPECT_TRUE(clock.Find("BlendOut", a)->bInterrupted);
    // The stop came at 0.25 with a 0.25 fade, so the weight reaches zero at 0.5 although the
    // position does not move.
    clock.AdvanceTo(0.5f);
    EXPECT_NE(clock.Find("Ended", a), nullptr);
}

TEST(MontageQueryTest, SectionsChainLoopAndReport)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    UAnimMontage* montage = NewObject<UAnimMontage>();
    montage->SequenceLength = 3.0f;
    montage->BlendOut.SetBlendTime(0.0f);
    // listed out of time order on purpose
    montage->CompositeSections.Add(FCompositeSection("Loop", 1.0f));
    montage->CompositeSections.Add(FCompositeSection("Start", 0.0f));
    montage->CompositeSections.Add(FCompositeSection("End", 2.0f));
    // Indices follow the order of adding: 0 is Loop and 1 is Start. Start leads into Loop, and
    // Loop repeats itself.
    montage->CompositeSections[1].NextSectionName = "Loop";
    montage->CompositeSections[0].NextSectionName = "Loop";
    // A section's length runs to the next start in time, 2.0 - 1.0, whatever the order in the
    // array.
    EXPECT_FLOAT_EQ(montage->GetSectionLength(montage->GetSectionIndex("Loop")), 1.0f);
    EXPECT_EQ(montage->GetSectionIndexFromPosition(2.5f), montage->GetSectionIndex("End"));

    anim->Montage_Play(montage);
    EXPECT_EQ(anim->Montage_GetCurrentSection(montage), FName("Start"));
    anim->UpdateAnimation(1.5f);
    EXPECT_EQ(anim->Montage_GetCurrentSection(montage), FName("Loop"));
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(montage), 1.5f);
    // a big step wraps around the looping section several times
    anim->UpdateAnimation(2.25f);
    EXPECT_EQ(anim->Montage_GetCurrentSection(montage), FName("Loop"));
    // From 1.5 the step takes 0.5 to the end of Loop, then one full pass of 1.0, and the remaining
    // 0.75 ends at 1.75.
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(montage), 1.75f);
    anim->Montage_SetNextSection("Loop", "End", montage);
    anim->UpdateAnimation(0.5f);
    EXPECT_EQ(anim->Montage_GetCurrentSection(montage), FName("End"));
    // 0.25 finishes Loop, which now leads to End, and the other 0.25 goes into that section.
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(montage), 2.25f);
    anim->Montage_JumpToSection("Start", montage);
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(montage), 0.0f);
    anim->Montage_SetPosition(montage, 2.5f);
    EXPECT_EQ(anim->Montage_GetCurrentSection(), FName("End"));
    anim->Montage_SetPlayRate(montage, 2.0f);
    EXPECT_FLOAT_EQ(anim->Montage_GetPlayRate(montage), 2.0f);
    EXPECT_EQ(anim->GetCurrentActiveMontage(), montage);
    EXPECT_FALSE(anim->Montage_GetIsStopped(montage));
    // At rate 2 this step is worth 1.0 but only 0.5 is left. End has no next section and the
    // blend-out time is zero, so the montage stops and is gone within this update.
    anim->UpdateAnimation(0.5f);
    EXPECT_TRUE(anim->Montage_GetIsStopped(montage));
    EXPECT_EQ(anim->GetCurrentActiveMontage(), nullptr);
    EXPECT_FALSE(anim->IsAnyMontagePlaying());
    // With no active instance the query falls back to 0, which cannot be told apart from a montage
    // at its start.
    EXPECT_EQ(anim->Montage_GetPosition(montage), 0.0f);
}

TEST(MontageQueryTest, BlendTimesAndWeights)
{
    FMontageClock clock;
    UAnimMontage* a = MakeMontage("A", 2.0f, 0.5f, 0.25f);
    clock.m_instance->Montage_Play(a);
    EXPECT_FLOAT_EQ(clock.m_instance->Montage_GetBlendTime(a), 0.5f);
    FAnimMontageInstance* instance = clock.m_instance->GetActiveInstanceForMontage(a);
    ASSERT_NE(instance, nullptr);
    // Playing sets the target weight at once, while the actual weight stays 0 until an update
    // moves the blend.
    EXPECT_FLOAT_EQ(instance->GetWeight(), 0.0f);
    EXPECT_FLOAT_EQ(instance->GetDesiredWeight(), 1.0f);
    clock.Advance(Step);
    // 0.125 of a 0.5 blend-in.
    EXPECT_FLOAT_EQ(instance->GetWeight(), 0.25f);
    clock.AdvanceTo(0.5f);
    EXPECT_FLOAT_EQ(instance->GetWeight(), 1.0f);
    clock.m_instance->Montage_Stop(0.75f, a);
    EXPECT_FLOAT_EQ(instance->GetDesiredWeight(), 0.0f);
    // The time passed to the stop replaces the montage's own blend-out of 0.25.
    EXPECT_FLOAT_EQ(instance->GetBlendTime(), 0.75f);
    EXPECT_EQ(clock.m_instance->Montage_GetBlendTime(a), 0.0f) << "a stopping montage is no longer active";
}

TEST(MontageTimeDilationTest, OnlyMontagesThatAskForItAreDilated)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    UAnimMontage* dilated = MakeMontage("Dilated", 4.0f);
    dilated->bEnableTimeDilation = true;
    UAnimMontage* plain = MakeMontage("Plain", 4.0f);
    plain->SlotAnimTracks[0].SlotName = "Other";
    USkeleton* skeleton = NewObject<USkeleton>();
    // A separate group is needed here, since otherwise the second play would stop the first before
    // the update.
    skeleton->SetSlotGroupName("Other", "OtherGroup");
    plain->SetSkeleton(skeleton);
    anim->Montage_Play(dilated);
    anim->Montage_Play(plain);
    anim->SetTimeDilation(0.5f);
    anim->UpdateAnimation(1.0f);
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(dilated), 0.5f);
    EXPECT_FLOAT_EQ(anim->Montage_GetPosition(plain), 1.0f);
    EXPECT_EQ(anim->m_nativeUpdates, 1);
    // The instance's own hook gets the undilated delta, and gets it once, however many montages
    // are playing.
    EXPECT_FLOAT_EQ(anim->m_lastNativeDelta, 1.0f);
}

TEST(MontageRootMotionTest, FirstRootMotionMontageAndItsFlags)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    ERootMotionMode::Type mode = ERootMotionMode::NoRootMotionExtraction;
    // Both flags start true, so the later false for translation shows that the call really wrote
    // it.
    bool bTranslation = true;
    bool bRotation = true;
    EXPECT_FALSE(anim->GetRootMotionMontageInfo(mode, bTranslation, bRotation));

    UAnimMontage* plain = MakeMontage("Plain", 1.0f);
    UAnimMontage* rotating = MakeMontage("Rotating", 1.0f);
    // Rotation alone is enough to make this a root-motion montage.
    rotating->bEnableRootMotionRotation = true;
    rotating->SlotAnimTracks[0].SlotName = "Other";
    USkeleton* skeleton = NewObject<USkeleton>();
    skeleton->SetSlotGroupName("Other", "OtherGroup");
    rotating->SetSkeleton(skeleton);
    anim->Montage_Play(plain);
    EXPECT_EQ(anim->GetRootMotionMontageInstance(), nullptr);
    anim->Montage_Play(rotating);
    // The plain montage started first but has neither flag, so it is passed over.
    ASSERT_NE(anim->GetRootMotionMontageInstance(), nullptr);
    EXPECT_EQ(anim->GetRootMotionMontageInstance()->Montage, rotating);
    ASSERT_TRUE(anim->GetRootMotionMontageInfo(mode, bTranslation, bRotation));
    EXPECT_EQ(mode, ERootMotionMode::RootMotionFromMontagesOnly);
    EXPECT_FALSE(bTranslation);
    EXPECT_TRUE(bRotation);

    // one root-motion montage at a time, even across slot groups
    UAnimMontage* moving = MakeMontage("Moving", 1.0f);
    moving->bEnableRootMotionTranslation = true;
    moving->SlotAnimTracks[0].SlotName = "Third";
    skeleton->SetSlotGroupName("Third", "ThirdGroup");
    moving->SetSkeleton(skeleton);
    anim->Montage_Play(moving);
    // The new montage sits in a third group, so it is the root-motion rule that stops this one,
    // not the slot rule.
    EXPECT_FALSE(anim->Montage_IsActive(rotating));
    EXPECT_TRUE(anim->Montage_IsActive(plain));
}

TEST(AnimUpdateHooksTest, ScriptUpdateFollowsTheSwitches)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    anim->UpdateAnimation(0.1f);
    EXPECT_EQ(anim->m_nativeUpdates, 1);
    EXPECT_EQ(anim->m_scriptUpdates, 1);
    anim->m_updateWithBlueprint = false;
    // Turning the switch off skips the script hook, while the native hook still runs.
    anim->UpdateAnimation(0.1f);
    EXPECT_EQ(anim->m_nativeUpdates, 2);
    EXPECT_EQ(anim->m_scriptUpdates, 1);

    anim->m_updateWithBlueprint = true;
    anim->m_shouldNotUpdateKismetWhenDedicatedServer = true;
    // The server setting is shared by the whole process, so the old value is put back below; the
    // checks in between use EXPECT, which does not return early.
    const bool bWasServer = FApp::IsRunningDedicatedServer();
    FApp::SetRunningDedicatedServer(false);
    anim->UpdateAnimation(0.1f);
    // The server switch has no effect while the process is not a dedicated server.
    EXPECT_EQ(anim->m_scriptUpdates, 2);
    FApp::SetRunningDedicatedServer(true);
    anim->UpdateAnimation(0.1f);
    EXPECT_EQ(anim->m_scriptUpdates, 2);
    FApp::SetRunningDedicatedServer(bWasServer);

    FLogCapture capture;
    anim->UpdateAnimation(-1.0f);
    // A negative delta is treated as zero and logged, and the update still reaches the hook.
    EXPECT_FLOAT_EQ(anim->m_lastNativeDelta, 0.0f);
    EXPECT_TRUE(capture.Contains("invalid delta time", "LogAnimation", ELogVerbosity::Warning));
}

TEST(AnimOwnerTest, OwnerSetByTheMeshComponentIsWeak)
{
    UTestAnimInstance* anim = NewObject<UTestAnimInstance>();
    EXPECT_EQ(anim->GetOwningComponentObject(), nullptr);
    EXPECT_EQ(anim->GetOwningActorObject(), nullptr);
    EXPECT_EQ(anim->TryGetPawnOwner(), nullptr);
    // Skeletons are plain objects here, neither components nor actors, so the untyped getters
    // return them while the typed ones give null.
    UObject* component = NewObject<USkeleton>();
    UObject* actor = NewObject<USkeleton>();
    anim->SetOwningComponent(component, actor);
    EXPECT_EQ(anim->GetOwningComponentObject(), component);
    EXPECT_EQ(anim->GetOwningActorObject(), actor);
    EXPECT_EQ(anim->GetOwningComponent(), nullptr) << "not a skeletal mesh component";
    EXPECT_EQ(anim->GetOwningActor(), nullptr) << "not an actor";
    actor->MarkPendingKill();
    // The instance does not hold on to its owner: once the actor is marked for destruction the
    // getter gives null.
    EXPECT_EQ(anim->GetOwningActorObject(), nullptr);

    USkeletalMeshComponent* skeletal = NewObject<USkeletalMeshComponent>();
    anim->SetOwningComponent(skeletal, nullptr);
    EXPECT_EQ(anim->GetOwningComponent(), skeletal);

    // without an actor given, the component's owner
    APawn* pawn = NewObject<APawn>();
    // The pawn is the component's outer and so its owner, which the instance falls back on when no
    // actor is passed.
    USceneComponent* mesh = NewObject<USceneComponent>(pawn);
    anim->SetOwningComponent(mesh, nullptr);
    EXPECT_EQ(anim->GetOwningActor(), pawn);
    EXPECT_EQ(anim->TryGetPawnOwner(), pawn);
}

TEST(AnimReflectionTest, MontageFieldsAreReflectedForContent)
{
    UClass* cls = UAnimMontage::StaticClass();
    // These names are looked up as text, so renaming a field without updating its users in content
    // would show up here.
    for (const char* name : {"BlendIn", "BlendOut", "BlendOutTriggerTime", "bEnableAutoBlendOut", "CompositeSections",
                             "SlotAnimTracks", "bEnableRootMotionTranslation", "bEnableRootMotionRotation",
                             "m_rootMotionRotationRate", "bEnableTimeDilation", "SequenceLength", "RateScale", "Notifies",
                             "RawCurveData", "Skeleton"})
    {
        EXPECT_NE(cls->FindPropertyByName(FName(name)), nullptr) << name;
    }
    UAnimMontage* montage = NewObject<UAnimMontage>();
    FProperty* rate = cls->FindPropertyByName("m_rootMotionRotationRate");
    // Stops the test before the null property would be used below.
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->ImportText("(Pitch=0.0,Yaw=90.0,Roll=0.0)", rate->ContainerPtrToValuePtr(montage)));
    EXPECT_FLOAT_EQ(montage->m_rootMotionRotationRate.Yaw, 90.0f);
    FProperty* blendOut = cls->FindPropertyByName("BlendOut");
    montage->BlendOut.SetBlendTime(0.4f);
    // Writing the struct as text and reading it into a fresh montage must keep both fields;
    // neither is left at what the new object starts with unless the defaults happen to match.
    montage->BlendOut.SetBlendOption(EAlphaBlendOption::HermiteCubic);
    FString text;
    blendOut->ExportTextItem(text, blendOut->ContainerPtrToValuePtr(montage));
    UAnimMontage* copy = NewObject<UAnimMontage>();
    EXPECT_TRUE(blendOut->ImportText(*text, blendOut->ContainerPtrToValuePtr(copy))) << *text;
    EXPECT_FLOAT_EQ(copy->BlendOut.GetBlendTime(), 0.4f);
    EXPECT_EQ(copy->BlendOut.GetBlendOption(), EAlphaBlendOption::HermiteCubic);
    // Notify events are a struct, so their fields are looked up on the struct's own type rather
    // than on the montage class.
    EXPECT_NE(FAnimNotifyEvent::StaticStruct()->FindPropertyByName("NotifyName"), nullptr);
}
