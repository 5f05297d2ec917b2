/*
 * Holds what the shooting nodes share: binding the procedures, finding the target's record,
 * deciding whether the fight may go on and starting a reload. InitializeTree comes first, since it
 * finds the controller through the behaviour component's owner and hands it to the procedures.
 * m_target is the target being fought, while GetBlackboardTarget reads the one now on the
 * blackboard. A derived node such as the cover one calls CheckTarget and StartReloadStandingStill
 * from its own tick.
 */
#include "AI/Behavior/Nodes/QAIShootWeaponNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Core/Misc/AssertionMacros.h"
#include "Engine/World.h"

#include <cmath>

const QAINodeType QAIShootWeaponNode::s_type = {"QAIShootWeaponNode", &QAIProceduralActionNode::s_type};

namespace
{
const FName KilledTargetVoiceEvent("OnAIKilledTarget");
const FName LostTargetVoiceEvent("OnAILostTarget");
}  // namespace

void QAIShootWeaponNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    ensureMsgf(root != nullptr, "behavior != NULL");
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    AQAIController* controller = component ? Cast<AQAIController>(component->GetOwner()) : nullptr;
    ensureMsgf(controller != nullptr, "ctrl != NULL");
    BindToController(controller);
    if (controller)
    {
        if (const FQS_CharacterDataTableRow* row = controller->GetCharacterData())
        {
            // Stored as a cosine, so a wider angle gives a smaller limit: 60 degrees becomes 0.5,
            // 10 degrees about 0.98.
            m_shootProcedure.m_friendlyFireMinCos = std::cos(FMath::DegreesToRadians(row->m_friendlyFireCheckAngle));
            // The row holds this flag as a float, and only exactly 1 means yes.
            m_shootProcedure.m_caresAboutFriendlyFire = row->m_caresAboutFriendlyFire == 1.0f;
        }
        m_reloadProcedure.Initialize(controller);
        m_pawn = controller->GetPawnAI();
    }
    QAINode::InitializeTree();
}

// The reload procedure is not bound here; InitializeTree initialises it separately.
void QAIShootWeaponNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_shootProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
}

FString QAIShootWeaponNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Shoot Weapon", m_id);
}

AActor* QAIShootWeaponNode::GetBlackboardTarget() const
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    return component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
}

bool QAIShootWeaponNode::IsSameAction(const QAIActionNode* activeAction) const
{
    // When the blackboard moves on to another actor, the same node no longer counts as the same
    // action.
    return activeAction == this && m_target.Get() == GetBlackboardTarget();
}

QAINodeResultStatus QAIShootWeaponNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
}

void QAIShootWeaponNode::OnExecutionSuspended()
{
    m_shootProcedure.Stop();
}

QAIProcedure* QAIShootWeaponNode::GetProcedure(int32 index) const
{
    QAIShootWeaponNode* self = const_cast<QAIShootWeaponNode*>(this);
    switch (index)
    {
    case 0: return &self->m_shootProcedure;
    case 1: return &self->m_reloadProcedure;
    case 2: return &self->m_gotoProcedure;
    default: ensureMsgf(false, "false"); return nullptr;
    }
}

// The record is looked up anew on each call rather than kept, and is null without a controller or
// target list.
FQAITarget* QAIShootWeaponNode::GetTargetRecord() const
{
    const AQAIController* controller = GetController();
    UQAITargetListComponent* targetList = controller ? controller->GetTargetListComponent() : nullptr;
    return targetList ? targetList->GetTargetByActorSearch(m_target.Get()) : nullptr;
}

bool QAIShootWeaponNode::CheckTarget()
{
    AActor* target = m_target.Get();
    AQAIController* controller = GetController();
    AQPawnAI* pawn = m_pawn.Get();
    FQAITarget* record = target && controller && pawn ? GetTargetRecord() : nullptr;
    if (!record) return false;

    bool canShoot = true;
    const UWorld* world = controller->GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // Both conditions must hold. With a limit of 5 s and a target last sensed at 100 s, the fight
    // goes on at 104 s; at 106 s it ends and the target is passed on for investigation, unless it
    // is still visible or remembered.
    if (now - record->m_lastSensedTime > m_notVisTargetCombatTime && !record->IsVisibleOrRemembered())
    {
        if (UQAITargetListComponent* targetList = controller->GetTargetListComponent()) targetList->ForceTargetToBeInvestigated(record);
        canShoot = false;
    }
    if (canShoot && m_shootProcedure.CanShoot(pawn, record)) return true;

    // The voice line is played only when the record is no longer a valid target; one that merely
    // cannot be shot ends the check silently.
    if (const AQPawn* targetPawn = target->GetQPawn(); targetPawn && !record->IsValidTarget())
        pawn->PlayVoiceLineEventNoContext(targetPawn->IsDead() ? KilledTargetVoiceEvent : LostTargetVoiceEvent, false, true, 6);
    return false;
}

bool QAIShootWeaponNode::StartReloadStandingStill(AQPawnAI* pawn)
{
    // The velocity must be exactly zero. A moving pawn gets false with nothing changed, so the
    // caller can ask again on a later tick.
    if (!pawn || !pawn->GetVelocity().IsZero()) return false;
    pawn->StartAIReload();
    m_reloadProcedure.m_isActive = true;
    m_gotoProcedure.Stop(false);
    m_shootProcedure.Stop();
    return true;
}
