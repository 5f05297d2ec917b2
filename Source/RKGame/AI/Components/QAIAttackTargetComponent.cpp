#include "AI/Components/QAIAttackTargetComponent.h"

IMPLEMENT_CLASS(UQAIAttackTargetComponent, "/Script/RKGame", CLASS_None)

UQAIAttackTargetComponent::UQAIAttackTargetComponent(const FObjectInitializer& init) : Super(init)
{
    // a marker: it blocks nothing and is never overlapped
    BodyInstance.SetCollisionProfileName(FName("NoCollision"));
    bGenerateOverlapEvents = false;
    m_bShouldUpdateOverlaps = false;
}
