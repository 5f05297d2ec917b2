// UQCoverpointComponent: a cover point placed by a level designer, an arrow-like marker 64 units long
// along its local X. It is hidden in game, collides with nothing and leaves the navigation alone; when
// its actor initialises it hands its place, facing and cover type to the AI world, which gives it to
// the combat zones around it.
#pragma once

#include "AI/Covers/QAICoverType.h"
#include "Components/PrimitiveComponent.h"

class UQCoverpointComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UQCoverpointComponent, UPrimitiveComponent)

public:
    explicit UQCoverpointComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Registers the cover point with the AI world when there is one.
    void InitializeComponent() override;
    // The box from the origin 64 units forward, 32 wide and 32 high, placed by the transform.
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    QE_AICoverType m_coverType = QE_AICoverType::CoverHorizontal;
    bool bTreatAsASprite = false;
    FColor ArrowColor = FColor(255, 255, 255, 255);
};
