/*
 * Extends the engine with profiling commands and memory metrics. Init opens the link to the memory
 * database and drops the object when that fails, so the senders here test the pointer before they
 * build a series. What they send goes out under a name built by MakeTimeSeriesName. Tick adds up
 * time for the automatic capture, while Exec matches the console commands one after another and
 * passes an unmatched one to the base engine. The registrations made in Init are undone in
 * FinishDestroy, and the destructor releases the console ones again if any are left.
 */
#include "CoreGame/QGameEngine.h"

#include "Console/QEngineConsole.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Misc/App.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Parse.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/PlatformMemory.h"
#include "Core/Platform/PlatformProcess.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "MemoryProfiler/QMemoryReporter.h"
#include "Net/NetworkProfiler.h"
#include "Profile/QEZProfileHelper.h"
#include "QEngineModule.h"
#include "QJSonUDP.h"

IMPLEMENT_STRUCT(FQS_CompareMemoryDataTimeSeries, "/Script/RKGame")
IMPLEMENT_CLASS(UQGameEngine, "/Script/RKGame", CLASS_Config)

namespace
{
constexpr float BytesPerMiB = 1024.0f * 1024.0f;

float UsedPhysicalMiB()
{
    // The byte count becomes a float before the division, so the fraction survives: 1572864 bytes
    // give 1.5.
    return static_cast<float>(FPlatformMemory::GetStats().UsedPhysical) / BytesPerMiB;
}
}

void FQS_CompareMemoryDataTimeSeries::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mapMapToCompare", &FQS_CompareMemoryDataTimeSeries::m_mapMapToCompare);
    c.Property("m_timeSeriesToCompare", &FQS_CompareMemoryDataTimeSeries::m_timeSeriesToCompare);
}

UQGameEngine::UQGameEngine(const FObjectInitializer& init) : Super(init)
{
    m_ezProfile = CreateDefaultSubobject<UQEZProfileHelper>("m_ezProfile");
}

UQGameEngine::~UQGameEngine()
{
    // After FinishDestroy the handle list is empty and this does nothing; it matters for an engine
    // object that is destroyed without that call.
    UnregisterConsoleContributors();
}

void UQGameEngine::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_vehiclePhysicErrorCorrection", &UQGameEngine::m_vehiclePhysicErrorCorrection, CPF_Config);
    c.Property("m_defaultEZProfileTime", &UQGameEngine::m_defaultEZProfileTime, CPF_Config);
    c.Property("m_defaultEZNetProfileTime", &UQGameEngine::m_defaultEZNetProfileTime, CPF_Config);
    c.Property("m_ezProfile", &UQGameEngine::m_ezProfile);
    // CPF_GlobalConfig makes a subclass share the value configured for this class instead of
    // reading one from its own section.
    c.Property("m_memoryDatabaseUDPPort", &UQGameEngine::m_memoryDatabaseUDPPort, CPF_Config | CPF_GlobalConfig);
    c.Property("m_memoryDatabaseAdress", &UQGameEngine::m_memoryDatabaseAdress, CPF_Config | CPF_GlobalConfig);
    c.Property("m_contentMemoryTimeSeries", &UQGameEngine::m_contentMemoryTimeSeries, CPF_Config | CPF_GlobalConfig);
    c.Property("m_memoryCompareTimeSeriesDefintions", &UQGameEngine::m_memoryCompareTimeSeriesDefintions, CPF_Config | CPF_GlobalConfig);
}

// ---------------------------------------------------------------------------------------------
// life cycle

void UQGameEngine::Init()
{
    Super::Init();
    // Handles of an earlier Init are released first, so a repeated call doesn't leave the
    // contributors registered twice.
    UnregisterConsoleContributors();
    IConsoleManager& console = IConsoleManager::Get();
    m_autoCompleteHandles.Add(console.RegisterAutoCompleteContributor(
        FConsoleAutoCompleteContributor::CreateStatic(&FQEngineConsole::RegisterConsoleAutoCompleteEntries)));
    m_autoCompleteHandles.Add(console.RegisterAutoCompleteContributor(FConsoleAutoCompleteContributor::CreateStatic(&UQGameEngine::RegisterGiveWeaponAutoComplete)));

    m_memoryDatabase = MakeShared<QJSonUDP>();
    // The settings come from the configuration and the link may fail to open. Resetting the
    // pointer then makes null the one sign of a missing link, and the engine runs on without
    // metrics.
    if (!m_memoryDatabase->Initilize(m_memoryDatabaseAdress, m_memoryDatabaseUDPPort, "No debug name selected"))
    {
        m_memoryDatabase.Reset();
        UE_LOG(LogQEngine, Warning, "UEngine::Init Failed at initilizing conneciton to memory database. ");
    }
    m_memoryReporter = MakeShared<QMemoryReporter>();
    // Bound whether or not the link opened; the handler itself checks for the link. FinishDestroy
    // removes the binding.
    FPSChartDumped.AddUObject(this, &UQGameEngine::SendFPSChartTimeSeries);
}

