// TStatId: the handle a stat declaration leaves behind (StatPtr_<StatId>), what GET_STATID returns and
// what tickables and tasks hand the engine from GetStatId(). A default one names no stat; scopes and
// updates given it do nothing.
#pragma once

#include "Core/Stats/StatEntry.h"

class TStatId
{
public:
    TStatId() = default;
    explicit TStatId(FStatEntry* entry) : m_entry(entry) {}

    bool IsValidStat() const { return m_entry != nullptr; }
    FStatEntry* GetEntry() const { return m_entry; }
    bool operator==(const TStatId& other) const = default;

private:
    FStatEntry* m_entry = nullptr;  // owned by FStatsRegistry, lives as long as the process
};
