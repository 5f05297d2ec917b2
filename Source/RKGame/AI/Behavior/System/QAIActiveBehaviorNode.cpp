/*
 * Runs a behaviour tree as a walk that can stop at a node and go on in a later update. ReEvaluate
 * lets EvaluateNextAction move m_currentNode down to children and back up with their results until
 * an action accepts; it then stops the old action, applies the new one to its ancestors and starts
 * it. UpdateBehavior executes that action, and once it finishes Execute puts the cursor on its
 * parent. m_activeActionResult carries the outcome from there into the next walk, while a null
 * m_currentNode means that no walk is in progress.
 */
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Controllers/QAIController.h"
#include "Core/Misc/AssertionMacros.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

const QAINodeType QAIActiveBehaviorNode::s_type = {"QAIActiveBehaviorNode", &QAIBehaviorNode::s_type};

QAIActiveBehaviorNode::QAIActiveBehaviorNode(QAICompositeType kind, const char* behaviorName, UQAIBehaviorComponent* component)
    : QAIBehaviorNode(kind, behaviorName), m_aiBehaviorComponent(component)
{
}

void QAIActiveBehaviorNode::ResetUpdate()
{
    QAIBehaviorNode::ResetUpdate();
    m_currentNode = this;
}

void* QAIActiveBehaviorNode::AllocateNodeMemory(int32 size)
{
    checkf(m_aiBehaviorComponent != nullptr, "m_aiBehaviorComponent !=NULL");
    return m_aiBehaviorComponent->AllocateNodeMemory(size);
}

bool QAIActiveBehaviorNode::CanActiveActionBeInterrupted() const
{
    return !m_activeAction || m_activeAction->CanBeInterrupted();
}

// ---- evaluation -------------------------------------------------------------------------------------

QAIActionNode* QAIActiveBehaviorNode::EvaluateNextAction(UQAIBehaviorComponent* component, float deltaTime)
{
    QAINodeResultStatus childResult = QAINRS_Pending;
    if (m_activeActionResult != QAINRS_Pending)
    {
        // the walk resumes at the parent of the action that has just finished
        childResult = m_activeActionResult;
        // Cleared as it is taken, so one finished action reports to its parent only once.
        m_activeActionResult = QAINRS_Pending;
    }
    // Say a parent tries children A and B in turn. It answers Pending with next = A; A fails, so
    // the cursor returns to the parent with childResult Failed; it names B, B succeeds and is
    // returned with the cursor still on B.
    for (;;)
    {
        QAINode* node = m_currentNode;
        const bool isAction = node->IsA<QAIActionNode>();
        QAINode* next = nullptr;
        QAINodeResultStatus result;
        const QAIUpdateType phase = node->m_updateType;
        if (isAction)
        {
            result = static_cast<QAIActionNode*>(node)->EvaluateForExecution(deltaTime, phase);
            checkf(result != QAINRS_Aborted, "lastChildResult !=QAINRS_Aborted");
            // Pending answers are not recorded, so a node that waits over many updates adds no
            // entry for each of them.
            if (result != QAINRS_Pending) m_debugger.AddResultEntry(QAIBDE_EvaluateForExecution, node, phase, result);
        }
        else
        {
            const QAINodeResultStatus raw = node->UpdateEvaluation(component, deltaTime, phase, childResult, next);
            // This test must come before node is used again, because UpdateEvaluation can clear
            // the tree.
            if (!m_currentNode) return nullptr;  // the step cleared the tree
            checkf(raw == QAINRS_Pending || next == nullptr, "currentNodeResult ==QAINRS_Pending || nextChild ==NULL");
            checkf(raw != QAINRS_Aborted, "currentNodeResult !=QAINRS_Aborted");
            // The walk follows the modified result. If the modifier ends a Pending step, next is
            // ignored and the walk goes up; if it turns a finished step into Pending, next is null
            // and the walk waits here.
            result = node->ApplyResultModifier(raw);
            if (result != QAINRS_Pending) m_debugger.AddUpdateEntry(QAIBDE_UpdateCurrentNode, node, phase, raw, result, childResult, next);
        }
        // A later visit, such as the one that brings a child's result back, therefore sees
        // QAIUT_ContinuousUpdate and not a first update.
        node->m_updateType = QAIUT_ContinuousUpdate;
        if (result == QAINRS_Pending)
        {
            if (!next) return nullptr;  // waits here for the next update
            m_currentNode = next;
            next->ResetUpdate();
            childResult = QAINRS_Pending;
            continue;
        }
        // The cursor stays on the accepted action, so that AbortEvaluation can later unwind the
        // walk from there. A failed action goes on below and reports to its parent like any other
        // node.
        if (isAction && result == QAINRS_Succeeded) return static_cast<QAIActionNode*>(node);
        if (node->m_parent)
        {
            m_currentNode = node->m_parent;
            childResult = result;
            continue;
        }
        checkf(m_currentNode == this, "m_currentNode ==this");
        // The null cursor is how ReEvaluate tells a finished tree from one that waits, since both
        // return null.
        m_currentNode = nullptr;  // the whole tree was walked without an action
        return nullptr;
    }
}

