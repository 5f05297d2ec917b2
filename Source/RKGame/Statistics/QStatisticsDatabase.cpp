/*
 * Stores entries in one collection per event type, found by a linear scan and created when the
 * type is first needed. AddEntry is the write path: it appends the entry, records its time as the
 * database's latest and returns the collection.
 */
#include "Statistics/QStatisticsDatabase.h"

IMPLEMENT_CLASS(UQStatisticsDatabase, "/Script/RKGame", CLASS_None)

FQStatisticsCollection& UQStatisticsDatabase::FindOrAddCollection(EQStatisticsEventType type)
{
    if (FQStatisticsCollection* found = FindCollection(type)) return *found;
    // Growing the array can move the collections already in it, so references handed out earlier
    // may dangle once a new type is added.
    FQStatisticsCollection& added = m_statEntries.Emplace_GetRef();
    added.m_event = type;
    return added;
}

const FQStatisticsCollection* UQStatisticsDatabase::FindCollection(EQStatisticsEventType type) const
{
    for (const FQStatisticsCollection& collection : m_statEntries)
        if (collection.m_event == type) return &collection;
    return nullptr;
}

FQStatisticsCollection* UQStatisticsDatabase::FindCollection(EQStatisticsEventType type)
{
    for (FQStatisticsCollection& collection : m_statEntries)
        if (collection.m_event == type) return &collection;
    return nullptr;
}

FQStatisticsCollection& UQStatisticsDatabase::AddEntry(EQStatisticsEventType type, const FQStatisticsEntry& entry)
{
    FQStatisticsCollection& collection = FindOrAddCollection(type);
    collection.m_entries.Add(entry);
    // Assigned rather than maximised, so CheckModifiedSince relies on entries arriving in time
    // order.
    m_lastEntryTime = entry.m_timeCreated;
    return collection;
}

int32 UQStatisticsDatabase::NumEntries() const
{
    int32 total = 0;
    for (const FQStatisticsCollection& collection : m_statEntries) total += collection.m_entries.Num();
    return total;
}
