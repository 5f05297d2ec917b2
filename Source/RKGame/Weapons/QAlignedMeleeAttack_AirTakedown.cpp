/*
 * Finds the pawn a falling attacker can land on and starts the takedown on it. The search is built
 * to be called repeatedly during a fall: the first call that sees downward movement stores the
 * height, and later calls measure the drop against it. A line trace along the look-ahead direction
 * finds the ground, a sphere sweep towards it finds the landing point, and the world's pawns are
 * then filtered around that point. ExecuteAttack clears the stored fall, so the next search starts
 * a new one.
 */
#include "Weapons/QAlignedMeleeAttack_AirTakedown.h"

#include "Components/CapsuleComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQAlignedMeleeAttack_AirTakedown, "/Script/RKGame", CLASS_Config)

namespace
{
const FName AirTakedownTraceTag("CheckAirTakedownAttack");
const FName AirTakedownSweepTag("AirTakedownComponent");
const FName NiceLandingAchievement("NiceLanding");
const FVector StraightDown(0.0f, 0.0f, -1.0f);
// Rotations come back from quaternions a little off; a turn at the limit still counts as within it.
constexpr float AirTakedownYawSlack = 1e-3f;

float AngleToStraightDown(const FVector& direction)
{
    // The clamp keeps rounding in the dot product from pushing acos out of its domain, which would
    // give NaN. A zero direction has a dot product of 0 and so counts as 90 degrees off.
    return std::acos(FMath::Clamp(StraightDown | direction, -1.0f, 1.0f));
}
}  // namespace

void UQAlignedMeleeAttack_AirTakedown::DeclareReflection(FClassBuilder& c)
{
    using T = UQAlignedMeleeAttack_AirTakedown;
    c.Property("m_minTriggerHeight", &T::m_minTriggerHeight, CPF_Edit);
    c.Property("m_maxTriggerHorizontalTargetDistance", &T::m_maxTriggerHorizontalTargetDistance, CPF_Edit);
    c.Property("m_maxLookDownAngleDegrees", &T::m_maxLookDownAngleDegrees, CPF_Edit);
    c.Property("m_maxLookAtAngleDegrees", &T::m_maxLookAtAngleDegrees, CPF_Edit);
    c.Property("m_maxAllowedAlignmentRotation", &T::m_maxAllowedAlignmentRotation, CPF_Edit);
}

FVector UQAlignedMeleeAttack_AirTakedown::GetLookAheadDirection(const FVector& velocity, float maxLookDownAngleDegrees)
{
    const FVector direction = velocity.GetSafeNormal();
    // The tuning value is the full opening of the cone, so 30 allows 15 degrees to either side. A
    // velocity of (600, 0, -600) points 45 degrees off and is replaced by (sin 15, 0, -cos 15),
    // about (0.26, 0, -0.97). A zero velocity has no horizontal part and ends up straight down.
    const float halfAngle = FMath::DegreesToRadians(maxLookDownAngleDegrees * 0.5f);
    if (AngleToStraightDown(direction) <= halfAngle) return direction;
    const FVector horizontal = FVector(velocity.X, velocity.Y, 0.0f).GetSafeNormal();
    return (horizontal * std::sin(halfAngle) + FVector(0.0f, 0.0f, -std::cos(halfAngle))).GetSafeNormal();
}