void QAIActiveBehaviorNode::AbortEvaluation(UQAIBehaviorComponent* component)
{
    QAINode* node = m_currentNode;
    if (!node) return;
    // Cleared before the nodes are told, so IsEvaluating is already false during their calls and a
    // nested AbortEvaluation returns at once.
    m_currentNode = nullptr;
    // Only the node under the cursor can be an action, as actions are leaves. It is aborted
    // through EvaluateForExecution because its UpdateEvaluation asserts.
    if (node->IsA<QAIActionNode>())
    {
        m_debugger.AddEntry(QAIBDE_AbortEvaluationCurrentNode, node, nullptr);
        const QAINodeResultStatus result = static_cast<QAIActionNode*>(node)->EvaluateForExecution(0.0f, QAIUT_Aborted);
        checkf(result == QAINRS_Aborted, "result ==QAINRS_Aborted");
        node = node->m_parent;
    }
    // The remaining nodes are aborted from the deepest up to the root, and each must answer
    // QAINRS_Aborted.
    for (; node; node = node->m_parent)
    {
        m_debugger.AddEntry(QAIBDE_AbortEvaluationCurrentNode, node, nullptr);
        QAINode* next = nullptr;
        const QAINodeResultStatus result = node->UpdateEvaluation(component, 0.0f, QAIUT_Aborted, QAINRS_Pending, next);
        checkf(result == QAINRS_Aborted, "result ==QAINRS_Aborted");
    }
}

void QAIActiveBehaviorNode::ReEvaluate(UQAIBehaviorComponent* component, float deltaTime)
{
    // asleep while an action runs, unless an event that may interrupt it is pending
    if (!IsEvaluating() && m_activeAction && !(HasPendingEvent() && m_activeAction->CanBeInterrupted())) return;
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Active Node. ReEvaluate Behavior", STAT_QAIActiveNodeReEvaluate, STATGROUP_Behavior);

    // Remembered here because the event stays pending during the walk, where nodes can still read
    // it through GetPendingEvent. If none was pending before the walk, one offered during it is
    // kept for the next update.
    const bool eventConsumed = HasPendingEvent();
    if (eventConsumed)
    {
        m_debugger.AddEntry(QAIBDE_Reevaluate, nullptr, nullptr);
        AbortEvaluation(component);
    }
    // A walk that waits, or one put back at the parent of a finished action, goes on from its
    // cursor. Only a walk that was aborted or is not in progress starts at the root.
    if (!IsEvaluating()) ResetUpdate();
    QAIActionNode* found = EvaluateNextAction(component, deltaTime);
    if (eventConsumed) m_pendingEvent = QAIBHE_COUNT;

    if (!found)
    {
        if (!IsEvaluating()) component->OnBehaviorFinished();
        return;
    }
    if (found->IsSameAction(m_activeAction))
    {
        // The running action stays applied to its ancestors and is not restarted. Only the walk is
        // dropped, which puts the evaluation back to sleep.
        AbortEvaluation(component);
        return;
    }
    // The old action must be stopped and removed from its ancestors before the new one is applied,
    // as both can have ancestors in common.
    if (!AbortExecution(false, deltaTime))
    {
        m_pendingAbort = true;  // the cursor stays on found; a later walk picks it again
        return;
    }
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Active Node. Abort execution Behavior", STAT_QAIActiveNodeStartAction, STATGROUP_Behavior);
    m_debugger.AddEntry(QAIBDE_FoundNewAction, found, nullptr);
    // The paths are saved while the walk is still intact, since AbortEvaluation below sends
    // QAIUT_Aborted to these same ancestors. Execute calls RestoreEvaluation on them when the
    // action finishes.
    for (QAINode* ancestor = found->m_parent; ancestor; ancestor = ancestor->m_parent) ancestor->SaveExecutionPath();
    for (QAINode* ancestor = found->m_parent; ancestor; ancestor = ancestor->m_parent) ancestor->ApplyForExecution(found);
    // The chosen action gets its QAIUT_Aborted evaluation here too, before StartExecution, so
    // state it needs while running must not be dropped by that call.
    AbortEvaluation(component);
    m_activeAction = found;
    m_activeActionResult = QAINRS_Pending;
    // the tree is fixed while it runs: whether an ancestor may finish the action is known from here on
    m_activeActionHasCondition = false;
    for (const QAINode* ancestor = found->m_parent; ancestor && !m_activeActionHasCondition; ancestor = ancestor->m_parent)
        m_activeActionHasCondition = ancestor->m_hasExecutionCondition;
    found->StartExecution(component);
}

