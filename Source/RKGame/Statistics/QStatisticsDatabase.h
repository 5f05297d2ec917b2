// UQStatisticsDatabase: the recorded statistics entries of the statistics object, one collection per
// event type in the order of first use, each oldest first, with the time of the last entry so that a
// query can pass over a database without recent entries.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Statistics/QStatisticsTypes.h"

class UQStatisticsDatabase : public UObject
{
    DECLARE_CLASS(UQStatisticsDatabase, UObject)

public:
    using Super::Super;

    FQStatisticsCollection& FindOrAddCollection(EQStatisticsEventType type);
    // The collection of the type; null when nothing of it was added.
    const FQStatisticsCollection* FindCollection(EQStatisticsEventType type) const;
    FQStatisticsCollection* FindCollection(EQStatisticsEventType type);
    // Appends a copy and moves the last entry time to the entry's.
    FQStatisticsCollection& AddEntry(EQStatisticsEventType type, const FQStatisticsEntry& entry);
    // False when the last entry is older than time.
    bool CheckModifiedSince(int64 time) const { return !(m_lastEntryTime < time); }
    int64 GetLastEntryTime() const { return m_lastEntryTime; }
    // Entries of every type.
    int32 NumEntries() const;

    TArray<FQStatisticsCollection> m_statEntries;

private:
    int64 m_lastEntryTime = 0;
};
