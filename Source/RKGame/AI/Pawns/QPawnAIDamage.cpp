// AQPawnAI: hit reactions, stumbling, damage intake and ragdoll. Bodies thrown about by a hit
// reaction pass it on: a ragdolling AI hurts the AI it lands on, a stumbling one knocks another AI
// off balance or bounces off a wall. Damage may be countered instead of taken, is scaled while the
// AI is exposed and tells its senses, behaviour and dodge that it was attacked.
#include "AI/Pawns/QPawnAI.h"

#include "Actor/QDoorActor.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimMontageInstance.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Math/RotationMatrix.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "CoreTypes/QPawnTypes.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Trait/QTrait_CounterAttack.h"

#include <cfloat>
#include <cmath>
#include "Net/UnrealNetwork.h"

namespace
{
const FName NAME_HitReactionForceCurve("Force");
const FName NAME_CounterAttackTrait("QTrait_CounterAttack");
const FName NAME_ImTheOneWhoKicks("ImTheOneWhoKicks");
// About 0.033 seconds of montage time: how far WallStumble() looks back to find which way the root
// is moving.
constexpr float WallStumbleSampleSeconds = 1.0f / 30.0f;

// A null pawn counts as not alive, which lets NotifyHit() pass a failed cast straight in. A pawn
// without a health component counts as alive.
bool IsDamageAlive(const AQPawnAI* pawn)
{
    return pawn && !(pawn->m_pawnHealth && pawn->m_pawnHealth->m_isDying);
}

bool MeshSimulatesPhysics(const AQPawn* pawn)
{
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    return mesh && mesh->BodyInstance.bSimulatePhysics;
}

// x and y normalised, z 0; zero when too short to have a direction.
FVector HorizontalDirection(const FVector& from, const FVector& to)
{
    FVector flat(to.X - from.X, to.Y - from.Y, 0.0f);
    const float lengthSquared = flat.SizeSquared();
    if (lengthSquared < 1e-8f) return FVector::ZeroVector;
    return flat / std::sqrt(lengthSquared);
}

// A vector too short to normalise comes back unchanged, not as zero, so the result is not certain
// to have unit length.
FVector NormalIfLong(const FVector& v)
{
    return v.SizeSquared() > 1e-8f ? v.GetSafeNormal() : v;
}

// The pawn must not be null. The result is null without an AI controller or when the controller
// has no behaviour component.
UQAIBehaviorComponent* RagdollBehaviorOf(const AQPawnAI* pawn)
{
    const AQAIController* controller = pawn->GetAIController();
    return controller ? controller->GetBehaviorComponent() : nullptr;
}
}  // namespace

// ---- hits ---------------------------------------------------------------------------------------

