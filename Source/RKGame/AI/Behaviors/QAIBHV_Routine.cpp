// The behaviours out of combat and between fights: waiting, roaming, investigating what was sensed,
// going back after straying too far and getting unstuck; and what the factories share.
#include "AI/Behaviors/QAIBehaviors.h"

#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "AI/Behavior/Nodes/QAIGotoRandomPositionNode.h"
#include "AI/Behavior/Nodes/QAIGotoTargetsLastKnownPositionNode.h"
#include "AI/Behavior/Nodes/QAIHumanInvestigateTargetNode.h"
#include "AI/Behavior/Nodes/QAIResetNode.h"
#include "AI/Behavior/Nodes/QAIStuckNode.h"
#include "AI/Behavior/Nodes/QAIWaitNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "RKGameModule.h"

#include <cmath>

// Always yields a usable row, which lets the factories read fields without a null test. A missing
// component, controller or character row all lead to the same default row and a warning; since the
// factories call this on each build, the warning returns every time such a behaviour is built.
const FQS_CharacterDataTableRow& QAIBehaviorRow(const UQAIBehaviorComponent* component, const char* behaviorName)
{
    // Static because it is returned by reference and must outlive the call. All callers without
    // character data share this one object, hence const.
    static const FQS_CharacterDataTableRow defaults;
    const AQAIController* controller = component ? component->m_controller : nullptr;
    if (const FQS_CharacterDataTableRow* row = controller ? controller->GetCharacterData() : nullptr) return *row;
    UE_LOG(LogQAI, Warning, "%s: no character data on %s; the behaviour is built with default settings", behaviorName,
           controller ? *controller->GetName() : "a component without AI controller");
    return defaults;
}

// Turns an angle limit from the row into the cosine the nodes keep: 0 degrees give 1, 90 give 0
// and 180 give -1. The argument is in degrees; std::cos expects radians, so leaving out the
// conversion would give unrelated limits.
float QAIBehaviorCos(float degrees)
{
    return std::cos(FMath::DegreesToRadians(degrees));
}

// Takes only the range for its random locations from the row. QAIBehaviorRowNeeds still lists
// m_recentlyHeardTime for it, a field this factory never touches but the investigation depends on.
QAIBehaviorNode* QAIBHV_HumanInvestigate(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Human Investigate", "Human Investigate");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Human Investigate");
    QAIHumanInvestigateTargetNode* investigate = QAIBuildHumanInvestigateTarget(behavior, "HumanInvestigateTarget");
    if (!investigate) return QAIFinishBehavior(behavior);
    investigate->m_targetEntry = QAIBBE_Target;
    investigate->m_randomLocationsRange = row.m_humanInvestigateRandomLocationsRange;
    investigate->m_gotoProcedure.m_allowPartialPath = true;
    return QAIFinishBehavior(investigate);
}

QAIBehaviorNode* QAIBHV_Reset(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Reset", "Reset");
    if (!behavior) return nullptr;
    QAIEventGateNode* gate = QAIBuildEventGate(behavior, "EventGate");
    if (!gate) return QAIFinishBehavior(behavior);
    // The gate is told which event it stands for, and the reset node is then built on the gate,
    // not on the behaviour, so that it lies behind that event.
    gate->m_event = QAIBHE_Reset;
    QAIResetNode* reset = QAIBuildReset(gate, "Reset");
    // The cast is needed because the two branches have unrelated pointer types: with one of them a
    // QAINode*, the other converts to it. If the reset node could not be built, the behaviour is
    // finished on the gate.
    return QAIFinishBehavior(reset ? static_cast<QAINode*>(reset) : gate);
}

QAIBehaviorNode* QAIBHV_SimpleInvestigate(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Investigate", "Simple Investigate");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Simple Investigate");
    QAIGotoTargetsLastKnownPositionNode* walk = QAIBuildGotoTargetsLastKnownPosition(behavior, "GotoTargetsLastKnownPosition");
    if (!walk) return QAIFinishBehavior(behavior);
    walk->m_targetEntry = QAIBBE_Target;
    walk->m_radiusAberrationMin = row.m_radiusAberrationMin;
    walk->m_radiusAberrationMax = row.m_radiusAberrationMax;
    walk->m_distToTargetForAberrationMin = row.m_distToTargetForAberrationMin;
    walk->m_distToTargetForAberrationMax = row.m_distToTargetForAberrationMax;
    walk->m_gotoProcedure.m_allowPartialPath = true;
    QAIWaitNode* wait = QAIBuildWait(walk, "Wait");
    // Without the wait the walk alone still makes a valid behaviour, so it is finished there and
    // not given up.
    if (!wait) return QAIFinishBehavior(walk);
    // Minimum and maximum both come from the row, so the length of the pause after the walk is
    // tuned per character.
    wait->SetDuration(row.m_alertedWaitDelayMin, row.m_alertedWaitDelayMax);
    return QAIFinishBehavior(wait);
}

