#include "AI/Targets/QAITarget.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Utilities/QKismetFunctionLibrary.h"

FQAITarget::FQAITarget(UQAITargetListComponent* owner, AActor* actor) : m_owner(owner)
{
    checkf(actor != nullptr, "actor !=NULL");
    checkf(!actor->IsA(AController::StaticClass()), "!actor->IsA(AController::StaticClass())");
    m_name = actor->GetFName();
    Reset();
    m_actor = actor;
    if (owner) m_world = owner->GetWorld();
    const APawn* pawn = Cast<APawn>(actor);
    m_kind = !pawn ? EQAITargetKind::Actor
                   : UQKismetFunctionLibrary::IsPawnHumanControlled(pawn) ? EQAITargetKind::PlayerPawn : EQAITargetKind::OtherPawn;
}

FQAITarget::FQAITarget(UQAITargetListComponent* owner, FName name) : m_name(name), m_owner(owner)
{
    Reset();
    if (owner) m_world = owner->GetWorld();
}

void FQAITarget::Reset()
{
    m_isInSight = false;
    m_isSpotted = false;
    m_timeInSight = 0.0f;
    m_lastSeenTime = Unset;
    m_timeSpotted = Unset;
    m_noiseReactionDelay = Unset;
    m_lastHeardTime = Unset;
    m_lastSharedTime = Unset;
    m_isMeleeMarked = false;
    m_needsInvestigation = false;
    m_isValidTarget = false;
    m_lastSensedTime = Unset;
    m_lastDamageTime = Unset;
    m_damageDealt = 0.0f;
    m_extraTime = Unset;
    m_aggro = Unset;
    m_aggroTime = Unset;
    m_lastSensedLocation = FVector::ZeroVector;
    m_actor.Reset();
    m_kind = EQAITargetKind::None;
    m_isForcedToCombat = false;
    m_isAggroDirty = false;
}

const FQS_CharacterDataTableRow* FQAITarget::GetCharacterData() const
{
    const UQAITargetListComponent* owner = m_owner.Get();
    const AQAIController* controller = owner ? owner->GetController() : nullptr;
    return controller ? controller->GetCharacterData() : nullptr;
}

bool FQAITarget::GetNow(float& outNow) const
{
    const UWorld* world = m_world.Get();
    if (!world) return false;
    outNow = world->GetTimeSeconds();
    return true;
}

bool FQAITarget::IsVisibleOrRemembered() const
{
    return m_isInSight || m_isSpotted || m_isForcedToCombat;
}

bool FQAITarget::IsRecentlySensed() const
{
    float now = 0.0f;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    return row && GetNow(now) && now - m_lastSensedTime < row->m_recentlyHeardTime;
}

bool FQAITarget::HasNewSensedLocation() const
{
    return m_needsInvestigation && IsRecentlySensed();
}