void AQPawnAI::NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation,
                         FVector hitNormal, FVector normalImpulse, const FHitResult& hit)
{
    Super::NotifyHit(myComp, other, otherComp, bSelfMoved, hitLocation, hitNormal, normalImpulse, hit);

    AQPawnAI* otherAI = Cast<AQPawnAI>(other);
    UClass* stumbleClass = m_stumbleDamageTypeBlueprint.Get();
    const bool stumbleClassValid = stumbleClass && stumbleClass->IsChildOf(UQDamageType::StaticClass());

    // a ragdoll landing on another AI hurts it (its own state first: walkers bump into each other
    // every step, and only a ragdoll needs a look at the other)
    if (IsInRagdoll() && IsDamageAlive(otherAI) && otherAI->m_canTakeStumbleDamage)
    {
        if (stumbleClassValid)
        {
            // The height difference is dropped, so a ragdoll landing straight on top of the other
            // AI gives a zero direction.
            const FVector direction = HorizontalDirection(GetActorLocation(), otherAI->GetActorLocation());
            // No controller is passed as instigator, so TakeDamage() finds no attacking pawn: this
            // hit adds nothing to aggro and can unlock no achievement.
            otherAI->TakeDamage(StumbleDamage, FPointDamageEvent(StumbleDamage, hit, direction, stumbleClass), nullptr, this);
        }
        else
        {
            UE_LOG(LogQPawn, Warning, "Stumble damage damage type not creating generated class for pawn %s", *GetName());
        }
    }

    // the rest only on the server, with a damage type to deal it as (asked before the traits are
    // looked through: walkers bump into each other every step), while a hit reaction throws the body about
    if (!stumbleClassValid || !HasAuthority()) return;
    const UQTrait* reaction = GetTraitByName(m_traitHitReactionName);
    // The hit reaction must be running and the body still driven by animation. A mesh that
    // simulates physics has no use for the montage's force curve.
    if (!reaction || !reaction->IsTraitRunning() || MeshSimulatesPhysics(this)) return;
    UQAnimGraphInstance* animGraph = GetQAnimGraphInstance();
    if (!animGraph) return;
    const float* forceCurve = animGraph->FindCurveValue(NAME_HitReactionForceCurve);
    // The curve sets how hard the body is thrown at this moment of the animation. Written as a
    // negated comparison, the test also turns away a NaN.
    if (!forceCurve || !(*forceCurve > 0.0f)) return;
    const float force = *forceCurve;

    if (IsDamageAlive(otherAI) && !MeshSimulatesPhysics(otherAI))
    {
        if (!m_stabilityComponent) return;
        const UWorld* world = GetWorld();
        const float now = world ? world->GetTimeSeconds() : 0.0f;
        // It is enough that one of the two remembers the other. With a timeout of 0.5, a pair that
        // collided at 10.0 seconds ignores further contact up to and including 10.5, so two
        // touching bodies do not knock each other every frame.
        if (m_lastStumbleCascadeInstigator == otherAI || otherAI->m_lastStumbleCascadeInstigator == this)
        {
            if (!(now - otherAI->m_lastStumbleCascadeTimeStamp > m_stabilityComponent->m_stumbleCascadeTimeout)) return;
        }
        // Both pawns are marked before the damage is dealt, so that the other pawn's own hit event
        // for the same contact meets the timeout above.
        m_lastStumbleCascadeInstigator = otherAI;
        otherAI->m_lastStumbleCascadeInstigator = this;
        m_lastStumbleCascadeTimeStamp = now;
        otherAI->m_lastStumbleCascadeTimeStamp = now;
        // The damage is a share of this pawn's maximum stability, not the victim's: a maximum of
        // 100 and a curve value of 0.5 give 50. The impulse is reversed because it is handed to
        // the other body.
        otherAI->TakeStabilityDamage(m_stabilityComponent->GetMaxStability() * force, GetController(), this, hitLocation, -normalImpulse,
                                             hit.BoneName, stumbleClass, true);
        UE_LOG(LogQStability, Verbose, "NotifyHitActor on %s against %s", *GetName(), *otherAI->GetName());
        return;
    }
    // Physics bodies and pawns are not walls. This also stops AI that failed the test above, dead
    // or ragdolling ones, from being bounced off.
    if (otherComp && otherComp->GetCollisionObjectType() != ECC_PhysicsBody && !Cast<AQPawn>(other)) WallStumble(force, animGraph, hit);
}

void AQPawnAI::WallStumble(float force, UQAnimGraphInstance* animGraphInstance, const FHitResult& hit)
{
    if (!ensureMsgf(animGraphInstance != nullptr, "animGraphInstance")) return;
    // floors and ceilings do not bounce
    if (m_wallBounceHitForce >= force || std::fabs(hit.ImpactNormal.Z) >= WallStumbleMaxNormalZ || m_timeDurationUntilWallStumbleAgain > 0.0f) return;
    // The wait starts before the montage is looked up, so a hit with no active montage uses it up
    // as well.
    m_timeDurationUntilWallStumbleAgain = m_wallStumbleFrequency;

    const FAnimMontageInstance* instance = animGraphInstance->GetActiveMontageInstance();
    if (!instance || !instance->Montage) return;
    const UAnimMontage* montage = instance->Montage;
    const float position = instance->GetPosition();
    // Two samples of the root track give the direction of movement: at position 0.5 they lie at
    // 0.5 and about 0.467. Near the start the earlier one is held at 0, and at position 0 both
    // coincide and the movement is zero.
    const FTransform now = montage->ExtractRootTrackTransform(position);
    const FTransform before = montage->ExtractRootTrackTransform(FMath::Max(0.0f, position - WallStumbleSampleSeconds));
    const FRotator actorRotation = GetActorRotation();
    const FRotator rootRotation = now.Rotator();
    // Turns the montage's movement into the actor's frame by subtracting angle from angle: an
    // actor yaw of 90 and a root yaw of 30 rotate the step by 60 degrees.
    const FRotator difference(actorRotation.Pitch - rootRotation.Pitch, actorRotation.Yaw - rootRotation.Yaw, actorRotation.Roll - rootRotation.Roll);
    const FVector moveDirection = NormalIfLong(difference.RotateVector(now.GetLocation() - before.GetLocation()));

    const UPrimitiveComponent* wall = hit.GetComponent();
    // The mirror axis is the wall component's right vector. Without a component it is zero, and
    // the bounce then equals the movement direction.
    const FVector wallAxis = wall ? NormalIfLong(wall->GetRightVector()) : FVector::ZeroVector;
    // Mirrors the movement by reversing its part along the axis: (0.6, 0.8, 0) against the axis
    // (0, 1, 0) becomes (0.6, -0.8, 0).
    const FVector bounce = NormalIfLong(moveDirection - 2.0f * FVector::DotProduct(moveDirection, wallAxis) * wallAxis);

    if (!ensureMsgf(m_stabilityComponent != nullptr, "m_stabilityComponent: %s",
                    "No stability component valid on ai. Aborting wall stumble as it can't decide if it should rotate the pawn or play a light stumble"))
        return;
    // Level 0 means knocked down, as in GetPawnConditions(). A pawn at another level is turned
    // along the bounce and made to stumble; one at level 0 keeps its current montage and only has
    // that montage's rotation changed.
    if (m_stabilityComponent->GetStabilityLevel() != 0)
    {
        SetActorRotation(FRotationMatrix::MakeFromX(bounce).Rotator());
        ForceStumbleAnimation(true);
        return;
    }
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp.
    const float cosine = FMath::Clamp(FVector::DotProduct(GetActorForwardVector(), moveDirection), -1.0f, 1.0f);
    const float angleDegrees = FMath::RadiansToDegrees(std::acos(cosine));
    ChangeRotationOfCurrentAnimationMontage(bounce.RotateAngleAxis(angleDegrees, FVector::UpVector).Rotation());
}