// ---- execution --------------------------------------------------------------------------------------

void QAIActiveBehaviorNode::RetireActiveAction(bool isClearing)
{
    for (QAINode* ancestor = m_activeAction->m_parent; ancestor; ancestor = ancestor->m_parent)
    {
        ancestor->RemoveForExecution(m_activeAction, isClearing);
    }
    m_activeAction = nullptr;
}

bool QAIActiveBehaviorNode::AbortExecution(bool isClearing, float deltaTime)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Active Node. Abort execution", STAT_QAIActiveNodeAbortExecution, STATGROUP_Behavior);
    if (!m_activeAction) return true;
    if (m_activeActionResult != QAINRS_Pending && m_activeActionResult != QAINRS_PendingAbort)
    {
        // it finished while a walk was in progress and was never retired
        RetireActiveAction(isClearing);
        return true;
    }
    const QAINodeResultStatus result = m_activeAction->Execute(deltaTime, QAIUT_Aborted, 0);
    checkf(result == QAINRS_Aborted || result == QAINRS_PendingAbort, "result ==QAINRS_Aborted || result == QAINRS_PendingAbort");
    // The action needs more time to stop. It stays active and applied to its ancestors, so the
    // caller has to ask again.
    if (result == QAINRS_PendingAbort) return false;
    m_debugger.AddEntry(QAIBDE_AbortExecution, m_activeAction, nullptr);
    RetireActiveAction(isClearing);
    return true;
}

void QAIActiveBehaviorNode::Execute(float deltaTime)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Active Node. Execute Behavior", STAT_QAIActiveNodeExecute, STATGROUP_Behavior);
    QAIActionNode* action = m_activeAction;
    if (!action) return;
    // A result that is already recorded belongs to an action that finished during a walk. It is
    // not executed again and only waits to be retired below.
    if (m_activeActionResult == QAINRS_Pending)
    {
        QAINodeResultStatus result = QAINRS_Pending;
        const QAIUpdateType phase = action->m_executionUpdateType;
        bool finishedByCondition = false;
        // the walk up the tree reads a node per level: only an action below a condition takes it
        for (QAINode* ancestor = m_activeActionHasCondition ? action->m_parent : nullptr; ancestor && !finishedByCondition;
             ancestor = ancestor->m_parent)
        {
            finishedByCondition = ancestor->m_hasExecutionCondition && ancestor->ShouldFinishExecution(deltaTime, action);
        }
        if (finishedByCondition)
        {
            // The action counts as succeeded without being called on this update.
            result = QAINRS_Succeeded;
        }
        else
        {
            const AQAIController* controller = Cast<AQAIController>(m_aiBehaviorComponent->GetOwner());
            const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
            // Equal priority is enough: an action at 1 runs while the pawn is at 1, but one at the
            // default 0 is suspended. Without a pawn it is suspended as well, and its result stays
            // Pending.
            if (pawn && action->m_animationPriority >= pawn->GetAnimPriority())
            {
                result = action->Execute(deltaTime, phase, 0);
            }
            else
            {
                action->OnExecutionSuspended();
            }
        }
        m_activeActionResult = result;
        if (m_aiBehaviorComponent->GetBehaviorState() == QAIBS_Interaction && (result == QAINRS_Succeeded || result == QAINRS_Failed) &&
            !action->m_sibling)
        {
            m_aiBehaviorComponent->SetInteractionFinished();
            return;  // stays recorded; the component ends the interaction
        }
        if (result != QAINRS_Pending) m_debugger.AddResultEntry(QAIBDE_ExecuteAction, action, phase, result);
        checkf(result != QAINRS_Aborted, "m_activeActionResult !=QAINRS_Aborted");
        checkf(result != QAINRS_PendingAbort, "m_activeActionResult !=QAINRS_PendingAbort");
        checkf(result != QAINRS_Skip, "m_activeActionResult !=QAINRS_Skip");
        // An action suspended on its first update thus never sees QAIUT_FirstUpdate in Execute;
        // setup that must happen belongs in StartExecution.
        action->m_executionUpdateType = QAIUT_ContinuousUpdate;  // after a suspended update too
    }
    // While a walk is in progress its cursor must not be overwritten, so the finished action stays
    // in place with its result.
    if (m_activeActionResult != QAINRS_Pending && m_activeActionResult != QAINRS_PendingAbort && !IsEvaluating())
    {
        // retire it: the next walk resumes at its parent with its result
        m_currentNode = action->m_parent;
        for (QAINode* ancestor = action->m_parent; ancestor; ancestor = ancestor->m_parent) ancestor->RestoreEvaluation();
        RetireActiveAction(false);
    }
}

