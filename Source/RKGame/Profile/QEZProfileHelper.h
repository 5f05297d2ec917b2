// UQEZProfileHelper: the game engine's short, timed performance captures (a stats capture, and a
// network capture through the network profiler), one at a time. So far the part the game framework
// leans on: the start and stop calls, the in-progress marker and the four notifications (report
// header, capture started, the capture's context report, capture finished, network capture finished)
// and the names of the last capture's files, which the server's game session forwards to the hosting
// agent; writing the files comes with the diagnostics, until then the names stay empty.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/CoreUObject.h"

class FOutputDevice;
class UWorld;

using FQEZProfileHeader = TMap<FString, FString>;
DECLARE_MULTICAST_DELEGATE_OneParam(FOnEZProfileCollectHeader, FQEZProfileHeader&);
DECLARE_MULTICAST_DELEGATE(FOnEZProfileStarted);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnEZProfileFinished, const FString&);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnEZProfileContextReport, FOutputDevice&);

class UQEZProfileHelper : public UObject
{
    DECLARE_CLASS(UQEZProfileHelper, UObject)

public:
    using Super::Super;

    // A stats capture of the world for durationSeconds. Refused with a warning while a capture runs
    // or for a duration not above 0.
    void StartEZProfile(UWorld* world, float durationSeconds, const FString& reason);
    void StartEZNetProfile(UWorld* world, float durationSeconds);
    void StopEZProfile();
    void StopEZNetProfile();

    bool IsProfileInProgress() const { return m_world.IsValid(); }
    bool IsNetProfile() const { return m_isNetProfile; }
    float GetProfileDuration() const { return m_profileDuration; }
    const FString& GetTriggerReason() const { return m_triggerReason; }
    // The header of a capture report: every listener adds its lines, in the order they add them.
    TMap<FString, FString> CollectReportHeader();

    FOnEZProfileCollectHeader OnCollectContextHeader;
    FOnEZProfileStarted OnEZProfileStartedDelegate;
    // When a capture stops, before it is finished: each listener writes its lines into the capture's
    // context report, which the finished notification then carries (its lines joined by line breaks).
    FOnEZProfileContextReport OnEZProfileContextReportDelegate;
    FOnEZProfileFinished OnEZProfileFinishedDelegate;
    // After the finished notification of a network capture.
    FOnEZProfileStarted OnEZNetProfileFinishedDelegate;

    // The last capture's files; any of them may be empty.
    FString m_statsProfileFilename;
    FString m_contextFilename;
    FString m_logCutFilename;  // ".log"
    FString m_netProfileFilename;

private:
    bool Begin(UWorld* world, float durationSeconds, bool bNetProfile);
    void Finish(const FString& report);

    TWeakObjectPtr<UWorld> m_world;  // set while a capture runs: the one in-progress marker
    float m_profileDuration = 0.0f;
    FString m_triggerReason;
    bool m_isNetProfile = false;
};
