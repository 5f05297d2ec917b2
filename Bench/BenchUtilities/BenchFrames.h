// What the frame benchmarks share: the time of every timed frame (the mean of the run and of its last
// frames, which a run that drifts as its fight goes on tells apart), and the test command's smoke run
// (DAV_BENCH_SMOKE set), in which each benchmark runs once on its smallest case for a few frames, to
// show that it still sets up and measures something.
#pragma once

#include "Core/CoreTypes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

inline bool IsBenchSmokeRun()
{
    static const bool smoke = [] {
        const char* value = std::getenv("DAV_BENCH_SMOKE");
        return value && *value && *value != '0';
    }();
    return smoke;
}

// full frames normally, smoke frames in the smoke run
inline int64 BenchFrames(int64 full, int64 smoke)
{
    return IsBenchSmokeRun() ? smoke : full;
}

// a benchmark's own minimum time normally; the smoke run's millisecond in the smoke run
inline double BenchMinTime(double seconds)
{
    return IsBenchSmokeRun() ? 0.001 : seconds;
}

class FBenchFrameTimes
{
public:
    static constexpr int32 LastFrames = 100;

    void Add(double seconds) { m_seconds.push_back(seconds); }
    int64 Num() const { return static_cast<int64>(m_seconds.size()); }
    double MeanMs() const { return MeanOfLastMs(m_seconds.size()); }
    // the mean of the last `count` frames (all of them when there are fewer)
    double MeanOfLastMs(size_t count) const
    {
        count = std::min(count, m_seconds.size());
        if (count == 0) return 0.0;
        double sum = 0.0;
        for (size_t i = m_seconds.size() - count; i < m_seconds.size(); ++i) sum += m_seconds[i];
        return sum * 1000.0 / static_cast<double>(count);
    }
    double LastMeanMs() const { return MeanOfLastMs(LastFrames); }
    double WorstMs() const { return m_seconds.empty() ? 0.0 : *std::max_element(m_seconds.begin(), m_seconds.end()) * 1000.0; }

private:
    std::vector<double> m_seconds;
};
