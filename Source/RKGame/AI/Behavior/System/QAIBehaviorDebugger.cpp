/*
 * Collects the steps of one behaviour tree as small entries and turns an entry into log text on
 * demand. The four Add...Entry methods fill the fields their kind of step has, leave the rest at
 * the defaults, and hand the entry to Add, which keeps the array bounded. Text is built only in
 * GetDebugText, from the stored numbers and the node pointer, so recording does no string work,
 * but the nodes must still exist when the text is asked for.
 */
#include "AI/Behavior/System/QAIBehaviorDebugger.h"

#include "AI/Behavior/System/QAINode.h"
#include "Core/Misc/AssertionMacros.h"

namespace
{
// Indexed by the numeric value of QAIBehaviorDebugEntryType, so the order must follow the enum:
// QAIBDE_HandleEvent is 6 and picks the seventh text. The tables below are indexed by value in the
// same way.
const char* const GQAIDebugEntryTypeTexts[] = {"AbortEvaluationCurrentNode", "AbortEvaluationNextActiveAction", "AbortExecution",
                                               "UpdateCurrentNode",          "EvaluateForExecution",            "ExecuteAction",
                                               "HandleEvent",                "Reevaluate",                      "FoundNewAction"};
const char* const GQAIDebugUpdateTypeTexts[] = {"FirstUpdate", "ContinuousUpdate", "Aborted"};
const char* const GQAIDebugResultTexts[] = {"Pending", "Succeeded", "Failed"};
const char* const GQAIDebugEventTexts[] = {"NoEvent",         "BetterAttackTarget",   "QAIBHE_Stuck",          "AttackTargetWasSeen",
                                           "TargetNeedsToBeInvestigated", "ThreatenedByLowHealth", "WasAttacked",
                                           "Human_TargetCameClose",       "Human_TargetWentAway"};

// The table's text, or the value itself where the table has none (the stumble's phase 3, events 9 to 13).
template <size_t N>
FString QAIDebugText(const char* const (&table)[N], uint8 value)
{
    // N comes from the array itself, so a longer table needs no change here. A field left at 255
    // lies beyond the three result texts and prints as "255".
    return value < N ? FString(table[value]) : FString::Printf("%d", int32(value));
}

FString QAIDebugNodeName(const QAINode* node) { return node ? node->GetDebugName() : FString("None"); }
}

FString QAIBehaviorDebugEntry::GetDebugText() const
{
    const FString type = QAIDebugText(GQAIDebugEntryTypeTexts, m_type);
    switch (m_type)
    {
        case QAIBDE_AbortEvaluationCurrentNode:
        case QAIBDE_AbortEvaluationNextActiveAction:
        case QAIBDE_AbortExecution:
        case QAIBDE_FoundNewAction:
            return FString::Printf("%s: %s", *type, *QAIDebugNodeName(m_node));
        case QAIBDE_UpdateCurrentNode:
            return FString::Printf("%s: %s %s %s %s %s", *type, *QAIDebugNodeName(m_node), *QAIDebugText(GQAIDebugUpdateTypeTexts, m_updateType),
                                   *QAIDebugText(GQAIDebugResultTexts, m_nodeResult), *QAIDebugText(GQAIDebugResultTexts, m_reportedResult),
                                   *QAIDebugText(GQAIDebugResultTexts, m_childResult));
        case QAIBDE_EvaluateForExecution:
        case QAIBDE_ExecuteAction:
            return FString::Printf("%s: %s %s %s", *type, *QAIDebugNodeName(m_node), *QAIDebugText(GQAIDebugUpdateTypeTexts, m_updateType),
                                   *QAIDebugText(GQAIDebugResultTexts, m_nodeResult));
        case QAIBDE_HandleEvent:
            return FString::Printf("%s: %s", *type, *QAIDebugText(GQAIDebugEventTexts, m_event));
        case QAIBDE_Reevaluate:
            return type;
    }
    // Reached only with a type outside the enum, as the switch covers all nine values; the ensure
    // reports it and the caller gets an empty text.
    ensureMsgf(false, "false");
    return FString();
}

void QAIBehaviorDebugger::Add(const QAIBehaviorDebugEntry& entry)
{
    // Trimming in blocks pays for the shift once per 1024 entries: at 2048 the first 1024 go,
    // index 1024 becomes index 0 and the new entry lands at 1024. The false keeps the allocation
    // for reuse. Indices and references obtained through GetEntry do not survive a trim.
    if (m_entries.Num() >= 2 * MaxEntries) m_entries.RemoveAt(0, MaxEntries, false);
    m_entries.Add(entry);
}

void QAIBehaviorDebugger::AddEntry(QAIBehaviorDebugEntryType type, const QAINode* node, const QAINode* next)
{
    QAIBehaviorDebugEntry entry;
    entry.m_type = type;
    entry.m_node = node;
    entry.m_next = next;
    Add(entry);
}

void QAIBehaviorDebugger::AddUpdateEntry(QAIBehaviorDebugEntryType type, const QAINode* node, QAIUpdateType updateType,
                                         QAINodeResultStatus nodeResult, QAINodeResultStatus reportedResult, QAINodeResultStatus childResult,
                                         const QAINode* next)
{
    QAIBehaviorDebugEntry entry;
    entry.m_type = type;
    entry.m_node = node;
    entry.m_updateType = uint8(updateType);
    entry.m_nodeResult = uint8(nodeResult);
    entry.m_reportedResult = uint8(reportedResult);
    entry.m_childResult = uint8(childResult);
    entry.m_next = next;
    Add(entry);
}

// The reported and child results stay at 255, so this suits the types whose text prints just the
// update type and the node result.
void QAIBehaviorDebugger::AddResultEntry(QAIBehaviorDebugEntryType type, const QAINode* node, QAIUpdateType updateType, QAINodeResultStatus result)
{
    QAIBehaviorDebugEntry entry;
    entry.m_type = type;
    entry.m_node = node;
    entry.m_updateType = uint8(updateType);
    entry.m_nodeResult = uint8(result);
    Add(entry);
}

void QAIBehaviorDebugger::AddEventEntry(QAIBehaviorDebugEntryType type, QAIBehaviorEvent event)
{
    QAIBehaviorDebugEntry entry;
    entry.m_type = type;
    entry.m_event = uint8(event);
    Add(entry);
}

const QAIBehaviorDebugEntry& QAIBehaviorDebugger::GetEntry(int32 index) const
{
    // Index 0 is the oldest entry still held, which after a trim is not the first one recorded.
    checkf(index >= 0 && index < m_entries.Num(), "Array index out of bounds: %i from an array of size %i", index, m_entries.Num());
    return m_entries[index];
}
