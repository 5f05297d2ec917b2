/*
 * Adds up the time engine ticks take, one Record call a frame, and keeps two periods: the one
 * under way and the last one closed. When the played time reaches the console variable's length,
 * the current period becomes the last, is logged and starts again from zero. The state sits in one
 * static object without a lock, so it belongs to the game thread.
 */
#include "Engine/FrameWork.h"

#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Math/UnrealMathUtility.h"

DEFINE_LOG_CATEGORY(LogFrameWork);

namespace FrameWorkSettings
{
TAutoConsoleVariable<float> CVarFrameWorkPeriod("t.FrameWorkPeriod", 60.0f,
                                                "Seconds of play over which the server's frame work (mean and worst tick time) is "
                                                "summed up; each period is logged on LogFrameWork at Verbose",
                                                ECVF_Default);
}

FFrameWork& FFrameWork::Get()
{
    static FFrameWork work;
    return work;
}

FString FFrameWorkPeriod::Describe() const
{
    return FString::Printf("mean %.2f ms, worst %.2f ms over %d frames (%.0f s)", MeanMs(), WorstMs(), Frames, PlayedSeconds);
}

double FFrameWork::GetPeriodSeconds()
{
    const float seconds = FrameWorkSettings::CVarFrameWorkPeriod.GetValueOnGameThread();
    // a period shorter than a second (or not a number) would log every frame
    return seconds >= 1.0f ? static_cast<double>(seconds) : 1.0;
}

void FFrameWork::Record(double workSeconds, double deltaSeconds)
{
    // A negative time counts as zero, so no frame can lower the sums.
    workSeconds = FMath::Max(workSeconds, 0.0);
    ++m_current.Frames;
    m_current.WorkSeconds += workSeconds;
    m_current.WorstSeconds = FMath::Max(m_current.WorstSeconds, workSeconds);
    m_current.PlayedSeconds += FMath::Max(deltaSeconds, 0.0);
    // The frame that reaches the limit still belongs to the closing period: at 30 frames a second,
    // 60 seconds make about 1800 frames.
    if (m_current.PlayedSeconds < GetPeriodSeconds()) return;
    m_last = m_current;
    m_current = FFrameWorkPeriod();
    UE_LOG(LogFrameWork, Verbose, "Frame work: %s", *m_last.Describe());
}

void FFrameWork::Print(FOutputDevice& out) const
{
    if (m_last.Frames > 0) out.Logf("Frame work, last period: %s", *m_last.Describe());
    else out.Log("Frame work, last period: none closed yet");
    out.Logf("Frame work, this period: %s", *m_current.Describe());
}
