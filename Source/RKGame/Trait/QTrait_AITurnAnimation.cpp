/*
 * Starts a turn or forward animation for an AI pawn by comparing its facing with the flat
 * direction to a target. TryPlayTurnAnimation drives it: ClassifyTurn yields the kind and the
 * angle, the animation instance maps kind and stance to a montage, and TurnScale relates the angle
 * to the nominal one of that kind. Montage and scale then travel to the activation in one
 * execution record. A call without an animation instance, a turn or a montage ends without
 * activating anything.
 */
#include "Trait/QTrait_AITurnAnimation.h"

#include "AI/Pawns/QAIStance.h"
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Core/Math/Matrix.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQTrait_AITurnAnimation, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float RadiansToDegrees = 57.295776f;
}

UQTrait_AITurnAnimation::UQTrait_AITurnAnimation(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AITurnAnimation");
    // the server's AI turns: the client records it refuses outright
    m_serverOnlyRecords = QSOR_All;
    m_supportsEarlyRestart = true;
}

void UQTrait_AITurnAnimation::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_AITurnAnimation;
    c.Property("m_minDistForForwardTurn", &T::m_minDistForForwardTurn, CPF_Edit);
    c.Property("m_minTurnAngleFor45DegreeTurn", &T::m_minTurnAngleFor45DegreeTurn, CPF_Edit);
    c.Property("m_minTurnAngleFor90DegreeTurn", &T::m_minTurnAngleFor90DegreeTurn, CPF_Edit);
    c.Property("m_minTurnAngleFor180DegreeTurn", &T::m_minTurnAngleFor180DegreeTurn, CPF_Edit);
    c.Function("TryPlayTurnAnimation", &T::TryPlayTurnAnimation, FUNC_BlueprintCallable);
}

UQTrait_AITurnAnimation::ETurnKind UQTrait_AITurnAnimation::ClassifyTurn(const FVector& location, const FRotator& rotation, const FVector& target,
                                                                         float& outAngle) const
{
    const FRotationMatrix frame(rotation);
    const FVector forward = frame.GetUnitAxis(EAxis::X);
    const FVector right = frame.GetUnitAxis(EAxis::Y);
    // a target on the pawn itself has no direction: an angle of 90 to the right
    const FVector direction = (target - location).GetSafeNormal2D();
    outAngle = FMath::Acos(FMath::Clamp(FVector::DotProduct(forward, direction), -1.0f, 1.0f)) * RadiansToDegrees;
    const bool onRight = FVector::DotProduct(right, direction) >= 0.0f;
    // The thresholds are tested from the largest down, so a lower one must not be moved ahead of a
    // higher one. With the defaults a target 60 degrees to the right passes 180 (60 is not over
    // 135), passes 90 (60 is over 20) and gives Right90.
    if (outAngle > m_minTurnAngleFor180DegreeTurn) return onRight ? Right180 : Left180;
    if (outAngle > m_minTurnAngleFor90DegreeTurn) return onRight ? Right90 : Left90;
    if (outAngle > m_minTurnAngleFor45DegreeTurn) return onRight ? Right45 : Left45;
    if (FVector::Dist(location, target) > m_minDistForForwardTurn) return Forward;
    return NoTurn;
}

float UQTrait_AITurnAnimation::TurnScale(ETurnKind kind, float angle)
{
    switch (kind)
    {
        case Left45:
        // The factors are 1/45, 1/90 and 1/180: a Right90 turn through 60 degrees is scaled by
        // about 0.67, one through 120 degrees by about 1.33.
        case Right45: return angle * 0.022222223f;
        case Left90:
        case Right90: return angle * 0.011111111f;
        case Left180:
        case Right180: return angle * 0.0055555557f;
        default: return 1.0f;
    }
}

void UQTrait_AITurnAnimation::TryPlayTurnAnimation(FVector pawnLocation, FRotator pawnRotation, UQAnimGraphInstance* animInstance, uint8 stance,
                                                   FVector targetLocation)
{
    if (!animInstance)
    {
        UE_LOG(LogQTrait, Warning, "TryPlayTurnAnimation is called without an animGraphInstance.");
        return;
    }
    float angle = 0.0f;
    const ETurnKind kind = ClassifyTurn(pawnLocation, pawnRotation, targetLocation, angle);
    if (kind == NoTurn) return;
    UAnimMontage* animation = animInstance->OnEvaluateTurnAnimation(kind, stance);
    if (!animation) return;
    const float scale = TurnScale(kind, angle);
    m_disableAI = stance == QAIS_InCombat;
    FQS_TraitExecutionData data;
    // The scale goes into X and Y, while Z stays 1 whatever the angle.
    data.m_vecParam1 = FVector(scale, scale, 1.0f);
    data.m_objectParam1 = animation;
    ActivateTrait(data);
}

