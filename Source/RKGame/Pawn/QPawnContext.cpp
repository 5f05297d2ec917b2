// AQPawn: what a pawn puts into gameplay contexts, the attack context and its feat triggers, the
// perception modifiers the AI asks for, and the pawn states they read (zombie, zombie grab, crouch,
// collision with pawns and the world, footsteps).
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_TurnToZombie.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

namespace
{
const FName FeatTriggerOnAnyAttack("OnAnyAttack");
const FName FeatTriggerOnAttack("OnAttack");

// The ally and enemy bits of the rule between two teams.
uint32 AllyEnemyBits(QE_TeamIndex ownTeam, QE_TeamIndex otherTeam)
{
    // A rule that is neither friendly nor hostile sets neither bit, so a query for an ally or an
    // enemy fails for it.
    const QE_RuleOfEngagement rule = UQKismetFunctionLibrary::GetRulesOfEngagement(ownTeam, otherTeam);
    if (QIsFriendlyRule(rule)) return QPawnConditions::IsAlly;
    if (QIsHostileRule(rule)) return QPawnConditions::IsEnemy;
    return 0;
}
}

// ---- gameplay context ---------------------------------------------------------------------------

void AQPawn::AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor)
{
    using namespace QGameplayNames;
    const float health = GetComponentHealth();
    context.AddNumberValue(health, Health, roleName, roleObject);
    // A pawn without maximum health is at 0 percent rather than at infinity.
    const float maxHealth = GetMaxHealth();
    // A health of 30 out of 120 is entered as 25.
    context.AddNumberValue(maxHealth > 0.0f ? health / maxHealth * 100.0f : 0.0f, HealthPercentage, roleName, roleObject);
    // An empty hand adds no weapon values, so queries on that hand find nothing from this pawn.
    if (const AQWeapon* mainHand = GetActiveWeapon(QIST_MainHand)) mainHand->AddGameplayConextInfo(context, roleName, MainHand, false);
    if (const AQWeapon* offHand = GetActiveWeapon(QIST_OffHand)) offHand->AddGameplayConextInfo(context, roleName, OffHand, false);
    // Only the attacker's side adds the distance. In TriggerAttackGameplayContext the target adds
    // its own values afterwards without entering a second one.
    if (otherActor && roleName == Attacker) context.AddNumberValue(FVector::Dist(GetActorLocation(), otherActor->GetActorLocation()), Distance);
    uint32 conditions = 0;
    GetPawnConditions(conditions, otherActor);
    context.AddBitFieldValue(conditions, PawnConditions, roleName, roleObject);
}

// Bits are only added and none is cleared, so the caller must start with a field of 0 or with bits
// it wants to keep.
void AQPawn::GetPawnConditions(uint32& r_field, const AActor* otherActor) const
{
    using namespace QPawnConditions;
    // The qualified name is needed because IsZombie is also a method of the pawn and would hide
    // the constant.
    if (IsZombie()) r_field |= QPawnConditions::IsZombie;
    r_field |= UQKismetFunctionLibrary::IsPawnHumanControlled(this) ? IsHuman : IsAI;

    const UQMovementComp_Character* movement = GetQMovementComponent();
    if (movement)
    {
        const bool sprinting = movement->IsSprinting();
        const bool falling = movement->IsFalling();
        if (sprinting) r_field |= IsSprinting;
        if (movement->m_isDoingEvadeJump) r_field |= IsDodging;
        if (falling) r_field |= IsFalling;
        // Normal movement means none of the three special states, so a pawn standing still counts
        // too. Without a movement component none of the movement bits is set.
        if (!falling && !sprinting && !movement->m_isDoingEvadeJump) r_field |= IsMovingNormally;
    }
    if (otherActor) r_field |= AllyEnemyBits(GetTeamIndex(), UQKismetFunctionLibrary::GetTeamIndex(otherActor));

    const AQWeapon* mainHand = GetActiveWeapon(QIST_MainHand);
    const AQWeapon* offHand = GetActiveWeapon(QIST_OffHand);
    // The off hand is asked only while the main hand is empty. An idle main hand weapon therefore
    // hides an attack made with the off hand.
    if ((mainHand && mainHand->IsMeleeAttacking()) || (!mainHand && offHand && offHand->IsMeleeAttacking())) r_field |= IsMeleeing;
    if (bIsCrouched) r_field |= IsCrouching;
    r_field |= m_isAiming ? QPawnConditions::IsAiming : IsNotAiming;
}

// Fits a copied attacker context to another target. The distance is replaced, and the mask limits
// the change to the ally and enemy bits, so states such as crouching or aiming remain.
void AQPawn::AddTargetGameplayContextInfo(QGameplayContextInformation& context, AActor* target) const
{
    using namespace QGameplayNames;
    if (!target) return;
    context.SetNumberValue(FVector::Dist(target->GetActorLocation(), GetActorLocation()), Distance);
    const uint32 bits = AllyEnemyBits(GetTeamIndex(), UQKismetFunctionLibrary::GetTeamIndex(target));
    context.SetBitFieldValueMasked(bits, QPawnConditions::AllyEnemyMask, PawnConditions);
}

