/*
 * Aims and fires a gun in bursts, each planned before its first shot. UpdateAim sets where the
 * pawn shoots, TickShotDelay runs down the pause, and FireBurst checks sight and friends, reads
 * the shoot pattern for the distance, has AssignHitPattern decide the hits and starts the weapon.
 * m_shotDelay ties the bursts together: FireBurst sets it, TickShotDelay lowers it and Stop resets
 * it. The static helpers at the end keep no state here; they work on the pawn's in-cover trait and
 * its character data row.
 */
#include "AI/Behavior/System/Procedures/QAIShootProcedure.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITarget.h"
#include "AI/World/QAIWorld.h"
#include "Components/CapsuleComponent.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Trait/QTrait_InCover.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QWeapon.h"

#include <utility>

namespace
{
const FName ShootHeadBoneName("Head");
const FName InCoverTraitName("QTrait_InCover");
const FName StartShootingVoiceEvent("OnAIStartShooting");
constexpr uint8 OwnVoiceTemplate = 6;  // the event's own template

}  // namespace

bool QAIShootProcedure::CanShoot(const AQPawnAI* pawn, const FQAITarget* record) const
{
    // A missing record is accepted only with m_ignoreVisibility. FireBurst is stricter and needs a
    // record in either case, because it marks the attack on it.
    if ((!record && !m_ignoreVisibility) || !pawn) return false;
    if (record && !record->IsValidTarget()) return false;
    // one weapon look-up for both questions: CanAimWithActiveWeapon asks the same slot
    const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    return weapon && weapon->CanAim() && !pawn->IsTurningIntoZombie();
}

void QAIShootProcedure::UpdateAim(AQPawnAI* pawn, AActor* target, const FQAITarget* record)
{
    if (!pawn) return;
    FVector aimPoint = FVector::ZeroVector;
    // Without a record, or with visibility ignored, the sensed location is passed over and the aim
    // follows the target pawn itself.
    if (record && !m_ignoreVisibility && !record->m_isSpotted)
    {
        // not seen long enough to be sure where it is: where it was sensed
        aimPoint = record->GetLastSensedLocation();
    }
    else if (const AQPawn* targetPawn = target ? target->GetQPawn() : nullptr)
    {
        FTransform head;
        aimPoint = targetPawn->GetBoneTransformByName(ShootHeadBoneName, head) ? head.GetLocation() : targetPawn->GetActorLocation();
    }
    // Stored before the return below, so the shoot-at location stays current even while the pawn's
    // rotation is held.
    pawn->m_shootAtLocation = aimPoint;
    if (pawn->m_tempNotRotateTowardsTargetShooting) return;
    if (AQAIController* controller = m_controller.Get()) controller->SetFocalPoint(aimPoint, EAIFocusPriority::Gameplay);
}

bool QAIShootProcedure::TickShotDelay(const AQPawnAI* pawn, float deltaTime)
{
    const AQWeapon* weapon = pawn ? pawn->GetActiveWeapon(QIST_MainHand) : nullptr;
    // Time spent shooting does not count towards the pause. With 0.5 left and updates of 0.2, the
    // third idle call answers true (0.3, 0.1, -0.1), and later ones keep doing so until FireBurst
    // sets a new pause.
    if (!weapon || weapon->IsShooting()) return false;
    m_shotDelay -= deltaTime;
    return m_shotDelay <= 0.0f;
}

