// UQGameEngine: the server's engine object. On top of the engine it opens the metrics link to the
// time-series store (JSON data points over UDP), sends each FPS chart there, answers the console
// commands of network profiling, performance captures and memory reports, starts a capture by itself
// when a busy event-demo server runs slow, and owns the capture helper and the memory reporter that
// other code reaches through it. Config/DefaultEngine.ini names it as the engine class.
#pragma once

#include "Core/Console/IConsoleManager.h"
#include "Engine/Engine.h"
#include "Physics/RigidBodyErrorCorrection.h"

class FQMetricSeries;
class QJSonUDP;
class QMemoryReporter;
class UQEZProfileHelper;

// A map and the memory series its figures are compared with.
struct FQS_CompareMemoryDataTimeSeries
{
    DECLARE_STRUCT(FQS_CompareMemoryDataTimeSeries)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_mapMapToCompare;
    FString m_timeSeriesToCompare;
};

class UQGameEngine : public UGameEngine
{
    DECLARE_CLASS(UQGameEngine, UGameEngine)

public:
    explicit UQGameEngine(const FObjectInitializer& init);
    ~UQGameEngine() override;
    static void DeclareReflection(FClassBuilder& c);

    void Init() override;
    void Tick(float deltaSeconds, bool bIdleMode) override;
    void FinishDestroy() override;
    bool Exec(UWorld* world, const char* cmd, FOutputDevice& out) override;

    // The console's completion entry for GiveWeapon: up to three weapon names from the game's
    // weapon blueprints, then "etc.".
    static void RegisterGiveWeaponAutoComplete(TArray<FAutoCompleteCommand>& outCommands);
    // The same entry from the blueprints under weaponsDirectory.
    static void AddGiveWeaponAutoComplete(const FString& weaponsDirectory, TArray<FAutoCompleteCommand>& outCommands);
    // "RKGame.main.<executable>.<map>.<label>"; a "-id=" in command replaces label.
    FString MakeTimeSeriesName(const FString& label, const char* command = nullptr) const;
    void SendFPSChartTimeSeries(float averageFrameTime, float averageGPUFrameTime, int32 totalHitches, int32 gameThreadHitches,
                                int32 renderThreadHitches, int32 gpuHitches);
    // The automatic capture: after each check interval, a slow event-demo server with players starts one.
    void CheckServerCPU();

    UQEZProfileHelper* GetEZProfile() const { return m_ezProfile; }
    const TSharedPtr<QJSonUDP>& GetMemoryDatabase() const { return m_memoryDatabase; }
    const TSharedPtr<QMemoryReporter>& GetMemoryReporter() const { return m_memoryReporter; }

    // configuration
    FRigidBodyErrorCorrection m_vehiclePhysicErrorCorrection;
    float m_defaultEZProfileTime = 15.0f;
    float m_defaultEZNetProfileTime = 15.0f;
    UQEZProfileHelper* m_ezProfile = nullptr;
    int32 m_memoryDatabaseUDPPort = 0;
    FString m_memoryDatabaseAdress;
    FString m_contentMemoryTimeSeries;
    TArray<FQS_CompareMemoryDataTimeSeries> m_memoryCompareTimeSeriesDefintions;

    // the automatic capture check
    float m_cpuCheckTime = 0.0f;
    float m_cpuCheckInterval = 60.0f;
    float m_cpuFrameTimeThreshold = 100.0f;  // milliseconds

private:
    bool ExecMemReport(const char* cmd, FOutputDevice& out);
    bool ExecCustomMemReport(const char* cmd, FOutputDevice& out);
    void UnregisterConsoleContributors();

    TSharedPtr<QJSonUDP> m_memoryDatabase;
    TSharedPtr<QMemoryReporter> m_memoryReporter;
    TArray<int32> m_autoCompleteHandles;
};
