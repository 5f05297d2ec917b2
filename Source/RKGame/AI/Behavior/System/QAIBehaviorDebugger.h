// QAIBehaviorDebugger: the per-tree record of the root's steps (what the walk evaluated, what ran,
// what was aborted, which event woke the tree), each with a text, which the behaviour component
// sends to the AI log of a pawn whose log is being taken. Owned by the root, gone with its tree.
#pragma once

#include "AI/Behavior/System/QAINodeTypes.h"
#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"

class QAINode;

enum QAIBehaviorDebugEntryType : uint8
{
    QAIBDE_AbortEvaluationCurrentNode = 0,
    QAIBDE_AbortEvaluationNextActiveAction = 1,  // never recorded
    QAIBDE_AbortExecution = 2,
    QAIBDE_UpdateCurrentNode = 3,
    QAIBDE_EvaluateForExecution = 4,
    QAIBDE_ExecuteAction = 5,
    QAIBDE_HandleEvent = 6,
    QAIBDE_Reevaluate = 7,
    QAIBDE_FoundNewAction = 8,
};

struct QAIBehaviorDebugEntry
{
    // "Type: node ..." as the entry type lays it out; a value without text prints as its number.
    FString GetDebugText() const;

    QAIBehaviorDebugEntryType m_type = QAIBDE_Reevaluate;
    const QAINode* m_node = nullptr;  // in the tree that owns the debugger
    uint8 m_event = QAIBHE_COUNT;     // QAIBHE_COUNT unless a HandleEvent entry
    // 255 where the entry type does not fill them
    uint8 m_updateType = 255;
    uint8 m_nodeResult = 255;
    uint8 m_reportedResult = 255;  // after the node's result modifier
    uint8 m_childResult = 255;
    const QAINode* m_next = nullptr;
};

class QAIBehaviorDebugger
{
public:
    // A tree that lives for the whole game records steps every frame: beyond twice this many the
    // oldest half goes, so the record stays bounded while the latest steps (the log reads 45) stay.
    static constexpr int32 MaxEntries = 1024;

    void AddEntry(QAIBehaviorDebugEntryType type, const QAINode* node, const QAINode* next);
    void AddUpdateEntry(QAIBehaviorDebugEntryType type, const QAINode* node, QAIUpdateType updateType, QAINodeResultStatus nodeResult,
                        QAINodeResultStatus reportedResult, QAINodeResultStatus childResult, const QAINode* next);
    void AddResultEntry(QAIBehaviorDebugEntryType type, const QAINode* node, QAIUpdateType updateType, QAINodeResultStatus result);
    void AddEventEntry(QAIBehaviorDebugEntryType type, QAIBehaviorEvent event);
    // index within 0..Num()-1
    const QAIBehaviorDebugEntry& GetEntry(int32 index) const;
    int32 Num() const { return m_entries.Num(); }

private:
    void Add(const QAIBehaviorDebugEntry& entry);

    TArray<QAIBehaviorDebugEntry> m_entries;
};
