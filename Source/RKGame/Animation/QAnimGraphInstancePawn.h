// UQAnimGraphInstancePawn: the pawn animation instance with the montage lists of the status-effect
// reactions (burning, shocked, puking, ...), which the animation blueprint picks from.
#pragma once

#include "Animation/QAnimGraphInstance.h"

class UAnimMontage;

class UQAnimGraphInstancePawn : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQAnimGraphInstancePawn, UQAnimGraphInstance)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    TArray<UAnimMontage*> m_burningAnimations;
    TArray<UAnimMontage*> m_shockedAnimations;
    TArray<UAnimMontage*> m_pukingAnimations;
    TArray<UAnimMontage*> m_poisonTimerAnimations;
    TArray<UAnimMontage*> m_pheromonesAnimations;
    TArray<UAnimMontage*> m_stunnedAnimations;
    TArray<UAnimMontage*> m_explosiveAnimations;
};
