/*
 * Checks when montage notifies fire as the play position moves, by comparing the lines they write
 * to the shared log with an expected list. The fixture supplies a one-second montage without
 * blends and helpers that append events to an asset; a test adds events, plays the montage, steps
 * UpdateAnimation and drains the log with TakeLog. A step covers its start position but not its
 * end, and many expectations rest on that half-open range.
 */
#include "AnimTestClasses.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class AnimNotifyTest : public ::testing::Test
{
protected:
    // The log is one static array for the whole process, so it is cleared before and after a test
    // to keep lines from crossing over. Zero blend times give the montage full weight from the
    // first step, so weight filters nothing unless a test sets a blend-in.
    void SetUp() override
    {
        AnimTestLog().Reset();
        m_anim = NewObject<UTestAnimInstance>();
        m_montage = NewObject<UAnimMontage>();
        m_montage->SequenceLength = 1.0f;
        m_montage->BlendIn.SetBlendTime(0.0f);
        m_montage->BlendOut.SetBlendTime(0.0f);
        m_montage->AddAnimCompositeSection("Default", 0.0f);
    }
    void TearDown() override { AnimTestLog().Reset(); }

    // Events are appended in call order, which lets a caller adjust the one just added through
    // Notifies.Last(). The event reference points into the array and must not be kept past the
    // next append.
    UTestAnimNotify* AddNotify(UAnimSequenceBase* asset, float time, const char* label)
    {
        UTestAnimNotify* notify = NewObject<UTestAnimNotify>(asset);
        notify->m_label = label;
        FAnimNotifyEvent& event = asset->Notifies.Emplace_GetRef();
        event.SetTime(time);
        event.Notify = notify;
        return notify;
    }
    UTestAnimNotifyState* AddState(UAnimSequenceBase* asset, float time, float duration, const char* label)
    {
        UTestAnimNotifyState* state = NewObject<UTestAnimNotifyState>(asset);
        state->m_label = label;
        FAnimNotifyEvent& event = asset->Notifies.Emplace_GetRef();
        event.SetTime(time);
        event.Duration = duration;
        event.NotifyStateClass = state;
        return state;
    }
    // The event carries a name and no notify object, so it is routed to a function on the anim
    // instance.
    void AddNamed(UAnimSequenceBase* asset, float time, const char* name)
    {
        FAnimNotifyEvent& event = asset->Notifies.Emplace_GetRef();
        event.SetTime(time);
        event.NotifyName = name;
    }
    TArray<FString> TakeLog()
    {
        // The copy has to be taken before the reset, because AnimTestLog returns a reference to
        // the live array. Each expectation then sees just the lines written since the previous
        // call.
        TArray<FString> log = AnimTestLog();
        AnimTestLog().Reset();
        return log;
    }

    UTestAnimInstance* m_anim = nullptr;
    UAnimMontage* m_montage = nullptr;
};
}

TEST_F(AnimNotifyTest, NotifiesFireOnceEachInTimeOrderIncludingSeveralInOneStep)
{
    // listed out of order: the move meets them in time order
    AddNotify(m_montage, 0.6f, "C");
    AddNotify(m_montage, 0.1f, "A");
    UTestAnimNotify* b = AddNotify(m_montage, 0.3f, "B");
    // An event at 0.0 is met by the first step, since the start of a step counts as passed.
    AddNotify(m_montage, 0.0f, "Start");
    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.5f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:Start", "Notify:A", "Notify:B"}));
    EXPECT_EQ(b->m_lastAnimation, m_montage);
    m_anim->UpdateAnimation(0.05f);
    EXPECT_TRUE(TakeLog().IsEmpty());
    m_anim->UpdateAnimation(0.45f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:C"}));
    m_anim->UpdateAnimation(0.5f);
    EXPECT_TRUE(TakeLog().IsEmpty());
    EXPECT_FALSE(m_anim->IsAnyMontagePlaying());
}

TEST_F(AnimNotifyTest, JumpsPassNothingAndLoopsFireAgain)
{
    AddNotify(m_montage, 0.25f, "Jumped");
    AddNotify(m_montage, 0.75f, "Looped");
    // The section that starts at 0 becomes Intro; Loop runs from 0.5 to 1.0 and names itself as
    // its next section, so play never leaves it.
    m_montage->CompositeSections[0].SectionName = "Intro";
    m_montage->AddAnimCompositeSection("Loop", 0.5f);
    m_montage->CompositeSections[1].NextSectionName = "Loop";
    m_anim->Montage_Play(m_montage);
    // Setting the position moves there without sweeping the range between, so the event at 0.25
    // stays silent.
    m_anim->Montage_SetPosition(m_montage, 0.5f);
    m_anim->UpdateAnimation(0.125f);
    EXPECT_TRUE(TakeLog().IsEmpty());
    // 0.625 + 1.25 = three passes over 0.75 of the looping section
    m_anim->UpdateAnimation(1.25f);
    // From 0.625 the step uses 0.375 to reach 1.0, then 0.5 for a full loop, and the last 0.375
    // ends at 0.875. Each of the three stretches crosses 0.75.
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:Looped", "Notify:Looped", "Notify:Looped"}));
    EXPECT_FLOAT_EQ(m_anim->Montage_GetPosition(m_montage), 0.875f);
}

TEST_F(AnimNotifyTest, NotifyStatesBeginTickAndEnd)
{
    UTestAnimNotifyState* window = AddState(m_montage, 0.25f, 0.25f, "W");
    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.125f);
    m_anim->UpdateAnimation(0.125f);
    EXPECT_TRUE(TakeLog().IsEmpty()) << "the window starts at the end of this step";
    // This step runs from 0.25 to 0.375, so the window opens and gets its first tick in the same
    // update.
    m_anim->UpdateAnimation(0.125f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Begin:W", "Tick:W"}));
    EXPECT_FLOAT_EQ(window->m_lastDuration, 0.25f);
    EXPECT_EQ(m_anim->NumActiveNotifyStates(), 1);
    m_anim->UpdateAnimation(0.125f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Tick:W"}));
    // The window ends at 0.5, and the step that starts there sends the end without another tick.
    m_anim->UpdateAnimation(0.125f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"End:W"}));
    EXPECT_EQ(m_anim->NumActiveNotifyStates(), 0);

    // a step over the whole window still opens and closes it
    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.75f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Begin:W", "Tick:W"}));
    // The end waits for the update after the one that opened the window, even though the first
    // step already went past 0.5.
    m_anim->UpdateAnimation(0.125f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"End:W"}));
}

