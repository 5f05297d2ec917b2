#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Attacker, "/Script/RKGame", CLASS_None)

UQTrait_AlignedMeleeAttack_Attacker::UQTrait_AlignedMeleeAttack_Attacker(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AlignedMeleeAttack_Attacker");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

namespace
{
float ScaledCapsuleRadiusOf(const AQPawn* pawn)
{
    const UCapsuleComponent* capsule = pawn ? pawn->GetCapsuleComponent() : nullptr;
    return capsule ? capsule->GetScaledCapsuleRadius() : 0.0f;
}

// The flat direction from one point to another; fallback when they stand on one vertical.
FVector FlatDirection(const FVector& from, const FVector& to, const FVector& fallback)
{
    const FVector direction = (to - from).GetSafeNormal2D();
    return direction.IsZero() ? fallback : direction;
}
}  // namespace

void UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(const UQAlignedMeleeAttack* attack, const AQPawn* attacker,
                                                                     const AQPawn* victim, FVector& outLocation, FRotator& outRotation)
{
    if (!attacker || !victim)
    {
        outLocation = attacker ? attacker->GetActorLocation() : FVector::ZeroVector;
        outRotation = attacker ? attacker->GetActorRotation() : FRotator::ZeroRotator;
        return;
    }
    const FVector attackerLocation = attacker->GetActorLocation();
    const FVector victimLocation = victim->GetActorLocation();
    const FVector attackerForward = attacker->GetActorForwardVector().GetSafeNormal2D();
    const USkeletalMeshComponent* attackerMesh = attacker->GetMesh();
    const bool bySocket = attack && !attack->m_attackerSocketName.IsNone() && attackerMesh && attackerMesh->DoesSocketExist(attack->m_attackerSocketName);
    if (!bySocket)
    {
        // On the line from the victim toward the attacker, the two capsules touching, facing the victim.
        const FVector toAttacker = FlatDirection(victimLocation, attackerLocation, -attackerForward);
        const float distance = ScaledCapsuleRadiusOf(attacker) + ScaledCapsuleRadiusOf(victim);
        outLocation = victimLocation + toAttacker * distance;
        outLocation.Z = attackerLocation.Z;
        outRotation = (-toAttacker).Rotation();
        return;
    }
    // The attacker's socket meets the victim's (or the victim's root).
    const USkeletalMeshComponent* victimMesh = victim->GetMesh();
    const bool victimSocket = !attack->m_victimSocketName.IsNone() && victimMesh && victimMesh->DoesSocketExist(attack->m_victimSocketName);
    const FVector meetingPoint = victimSocket ? victimMesh->GetSocketLocation(attack->m_victimSocketName) : victimLocation;
    const FRotator ownYaw(0.0f, attacker->GetActorRotation().Yaw, 0.0f);
    const FRotator facingVictim = FlatDirection(attackerLocation, victimLocation, attackerForward).Rotation();
    outRotation = attack->m_rotateAttackerToVictim ? facingVictim : ownYaw;
    // The socket's offset from the attacker's root, carried over to the rotation it will stand in.
    const FVector socketOffset = attackerMesh->GetSocketLocation(attack->m_attackerSocketName) - attackerLocation;
    const FVector localOffset = ownYaw.UnrotateVector(socketOffset);
    outLocation = meetingPoint - outRotation.RotateVector(localOffset);
}

bool UQTrait_AlignedMeleeAttack_Attacker::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    const AQPawn* pawn = GetTraitPawn();
    return RefuseClientRecord("ServerOnActivatedTrait",
                              FString::Printf("aligned attack of %s started by the client; only the server starts it", pawn ? *pawn->GetName() : TEXT("None")),
                              &LogQPawn);
}

bool UQTrait_AlignedMeleeAttack_Attacker::InteractsWithPawn(const AQPawn* other) const
{
    // the victim travels in no record: the attack keeps it
    return Super::InteractsWithPawn(other) || (other && IsTraitRunning() && m_lastVictim == other);
}

bool UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* victim, FVector victimLocation,
                                                             FRotator victimRotation)
{
    if (!ensureMsgf(attackBP.Get() && attackBP->IsChildOf(UQAlignedMeleeAttack::StaticClass()), "attackBP is a UQAlignedMeleeAttack")) return false;
    if (!ensureMsgf(victim != nullptr, "victim")) return false;
    m_lastAttackClass = attackBP;
    m_lastAttackName = NAME_None;
    m_lastVictim = victim;
    m_lastVictimLocation = victimLocation;
    m_lastVictimRotation = victimRotation;
    ++m_startRequests;
    FQS_TraitExecutionData data;
    return ActivateTrait(data);
}

bool UQTrait_AlignedMeleeAttack_Attacker::StartAlignedAttack(FName attackName, AQPawn* victim, AQWeapon* weapon, FVector victimLocation,
                                                             FRotator victimRotation)
{
    if (!ensureMsgf(victim != nullptr, "victim")) return false;
    m_lastAttackClass = nullptr;
    m_lastAttackName = attackName;
    m_lastVictim = victim;
    m_lastVictimLocation = victimLocation;
    m_lastVictimRotation = victimRotation;
    ++m_startRequests;
    FQS_TraitExecutionData data;
    return ActivateTrait(data);
}
