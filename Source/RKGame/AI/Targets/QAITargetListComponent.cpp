#include "AI/Targets/QAITargetListComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAIWorld.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QRuleOfEngagement.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAITargetListComponent, "/Script/RKGame", CLASS_None)

UQAITargetListComponent::UQAITargetListComponent(const FObjectInitializer& init) : Super(init)
{
    ClearTargets();
}

void UQAITargetListComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bestTargetIndex", &UQAITargetListComponent::m_bestTargetIndex, CPF_Transient);
    c.Property("m_controller", &UQAITargetListComponent::m_controller, CPF_Transient);
    c.Property("m_sensingVolumes", &UQAITargetListComponent::m_sensingVolumes, CPF_Transient);
}

FQAITarget* UQAITargetListComponent::GetTargetByActorSearch(const AActor* actor)
{
    if (!actor) return nullptr;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_actor.Get() == actor) return &target;
    }
    return nullptr;
}

FQAITarget* UQAITargetListComponent::GetTargetWithHighestAggro()
{
    return m_bestTargetIndex >= 0 && m_bestTargetIndex < NumTargets ? &m_targets[m_bestTargetIndex] : nullptr;
}

void UQAITargetListComponent::ClearTargets()
{
    for (FQAITarget& target : m_targets) target = FQAITarget(this, FName("No target"));
}

void UQAITargetListComponent::OnRegister()
{
    Super::OnRegister();
    CacheOwningController();
}

void UQAITargetListComponent::OnUnregister()
{
    Super::OnUnregister();
    ClearOwningController();
}

void UQAITargetListComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    CacheOwningController();
}

void UQAITargetListComponent::Deactivate()
{
    Super::Deactivate();
    ClearOwningController();
}

void UQAITargetListComponent::CacheOwningController()
{
    checkf(GetOwner() != nullptr, "owner !=nullptr");
    // a list placed on another owner by content stays without controller instead of stopping the server
    m_controller = Cast<AQAIController>(GetOwner());
    ensureMsgf(m_controller != nullptr, "UQAITargetListComponent: owner %s is no AQAIController", *GetOwner()->GetName());
}

bool UQAITargetListComponent::CouldCreateTarget() const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target CouldCreateTarget", QSTAT_QAITargetCouldCreateTarget, STATGROUP_QAI);
    for (const FQAITarget& target : m_targets)
    {
        if (!target.m_isValidTarget) return true;
    }
    return false;
}

FQAITarget* UQAITargetListComponent::GetAndCreateTarget(AActor* actor, bool bForce)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target GetAndCreateTarget", QSTAT_QAITargetGetAndCreateTarget, STATGROUP_QAI);
    checkf(actor != nullptr, "actor !=NULL");
    checkf(!actor->IsA(AController::StaticClass()), "!actor->IsA(AController::StaticClass())");
    if (FQAITarget* existing = GetTargetByActorSearch(actor)) return existing;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_isValidTarget) continue;
        target = FQAITarget(this, actor);
        m_targetsChanged = true;
        return &target;
    }
    // players always get a slot
    if (!bForce && !actor->GetQPlayerController()) return nullptr;
    FQAITarget& replaced = m_targets[FindSlotToReplace()];
    replaced = FQAITarget(this, actor);
    return &replaced;
}

FQAITarget* UQAITargetListComponent::GetAndCreateTargetForLocation(FName name, bool bForce)
{
    if (FQAITarget* existing = GetFirstNoiseTarget()) return existing;
    for (FQAITarget& target : m_targets)
    {
        if (target.m_isValidTarget) continue;
        target = FQAITarget(this, name);
        return &target;
    }
    if (!bForce) return nullptr;
    FQAITarget& replaced = m_targets[FindSlotToReplace()];
    replaced = FQAITarget(this, name);
    return &replaced;
}

int32 UQAITargetListComponent::FindSlotToReplace() const
{
    int32 candidate = 0;
    for (int32 slot = 1; slot < NumTargets; ++slot)
    {
        const FQAITarget& target = m_targets[slot];
        if (target.m_kind != EQAITargetKind::PlayerPawn && target.m_lastSensedTime < m_targets[candidate].m_lastSensedTime) candidate = slot;
    }
    return candidate;
}

bool UQAITargetListComponent::IsValidTarget(const AActor* actor) const
{
    const AQPawn* ownerPawn = m_controller ? m_controller->GetQPawn() : nullptr;
    if (!ownerPawn)
    {
        // a list asked before its AI has a pawn refuses instead of stopping the server
        UE_LOG(LogQAI, Error, "UQAITargetListComponent::IsValidTarget: %s has no pawn", GetOwner() ? *GetOwner()->GetName() : TEXT("None"));
        return false;
    }
    if (!actor || actor == ownerPawn) return false;
    if (const AQPawn* pawn = actor->GetQPawn())
    {
        if (!pawn->CanBeAITarget()) return false;
        const AQAIController* aiController = Cast<AQAIController>(pawn->GetController());
        if (aiController && aiController->GetSpecialAction() == QAISA_Corpse) return false;
    }
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return false;
    return QIsHostileRule(aiWorld->GetRelationship(ownerPawn, actor));
}

void UQAITargetListComponent::HandleTargetVisibleTimeUpdate()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Target HandleTargetVisibleTimeUpdate", QSTAT_QAITargetHandleVisibleTime, STATGROUP_QAI);
    float earliest = 0.0f;
    bool found = false;
    for (const FQAITarget& target : m_targets)
    {
        if (!target.m_isValidTarget || !target.m_isInSight || target.m_isSpotted) continue;
        const float began = target.m_lastSeenTime - target.m_timeInSight;
        if (!found || began < earliest) earliest = began;
        found = true;
    }
    AQPawnAI* aiPawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!ensureMsgf(aiPawn != nullptr, "UQAITargetListComponent HandleTargetVisibleTimeUpdate - AiPawn is nullptr.")) return;
    aiPawn->SetTimeVisibleToTarget(found ? earliest : 0.0f);
}

FQAITarget* UQAITargetListComponent::GetFirstNoiseTarget()
{
    for (FQAITarget& target : m_targets)
    {
        if (target.m_kind == EQAITargetKind::Location) return &target;
    }
    return nullptr;
}

void UQAITargetListComponent::ForceTargetToBeInvestigated(FQAITarget* target)
{
    if (!target) return;
    if (target < m_targets || target >= m_targets + NumTargets)
    {
        UE_LOG(LogQAI, Warning, "UQAITargetListComponent::ForceTargetToBeInvestigated: %s does not hold target %s", *GetName(), *target->m_name.ToString());
        return;
    }
    target->m_needsInvestigation = true;
}
