// The frame's work: how long each engine tick took (its work, not the wait for the next frame), as the
// mean and the worst over a period of play ("t.FrameWorkPeriod" seconds, 60 by default), so that a
// host can see what a match costs. Each closed period is logged on LogFrameWork at Verbose, which
// -LogCmds="LogFrameWork Verbose" (or the console's "log LogFrameWork Verbose") switches on; the console
// command "FRAMEWORK" prints the last closed period and the one under way.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Strings/UnrealString.h"

DECLARE_LOG_CATEGORY_EXTERN(LogFrameWork, Log, All);

struct FFrameWorkPeriod
{
    int32 Frames = 0;
    double WorkSeconds = 0.0;
    double WorstSeconds = 0.0;
    double PlayedSeconds = 0.0;  // the frames' delta times

    double MeanMs() const { return Frames > 0 ? WorkSeconds * 1000.0 / Frames : 0.0; }
    double WorstMs() const { return WorstSeconds * 1000.0; }
    // "mean 1.23 ms, worst 4.56 ms over 1800 frames (60 s)"
    FString Describe() const;
};

class FFrameWork
{
public:
    // The engine's, which its tick feeds (one engine a process).
    static FFrameWork& Get();

    // One frame: the time its tick took and the frame's delta time; closes the period when it is over.
    void Record(double workSeconds, double deltaSeconds);
    const FFrameWorkPeriod& GetCurrent() const { return m_current; }
    // the last closed period; no frames before the first has closed
    const FFrameWorkPeriod& GetLast() const { return m_last; }
    // the console command's answer, one line for each period
    void Print(class FOutputDevice& out) const;
    void Reset() { *this = FFrameWork(); }
    // "t.FrameWorkPeriod", at least one second
    static double GetPeriodSeconds();

private:
    FFrameWorkPeriod m_current;
    FFrameWorkPeriod m_last;
};
