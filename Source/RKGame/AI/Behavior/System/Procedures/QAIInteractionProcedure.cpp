/*
 * Turns the sensor's findings into interactions for an agent on the move, in two steps: a
 * throttled test of whether to look, then the look itself, which chooses one interaction type and
 * reports it to the object's owner. The second step tests neither time nor blocking, so
 * ShouldFindNewInteraction has to be asked first. Both reach the world through the weakly held
 * controller and do nothing once it is gone.
 */
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorAIComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "RKGameModule.h"

bool QAIInteractionProcedure::ShouldFindNewInteraction()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Interaction ShouldFindNewInteraction", STAT_QAIInteractionShouldFind, STATGROUP_Behavior);
    const AQAIController* controller = m_controller.Get();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    // The comparison is strict: after a check at 10.0 with an interval of 0.2, 10.1 is too early
    // and 10.3 passes. Returning here leaves m_isBlocked as the last full check set it.
    if (!world || !(world->GetTimeSeconds() - m_lastCheckTime > m_checkInterval)) return false;
    // Stamped before the blocking test, so a blocked look uses up the interval too.
    m_lastCheckTime = world->GetTimeSeconds();
    const UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
    if (!behavior) return false;
    const QAIActiveBehaviorNode* interaction = behavior->GetInteractionBehavior();
    if (behavior->GetBehaviorState() == QAIBS_Interaction || (interaction && interaction->IsEvaluating()))
    {
        m_isBlocked = true;
        return false;
    }
    m_isBlocked = false;
    return true;
}

void QAIInteractionProcedure::CheckForInteractions()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Interaction CheckForInteractions", STAT_QAIInteractionCheck, STATGROUP_Behavior);
    AQAIController* controller = m_controller.Get();
    UQInteractionSensorAIComponent* sensor = controller ? controller->m_interactionSensor : nullptr;
    if (!sensor) return;
    sensor->CheckForInteractions();
    UQInteractionComponent* component = sensor->GetCurrentInteraction();
    if (!component) return;
    AActor* owner = component->GetOwner();
    if (!owner || !UQInterface_Interact::Implements(owner)) return;
    AQPawnAI* pawn = controller->GetPawnAI();
    const bool zombie = pawn && pawn->GetTeamIndex() == QTI_TeamZombies;
    QE_InteractionType chosen = QICT_NoInteraction;
    // The first entry that passes wins, so the order of m_interactions is the priority. If none
    // passes, the owner is still called, with QICT_NoInteraction.
    for (const FQS_PossibleInteraction& entry : component->m_interactions)
    {
        if (!sensor->IsInteractionPossible(component, sensor->GetCurrentCollisionComponent(), entry)) continue;
        if (entry.m_type == QICT_AttackableMelee && !zombie) continue;
        chosen = entry.m_type;
        break;
    }
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(owner, chosen, pawn, Cast<AQPawn>(sensor->GetControllerPawn()),
                                                                     Cast<UPrimitiveComponent>(sensor->GetCurrentCollisionComponent()));
    // Comes last because the call above still reads the sensor's current collision component.
    sensor->ClearCurrentInteraction();
}
