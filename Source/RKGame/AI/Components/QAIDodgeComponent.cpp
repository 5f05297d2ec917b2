/*
 * Decides on a dodge in stages: the cooldown first, then a reason to dodge, then the pawn's trait,
 * which may still refuse. The reason is either a recent damage stamp left by NotifyDamageTaken or
 * a scan of the controller's target list for a melee swing. The component does not tick, so
 * nothing happens until EvaluateDodge is called. The two time stamps are the only state carried
 * between calls.
 */
#include "AI/Components/QAIDodgeComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Inventory/QInventory.h"
#include "Engine/World.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AIDodge.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQAIDodgeComponent, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float NoTime = -3.4028235e38f;
}

UQAIDodgeComponent::UQAIDodgeComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    bAutoActivate = true;
    SetIsReplicated(false);
}

void UQAIDodgeComponent::DeclareReflection(FClassBuilder& c)
{
    constexpr auto Flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_maxTimeToReactToDamageTaken", &UQAIDodgeComponent::m_maxTimeToReactToDamageTaken, Flags);
    c.Property("m_maxDistanceToAttacker", &UQAIDodgeComponent::m_maxDistanceToAttacker, Flags);
    c.Property("m_maxAngleOwnerFacingAttacker", &UQAIDodgeComponent::m_maxAngleOwnerFacingAttacker, Flags);
    c.Property("m_maxAngleAttackerFacingOwner", &UQAIDodgeComponent::m_maxAngleAttackerFacingOwner, Flags);
    c.Property("m_dodgeIfTakingDamage", &UQAIDodgeComponent::m_dodgeIfTakingDamage, Flags);
    c.Property("m_dodgeIfNearbyMeleeAttack", &UQAIDodgeComponent::m_dodgeIfNearbyMeleeAttack, Flags);
    c.Property("m_minDurationBetweenDodges", &UQAIDodgeComponent::m_minDurationBetweenDodges, Flags);
    c.Property("m_maxTimeBeforeDamageCheckOfMeleeAttack", &UQAIDodgeComponent::m_maxTimeBeforeDamageCheckOfMeleeAttack, Flags);
}

// Only leaves a stamp; the next EvaluateDodge acts on it. A newer hit overwrites the older one, so
// hits do not queue up.
void UQAIDodgeComponent::NotifyDamageTaken()
{
    if (const UWorld* world = GetWorld()) m_lastDamageTime = world->GetTimeSeconds();
}

bool UQAIDodgeComponent::EvaluateDodge()
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI DodgeEvaluation", STAT_QAIDodgeEvaluation, STATGROUP_QAI);
    const UWorld* world = GetWorld();
    if (!world) return false;
    const float now = world->GetTimeSeconds();
    // With the default duration of 0 the <= still refuses a second dodge at the same world time.
    // Before the first dodge the stamp is the lowest float, so the difference is huge and the test
    // passes.
    if (now - m_lastDodgeTime <= m_minDurationBetweenDodges) return false;
    const bool hitMoments = m_dodgeIfTakingDamage && now - m_lastDamageTime < m_maxTimeToReactToDamageTaken;
    // The target scan runs only when no fresh hit already gives a reason.
    if (!hitMoments && !IsNearbyMeleeAttackAboutToLand()) return false;
    if (!TryStartDodgeTrait()) return false;
    // Both stamps change only after the trait has started. A refused start therefore costs no
    // cooldown and leaves the hit usable until its reaction time runs out, while a successful one
    // uses the hit up.
    m_lastDodgeTime = now;
    m_lastDamageTime = NoTime;
    return true;
}

bool UQAIDodgeComponent::TryStartDodgeTrait() const
{
    const AQAIController* controller = Cast<AQAIController>(GetOwner());
    const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    // Each missing link, from controller to pawn to trait, yields null and ends as "no dodge".
    UQTrait_AIDodge* dodge = pawn ? Cast<UQTrait_AIDodge>(pawn->GetTraitByName(FName("QTrait_AIDodge"))) : nullptr;
    return dodge && dodge->TryStartDodge();
}

bool UQAIDodgeComponent::IsNearbyMeleeAttackAboutToLand() const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI DodgeEval NearbyAttackCheck", STAT_QAIDodgeEvalNearbyAttackCheck, STATGROUP_QAI);
    if (!m_dodgeIfNearbyMeleeAttack) return false;
    const AQAIController* controller = Cast<AQAIController>(GetOwner());
    UQAITargetListComponent* targets = controller ? controller->GetTargetListComponent() : nullptr;
    if (!targets) return false;
    for (const FQAITarget& record : targets->m_targets)
    {
        if (!record.IsValidTarget()) continue;
        // A target that is not an AQPawn casts to null, which ShouldDodgeAttack turns down.
        if (ShouldDodgeAttack(Cast<AQPawn>(record.m_actor.Get()))) return true;
    }
    return false;
}

bool UQAIDodgeComponent::ShouldDodgeAttack(const AQPawn* attacker) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI DodgeEval Should Dodge Attack", STAT_QAIDodgeEvalShouldDodgeAttack, STATGROUP_QAI);
    if (!attacker || attacker->IsDead()) return false;
    const AQWeapon* weapon = attacker->GetActiveWeapon(QIST_MainHand);
    const UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
    if (!melee || !melee->CheckAIDodge(m_maxTimeBeforeDamageCheckOfMeleeAttack)) return false;
    const AQAIController* controller = Cast<AQAIController>(GetOwner());
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    if (!pawn) return false;
    // Squared on both sides to spare the root: the default 350 compares against 122500, and
    // exactly 350 still counts as near.
    if (FVector::DistSquared(attacker->GetActorLocation(), pawn->GetActorLocation()) > m_maxDistanceToAttacker * m_maxDistanceToAttacker) return false;
    // Both must face each other. A larger threshold means a narrower cone: 0.2 admits up to about
    // 78 degrees off the forward direction, 1 only straight ahead.
    return pawn->GetDotProductTo(attacker) >= m_maxAngleOwnerFacingAttacker && attacker->GetDotProductTo(pawn) >= m_maxAngleAttackerFacingOwner;
}
