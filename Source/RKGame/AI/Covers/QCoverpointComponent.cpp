/*
 * Hands a placed marker's world position, rotation and cover type to the AI world once, when the
 * component initialises, and otherwise supplies its bounds; moving the marker later is not passed
 * on here.
 */
#include "AI/Covers/QCoverpointComponent.h"

#include "AI/World/QAIWorld.h"

IMPLEMENT_CLASS(UQCoverpointComponent, "/Script/RKGame", CLASS_None)

UQCoverpointComponent::UQCoverpointComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine does not call InitializeComponent, and the point would not be
    // registered.
    bWantsInitializeComponent = true;
    bHiddenInGame = true;
    bCanEverAffectNavigation = false;
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetCollisionResponseToAllChannels(ECR_Ignore);
}

void UQCoverpointComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQCoverpointComponent;
    c.Property("m_coverType", &T::m_coverType, CPF_Edit | CPF_BlueprintVisible);
    c.Property("bTreatAsASprite", &T::bTreatAsASprite, CPF_Edit);
    c.Property("ArrowColor", &T::ArrowColor, CPF_Edit);
}

void UQCoverpointComponent::InitializeComponent()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddCoverPoint(GetComponentLocation(), GetComponentRotation(), m_coverType);
    Super::InitializeComponent();
}

FBoxSphereBounds UQCoverpointComponent::CalcBounds(const FTransform& localToWorld) const
{
    // The box reaches forward from the origin, not around it: unrotated at (100,0,0) it spans X
    // 100 to 164.
    const FBox local(FVector(0.0f, -16.0f, -16.0f), FVector(64.0f, 16.0f, 16.0f));
    return FBoxSphereBounds(local).TransformBy(localToWorld);
}