void QAIActiveBehaviorNode::UpdateBehavior(UQAIBehaviorComponent* component, float deltaTime)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Active Node. Update Behavior", STAT_QAIActiveNodeUpdate, STATGROUP_Behavior);
    if (m_pendingAbort)
    {
        // While the abort is pending, the action gets only abort calls. Once it has stopped,
        // Execute below finds no active action and returns.
        if (!AbortExecution(false, deltaTime)) return;
        m_pendingAbort = false;
    }
    Execute(deltaTime);
}

// ---- events -----------------------------------------------------------------------------------------

void QAIActiveBehaviorNode::RegisterEvent(QAIBehaviorEvent event, bool forExecution)
{
    checkf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT");
    // Registrations are counted per mode, so each needs its own UnregisterEvent with the same
    // forExecution. Two registrations give 2; after one is removed the count is 1 and the event
    // still wakes the tree. The uint8 counters hold up to 255.
    ++(forExecution ? m_reevaluateOnEventExecution : m_reevaluateOnEventEvaluation)[event];
}

void QAIActiveBehaviorNode::UnregisterEvent(QAIBehaviorEvent event, bool forExecution)
{
    checkf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT");
    if (forExecution)
    {
        // An unmatched call would wrap the counter from 0 to 255 and leave the event registered.
        checkf(m_reevaluateOnEventExecution[event] > 0, "m_reevaluateOnEventExecution[event] >0");
        --m_reevaluateOnEventExecution[event];
    }
    else
    {
        checkf(m_reevaluateOnEventEvaluation[event] > 0, "m_reevaluateOnEventEvaluation[event] >0");
        --m_reevaluateOnEventEvaluation[event];
    }
}

int32 QAIActiveBehaviorNode::GetEventCounter(QAIBehaviorEvent event, bool forExecution) const
{
    checkf(event < QAIBHE_COUNT, "event <QAIBHE_COUNT");
    return (forExecution ? m_reevaluateOnEventExecution : m_reevaluateOnEventEvaluation)[event];
}

bool QAIActiveBehaviorNode::IsEventRegistered(QAIBehaviorEvent event, bool forExecution) const
{
    return GetEventCounter(event, forExecution) > 0;
}

bool QAIActiveBehaviorNode::OfferEvent(QAIBehaviorEvent event, bool forExecution)
{
    if (!IsEventRegistered(event, forExecution)) return false;
    // There is one slot, so a later registered event replaces one that is still pending.
    m_pendingEvent = event;
    m_debugger.AddEventEntry(QAIBDE_HandleEvent, event);
    return true;
}

bool QAIActiveBehaviorNode::HasEventToHandle() const
{
    // An event that arrives during an uninterruptible action is kept, but is not reported here
    // until the action allows it.
    return HasPendingEvent() && CanActiveActionBeInterrupted();
}
