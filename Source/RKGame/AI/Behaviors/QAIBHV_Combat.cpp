// The fighting behaviours: moving away from a threat, circling, a floater's throws, the melee
// behaviours of humans, simple zombies and thugs, a human's shooting from cover and in the open, and
// the stomper's and the suicider's charges.
#include "AI/Behaviors/QAIBehaviors.h"

#include "AI/Behavior/Nodes/QAIChargeNode.h"
#include "AI/Behavior/Nodes/QAICircleAroundNode.h"
#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Behavior/Nodes/QAIMoveAwayFromThreatNode.h"
#include "AI/Behavior/Nodes/QAIShootAndStrafeNode.h"
#include "AI/Behavior/Nodes/QAIShootFromCoverNode.h"
#include "AI/Behavior/Nodes/QAIThrowNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"

// Reads no character row and sets no field, so the action runs on its node's own defaults. The
// factories of this file share one pattern: without a behaviour node they answer null, and without
// an action node they still finish the bare behaviour, so QAIFinishBehavior gets the deepest node
// that was built.
QAIBehaviorNode* QAIBHV_AvoidThreat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "MoveAwayFromThreat", "MoveAwayFromThreat");
    if (!behavior) return nullptr;
    QAINode* last = QAIBuildMoveAwayFromThreat(behavior, "MoveAwayFromThreat");
    return QAIFinishBehavior(last ? last : behavior);
}

// The angles, distances and the pause are fixed here and not read from the character row, so a
// change to them reaches every character that runs this behaviour.
QAIBehaviorNode* QAIBHV_CircleCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Circle Combat", "Circle Combat");
    if (!behavior) return nullptr;
    QAICircleAroundNode* circle = QAIBuildCircleAround(behavior, "CircleAround");
    if (!circle) return QAIFinishBehavior(behavior);
    // The target is named as a blackboard slot, not as an actor, so the factory needs no target to
    // exist when the tree is built.
    circle->m_targetEntry = QAIBBE_Target;
    circle->m_gotoProcedure.m_acceptanceRadius = 100.0f;
    // A partial path ends where the navigation can lead no further, so a goal that cannot be
    // reached is still approached.
    circle->m_gotoProcedure.m_allowPartialPath = true;
    circle->m_minAngle = 20.0f;
    circle->m_maxAngle = 35.0f;
    circle->m_minDistance = 1000.0f;
    circle->m_maxDistance = 1500.0f;
    circle->m_pauseDuration = 3.0f;
    return QAIFinishBehavior(circle);
}

QAIBehaviorNode* QAIBHV_FloaterCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "SuiciderCombat", "SuiciderCombat");
    if (!behavior) return nullptr;
    QAIThrowNode* thrower = QAIBuildThrow(behavior, "Throw");
    if (!thrower) return QAIFinishBehavior(behavior);
    thrower->m_targetEntry = QAIBBE_Target;
    thrower->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    thrower->m_gotoProcedure.m_allowPartialPath = true;
    return QAIFinishBehavior(thrower);
}

// Unlike QAIBHV_SimpleMelee it sets neither an attack range nor the permission for partial paths,
// so the node's own values stand for both. The row comes from QAIBehaviorRow, which answers with a
// reference even without character data; that is why its fields are read without a test.
QAIBehaviorNode* QAIBHV_HumanMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Selector, "Human Melee", "Human Melee");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Human Melee");
    QAIMeleeTargetNode* melee = QAIBuildMeleeTarget(behavior, "MeleeTarget");
    if (!melee) return QAIFinishBehavior(behavior);
    melee->m_targetEntry = QAIBBE_Target;
    melee->m_pursueTime = row.m_meleeAttackPursueTime;
    melee->m_gotoProcedure.m_acceptanceRadius = 100.0f;
    melee->m_moveWhileAttacking = false;
    melee->m_startWithoutPath = true;
    // The row holds degrees, the node a cosine, and the two run in opposite directions: 60 degrees
    // give 0.5, while 0 degrees give 1, the strictest limit, which only a target exactly ahead can
    // meet. A wider arc in the row therefore means a smaller number here.
    melee->m_minFacingCos = QAIBehaviorCos(row.m_meleeAttackAngle);
    return QAIFinishBehavior(melee);
}

