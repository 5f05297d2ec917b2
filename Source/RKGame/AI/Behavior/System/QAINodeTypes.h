// The words every behaviour node speaks: what a step returns, which phase a step runs in, how a
// composite chooses among its children, the events that wake a tree and the blackboard's slots.
// Plain enumerations, so the node headers and the component can share them without including each other.
#pragma once

#include "Core/CoreTypes.h"

// What an evaluation or execution step returns.
enum QAINodeResultStatus : int32
{
    QAINRS_Pending = 0,       // not finished: descend into the named child, or ask again next update
    QAINRS_Succeeded = 1,
    QAINRS_Failed = 2,
    QAINRS_Aborted = 3,       // the only answer to an abort
    QAINRS_PendingAbort = 4,  // the action needs more updates to wind down
    QAINRS_Skip = 5,          // passes a result modifier unchanged; never an execution result
};

// The phase a step runs in.
enum QAIUpdateType : int32
{
    QAIUT_FirstUpdate = 0,       // the node is entered
    QAIUT_ContinuousUpdate = 1,  // updated again, or a child has returned to it
    QAIUT_Aborted = 2,           // the node must stop
};

// How a composite chooses among its children.
enum QAICompositeType : int32
{
    QAICT_Sequence = 0,
    QAICT_Selector = 1,
    QAICT_Random = 2,
};

// How a node's own result is reported to its parent (QAINode::m_resultModifier); any value above
// QAIRM_AlwaysFailed inverts success and failure.
enum QAIResultModifier : int32
{
    QAIRM_Unchanged = 0,
    QAIRM_AlwaysSucceeded = 1,
    QAIRM_AlwaysFailed = 2,
    QAIRM_Inverted = 3,
};

// What wakes a sleeping tree. QAIBHE_COUNT also means "no event".
enum QAIBehaviorEvent : uint8
{
    QAIBHE_NoEvent = 0,
    QAIBHE_BetterAttackTarget = 1,
    QAIBHE_Stuck = 2,
    QAIBHE_AttackTargetWasSeen = 3,
    QAIBHE_TargetNeedsToBeInvestigated = 4,
    QAIBHE_ThreatenedByLowHealth = 5,
    QAIBHE_WasAttacked = 6,
    QAIBHE_Reset = 7,
    QAIBHE_Stumble = 8,
    QAIBHE_Reserved9 = 9,
    QAIBHE_NewThreat = 10,
    QAIBHE_BetterCoverFound = 11,
    QAIBHE_StomperCharge = 12,
    QAIBHE_Reserved13 = 13,
    QAIBHE_COUNT = 14,
};

// The blackboard's slots. QAIBBE_COUNT also means "no entry".
enum QAIBlackboardEntry : uint8
{
    QAIBBE_Target = 0,
    QAIBBE_SecondaryTarget = 1,
    QAIBBE_COUNT = 2,
};

// Which behaviour the component runs.
enum QAIBehaviorState : uint8
{
    QAIBS_None = 0,
    QAIBS_Scripted = 1,
    QAIBS_Interaction = 2,
    QAIBS_Generic = 3,
};

// The texts the debugger prints for the update phases and the events (none for events 9 to 13).
const char* QAIGetUpdateTypeText(QAIUpdateType updateType);
const char* QAIGetBehaviorEventText(QAIBehaviorEvent event);
