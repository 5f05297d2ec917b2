/*
 * Keeps at most one timed capture going. Both start calls pass through Begin, which stores the
 * world as the in-progress marker, and both stop calls end in Finish, which clears it and sends
 * the closing notifications. A stop call ends only a capture of its own kind. The duration is
 * stored for readers; a capture ends by a stop call or when its world goes away.
 */
#include "Profile/QEZProfileHelper.h"

#include "Core/Logging/OutputDevice.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(UQEZProfileHelper, "/Script/RKGame", CLASS_Config)

DEFINE_LOG_CATEGORY_STATIC(LogQEZProfile, Log, All);

namespace
{
// The capture's context report: the lines its listeners write.
class FEZProfileContextReport : public FOutputDevice
{
public:
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override
    {
        m_text += text;
        m_text += "\n";
    }
    FString m_text;
};
}  // namespace

bool UQEZProfileHelper::Begin(UWorld* world, float durationSeconds, bool bNetProfile)
{
    checkf(world, "world");
    if (IsProfileInProgress())
    {
        UE_LOG(LogQEZProfile, Warning, "Failed to start EZProfile. Already in progress");
        return false;
    }
    // Written as a negated test so that NaN, for which the comparison is false, is refused along
    // with zero and negative durations.
    if (!(durationSeconds > 0.0f))
    {
        UE_LOG(LogQEZProfile, Warning, "EZProfile: Invalid profile time (%f)", durationSeconds);
        return false;
    }
    m_world = world;
    m_profileDuration = durationSeconds;
    m_isNetProfile = bNetProfile;
    return true;
}

void UQEZProfileHelper::StartEZProfile(UWorld* world, float durationSeconds, const FString& reason)
{
    if (!Begin(world, durationSeconds, false)) return;
    // Set only after Begin succeeds, so a refused start keeps the running capture's reason, and
    // before the broadcast, so listeners can read it.
    m_triggerReason = reason;
    UE_LOG(LogQEZProfile, Log, "Starting EZProfile. Duration: %f seconds.", durationSeconds);
    OnEZProfileStartedDelegate.Broadcast();
}

void UQEZProfileHelper::StartEZNetProfile(UWorld* world, float durationSeconds)
{
    if (!Begin(world, durationSeconds, true)) return;
    m_triggerReason = "EzNetProfile";
    OnEZProfileStartedDelegate.Broadcast();
}

void UQEZProfileHelper::StopEZProfile()
{
    if (!IsProfileInProgress() || m_isNetProfile) return;
    Finish(FString());
}

void UQEZProfileHelper::StopEZNetProfile()
{
    if (!IsProfileInProgress() || !m_isNetProfile) return;
    Finish(FString());
}

void UQEZProfileHelper::Finish(const FString& report)
{
    // The kind is copied and the marker cleared before any listener runs. A listener may therefore
    // start the next capture, and the last broadcast still follows the kind that has just ended.
    const bool bNetProfile = m_isNetProfile;
    m_world.Reset();
    m_isNetProfile = false;
    FEZProfileContextReport context;
    context.m_text = report;
    OnEZProfileContextReportDelegate.Broadcast(context);
    OnEZProfileFinishedDelegate.Broadcast(context.m_text);
    if (bNetProfile) OnEZNetProfileFinishedDelegate.Broadcast();
}

TMap<FString, FString> UQEZProfileHelper::CollectReportHeader()
{
    TMap<FString, FString> header;
    OnCollectContextHeader.Broadcast(header);
    return header;
}