// ---- damage -------------------------------------------------------------------------------------

float AQPawnAI::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    UWorld* world = GetWorld();
    if (!ensureMsgf(world != nullptr, "GetWorld() != nullptr")) return 0.0f;
    AQPawn* instigatorPawn = eventInstigator ? Cast<AQPawn>(eventInstigator->GetPawn()) : nullptr;
    // The counter is tried before the damage amount is looked at, so a hit of zero damage can
    // provoke one too. A countered hit ends here: no health is lost, and senses, behaviour and
    // dodge are not told.
    if (HasAuthority() && TryCounterAttack(damageEvent, instigatorPawn)) return 0.0f;
    if (!(damage > 0.0f)) return 0.0f;
    // Scaled before the base class sees it, so that everything after works with the raised or
    // lowered amount: 50 with a modifier of 1.5 goes on as 75.
    if (m_isExposed)
    {
        if (const FQS_CharacterDataTableRow* row = GetCharacterData())
            damage *= row->m_exposedDamageModifier;
        else
            UE_LOG(LogQAI, Error, "Missing character data for pawn %s", *GetName());
    }
    const float taken = Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);

    AQAIController* controller = GetAIController();
    if (controller && controller->m_sensorVisionComponent && instigatorPawn)
    {
        if (!AQAIWorld::GetInstance(this)) return taken;
        controller->m_sensorVisionComponent->ReceiveSharedTarget(this, FLT_MAX, instigatorPawn);
        // the damage counts for the attacker's aggro
        if (UQAITargetListComponent* targets = controller->GetTargetListComponent()) targets->NotifyDamageTaken(instigatorPawn, taken);
    }
    // Separate from the block above because these need no known attacker; damage from a ragdoll or
    // the surroundings reaches them too.
    if (controller)
    {
        if (UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent()) behavior->TriggerBehaviorEvent(QAIBHE_WasAttacked);
        if (UQAIDodgeComponent* dodge = controller->GetDodgeComponent()) dodge->NotifyDamageTaken();
    }

    AQPlayerController* player = instigatorPawn ? Cast<AQPlayerController>(instigatorPawn->GetController()) : nullptr;
    // The achievement is for a zombie hurt by a door. It is unlocked only where the attacking
    // player is local.
    if (player && player->IsLocalController() && IsZombie() && Cast<AQDoorActor>(damageCauser))
    {
        const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
        if (UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr)
            achievements->UnlockAchievement(player, NAME_ImTheOneWhoKicks);
    }
    return taken;
}

// True means the counterattack has started and the caller must drop the damage. All conditions are
// checked before the trait is touched, so a false result has changed nothing.
bool AQPawnAI::TryCounterAttack(const FDamageEvent& damageEvent, AQPawn* instigatorPawn)
{
    if (!HasAuthority() || IsDead()) return false;
    UClass* typeClass = damageEvent.DamageTypeClass.Get();
    if (!typeClass || !typeClass->IsChildOf(UQDamageType::StaticClass())) return false;
    const UQDamageType* damageType = typeClass->GetDefaultObject<UQDamageType>();
    // Damage types opt in through this flag; others can never provoke a counter.
    if (!damageType || !damageType->bTriggerThugCounterAttack) return false;
    // A custom montage that disables hit reactions must not be broken off by a counterattack
    // either.
    if (IsPlayingCustomMontage() && m_customMontageDisablesHitReactions) return false;
    UQTrait_CounterAttack* counter = Cast<UQTrait_CounterAttack>(GetTraitByName(NAME_CounterAttackTrait));
    if (!counter || IsTraitRunningOnPawn(m_traitShockedName) || IsTraitRunningOnPawn(m_traitFrozenName)) return false;
    // Only point damage carries the impact point and shot direction used below, and the
    // static_cast is valid only after this check.
    if (!damageEvent.IsOfType(FPointDamageEvent::ClassID)) return false;
    const FPointDamageEvent& pointEvent = static_cast<const FPointDamageEvent&>(damageEvent);
    const FVector toHit = (pointEvent.HitInfo.ImpactPoint - GetActorLocation()).GetSafeNormal();
    const float cosine = FMath::Clamp(FVector::DotProduct(GetActorForwardVector(), toHit), -1.0f, 1.0f);
    // The trigger angle spans the whole cone, so half of it applies to each side: 120 allows hits
    // less than 60 degrees off the facing direction. Height counts as well, and an impact exactly
    // at the actor's location gives a zero vector, which reads as 90 degrees.
    if (!(FMath::RadiansToDegrees(std::acos(cosine)) < counter->m_counterAttackTriggerAngle * 0.5f)) return false;
    counter->StartCounterAttack(pointEvent.ShotDirection, instigatorPawn);
    return true;
}

