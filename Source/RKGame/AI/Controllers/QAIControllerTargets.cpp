#include "AI/Controllers/QAIController.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"

AActor* AQAIController::GetCurrentTargetActor() const
{
    // the behaviour sets the target: without it there is none to answer
    const AQPawnAI* pawn = GetPawnAI();
    if (!m_behaviorComponent || !pawn) return nullptr;
    return pawn->m_currentAttackTarget.Get();
}

UQAITargetListComponent* AQAIController::GetTargetListComponent() const
{
    // the list may be added after initialisation (the AI world's set-up), so it is looked up late
    if (!m_targetListComponent.IsValid()) m_targetListComponent = FindComponentByClass<UQAITargetListComponent>();
    return m_targetListComponent.Get();
}

bool AQAIController::HasValidTarget() const
{
    const UQAITargetListComponent* targetList = GetTargetListComponent();
    return targetList && targetList->HasAnyValidTarget();
}