void UQGameEngine::FinishDestroy()
{
    // Unbound before the base class tears the object down, so a chart dumped later doesn't call
    // into a destroyed engine.
    FPSChartDumped.RemoveAll(this);
    UnregisterConsoleContributors();
    Super::FinishDestroy();
}

void UQGameEngine::UnregisterConsoleContributors()
{
    // With nothing registered the console manager isn't touched at all. Emptying the list at the
    // end lets both FinishDestroy and the destructor call this without releasing a handle twice.
    if (m_autoCompleteHandles.IsEmpty()) return;
    for (int32 handle : m_autoCompleteHandles) IConsoleManager::Get().UnregisterAutoCompleteContributor(handle);
    m_autoCompleteHandles.Empty();
}

void UQGameEngine::Tick(float deltaSeconds, bool bIdleMode)
{
    Super::Tick(deltaSeconds, bIdleMode);
    m_cpuCheckTime += deltaSeconds;
    CheckServerCPU();
}

void UQGameEngine::CheckServerCPU()
{
    // m_cpuCheckTime is cleared only when a capture is requested, so once the interval has passed
    // the conditions below are tested on each tick until they all hold. With the default values,
    // 60 s gone and an average frame of 120 ms start a capture, and the next can follow 60 s later
    // at the earliest. An average of 80 ms starts nothing, and the next tick tests again.
    if (m_cpuCheckTime < m_cpuCheckInterval || !m_ezProfile) return;
    const float frameTimeMs = GetAverageFrameTime() * 1000.0f;
    if (frameTimeMs < m_cpuFrameTimeThreshold) return;
    UWorld* world = GetGameWorld();
    if (!world || AQGameReplicationInfo::GetDemoType(world) != FQDemoType::EventDemo) return;
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    // A capture already running or a server without players ends the check without clearing the
    // time, so the capture can start as soon as that changes.
    if (!gameState || gameState->m_isServerProfiling || gameState->PlayerArray.IsEmpty()) return;
    const FString reason = FString::Printf("ServerCPU %.01f > %.01f", frameTimeMs, m_cpuFrameTimeThreshold);
    m_ezProfile->StartEZProfile(world, m_defaultEZProfileTime, reason);
    m_cpuCheckTime = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// metrics

FString UQGameEngine::MakeTimeSeriesName(const FString& label, const char* command) const
{
    FString name = FPlatformProcess::ExecutableName();
    // The name is cut at its first dot, since dots separate the fields of the series name:
    // Server-1.2.exe becomes Server-1. A name without a dot is kept whole.
    const int32 dot = name.Find(".");
    if (dot != INDEX_NONE) name = name.Left(dot);
    FString finalLabel = label;
    FString id;
    // The value is parsed into its own string, so a command without -id= leaves the label as the
    // caller gave it.
    if (command && FParse::Value(command, "-id=", id)) finalLabel = id;
    return FString::Printf("%s.main.%s.%s.%s", FApp::GetGameName(), *name, *m_currentLoadedMap, *finalLabel);
}

void UQGameEngine::SendFPSChartTimeSeries(float averageFrameTime, float averageGPUFrameTime, int32 totalHitches, int32 gameThreadHitches,
                                          int32 renderThreadHitches, int32 gpuHitches)
{
    // Runs for each dumped chart, also when Init found no database; the chart is then dropped
    // here.
    if (!m_memoryDatabase) return;
    FQMetricSeries series(MakeTimeSeriesName("FPSChart"));
    series.AddSample(FQMetricSample("average_frame_time", static_cast<double>(averageFrameTime)));
    series.AddSample(FQMetricSample("average_gpu_frame_time", static_cast<double>(averageGPUFrameTime)));
    series.AddSample(FQMetricSample("total_hitches", totalHitches));
    series.AddSample(FQMetricSample("total_hitches_game_thread", gameThreadHitches));
    series.AddSample(FQMetricSample("total_hitches_render_thread", renderThreadHitches));
    series.AddSample(FQMetricSample("total_hitches_gpu", gpuHitches));
    m_memoryDatabase->SendData(series);
    UE_LOG(LogQEngine, Log, "FPSChart Timeseries: %s", *series.m_seriesName);
}

void UQGameEngine::RegisterGiveWeaponAutoComplete(TArray<FAutoCompleteCommand>& outCommands)
{
    AddGiveWeaponAutoComplete(FString::Printf("%sContent/Generic/Weapons", *FPaths::GameDir()), outCommands);
}

void UQGameEngine::AddGiveWeaponAutoComplete(const FString& weaponsDirectory, TArray<FAutoCompleteCommand>& outCommands)
{
    TArray<FString> files;
    // The two flags ask for files and leave out directories.
    FFileManager::Get().FindFilesRecursive(files, weaponsDirectory, "*", true, false);
    files.Sort();  // the folder walk has no order of its own; keep the list the same on every run
    FString list;
    int32 found = 0;
    for (const FString& file : files)
    {
        const FString base = FPaths::GetBaseFilename(file);
        // A name has to read as II, two more characters, the weapon name and _BP. II01Axe_BP has
        // 10 characters, so Mid(4, 3) gives Axe. The minimum of 7 keeps that length from going
        // negative.
        if (base.Len() < 7 || !base.StartsWith("II", ESearchCase::IgnoreCase) || !base.EndsWith("_BP", ESearchCase::IgnoreCase)) continue;
        list += base.Mid(4, base.Len() - 7) + ", ";
        // Each name brings its own comma, so three weapons read as "Axe, Bow, Gun, etc." and the
        // remaining files aren't looked at.
        if (++found == 3)
        {
            list += "etc.";
            break;
        }
    }
    outCommands.Add(FAutoCompleteCommand{"GiveWeapon", "GiveWeapon - " + list});
}

// ---------------------------------------------------------------------------------------------
// console

namespace
{
// The next token as a whole number of seconds above 0; 0 when there is none.
int32 ParseDurationSeconds(const char* stream)
{
    FString token;
    if (!FParse::Token(stream, token, false) || token.IsEmpty()) return 0;
    for (int32 i = 0; i < token.Len(); ++i)
    {
        // One character that isn't a digit refuses the whole token, so -5, 1.5 and 10s give 0 and
        // the caller falls back to its default.
        if (token[i] < '0' || token[i] > '9') return 0;
    }
    // Nine digits reach 999999999, which fits an int32; ten could go past 2147483647.
    if (token.Len() > 9) return 0;
    return FCString::Atoi(*token);
}
}

bool UQGameEngine::Exec(UWorld* world, const char* cmd, FOutputDevice& out)
{
    // A match moves stream past the command word to its arguments, while cmd stays whole for the
    // base engine and for the reports that search it for options.
    const char* stream = cmd;
    // Falls back to the game world when the caller gives none. It can still be null, so the
    // branches that need a world test it.
    UWorld* commandWorld = world ? world : GetGameWorld();
    if (FParse::Command(&stream, "STARTNETWORKPROFILE"))
    {
        GNetworkProfiler.EnableTracking(true);
        // The session is recorded only if tracking is on after the request. A missing world gives
        // an empty URL here, whereas the stop command refuses to run without one.
        if (GNetworkProfiler.IsTrackingEnabled()) GNetworkProfiler.TrackSessionChange(true, commandWorld ? commandWorld->URL.ToString() : FString());
        return true;
    }
    if (FParse::Command(&stream, "STOPNETWORKPROFILE"))
    {
        if (!commandWorld)
        {
            out.Logf(ELogVerbosity::Warning, "STOPNETWORKPROFILE needs a world");
            return true;
        }
        if (GNetworkProfiler.IsTrackingEnabled())
        {
            GNetworkProfiler.TrackSessionChange(false, commandWorld->URL.ToString());
            // Asked again in case ending the session has already switched tracking off.
            if (GNetworkProfiler.IsTrackingEnabled()) GNetworkProfiler.EnableTracking(false);
        }
        return true;
    }
    if (FParse::Command(&stream, "EZPROFILE"))
    {
        // STOP is looked for through a copy, which leaves stream at the duration. "EZPROFILE 30"
        // captures for 30 seconds; no number, or 0, takes the configured default.
        const char* args = stream;
        if (FParse::Command(&args, "STOP"))
        {
            if (m_ezProfile) m_ezProfile->StopEZProfile();
            return true;
        }
        const int32 seconds = ParseDurationSeconds(stream);
        if (m_ezProfile && commandWorld) m_ezProfile->StartEZProfile(commandWorld, seconds > 0 ? static_cast<float>(seconds) : m_defaultEZProfileTime, "ManualTrigger");
        return true;
    }
    if (FParse::Command(&stream, "EZNETPROFILE"))
    {
        const char* args = stream;
        if (FParse::Command(&args, "STOP"))
        {
            if (m_ezProfile) m_ezProfile->StopEZNetProfile();
            return true;
        }
        const int32 seconds = ParseDurationSeconds(stream);
        if (m_ezProfile && commandWorld) m_ezProfile->StartEZNetProfile(commandWorld, seconds > 0 ? static_cast<float>(seconds) : m_defaultEZNetProfileTime);
        return true;
    }
    if (FParse::Command(&stream, "ToggleStreamDependencyLogging"))
    {
        UE_LOG(LogQEngine, Error, "Cannot ToggleStreamDependencyLogging because engine doesn't support it any more.");
        return true;
    }
    if (FParse::Command(&stream, "QMemreport")) return ExecMemReport(cmd, out);
    if (FParse::Command(&stream, "QMemoryProfile"))
    {
        if (m_memoryReporter) m_memoryReporter->HandleMemoryProfile(stream, out, commandWorld);
        return true;
    }
    if (FParse::Command(&stream, "QMem"))
    {
        out.Logf("Process Physical Memory: %.2f MB used", UsedPhysicalMiB());
        return true;
    }
    if (FParse::Command(&stream, "QCustomMemreport")) return ExecCustomMemReport(cmd, out);
    return Super::Exec(world, cmd, out);
}

bool UQGameEngine::ExecMemReport(const char* cmd, FOutputDevice& out)
{
    const FString seriesName = MakeTimeSeriesName("Unknown", cmd);
    // Read once, so the printed figure and the sent one are the same.
    const float usedMiB = UsedPhysicalMiB();
    out.Logf("Process Physical Memory: %.2f MB used", usedMiB);
    // without the metrics link the figure is still worth printing; only the send is skipped
    if (!m_memoryDatabase)
    {
        out.Logf(ELogVerbosity::Warning, "QMemreport: no connection to the memory database; nothing sent");
        return true;
    }
    FQMetricSeries series(seriesName);
    series.AddSample(FQMetricSample("physical", static_cast<double>(usedMiB)));
    m_memoryDatabase->SendData(series);
    out.Logf("QMemreport Timeseries: %s", *seriesName);
    return true;
}

bool UQGameEngine::ExecCustomMemReport(const char* cmd, FOutputDevice& out)
{
    // This command has no figure of its own to print, so without the link it ends before it parses
    // anything.
    if (!m_memoryDatabase)
    {
        out.Logf(ELogVerbosity::Warning, "QCustomMemreport: no connection to the memory database; nothing sent");
        return true;
    }
    const FString seriesName = MakeTimeSeriesName("Unknown", cmd);
    // These names stay in place when an option is missing, and the sample is sent all the same.
    // The point is passed on as the text that was typed, not converted to a number.
    FString column = "UnknownColumn";
    FString point = "UnknownPoint";
    FParse::Value(cmd, "-name=", column);
    FParse::Value(cmd, "-point=", point);
    FQMetricSeries series(seriesName);
    series.AddSample(FQMetricSample(column, point));
    m_memoryDatabase->SendData(series);
    out.Logf("QCustomMemreport:");
    out.Logf("Timeseries: %s", *seriesName);
    out.Logf("Memory server UDP: %i", m_memoryDatabaseUDPPort);
    out.Logf("Memory server adress: %s", *m_memoryDatabaseAdress);
    return true;
}
