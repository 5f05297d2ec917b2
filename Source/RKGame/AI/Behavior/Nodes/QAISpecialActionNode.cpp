/*
 * Runs a special action over several updates: the base Execute slides and turns the pawn, requests
 * the action through the virtual ApplySpecialAction, then counts its duration. The controller's
 * reported action is the state that tells waiting from running. The first update has to come
 * before the others, because it resets the timers and the collision they depend on. The
 * idle-interaction node reuses this Execute, replaces the request with a trait activation and
 * cleans up after any result other than pending.
 */
#include "AI/Behavior/Nodes/QAISpecialActionNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/SmartObjects/QAIIdleInteractionActor.h"
#include "Core/Misc/AssertionMacros.h"
#include "Trait/QTrait.h"
#include "Pawn/QTraitReplicationData.h"

const QAINodeType QAISpecialActionNode::s_type = {"QAISpecialActionNode", &QAIActionNode::s_type};
const QAINodeType QAISpecialActionIdleInteractionNode::s_type = {"QAISpecialActionIdleInteractionNode", &QAISpecialActionNode::s_type};

QAISpecialActionNode* QAIBuildSpecialAction(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAISpecialActionNode>(anchor, nodeName);
}

QAISpecialActionIdleInteractionNode* QAIBuildSpecialActionIdleInteraction(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAISpecialActionIdleInteractionNode>(anchor, nodeName);
}

namespace
{
// Unset means that all three components are exactly -1, so (-1, 200, 0) still counts as a
// destination.
bool SpecialActionIsSet(const FVector& v) { return v.X != -1.0f || v.Y != -1.0f || v.Z != -1.0f; }
bool SpecialActionIsSet(const FRotator& r) { return r.Pitch != -1.0f || r.Yaw != -1.0f || r.Roll != -1.0f; }
}  // namespace

// ---- special action ----------------------------------------------------------------------------------

FString QAISpecialActionNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", m_debugLabel, m_id);
}

QAISpecialActionNode* QAISpecialActionNode::SetSpecialAction(QE_AISpecialAction action)
{
    m_specialAction = action;
    // A value without a case, such as 4, is still stored and requested; it merely shows as None in
    // the debug name.
    switch (static_cast<uint8>(action))
    {
    case 1: m_debugLabel = "SpecialAction - Corpse"; break;
    case 2: m_debugLabel = "SpecialAction - Feasting"; break;
    case 3: m_debugLabel = "SpecialAction - InCover"; break;
    case 5: m_debugLabel = "SpecialAction - Roar"; break;
    case 6: m_debugLabel = "SpecialAction - WindowClimb"; break;
    case 7: m_debugLabel = "SpecialAction - LeaderAlarm"; break;
    default: m_debugLabel = "SpecialAction - None"; break;
    }
    return this;
}

AQPawnAI* QAISpecialActionNode::GetPawn() const
{
    const AQAIController* controller = GetController();
    return controller ? controller->GetPawnAI() : nullptr;
}

void QAISpecialActionNode::AddDebugLog(const AQPawnAI* pawn, const FString& text)
{
    if (!pawn || pawn->IsPendingKillPending()) return;
    UQAIDebugComponent* log = pawn->m_aiDebugComponent;
    if (log && log->IsLoggingEnabled()) log->AddAILogEntry(QEADLET_Other, text, pawn->GetName());
}

bool QAISpecialActionNode::ApplySpecialAction()
{
    AQAIController* controller = GetController();
    if (!controller) return false;
    // True says that the request was passed on, not that the action runs: Execute learns that from
    // the controller's special action on a later update.
    controller->SetSpecialAction(m_specialAction, m_visionRange, m_visionAngle, m_hearingMultiplier);
    return true;
}

void QAISpecialActionNode::EndSpecialAction(AQPawnAI* pawn)
{
    if (AQAIController* controller = GetController()) controller->SetSpecialAction(QAISA_NoAction, -1.0f, -1.0f, -1.0f);
    if (!pawn) return;
    pawn->SetPawnCollision(true, true);
    AddDebugLog(pawn, "Stop special action");
}

QAINodeResultStatus QAISpecialActionNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
}

