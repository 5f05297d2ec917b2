// QAIBlackboard: the behaviour component's fixed table of target slots, through which nodes hand the
// current target to each other. It lives as long as the component and survives clearing the trees.
#pragma once

#include "AI/Behavior/System/QAINodeTypes.h"
#include "CoreUObject/WeakObjectPtr.h"

class AActor;

struct QAIBlackboardEntryData
{
    TWeakObjectPtr<AActor> m_actor;
    // The target was known from an environmental noise: with no actor, readers take the target list's
    // first noise target instead.
    bool m_isNoiseTarget = false;
};

class QAIBlackboard
{
public:
    // entry must be a slot, not QAIBBE_COUNT.
    QAIBlackboardEntryData& GetEntry(QAIBlackboardEntry entry);
    const QAIBlackboardEntryData& GetEntry(QAIBlackboardEntry entry) const;

private:
    QAIBlackboardEntryData m_entries[QAIBBE_COUNT];
};
