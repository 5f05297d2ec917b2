#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

#include "Pawn/QPawn.h"
#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UQTrait_AlignedMeleeAttack_Attacker, "/Script/RKGame", CLASS_None)

void UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(const UQAlignedMeleeAttack* attack, const AQPawn* attacker,
                                                                     const AQPawn* victim, FVector& outLocation, FRotator& outRotation)
{
    if (!victim)
    {
        outLocation = attacker ? attacker->GetActorLocation() : FVector::ZeroVector;
        outRotation = attacker ? attacker->GetActorRotation() : FRotator::ZeroRotator;
        return;
    }
    const FVector offset = attack ? attack->m_attackerOffset : FVector(100.0f, 0.0f, 0.0f);
    const FTransform victimTransform = victim->GetActorTransform();
    outLocation = victimTransform.TransformPosition(offset);
    FVector toVictim = victim->GetActorLocation() - outLocation;
    toVictim.Z = 0.0f;
    outRotation = toVictim.IsNearlyZero() ? victim->GetActorRotation() : toVictim.Rotation();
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
