#include "AI/Controllers/QAIController.h"

#include "AI/Pawns/QPawnAI.h"

AActor* AQAIController::GetCurrentTargetActor() const
{
    // the behaviour sets the target: without it there is none to answer
    const AQPawnAI* pawn = GetPawnAI();
    if (!m_behaviorComponent || !pawn) return nullptr;
    return pawn->m_currentAttackTarget.Get();
}
