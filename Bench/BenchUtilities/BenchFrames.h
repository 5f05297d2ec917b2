// What the frame benchmarks share: the time of every timed frame (the mean of the run and of its last
// frames, which a run that drifts as its fight goes on tells apart), and the test command's smoke run
// (DAV_BENCH_SMOKE set), in which each benchmark runs once on its smallest case for a few frames, to
// show that it still sets up and measures something.
#pragma once

#include "Core/CoreTypes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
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

// Pushes a frame's data out of every cache level before the next timed frame, as the frames of the
// other matches on a packed host do (a hundred matches on 15 cores leave none of one match's data in
// a shared last level between two of its frames). It reads a block twice the size of the largest
// cache: reads leave clean lines behind, so the timed frame pays only its own fetches, not the
// write-back of this block.
class FBenchCacheEviction
{
public:
    FBenchCacheEviction() : m_block(LargestCacheBytes() * 2 / sizeof(uint64), 1) {}

    void Evict()
    {
        uint64 sum = 0;
        for (size_t i = 0; i < m_block.size(); i += LineWords) sum += m_block[i];
        m_sink = sum;
    }
    size_t BlockBytes() const { return m_block.size() * sizeof(uint64); }

    // the largest data or unified cache of the first processor; 32 MiB where the system does not say
    static size_t LargestCacheBytes()
    {
        size_t largest = 0;
        for (int index = 0; index < 8; ++index)
        {
            const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
            std::ifstream typeFile(dir + "type");
            std::ifstream sizeFile(dir + "size");
            std::string type;
            std::string size;
            if (!(typeFile >> type) || !(sizeFile >> size) || type == "Instruction") continue;
            char* end = nullptr;
            size_t bytes = std::strtoull(size.c_str(), &end, 10);
            if (end && (*end == 'K' || *end == 'k')) bytes *= 1024;
            else if (end && (*end == 'M' || *end == 'm')) bytes *= 1024 * 1024;
            largest = std::max(largest, bytes);
        }
        return largest > 0 ? largest : size_t{32} * 1024 * 1024;
    }

private:
    static constexpr size_t LineWords = 64 / sizeof(uint64);
    std::vector<uint64> m_block;
    volatile uint64 m_sink = 0;
};