TEST_F(AnimNotifyTest, NamedNotifiesCallTheInstanceFunctionByName)
{
    FLogCapture capture;
    AddNamed(m_montage, 0.1f, "Footstep");
    AddNamed(m_montage, 0.2f, "NoSuchFunction");
    // Hit takes a notify pointer and receives null here, because a named event has no notify
    // object.
    AddNamed(m_montage, 0.3f, "Hit");
    AddNamed(m_montage, 0.4f, "WrongSignature");
    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.5f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Named:Footstep", "Named:Hit:null"}));
    // A function whose parameters do not fit is not run; it leaves a warning, while a missing
    // function is skipped without a log line.
    EXPECT_EQ(capture.Count("AnimNotify_WrongSignature", "LogAnimNotify", ELogVerbosity::Warning), 1);

    // the base instance has none of these functions: nothing happens
    UAnimInstance* plain = NewObject<UAnimInstance>();
    plain->Montage_Play(m_montage);
    plain->UpdateAnimation(0.5f);
    EXPECT_TRUE(TakeLog().IsEmpty());
}

TEST_F(AnimNotifyTest, ChanceServerSwitchAndWeightFilterEvents)
{
    AddNotify(m_montage, 0.1f, "Never");
    m_montage->Notifies.Last().NotifyTriggerChance = 0.0f;
    AddNotify(m_montage, 0.2f, "Always");
    AddNotify(m_montage, 0.3f, "HeavyOnly");
    m_montage->Notifies.Last().TriggerWeightThreshold = 0.9f;
    // After 0.5 of a one-second blend-in the weight is 0.5, below the 0.9 that HeavyOnly asks for.
    m_montage->BlendIn.SetBlendTime(1.0f);
    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.5f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:Always"}));
}

TEST_F(AnimNotifyTest, NotifiesOfSequencesOnTheSlotTrackFireAtTheirPlaceInTheMontage)
{
    UAnimSequence* sequence = NewObject<UAnimSequence>();
    sequence->SequenceLength = 0.25f;
    AddNotify(sequence, 0.125f, "InSequence");
    FSlotAnimationTrack& track = m_montage->AddSlot("DefaultSlot");
    FAnimSegment& segment = track.AnimTrack.AnimSegments.Emplace_GetRef();
    segment.AnimReference = sequence;
    segment.StartPos = 0.5f;
    segment.AnimStartTime = 0.0f;
    segment.AnimEndTime = 0.25f;
    // Two loops of the 0.25 long sequence fill the montage from 0.5 to 1.0.
    segment.LoopingCount = 2;
    EXPECT_FLOAT_EQ(segment.GetLength(), 0.5f);
    // 0.875 is 0.375 into the segment; taking off one full loop of 0.25 leaves 0.125.
    EXPECT_FLOAT_EQ(segment.ConvertTrackPosToAnimPos(0.875f), 0.125f);

    m_anim->Montage_Play(m_montage);
    m_anim->UpdateAnimation(0.625f);
    EXPECT_TRUE(TakeLog().IsEmpty()) << "the sequence's notify sits at 0.625 in the montage";
    m_anim->UpdateAnimation(0.0625f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:InSequence"}));
    // This step covers 0.6875 to 1.0 and meets the event again at 0.5 + 0.25 + 0.125 = 0.875.
    m_anim->UpdateAnimation(0.3125f);
    EXPECT_EQ(TakeLog(), (TArray<FString>{"Notify:InSequence"})) << "second loop of the segment";
}

TEST(AnimNotifyNameTest, NameComesFromTheClass)
{
    UAnimNotify_TestStep* step = NewObject<UAnimNotify_TestStep>();
    // The AnimNotify_ prefix is dropped from the class name; a class without that prefix keeps its
    // whole name.
    EXPECT_EQ(step->GetNotifyName(), "TestStep");
    EXPECT_EQ(NewObject<UTestAnimNotifyState>()->GetNotifyName(), "TestAnimNotifyState");
    FAnimNotifyEvent event;
    event.NotifyName = "Footstep";
    // The prefixed form is the name under which the instance's functions are registered in
    // DeclareReflection.
    EXPECT_EQ(event.GetNotifyEventName(), FName("AnimNotify_Footstep"));
}
