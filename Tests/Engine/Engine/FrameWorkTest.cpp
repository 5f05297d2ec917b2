// The server's frame work: mean and worst tick time over a period of play, logged at Verbose when a
// period closes and printed by the console command "FRAMEWORK".
#include "Core/Console/ConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformTime.h"
#include "Engine/Engine.h"
#include "Engine/FrameWork.h"
#include "Engine/Tickable.h"

#include "CoreUObject/CoreUObject.h"

#include <gtest/gtest.h>

namespace
{
// t.FrameWorkPeriod for one test, and LogFrameWork at its default verbosity after it.
class FrameWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPeriod("2");
        FFrameWork::Get().Reset();
    }
    void TearDown() override
    {
        SetPeriod("60");
        FFrameWork::Get().Reset();
        LogFrameWork.ResetVerbosity();
    }
    static void SetPeriod(const char* seconds)
    {
        IConsoleVariable* period = IConsoleManager::Get().FindConsoleVariable("t.FrameWorkPeriod");
        ASSERT_NE(period, nullptr);
        period->Set(seconds);
    }
};

struct FFrameWorkLines : FOutputDevice
{
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { m_text += FString(text) + "\n"; }
    FString m_text;
};

// Each tick takes about the time it is told to, as work the engine's frame does.
class FBusyTickable : public FTickableGameObject
{
public:
    void Tick(float) override
    {
        const double until = FPlatformTime::Seconds() + m_busySeconds;
        while (FPlatformTime::Seconds() < until) {}
    }
    bool IsTickable() const override { return true; }
    double m_busySeconds = 0.0;
};
}

TEST_F(FrameWorkTest, APeriodClosesAfterItsSecondsOfPlayWithTheMeanAndTheWorstOfItsFrames)
{
    FFrameWork work;
    // 1 s of frames: the period is still open
    for (const double ms : {1.0, 3.0, 2.0, 2.0}) work.Record(ms / 1000.0, 0.25);
    EXPECT_EQ(work.GetCurrent().Frames, 4);
    EXPECT_EQ(work.GetLast().Frames, 0);
    EXPECT_DOUBLE_EQ(work.GetCurrent().MeanMs(), 2.0);
    EXPECT_DOUBLE_EQ(work.GetCurrent().WorstMs(), 3.0);
    // the second second closes it; the next frame starts the next period
    for (const double ms : {2.0, 2.0, 10.0, 2.0}) work.Record(ms / 1000.0, 0.25);
    EXPECT_EQ(work.GetLast().Frames, 8);
    EXPECT_DOUBLE_EQ(work.GetLast().MeanMs(), 3.0);
    EXPECT_DOUBLE_EQ(work.GetLast().WorstMs(), 10.0);
    EXPECT_EQ(work.GetCurrent().Frames, 0);
    work.Record(0.004, 0.25);
    EXPECT_EQ(work.GetCurrent().Frames, 1);
    EXPECT_DOUBLE_EQ(work.GetLast().WorstMs(), 10.0);
    EXPECT_EQ(work.GetLast().Describe(), "mean 3.00 ms, worst 10.00 ms over 8 frames (2 s)");
}

TEST_F(FrameWorkTest, TheClosedPeriodIsLoggedOnlyWhenTheOperatorSwitchesTheCategoryToVerbose)
{
    FLogCapture capture;
    FFrameWork work;
    for (int32 i = 0; i < 8; ++i) work.Record(0.001, 0.25);
    EXPECT_EQ(capture.Count("Frame work:", "LogFrameWork"), 0);
    LogFrameWork.SetVerbosity(ELogVerbosity::Verbose);
    for (int32 i = 0; i < 8; ++i) work.Record(0.001, 0.25);
    ASSERT_EQ(capture.Count("Frame work:", "LogFrameWork"), 1) << capture.Texts().Num();
    EXPECT_EQ(capture.Lines("LogFrameWork")[0].Verbosity, ELogVerbosity::Verbose);
    EXPECT_EQ(capture.Lines("LogFrameWork")[0].Text, "Frame work: mean 1.00 ms, worst 1.00 ms over 8 frames (2 s)");
}

TEST_F(FrameWorkTest, APeriodBelowOneSecondOrNotANumberCountsAsOneSecond)
{
    for (const char* setting : {"0", "-5", "0.01"})
    {
        SetPeriod(setting);
        EXPECT_DOUBLE_EQ(FFrameWork::GetPeriodSeconds(), 1.0) << setting;
        FFrameWork work;
        work.Record(0.001, 0.5);
        EXPECT_EQ(work.GetLast().Frames, 0) << setting;
        work.Record(0.001, 0.5);
        EXPECT_EQ(work.GetLast().Frames, 2) << setting;
    }
}

TEST_F(FrameWorkTest, TheEngineFrameRecordsItsTickWorkAndTheConsoleCommandPrintsBothPeriods)
{
    UGameEngine* engine = NewObject<UGameEngine>(GetTransientPackage());
    FFrameWorkLines before;
    EXPECT_TRUE(engine->Exec(nullptr, "FRAMEWORK", before));
    EXPECT_TRUE(before.m_text.Contains("Frame work, last period: none closed yet")) << *before.m_text;
    {
        FBusyTickable busy;
        busy.m_busySeconds = 0.002;
        // 2 s of play at 30 frames a second closes one period; one frame more opens the next
        for (int32 i = 0; i < 61; ++i) engine->Tick(1.0f / 30.0f, false);
    }
    const FFrameWorkPeriod& last = FFrameWork::Get().GetLast();
    EXPECT_GE(last.Frames, 59);
    EXPECT_LE(last.Frames, 61);
    // the work is the tick's time, not the frame's 33 ms
    EXPECT_GE(last.MeanMs(), 2.0);
    EXPECT_LT(last.MeanMs(), 30.0);
    EXPECT_GE(last.WorstMs(), last.MeanMs());
    FFrameWorkLines after;
    EXPECT_TRUE(engine->Exec(nullptr, "framework", after));
    EXPECT_TRUE(after.m_text.Contains("Frame work, last period: mean ")) << *after.m_text;
    EXPECT_TRUE(after.m_text.Contains("Frame work, this period: mean ")) << *after.m_text;
}