QAIBehaviorNode* QAIBHV_SimpleMelee(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Simple Melee", "Simple Melee");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Simple Melee");
    QAIMeleeTargetNode* melee = QAIBuildMeleeTarget(behavior, "MeleeTarget");
    if (!melee) return QAIFinishBehavior(behavior);
    melee->m_targetEntry = QAIBBE_Target;
    melee->m_pursueTime = row.m_meleeAttackPursueTime;
    melee->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    melee->m_gotoProcedure.m_allowPartialPath = true;
    melee->m_startWithoutPath = true;
    melee->m_minFacingCos = QAIBehaviorCos(row.m_meleeAttackAngle);
    // The row must fill this field: QAIBehaviorRowNeeds lists it for this behaviour because with 0
    // no target is ever within the attack range.
    melee->m_maxAttackRange = row.m_maxAttackRange;
    return QAIFinishBehavior(melee);
}

// Takes the pursue time and the attack budgets from the row, but no facing angle and no attack
// range. QAIBehaviorRowNeeds accordingly asks only for the pursue time; a further row field used
// here may need an entry there.
QAIBehaviorNode* QAIBHV_ThugCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Thug Combat", "Thug Combat");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Thug Combat");
    QAIMeleeTargetNode* melee = QAIBuildMeleeTarget(behavior, "MeleeTarget");
    if (!melee) return QAIFinishBehavior(behavior);
    melee->m_targetEntry = QAIBBE_Target;
    melee->m_pursueTime = row.m_meleeAttackPursueTime;
    melee->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    melee->m_moveWhileAttacking = false;
    melee->m_startWithoutPath = true;
    // the budgets are bytes in the node; the row keeps whole numbers
    melee->m_maxAttackCount = static_cast<int8>(static_cast<uint8>(row.m_numMeleeAttacks & 0xFF));
    // As above, the mask keeps the low byte and the last cast reads it as signed: 5 stays 5 and
    // 127 stays 127, but 200 becomes -56 and 256 becomes 0. Row values have to lie between 0 and
    // 127 to arrive unchanged.
    melee->m_minAttackCount = static_cast<int8>(static_cast<uint8>(row.m_minNumMeleeAttacks & 0xFF));
    return QAIFinishBehavior(melee);
}

QAIBehaviorNode* QAIBHV_HumanCover(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Human Cover", "Human Cover");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Human Cover");
    QAIShootFromCoverNode* cover = QAIBuildShootFromCover(behavior, "ShootFromCover");
    if (!cover) return QAIFinishBehavior(behavior);
    cover->m_targetEntry = QAIBBE_Target;
    // The row keeps this count as a float and the cast drops the fraction: 6.9 becomes 6, and 0.5
    // becomes 0. By the text in QAIBehaviorRowNeeds, 0 means that it never reloads and stops
    // firing once the magazine is empty.
    cover->m_reloadProcedure.m_shotsPerReload = static_cast<int32>(row.m_numShotsPerReload);
    cover->m_notVisTargetCombatTime = row.m_notVisTargetCombatTime;
    cover->m_stayDuckedTime = row.m_humanCoverStayInDuckingThreshold;
    cover->m_stayInOpenTime = row.m_humanCoverStayInOpenThreshold;
    cover->m_gotoProcedure.m_acceptanceRadius = 30.0f;
    cover->m_gotoProcedure.m_acceptanceHeight = 0.0f;
    return QAIFinishBehavior(cover);
}

