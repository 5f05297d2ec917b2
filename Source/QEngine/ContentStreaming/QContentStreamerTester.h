// FQContentStreamerTester: the QA check of the content streamer, run by an automation test's latent
// command frame after frame. It makes a streamer of its own (kept from the collector), starts five
// loads of the QA assets (single and bulk, simple and detailed callbacks, one multi-asset load), and
// reports each as it finishes, or as failed when it is still pending after the timeout.
//
//   Start() once; Tick() every frame while it returns true; Finish() at the end.
//
// Time is FApp::GetCurrentTime (the engine loop's clock; tests set it).
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/SoftObjectPtr.h"

#include <memory>

class UQContentStreamer;
class UObject;
class UWorld;

class FQContentStreamerTester
{
public:
    // The QA content's folder and the assets of the loads.
    static constexpr const char* TestContentPath = "/Game/QAContent/AutoTestContent/";
    static constexpr double TimeoutSeconds = 30.0;
    static TArray<FStringAssetReference> GetTestAssets();

    // world: the current world the streamer is made in (none: the transient package).
    explicit FQContentStreamerTester(UWorld* world = nullptr);
    ~FQContentStreamerTester();
    FQContentStreamerTester(const FQContentStreamerTester&) = delete;
    FQContentStreamerTester& operator=(const FQContentStreamerTester&) = delete;

    // Starts the loads; true.
    bool Start();
    // Updates the streamer, logs what finished or timed out since the last call; true while a load
    // is still pending. With none pending, flushes the engine's asynchronous loading and returns false.
    bool Tick();
    // Lets go of the streamer and, with a world, collects garbage.
    void Finish();

    bool IsStarted() const { return m_started; }
    UQContentStreamer* GetStreamer() const { return m_streamer; }

    struct FTestLoad
    {
        FString m_name;
        double m_startTime = 0.0;
        bool m_finished = false;  // its callback ran
        bool m_reported = false;  // finished or timed out, and said so
    };
    const TArray<std::shared_ptr<FTestLoad>>& GetTestLoads() const { return m_testLoads; }

private:
    std::shared_ptr<FTestLoad> AddTestLoad(const char* name);

    UWorld* m_world = nullptr;
    UQContentStreamer* m_streamer = nullptr;  // rooted while the tester runs
    double m_lastUpdateTime = -1.0;
    TArray<std::shared_ptr<FTestLoad>> m_testLoads;
    bool m_started = false;
};