QAINodeResultStatus QAISpecialActionNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    AQAIController* controller = GetController();
    AQPawnAI* pawn = GetPawn();
    UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr;
    if (updateType == QAIUT_Aborted)
    {
        if (component && component->IsSwitchedOff())
        {
            if (pawn) EndSpecialAction(pawn);
            return QAINRS_Aborted;
        }
        // the wind-down starts on the first aborted update: the exit animation gets its time
        if (m_exitTimeLeft < 0.0f && pawn)
        {
            EndSpecialAction(pawn);
            m_exitTimeLeft = pawn->GetTransitionTimeOut(m_specialAction);
        }
        // With a transition time of 0.5 s and updates of 0.2 s the time left goes 0.3, 0.1, -0.1,
        // so the third aborted update returns Aborted.
        m_exitTimeLeft -= deltaTime;
        return m_exitTimeLeft >= 0.0f ? QAINRS_PendingAbort : QAINRS_Aborted;
    }
    // a lost pawn is a broken agent, not a reason to take the server down: the node fails
    if (!ensureMsgf(pawn != nullptr, "pawn !=NULL")) return QAINRS_Failed;

    if (updateType == QAIUT_FirstUpdate)
    {
        if (component && component->GetBehaviorState() == QAIBS_Interaction) component->StopAIActivity();
        // A positive rest from an earlier wind-down would make the next abort skip
        // EndSpecialAction, which runs when this value is below 0.
        m_exitTimeLeft = -1.0f;
        pawn->SetPawnCollision((m_collisionFlags & CollideWithPlayers) != 0, (m_collisionFlags & CollideWithOtherAIs) != 0);
        m_interpTimeLeft = m_interpTimeOut;
        m_elapsed = 0.0f;
        // The goal takes the pawn's current height, so m_position.Z matters just for the unset
        // test; m_rotation likewise gives its yaw, with pitch and roll set to 0.
        if (SpecialActionIsSet(m_position))
            pawn->InterpolateToLocation(FVector(m_position.X, m_position.Y, pawn->GetActorLocation().Z), m_positionInterpSpeed);
        if (SpecialActionIsSet(m_rotation)) pawn->InterpolateToRotation(FRotator(0.0f, m_rotation.Yaw, 0.0f), m_rotationInterpSpeed);
    }

    // The controller is non-null here, since GetPawn found the pawn through it. The update that
    // first sees the action running already adds its deltaTime: with m_duration 1.0 and updates of
    // 0.4 s, m_elapsed goes 0.4, 0.8, 1.2 and the third one succeeds.
    if (controller->GetSpecialAction() == m_specialAction)
    {
        if (m_duration <= 0.0f) return QAINRS_Pending;
        m_elapsed += deltaTime;
        if (m_elapsed <= m_duration) return QAINRS_Pending;
        EndSpecialAction(pawn);
        return QAINRS_Succeeded;
    }
    // This branch repeats until the controller reports the action, so an ApplySpecialAction
    // override must tolerate being called again.
    if (!pawn->IsInterpolatingLocation() && !pawn->IsInterpolatingRotation())
    {
        ApplySpecialAction();
        return QAINRS_Pending;
    }
    // The time runs while the pawn is still sliding or turning. Once it is below 0 the node fails,
    // or keeps waiting for the movement to end when m_failOnInterpTimeOut is off.
    m_interpTimeLeft -= deltaTime;
    if (m_interpTimeLeft >= 0.0f || !m_failOnInterpTimeOut) return QAINRS_Pending;
    AddDebugLog(pawn, FString::Printf("%s QAISpecialActionNode::Execute - Could not reach interp destination - timeout", *pawn->GetName()));
    return QAINRS_Failed;
}

// ---- special action of an idle-interaction spot ------------------------------------------------------------

void QAISpecialActionIdleInteractionNode::InitializeTree()
{
    QAISpecialActionNode::InitializeTree();
    m_ownerPawn = GetPawn();
}

FString QAISpecialActionIdleInteractionNode::GetDebugName() const
{
    return FString::Printf("Special action idle node (%i)", m_id);
}

bool QAISpecialActionIdleInteractionNode::ApplySpecialAction()
{
    AQPawnAI* pawn = m_ownerPawn.Get();
    if (!ensureMsgf(pawn != nullptr, "m_ownerPawn.IsValid()")) return false;
    UQTrait* trait = pawn->GetTraitByName(pawn->m_traitSpecialIdleInteractionName);
    m_trait = trait;
    if (!trait) return false;
    // The base Execute may ask again before the controller reports the action; a trait that is
    // already running must not be activated twice.
    if (trait->IsTraitRunning()) return true;
    FQS_TraitExecutionData data;
    data.m_byteParam1 = static_cast<uint8>(m_specialAction);
    data.m_byteParam2 = static_cast<uint8>(pawn->m_corpseSpawnVariation);
    return trait->ActivateTrait(data);
}

void QAISpecialActionIdleInteractionNode::EndIdleInteraction()
{
    AQPawnAI* pawn = m_ownerPawn.Get();
    if (AQAIIdleInteractionActor* idleActor = m_idleInteractionActor.Get()) idleActor->FreeLocatorOfAI(pawn);
    if (pawn) pawn->SetSpecialAction(QAISA_NoAction);
    UQTrait* trait = m_trait.Get();
    if (trait && trait->IsTraitRunning()) trait->FinishTrait();
}

QAINodeResultStatus QAISpecialActionIdleInteractionNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    const QAINodeResultStatus result = QAISpecialActionNode::Execute(deltaTime, updateType, reserved);
    // PendingAbort counts as an ending too, so the spot is freed and the trait finished on the
    // first aborted update while the base node still waits out the exit time. The cleanup then
    // repeats on each update of the wind-down.
    if (result != QAINRS_Pending)
    {
        EndIdleInteraction();
        return result;
    }
    const AQPawnAI* pawn = m_ownerPawn.Get();
    const UQTrait* trait = m_trait.Get();
    // A stopped trait means the end just when the pawn shows the action; before that it may simply
    // not have started, and the node stays pending.
    if (pawn && pawn->GetSpecialAction() == m_specialAction && trait && !trait->IsTraitRunning())
    {
        // the trait has ended: so has the idle interaction
        EndIdleInteraction();
        return QAINRS_Failed;
    }
    return result;
}
