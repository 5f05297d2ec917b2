/*
 * Turns the stability damage of one hit into a push of the owning pawn. HandleStabilityDamage has
 * FindReaction pick an entry of m_stumbleReactions, turns the hit momentum into a direction in the
 * pawn's frame and hands it, with the entry's speed curve, to the movement component as a named
 * velocity override. Nothing is remembered here between hits.
 */
#include "Pawn/Component/QPlayerStumbleComponent.h"

#include "Engine/Curves/CurveFloat.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQPlayerStumbleReaction, "/Script/RKGame")
IMPLEMENT_CLASS(UQPlayerStumbleComponent, "/Script/RKGame", CLASS_None)

void FQPlayerStumbleReaction::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_minStabilityDamage", &FQPlayerStumbleReaction::m_minStabilityDamage, CPF_Edit);
    c.Property("m_maxStabilityDamage", &FQPlayerStumbleReaction::m_maxStabilityDamage, CPF_Edit);
    c.Property("m_magnitude", &FQPlayerStumbleReaction::m_magnitude, CPF_Edit);
    c.Property("m_overrideZ", &FQPlayerStumbleReaction::m_overrideZ, CPF_Edit);
}

void UQPlayerStumbleComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_stumbleReactions", &UQPlayerStumbleComponent::m_stumbleReactions, CPF_Edit);
}

int32 UQPlayerStumbleComponent::FindReaction(float stabilityDamage) const
{
    for (int32 i = 0; i < m_stumbleReactions.Num(); ++i)
    {
        const FQPlayerStumbleReaction& reaction = m_stumbleReactions[i];
        // Both bounds count, so with ranges 0 to 10 and 10 to 20 a damage of 10 takes the first;
        // damage in a gap between ranges finds nothing.
        if (reaction.m_minStabilityDamage <= stabilityDamage && stabilityDamage <= reaction.m_maxStabilityDamage) return i;
    }
    return INDEX_NONE;
}

bool UQPlayerStumbleComponent::HandleStabilityDamage(float stabilityDamage, FVector hitMomentum)
{
    const int32 index = FindReaction(stabilityDamage);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQPawn, Log, "Stability damage %.02f not handled", stabilityDamage);
        return false;
    }
    UE_LOG(LogQPawn, Log, "Stability damage %.02f handled with reaction %d", stabilityDamage, index);
    const FQPlayerStumbleReaction& reaction = m_stumbleReactions[index];
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    // The result says that a reaction matched, so it is true even when there is no movement
    // component to push.
    if (!movement) return true;
    // the momentum in the pawn's frame, without its location
    FVector localDirection = pawn->GetActorTransform().InverseTransformVector(hitMomentum);
    // Only the direction is kept, since the speed comes from the reaction's curve; a momentum of
    // almost no length is left as it is.
    if (localDirection.SizeSquared() > 1e-8f) localDirection.Normalize();
    movement->AddVelocityOverride(localDirection, reaction.m_magnitude, reaction.m_overrideZ, UQMovementComp_Character::PlayerStumbleOverrideName, true);
    return true;
}