AQPawn* UQAlignedMeleeAttack_AirTakedown::FindVictimPawn_Implementation(AQPawn* forAttacker)
{
    UWorld* world = forAttacker ? forAttacker->GetWorld() : nullptr;
    const UCharacterMovementComponent* movement = forAttacker ? forAttacker->GetCharacterMovement() : nullptr;
    if (!world || !movement || forAttacker->m_traitAlignedAttackAttackerName.IsNone()) return nullptr;
    // Standing, rising or hanging level drops the record, so the way up of a jump adds nothing and
    // the next descent is measured from its own top. The negated comparison treats a vertical
    // speed of exactly zero as not falling.
    if (!movement->IsFalling() || !(movement->Velocity.Z < 0.0f))
    {
        m_isTrackingFall = false;
        return nullptr;
    }
    const UQTrait* attackerTrait = forAttacker->GetTraitByName(forAttacker->m_traitAlignedAttackAttackerName);
    // While the attacker trait runs, an aligned attack is already under way and no second victim
    // is looked for.
    if (!attackerTrait || attackerTrait->IsTraitRunning()) return nullptr;

    const FVector location = forAttacker->GetActorLocation();
    if (!m_isTrackingFall)
    {
        // the fall counts from the first tick it goes down
        m_isTrackingFall = true;
        // The record belongs to this object, not to the pawn, so one object follows the fall of
        // one attacker.
        m_fallStartHeight = location.Z;
    }
    const FVector direction = GetLookAheadDirection(movement->Velocity, m_maxLookDownAngleDegrees);

    FHitResult groundHit;
    const FCollisionQueryParams traceParams(AirTakedownTraceTag, false, forAttacker);
    // The reach is four trigger heights, 2048 units with the default of 512. Ground farther away
    // gives no victim yet; a later call from lower down may reach it.
    if (!world->LineTraceSingleByChannel(groundHit, location, location + direction * m_minTriggerHeight * 4.0f, ECC_GameTraceChannel1, traceParams) ||
        !groundHit.bBlockingHit)
        return nullptr;
    // The drop counts from the start of the fall, not from the present height, so the test does
    // not start to fail as the attacker nears the ground. With a fall begun at 1000, ground at 400
    // passes (600) and ground at 500 does not (500 is below 512).
    if (m_fallStartHeight - groundHit.Location.Z < m_minTriggerHeight) return nullptr;

    const UCapsuleComponent* capsule = forAttacker->GetCapsuleComponent();
    // The sweep uses the capsule's radius because the body is wider than the line: a ledge the
    // line passes by can still stop the fall.
    const float radius = capsule ? capsule->GetScaledCapsuleRadius() : 0.0f;
    FHitResult landingHit;
    const FCollisionQueryParams sweepParams(AirTakedownSweepTag, false, forAttacker);
    // Without a blocking hit of the sweep there is no landing point to judge: no victim.
    if (!world->SweepSingleByChannel(landingHit, location, groundHit.Location, FQuat::Identity, ECC_GameTraceChannel1, FCollisionShape::MakeSphere(radius),
                                     sweepParams) ||
        !landingHit.bBlockingHit)
        return nullptr;
    // For a sweep, Location is the centre of the sphere at contact, so it lies above the surface.
    // The height test is repeated because this point can be higher than the ground hit, for
    // example on a ledge.
    const FVector landing = landingHit.Location;
    if (m_fallStartHeight - landing.Z < m_minTriggerHeight) return nullptr;

    const float halfLookDown = FMath::DegreesToRadians(m_maxLookDownAngleDegrees * 0.5f);
    const bool humanAttacker = UQKismetFunctionLibrary::IsPawnHumanControlled(forAttacker);
    const FVector view = forAttacker->GetViewDirection();
    const QE_TeamIndex ownTeam = forAttacker->GetTeamIndex();
    // Starts as the widest view angle allowed and then holds the best angle so far, so one
    // comparison serves as limit and as ranking.
    float bestAngle = FMath::DegreesToRadians(m_maxLookAtAngleDegrees);
    AQPawn* result = nullptr;
    for (APawn* pawn : world->GetPawns())
    {
        AQPawn* candidate = Cast<AQPawn>(pawn);
        if (!candidate || candidate == forAttacker || candidate->GetTeamIndex() == ownTeam) continue;
        if (candidate->IsInRagdoll() || candidate->IsTurningIntoZombie() || candidate->IsDown()) continue;
        if (candidate->m_traitAlignedAttackVictimName.IsNone()) continue;
        const UQTrait* victimTrait = candidate->GetTraitByName(candidate->m_traitAlignedAttackVictimName);
        if (!victimTrait)
        {
            // content names a trait the pawn does not have: no victim, but no reason to stop
            UE_LOG(LogQWeapon, Error, "UQAlignedMeleeAttack_AirTakedown::FindVictimPawn: pawn %s has no victim trait %s", *candidate->GetName(),
                   *candidate->m_traitAlignedAttackVictimName.ToString());
            continue;
        }
        if (victimTrait->IsTraitRunning()) continue;
        if (FVector::Dist(candidate->GetActorLocation(), landing) > m_maxTriggerHorizontalTargetDistance) continue;
        FVector alignedLocation;
        FRotator alignedRotation;
        // Gives the place and rotation the attacker would take for this candidate; only the yaw is
        // used here.
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(this, forAttacker, candidate, alignedLocation, alignedRotation);
        // NormalizeAxis folds the difference into half a turn: from -170 to 170 degrees is 340 by
        // subtraction, but a turn of only 20.
        if (FMath::Abs(FRotator::NormalizeAxis(alignedRotation.Yaw - forAttacker->GetActorRotation().Yaw)) > m_maxAllowedAlignmentRotation + AirTakedownYawSlack) continue;
        const FVector toCandidate = (candidate->GetActorLocation() - location).GetSafeNormal();
        // The cone is measured from the attacker's present position, not from the landing point.
        if (AngleToStraightDown(toCandidate) > halfLookDown) continue;
        if (humanAttacker)
        {
            const float viewAngle = std::acos(FMath::Clamp(view | toCandidate, -1.0f, 1.0f));
            if (viewAngle > bestAngle) continue;
            bestAngle = viewAngle;
        }
        // For a human this is the candidate closest to the view so far; otherwise angles are not
        // compared and the last pawn to pass the filters wins.
        result = candidate;
    }
    return result;
}

bool UQAlignedMeleeAttack_AirTakedown::ExecuteAttack(AQPawn* forAttacker, AQPawn* victim)
{
    const bool started = Super::ExecuteAttack(forAttacker, victim);
    // Cleared whether or not the pawn took the start, so after a refusal the drop is counted again
    // from the next search.
    m_isTrackingFall = false;
    checkf(forAttacker, "forAttacker");
    AQPlayerController* controller = Cast<AQPlayerController>(forAttacker->GetController());
    // only a takedown that started earns the landing
    if (started && controller && controller->IsLocalController())
    {
        UWorld* world = forAttacker->GetWorld();
        AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
        if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr)
            achievements->UnlockAchievement(controller, NiceLandingAchievement);
    }
    return started;
}

float UQAlignedMeleeAttack_AirTakedown::GetMaxServerAttackDistance() const
{
    // With the defaults this is 512 * 4 + 64 = 2112 units, well above the base's 500, which would
    // refuse takedowns the search had found.
    return FMath::Max(Super::GetMaxServerAttackDistance(), m_minTriggerHeight * 4.0f + m_maxTriggerHorizontalTargetDistance);
}

bool UQAlignedMeleeAttack_AirTakedown::IsPlausibleOnServer(const AQPawn* attacker, const AQPawn* victim) const
{
    const UCharacterMovementComponent* movement = attacker ? attacker->GetCharacterMovement() : nullptr;
    // Being in the air is enough; the direction of movement is not asked. An attacker that is null
    // or has no movement component is refused.
    return movement && movement->IsFalling();
}
