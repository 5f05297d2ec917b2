#include "AI/Behavior/System/Procedures/QAIReloadWeaponProcedure.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Core/Misc/AssertionMacros.h"

void QAIReloadWeaponProcedure::Initialize(AQAIController* controller)
{
    m_controller = controller;
    m_pawn = controller ? controller->GetPawnAI() : nullptr;
    ensureMsgf(m_pawn.IsValid(), "m_pawn != NULL");
}

bool QAIReloadWeaponProcedure::NeedsReload(float distanceSquaredToTarget) const
{
    // a budget below zero from the data would ask for a reload on every update
    if (distanceSquaredToTarget < m_minReloadDistanceSquared || m_shotsPerReload <= 0) return false;
    const AQPawnAI* pawn = m_pawn.Get();
    return pawn && pawn->GetShotsFiredWithoutReload() >= m_shotsPerReload;
}