bool QAIShootProcedure::FireBurst(AQPawnAI* pawn, AActor* target, FQAITarget* record, int32& outShots)
{
    outShots = 0;
    if (!pawn || !target || !record) return false;
    // This refusal comes before m_shotDelay is set, so a burst held back by lost sight or a friend
    // can be tried again on the next update.
    if (!m_ignoreVisibility && (!record->m_isInSight || IsFriendInLineOfFire(pawn, target))) return false;

    const float distance = FVector::Dist(pawn->GetActorLocation(), target->GetActorLocation());
    const int32 shots = pawn->m_shootPattern.GetNumShots(distance);
    const float pause = pawn->m_shootPattern.GetPauseTime(distance);
    float accuracy = pawn->m_shootPattern.GetAccuracy(distance);
    // the first burst at a player who was not shot at lately is a warning: it misses
    if (record->m_kind == EQAITargetKind::PlayerPawn && !record->WasRecentlyAttacked()) accuracy = 0.0f;

    AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    // Planned before StartFire, so the burst does not begin with the plan of the one before it. A
    // null weapon is allowed here and takes the per-shot branch.
    AssignHitPattern(pawn, weapon, shots, accuracy);
    // Set even if the weapon then refuses to fire, so a refusal waits out the pause instead of
    // being repeated on every update.
    m_shotDelay = pause;
    const bool started = weapon && weapon->StartFire(QFT_Primary, shots);
    // Must follow the WasRecentlyAttacked test above, which would otherwise be asked after this
    // burst had been marked.
    record->MarkAttacked();
    if (!started) return false;

    if (!pawn->IsAiming())
    {
        pawn->StartAiming();
        m_isActive = true;
    }
    pawn->PlayVoiceLineEventNoContext(StartShootingVoiceEvent, false, true, OwnVoiceTemplate);
    outShots = shots;
    return true;
}

void QAIShootProcedure::Stop()
{
    AQAIController* controller = m_controller.Get();
    if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr)
    {
        pawn->StopAiming();
        pawn->StopFire(QFT_Primary);
    }
    m_isActive = false;
    // A delay below zero lets the next TickShotDelay answer true at once, provided the weapon is
    // idle.
    m_shotDelay = -1.0f;
}

bool QAIShootProcedure::IsFriendInLineOfFire(const AQPawnAI* pawn, const AActor* target) const
{
    if (!m_caresAboutFriendlyFire || !pawn || !target) return false;
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(pawn);
    if (!aiWorld) return false;
    const UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    // Without a capsule the tolerance is 0, and only friends at exactly the target's height count.
    const float halfHeight = capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    const FVector shooterLocation = pawn->GetActorLocation();
    const FVector targetLocation = target->GetActorLocation();
    const FVector targetToShooter = shooterLocation - targetLocation;
    const FVector toTarget2D = (targetLocation - shooterLocation).GetSafeNormal2D(1e-8f);
    for (int32 i = 0; i < aiWorld->GetAIControllerCount(); ++i)
    {
        const AQAIController* controller = aiWorld->GetAIController(i);
        const AQPawnAI* other = controller ? controller->GetPawnAI() : nullptr;
        // the shooter itself stands on its own line of fire
        if (!other || other == pawn || other == target || other->IsDead()) continue;
        if (!QIsFriendlyRule(aiWorld->GetRelationship(other, pawn))) continue;
        const FVector otherLocation = other->GetActorLocation();
        if (FMath::Abs(otherLocation.Z - targetLocation.Z) > halfHeight) continue;
        // Drops friends level with the target or beyond it. With the shooter at x 0 and the target
        // at x 1000, a friend at 1200 gives 200 * -1000, which is negative, and is skipped.
        if (FVector::DotProduct(otherLocation - targetLocation, targetToShooter) <= 0.0f) continue;
        const FVector toOther2D = (otherLocation - shooterLocation).GetSafeNormal2D(1e-8f);
        // The angle is measured at the shooter and in the horizontal plane. In the same example a
        // friend at x 500, y 100 has a cosine of about 0.98 and blocks the shot if the limit is
        // 0.95.
        if (FVector::DotProduct(toTarget2D, toOther2D) > m_friendlyFireMinCos) return true;
    }
    return false;
}

