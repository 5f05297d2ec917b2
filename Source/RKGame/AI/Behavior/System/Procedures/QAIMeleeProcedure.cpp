/*
 * Runs a melee attack for an agent and takes the pawn's own state as the truth about whether it
 * still plays. The steps build on each other: GetAttackType supplies the name, IsFacingTarget
 * tests the angle, StartAttack begins the swing, and UpdateAttackState is polled until it returns
 * true, unless Abort cuts it short. m_attackStarted carries the state between these calls.
 */
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/SceneComponent.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

AQPawnAI* QAIMeleeProcedure::GetPawn() const
{
    const AQAIController* controller = m_controller.Get();
    return controller ? controller->GetPawnAI() : nullptr;
}

bool QAIMeleeProcedure::StartAttack(AActor* target, FName attackName, bool passTarget)
{
    AQPawnAI* pawn = GetPawn();
    if (!ensureMsgf(pawn != nullptr, "pawn !=NULL"))
    {
        m_attackStarted = false;
        return false;
    }
    m_attackStarted = pawn->StartMeleeAttack(attackName, passTarget ? target : nullptr, m_weaponSlot, true);
    AQAIController* controller = m_controller.Get();
    // The controller needs no null test here: GetPawn found the pawn through it. The focus goes to
    // target even when passTarget kept the target from the attack itself.
    if (m_attackStarted) controller->SetFocus(target, EAIFocusPriority::Gameplay);
    else controller->ClearFocus(EAIFocusPriority::Gameplay);
    return m_attackStarted;
}

bool QAIMeleeProcedure::UpdateAttackState()
{
    const AQPawnAI* pawn = GetPawn();
    if (!pawn) return false;
    const bool attacking = pawn->IsMeleeAttacking();
    // Has to run before m_attackStarted is overwritten: the old value tells an attack that has
    // just ended from a pawn that was idle already, so the focus is released once.
    if (!attacking && m_attackStarted) m_controller->ClearFocus(EAIFocusPriority::Gameplay);
    m_attackStarted = attacking;
    m_isActive = attacking;
    return !attacking;
}

bool QAIMeleeProcedure::GetAttackType(AActor* targetActor, FName& outAttackName, EQAIAttackContext context) const
{
    outAttackName = NAME_None;
    if (!ensureMsgf((targetActor != nullptr), "QAIMeleeProcedure::GetAttackType called without a valid targetActor.")) return false;
    const AQPawnAI* pawn = GetPawn();
    const AQWeapon* weapon = pawn ? pawn->GetActiveWeapon(0) : nullptr;
    if (!weapon) return false;
    // A weapon without this component leaves the name at NAME_None, which the return turns into
    // false.
    if (UQWeaponComponentAIAttackSelection* selection = weapon->m_attackAISelectionComponent)
        outAttackName = selection->EvaluateAIMeleeAttack(targetActor, context);
    return !outAttackName.IsNone();
}

bool QAIMeleeProcedure::IsFacingTarget(const AActor* target, float minCos) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Melee Procedure - IsFacingTarget", STAT_QAIMeleeProcedureIsFacingTarget, STATGROUP_Behavior);
    const AQAIController* controller = m_controller.Get();
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    const USceneComponent* root = pawn ? pawn->GetRootComponent() : nullptr;
    if (!root) return false;
    FVector aim = FVector::ZeroVector;
    controller->GetFocusLocationFrom(target, aim);
    FVector toTarget = aim - pawn->GetActorLocation();
    toTarget = toTarget.SizeSquared() >= 1e-8f ? toTarget.GetUnsafeNormal() : FVector::ZeroVector;
    const FVector facing = root->GetComponentRotation().Vector().GetSafeNormal2D(1e-8f);
    // Both directions are flattened, so height plays no part: a minCos of 0.5 accepts a target up
    // to 60 degrees to either side. A target straight above the pawn or on its location flattens
    // to the zero vector, whose product is 0, and passes only if minCos is 0 or less.
    return minCos <= FVector::DotProduct(toTarget.GetSafeNormal2D(1e-8f), facing);
}

void QAIMeleeProcedure::Abort()
{
    AQAIController* controller = m_controller.Get();
    if (controller) controller->ClearFocus(EAIFocusPriority::Gameplay);
    AQPawnAI* pawn = GetPawn();
    if (m_attackStarted && pawn)
    {
        const AQWeapon* weapon = pawn->GetActiveWeapon(0);
        const UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
        // The pawn's abort is called only while the active weapon's melee component reports an
        // attack.
        if (melee && melee->IsAttackActive(NAME_None)) pawn->AbortMeleeAttack();
    }
    m_isActive = false;
}