// ---- conditions and being down ------------------------------------------------------------------

void AQPawnAI::GetPawnConditions(uint32& r_field, const AActor* otherActor) const
{
    Super::GetPawnConditions(r_field, otherActor);
    if (!m_stabilityComponent) return;
    const int32 level = m_stabilityComponent->GetStabilityLevel();
    // With a maximum level of 3, level 0 is knocked down, 1 and 2 are stumbling, and 3 adds
    // nothing. The bits are added to those the base class has set.
    if (level == 0)
        r_field |= QPawnConditions::IsKnockedDown;
    else if (level > 0 && level < m_stabilityComponent->GetMaxStabilityLevel())
        r_field |= QPawnConditions::IsStumbling;
}

void AQPawnAI::SetIsDown(bool isDown)
{
    Super::SetIsDown(isDown);
    // The prone flag is set before UpdateMovementSpeed() runs, so that the speed is worked out for
    // the new posture.
    if (UQMovementComp_CharacterAI* movement = Cast<UQMovementComp_CharacterAI>(GetCharacterMovement())) movement->m_isProne = isDown;
    if (GetController()) UpdateMovementSpeed();
    if (!isDown || !m_pawnHealth) return;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    // A limit of 0 in the row means that lying down does not cap health.
    if (!row || row->m_maxHealthWhenProne == 0.0f) return;
    const float before = m_pawnHealth->m_health;
    // Going down can only lower health: with a limit of 30, 80 becomes 30 and 20 stays 20. Getting
    // up does not give the difference back.
    m_pawnHealth->m_health = FMath::Min(m_pawnHealth->m_health, row->m_maxHealthWhenProne);
    // The old value is capped in the same way, so that the cut does not leave it above the limit.
    m_pawnHealth->m_oldHealth = FMath::Min(m_pawnHealth->m_oldHealth, row->m_maxHealthWhenProne);
    // Replication and listeners are bothered only when the cap took something away.
    if (m_pawnHealth->m_health < before)
    {
        MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, m_pawnHealth);
        m_pawnHealth->OnHealthChangedDelegate.Broadcast(m_pawnHealth->m_health);
    }
}

// ---- ragdoll ------------------------------------------------------------------------------------

bool AQPawnAI::SendToRagdoll(QE_RagdollAuthorization authorization)
{
    // a pooled body stays whole for its next life; its ragdoll is a pooled ragdoll actor's
    if (IsSpawnedFromPool()) return false;
    return Super::SendToRagdoll(authorization);
}

void AQPawnAI::SendToRagdollForDuration(QE_RagdollAuthorization authorization, float duration, float blendOutTime)
{
    UQAIBehaviorComponent* behavior = RagdollBehaviorOf(this);
    // Remembers whether the behaviour was running, so that a refused ragdoll does not switch on
    // one that something else had turned off.
    const bool wasOn = behavior && !behavior->IsSwitchedOff();
    if (behavior) behavior->TurnOffBehavior();
    Super::SendToRagdollForDuration(authorization, duration, blendOutTime);
    // no recovery pending: the ragdoll was refused (or already over), so nothing would switch it on
    const UWorld* world = GetWorld();
    // The recovery timer shows whether the base class really started a timed ragdoll. While it
    // exists, RecoverFromRagdollAfterDuration() will switch the behaviour back on.
    const bool recoveryPending = world && world->GetTimerManager().TimerExists(m_ragdollRecoveryTimer);
    // wasOn can be true only if the component exists, so the pointer needs no further test.
    if (wasOn && !recoveryPending) behavior->TurnOnBehavior();
}

void AQPawnAI::RecoverFromRagdollAfterDuration()
{
    Super::RecoverFromRagdollAfterDuration();
    // The behaviour resumes only after the base class has done its recovery, so the AI does not
    // start acting before that.
    if (UQAIBehaviorComponent* behavior = RagdollBehaviorOf(this)) behavior->TurnOnBehavior();
}