void QAIShootProcedure::AssignHitPattern(AQPawnAI* pawn, AQWeapon* weapon, int32 shots, float accuracy) const
{
    if (!pawn) return;
    if (UQWeaponComponentShootingSpreaded* spread = weapon ? Cast<UQWeaponComponentShootingSpreaded>(weapon->GetActiveShootingComponent()) : nullptr)
    {
        // one shot of many pellets: only how many of them hit is planned
        const int32 pellets = FMath::Max(0, spread->GetNumberOfTraces());
        // With 8 pellets and accuracy 0.6, 4.8 is cut to 4 hits, so 4 miss. Leading misses are not
        // added to these but act as a minimum: 2 change nothing, 6 leave 2 hits.
        const int32 misses = FMath::Clamp(pellets - FMath::TruncToInt(float(pellets) * accuracy), 0, pellets);
        const int32 leading = FMath::Clamp(m_leadingMisses, 0, pellets);
        spread->m_numberOfTracesAI = FMath::Clamp(pellets - FMath::Max(misses, leading), 0, pellets);
        return;
    }
    const int32 n = FMath::Max(0, shots);
    const int32 leading = FMath::Clamp(m_leadingMisses, 0, n);
    TArray<uint8> hits;
    TArray<int32> candidates;
    hits.Reserve(n);
    for (int32 i = 0; i < n; ++i)
    {
        // Leading shots start as misses and never become candidates, so the random pass below
        // picks only among the later shots.
        hits.Add(i < leading ? 0 : 1);
        if (i >= leading) candidates.Add(i);
    }
    const float draw = FMath::FRand();
    // The share of hits is the mean of accuracy and a random draw. For 10 shots, accuracy 0.6,
    // draw 0.4 and 2 leading misses: 5 hits are planned, and 10 - 5 - 2 leaves 3 more misses to
    // place. Zero or less means that the leading misses already cover the plan.
    int32 misses = FMath::Clamp(n - FMath::RoundToInt((draw + accuracy) * 0.5f * float(n)), 0, n) - leading;
    if (misses > 0 && candidates.Num() >= misses)
    {
        for (; misses > 0; --misses)
        {
            // Scales the random number to an index: 16384 with 8 candidates gives 4. The Min keeps
            // the index inside the array.
            const int32 index = FMath::Min(FMath::TruncToInt(float(FMath::Rand()) * (1.0f / 32768.0f) * float(candidates.Num())), candidates.Num() - 1);
            hits[candidates[index]] = 0;
            // Removing the chosen shot keeps it from being drawn twice, so exactly the planned
            // number of misses is placed.
            candidates.RemoveAt(index);
        }
    }
    pawn->m_hitData = std::move(hits);
}

UQTrait_InCover* QAIShootProcedure::GetInCoverTrait(const AQPawnAI* pawn)
{
    // Null as well when the trait of that name is missing or of another class; the helpers below
    // rely on that.
    return pawn ? Cast<UQTrait_InCover>(pawn->GetTraitByName(InCoverTraitName)) : nullptr;
}

bool QAIShootProcedure::IsInCoverTraitRunning(const AQPawnAI* pawn)
{
    const UQTrait_InCover* trait = GetInCoverTrait(pawn);
    return trait && trait->IsTraitRunning();
}

void QAIShootProcedure::StopDucking(AQPawnAI* pawn)
{
    if (!pawn) return;
    pawn->SetSpecialAction(QAISA_NoAction);
    if (UQTrait_InCover* trait = GetInCoverTrait(pawn)) trait->FinishTraitIfRunning();
}

bool QAIShootProcedure::RollDuckChance(const AQPawnAI* pawn)
{
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    if (!row) return false;
    // A chance of 0.3 needs a draw above 0.7. The strict comparison keeps a chance of 0 from ever
    // succeeding, as the draw does not exceed 1.
    return FMath::FRand() > 1.0f - row->m_humanChanceOfDuckingWhileStrafing;
}

bool QAIShootProcedure::HasDuckTimeElapsed(const AQPawnAI* pawn)
{
    const UQTrait_InCover* trait = GetInCoverTrait(pawn);
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    const UWorld* world = pawn ? pawn->GetWorld() : nullptr;
    if (!trait || !row || !world) return false;
    // Looks only at the start time, not at whether the trait still runs; IsInCoverTraitRunning
    // answers that.
    return world->GetTimeSeconds() - trait->m_activationTime > row->m_humanTimeToDuckWhileStrafing;
}