// The attacker's values are gathered once, against the first target, and copied for each target
// pawn. If the first target is 300 away and the second 500, AddTargetGameplayContextInfo changes
// the second copy to 500.
void AQPawn::TriggerAttackGameplayContext(AActor* primaryTarget, const TArray<AActor*>& targets, uint32 attackType)
{
    using namespace QGameplayNames;
    QGameplayContextInformation base;
    if (!targets.IsEmpty() && targets[0])
    {
        AddGameplayConextInfo(base, Attacker, this, targets[0]);
        base.AddBitFieldValue(attackType, AttackType, Attacker, this);
    }
    for (AActor* targetActor : targets)
    {
        AQPawn* target = Cast<AQPawn>(targetActor);
        // Targets that are not pawns, and null entries, have no feats to trigger and are passed
        // over.
        if (!target) continue;
        // Each target gets its own copy, so the values one target adds do not show up in the
        // context of the next.
        QGameplayContextInformation context(base, base.Num());
        AddTargetGameplayContextInfo(context, target);
        target->AddGameplayConextInfo(context, Target, target, this);
        // The target's feats react to being attacked, with the attacker as the other side. The
        // attacker's own feats react for the primary target only, so an attack that strikes
        // several pawns does not trigger them for each.
        if (target->m_featsComponent) target->m_featsComponent->HandleFeatTrigger(FeatTriggerOnAnyAttack, &context, this);
        if (target == primaryTarget && m_featsComponent) m_featsComponent->HandleFeatTrigger(FeatTriggerOnAttack, &context, target);
    }
}

void AQPawn::AddBodyPartHitZoneToContext(FName bodyPartName, QGameplayContextInformation& context) const
{
    // A body part's hit zone comes with the body parts; until then no name matches one.
    if (bodyPartName.IsNone()) return;
}

// Only the listed tables are looked up; any other name gives nullptr, which the caller has to
// expect.
const QGameplayContextBitFieldNames* AQPawn::GetBitFieldNames(FName tableName)
{
    static const FName tables[] = {FName("HitEffect"), FName("PawnConditions"), FName("HitZones"), FName("WeaponConditions"),
                                   FName("HitConditions"), FName("AttackType"), FName("CommunicationType")};
    for (const FName& table : tables)
        if (table == tableName) return QGameplayContextBitFieldNames::Get(tableName);
    return nullptr;
}

// ---- perception -------------------------------------------------------------------------------

void AQPawn::InvolveVisibilityModifier(float& inOutVisibility)
{
    if (!m_gameplayAttribComponent) return;
    QGameplayContextInformation context;
    uint32 conditions = 0;
    GetPawnConditions(conditions, nullptr);
    context.AddBitFieldValue(conditions, QGameplayNames::PawnConditions, QGameplayNames::Target, this);
    m_gameplayAttribComponent->AdjustValueByAttributeQuery(QGameplayNames::PawnVisibilityModifier, &context, inOutVisibility);
}

// Unlike the visibility query, this one uses the full context, so health and held weapons can also
// change the vision range.
void AQPawn::InvolveVisionRangeModifier(float& inOutVisionRange)
{
    if (!m_gameplayAttribComponent) return;
    QGameplayContextInformation context;
    AddGameplayConextInfo(context, QGameplayNames::Target, this, nullptr);
    m_gameplayAttribComponent->AdjustValueByAttributeQuery(QGameplayNames::PawnVisionRangeModifier, &context, inOutVisionRange);
}

// ---- zombie state and zombie grab -------------------------------------------------------------

bool AQPawn::IsTurningIntoZombie() const
{
    const UQTrait_TurnToZombie* trait = Cast<UQTrait_TurnToZombie>(FindTrait(m_traitTurnToZombieName));
    return trait && trait->IsTurning();
}

// A pawn counts as a zombie from the moment it starts turning, not just once it has turned.
// TakeDamageBodyParts relies on this to choose which kill flag applies.
bool AQPawn::IsZombie() const
{
    return m_isZombie || m_wasTurnedIntoZombie || IsTurningIntoZombie();
}

// This overwrites whatever condition was set before; allowing it again always gives
// QZC_KilledByZombie.
void AQPawn::SetMayTurnIntoZombie(bool mayTurn)
{
    m_zombieficationCondition = mayTurn ? QZC_KilledByZombie : QZC_Never;
}

// The victim trait must exist and be idle, while a missing attacker trait is no obstacle; only a
// running one is. The pawn must also be walking, so one that is falling cannot be grabbed.
bool AQPawn::GetIsZombieGrabAvailable() const
{
    if (m_traitZombieGrabVictimName.IsNone() || !m_zombieGrabEnabled || !m_zombieGrabEnabledOverride) return false;
    const UQTrait* victim = FindTrait(m_traitZombieGrabVictimName);
    if (!victim || victim->IsTraitRunning()) return false;
    const UQTrait* attacker = FindTrait(m_traitAlignedAttackAttackerName);
    if (attacker && attacker->IsTraitRunning()) return false;
    const UQMovementComp_Character* movement = GetQMovementComponent();
    return movement && movement->IsWalking();
}