QAIBehaviorNode* QAIBHV_SimpleShoot(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Selector, "Simple Shoot", "Simple Shoot");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "Simple Shoot");
    QAIShootAndStrafeNode* shooter = QAIBuildShootAndStrafe(behavior, "ShootAndStrafe");
    if (!shooter) return QAIFinishBehavior(behavior);
    shooter->m_targetEntry = QAIBBE_Target;
    // The node picks its settings from the row itself, so no row field is copied here. The
    // visibility flag comes from the creation data, which no other factory in this file reads; two
    // characters with the same row can thus differ in it.
    shooter->ApplyCharacterData(row, data.m_ignoreVisibility);
    return QAIFinishBehavior(shooter);
}

QAIBehaviorNode* QAIBHV_StomperCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "StomperCombat", "StomperCombat");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "StomperCombat");
    QAIStomperChargeNode* stomper = QAIBuildStomperCharge(behavior, "StomperCharge");
    if (!stomper) return QAIFinishBehavior(behavior);
    stomper->m_targetEntry = QAIBBE_Target;
    // Stored squared, so it has to be compared with a squared distance, which spares a square
    // root: a row distance of 300 is kept as 90000.
    stomper->m_meleeDistanceSq = row.m_stompChargeMeleeDistance * row.m_stompChargeMeleeDistance;
    stomper->m_meleeFacingCos = QAIBehaviorCos(row.m_stompChargeMeleeMaxAngle);
    stomper->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    // Equal to the acceptance radius set just above. QAIBHV_SuiciderCombat also gives these two
    // fields one common value, there taken from the row.
    stomper->m_chargeDistance = 50.0f;
    stomper->m_pathCorrectionRadius = row.m_pathChargeCorrectionRadius;
    stomper->m_correctionRotationSpeed = row.m_correctionRotationSpeedAngle;
    return QAIFinishBehavior(stomper);
}

QAIBehaviorNode* QAIBHV_SuiciderCombat(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "SuiciderCombat", "SuiciderCombat");
    if (!behavior) return nullptr;
    const FQS_CharacterDataTableRow& row = QAIBehaviorRow(component, "SuiciderCombat");
    QAISuiciderChargeNode* suicider = QAIBuildSuiciderCharge(behavior, "SuiciderCharge");
    if (!suicider) return QAIFinishBehavior(behavior);
    suicider->m_targetEntry = QAIBBE_Target;
    suicider->m_maxForwardChargeTime = row.m_suicTimeChargingForwardAmount;
    // one range for the burst, the charge distance and the path check's arrival
    suicider->m_suicideRange = row.m_rangeToTargetToInitilizeSuicide;
    // With a row value of 200 the burst range, the charge distance and the acceptance radius are
    // all 200. Changing one of the three alone would part the place where the path counts as
    // finished from the place where the burst may start.
    suicider->m_chargeDistance = row.m_rangeToTargetToInitilizeSuicide;
    suicider->m_gotoProcedure.m_acceptanceRadius = row.m_rangeToTargetToInitilizeSuicide;
    suicider->m_gotoProcedure.m_acceptanceHeight = 0.0f;
    suicider->m_gotoProcedure.m_allowPartialPath = true;
    suicider->m_forwardObstacleRange = row.m_suicCheckForwardObstacleChargeRange;
    suicider->m_pathCorrectionRadius = row.m_pathChargeCorrectionRadius;
    // This row field and the correction radius above also feed the stomper's charge, so retuning
    // them in a row changes whichever of the two charges its character runs.
    suicider->m_correctionRotationSpeed = row.m_correctionRotationSpeedAngle;
    // The row already holds a dot product here, not an angle, so it does not go through
    // QAIBehaviorCos as the stomper's melee angle does. Degrees entered in this field would be
    // taken as they stand, far outside the range of -1 to 1.
    suicider->m_sightDotLimit = row.m_suicMaxSightChargeDotValue;
    return QAIFinishBehavior(suicider);
}
