/*
 * Gives access to the target slots by enum value; the check stops QAIBBE_COUNT and anything above
 * it from indexing past the array.
 */
#include "AI/Behavior/System/QAIBlackboard.h"

#include "Core/Misc/AssertionMacros.h"

QAIBlackboardEntryData& QAIBlackboard::GetEntry(QAIBlackboardEntry entry)
{
    checkf(entry < QAIBBE_COUNT, "entry !=QAIBBE_COUNT");
    return m_entries[entry];
}

const QAIBlackboardEntryData& QAIBlackboard::GetEntry(QAIBlackboardEntry entry) const
{
    checkf(entry < QAIBBE_COUNT, "entry !=QAIBBE_COUNT");
    return m_entries[entry];
}
