// FStatEntry: the live value of one named statistic (a counter, a float, a memory size or a cycle
// timer). The stat macros update it from any thread without locks; FStatsRegistry owns every entry
// and lets tools and tests read them by name.
//
// Counters and cycle timers measure one frame: FStatsRegistry::AdvanceFrame keeps their value as the
// last frame's and starts them again from zero. Accumulators and memory stats keep their value across
// frames, until set or reset.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

#include <atomic>

enum class EStatKind : uint8
{
    Cycle,             // DECLARE_CYCLE_STAT: time spent in scopes and how often they ran
    DwordCounter,      // DECLARE_DWORD_COUNTER_STAT
    DwordAccumulator,  // DECLARE_DWORD_ACCUMULATOR_STAT
    FloatCounter,      // DECLARE_FLOAT_COUNTER_STAT
    FloatAccumulator,  // DECLARE_FLOAT_ACCUMULATOR_STAT
    Memory,            // DECLARE_MEMORY_STAT, in bytes
};

class FStatEntry
{
public:
    FStatEntry(const char* statName, const char* description, const char* groupName, EStatKind kind);
    FStatEntry(const FStatEntry&) = delete;
    FStatEntry& operator=(const FStatEntry&) = delete;

    // identity
    const FString& GetStatName() const { return m_statName; }      // "STAT_QRepManager_ServerElements"
    const FString& GetDescription() const { return m_description; }  // "Server Data Elements"
    const FString& GetGroupName() const { return m_groupName; }      // "STATGROUP_QRepManager"
    EStatKind GetKind() const { return m_kind; }
    bool IsClearedEveryFrame() const;

    // integer value: dword and memory stats
    void SetInt(int64 value) { m_int.store(value, std::memory_order_relaxed); }
    void AddInt(int64 delta) { m_int.fetch_add(delta, std::memory_order_relaxed); }
    int64 GetInt() const { return m_int.load(std::memory_order_relaxed); }

    // float value
    void SetFloat(double value) { m_float.store(value, std::memory_order_relaxed); }
    void AddFloat(double delta) { m_float.fetch_add(delta, std::memory_order_relaxed); }
    double GetFloat() const { return m_float.load(std::memory_order_relaxed); }

    // cycle timers: nanoseconds spent and number of scopes
    void AddCycleSample(int64 nanoseconds)
    {
        m_int.fetch_add(nanoseconds, std::memory_order_relaxed);
        m_callCount.fetch_add(1, std::memory_order_relaxed);
    }
    void SetCycles(int64 nanoseconds) { m_int.store(nanoseconds, std::memory_order_relaxed); }
    int64 GetCycleNanoseconds() const { return GetInt(); }
    double GetCycleSeconds() const { return static_cast<double>(GetInt()) * 1e-9; }
    int64 GetCallCount() const { return m_callCount.load(std::memory_order_relaxed); }

    // the previous frame, for stats cleared every frame (the current value for the others)
    int64 GetLastFrameInt() const { return m_lastFrameInt.load(std::memory_order_relaxed); }
    double GetLastFrameFloat() const { return m_lastFrameFloat.load(std::memory_order_relaxed); }
    int64 GetLastFrameCallCount() const { return m_lastFrameCallCount.load(std::memory_order_relaxed); }

    // The value as text, the way the stats dump shows it.
    FString GetValueString() const;

    void AdvanceFrame();
    void Reset();

private:
    FString m_statName;
    FString m_description;
    FString m_groupName;
    EStatKind m_kind;
    std::atomic<int64> m_int{0};
    std::atomic<double> m_float{0.0};
    std::atomic<int64> m_callCount{0};
    std::atomic<int64> m_lastFrameInt{0};
    std::atomic<double> m_lastFrameFloat{0.0};
    std::atomic<int64> m_lastFrameCallCount{0};
};