float AQPawn::GetZombieGrabVictimChance()
{
    if (!m_zombieGrabEnabled || !m_zombieGrabEnabledOverride) return 0.0f;
    // An override above -1 replaces the pawn's own chance, so 0 is a real override that rules the
    // grab out before modifiers. At -1 the pawn's own value applies.
    float chance = m_zombieGrabChanceOverride > -1.0f ? m_zombieGrabChanceOverride : m_zombieGrabVictimChance;
    if (m_gameplayAttribComponent)
    {
        QGameplayContextInformation context;
        AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
        // The modifiers have the last word and the result is not clamped, so callers must allow
        // for values outside the usual range.
        m_gameplayAttribComponent->AdjustValueByAttributeQuery(QGameplayNames::ZombieGrabChanceModifier, &context, chance);
    }
    return chance;
}

// The victim trait has to be both the foreground trait and running; having it merely present on
// the pawn is not enough.
bool AQPawn::IsBeingExecuted() const
{
    return m_foregroundTrait && m_foregroundTrait->IsTraitRunning() && m_foregroundTrait->m_name == m_traitAlignedAttackVictimName;
}

// ---- collision --------------------------------------------------------------------------------

void AQPawn::SetPawnCollision(bool collideWithAI, bool collideWithPlayers)
{
    UCapsuleComponent* capsule = GetCapsuleComponent();
    if (!capsule) return;
    capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel1, collideWithAI ? ECR_Block : ECR_Ignore);
    capsule->SetCollisionResponseToChannel(ECC_Pawn, (collideWithAI || collideWithPlayers) ? ECR_Block : ECR_Ignore);
    capsule->SetCollisionResponseToChannel(ECC_GameTraceChannel2, collideWithPlayers ? ECR_Block : ECR_Overlap);
    // The object type is restored only when both groups collide again; a partial switch leaves it
    // as it is.
    if (collideWithAI && collideWithPlayers) RestoreCapsuleObjectType();
}

// Switching off is counted, so several users can overlap. After two calls with false, the first
// call with true changes nothing and the second makes the world block again.
void AQPawn::SetWorldCollision(bool collideWithWorld)
{
    UCapsuleComponent* capsule = GetCapsuleComponent();
    if (!collideWithWorld)
    {
        // Counted even without a capsule, so that every later call with true still finds its
        // partner.
        ++m_worldCollisionOffCount;
        if (capsule)
        {
            capsule->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Overlap);
            capsule->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
        }
        return;
    }
    // A call with true and no matching false must not push the count below 0, or the next false
    // would no longer be balanced by a single true.
    if (m_worldCollisionOffCount <= 0)
    {
        m_worldCollisionOffCount = 0;
        UE_LOG(LogQPawn, Warning, "QPawn::SetWorldCollision set to false too often on %s", *GetName());
        return;
    }
    // The decrement comes first in the condition, so the count also drops when there is no capsule
    // to change.
    if (--m_worldCollisionOffCount > 0 || !capsule) return;
    capsule->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
    capsule->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
}

void AQPawn::DisableRagdollPawnCollision()
{
    if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Ignore);
}

// The body ignores four channels but blocks channel 2, the one SetPawnCollision switches for
// players. DisableRagdollPawnCollision later takes back just that last response.
void AQPawn::SetRagdollCollisionChannels()
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh) return;
    for (ECollisionChannel channel : {ECC_GameTraceChannel1, ECC_Pawn, ECC_GameTraceChannel9, ECC_Vehicle})
        mesh->SetCollisionResponseToChannel(channel, ECR_Ignore);
    mesh->SetCollisionResponseToChannel(ECC_GameTraceChannel2, ECR_Block);
}

// ---- footsteps and crouch ---------------------------------------------------------------------

void AQPawn::SpawnFootStepFX(uint8 footstepStyle, bool leftFoot, FName contactType)
{
    if (UQMovementComp_Character* movement = GetQMovementComponent()) movement->TryMakeSprintingFootstepNoise();
}

// This only sets the wish; the movement component carries it out in its own update. Because the
// actual state is read, two calls before that update express the same wish instead of cancelling
// out.
void AQPawn::ToggleCrouch()
{
    if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->bWantsToCrouch = !bIsCrouched;
}

void AQPawn::ApplyCanCrouch()
{
    UCharacterMovementComponent* movement = GetCharacterMovement();
    if (!movement) return;
    // Unreal asks NavAgentProps whether the pawn can ever crouch and resets MovementState from it,
    // so both need the same value. Setting only MovementState would be lost at the next reset.
    movement->NavAgentProps.bCanCrouch = m_canCrouch;
    movement->MovementState.bCanCrouch = m_canCrouch;
}