// Builds a chain of pause, walk and pause. Each node is built on the one before it, so the order
// of the calls is the order of the steps. If one cannot be built, the chain ends at its
// predecessor: without the walk, only the first pause is left.
QAIBehaviorNode* QAIBHV_SimpleRoaming(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Roaming", "Simple Roaming");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Simple Roaming");
    QAIWaitNode* before = QAIBuildWait(behavior, "WaitBeforeMove");
    if (!before) return QAIFinishBehavior(behavior);
    before->SetDuration(row.m_roamingDelayPreMoveMin, row.m_roamingDelayPreMoveMax);
    // No goal or radius is set, so the node's own defaults decide where the walk may lead.
    QAIGotoRandomPositionNode* walk = QAIBuildGotoRandomPosition(before, "GotoRandomPosition");
    if (!walk) return QAIFinishBehavior(before);
    QAIWaitNode* after = QAIBuildWait(walk, "WaitAfterMove");
    if (!after) return QAIFinishBehavior(walk);
    after->SetDuration(row.m_roamingDelayPostMoveMin, row.m_roamingDelayPostMoveMax);
    return QAIFinishBehavior(after);
}

QAIBehaviorNode* QAIBHV_SimpleWait(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Wait", "Simple Wait");
    if (!behavior) return nullptr;
    QAIWaitNode* wait = QAIBuildWait(behavior, "Wait");
    if (!wait) return QAIFinishBehavior(behavior);
    // The times come from the creation data and not from the character row, so each use of this
    // behaviour can wait differently. It never calls QAIBehaviorRow and gives no warning when
    // character data is missing.
    wait->SetDuration(data.m_timeMin, data.m_timeMax);
    return QAIFinishBehavior(wait);
}

QAIBehaviorNode* QAIBHV_ZombieStuck(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "ZombieStuck", "ZombieStuck");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "ZombieStuck");
    QAIEventGateNode* gate = QAIBuildEventGate(behavior, "EventGate");
    if (!gate) return QAIFinishBehavior(behavior);
    // The same arrangement as in QAIBHV_Reset with another event: the gate stands for QAIBHE_Stuck
    // and the node that frees the character is built on it.
    gate->m_event = QAIBHE_Stuck;
    QAIStuckNode* stuck = QAIBuildStuck(gate, "Stuck");
    if (!stuck) return QAIFinishBehavior(gate);
    stuck->m_targetEntry = QAIBBE_Target;
    stuck->m_animReachHighZDistance = row.m_animReachHighZDistance;
    stuck->m_animDistanceToCombatPose = row.m_animDistanceToCombatPose;
    stuck->m_checkIfStillStuckFrequency = row.m_checkIfStillStuckFrequency;
    stuck->m_minRangeNeedToSeeTarget = row.m_minRangeNeedToSeeTarget;
    stuck->m_moveNewShorterLocRange = row.m_moveNewShorterLocRange;
    stuck->m_deadZoneMoveToTargetEvalRange = row.m_deadZoneMoveToTargetEvalRange;
    stuck->m_maxTimeTryToSeeTargetAgainUntilAbort = row.m_maxTimeTryToSeeTargetAgainUntilAbort;
    // The remaining time starts full, at the limit set just above: a row value of 5 gives a limit
    // of 5 and 5 left. Setting only the limit would let the first countdown start from the node's
    // own default.
    stuck->m_timeLeftToSeeTarget = row.m_maxTimeTryToSeeTargetAgainUntilAbort;
    // The same row angle sets the facing limit of the human and the simple melee, so retuning it
    // there also changes when a stuck character counts as facing its target.
    stuck->m_meleeFacingCos = QAIBehaviorCos(row.m_meleeAttackAngle);
    return QAIFinishBehavior(stuck);
}
