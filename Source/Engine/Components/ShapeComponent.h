// UShapeComponent: a primitive whose shape is one simple solid (box, sphere, capsule) given by a
// few numbers on the component: triggers, character capsules, pickup spheres. Invisible in game;
// the shape is its collision and nothing else.
#pragma once

#include "Components/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UShapeComponent, UPrimitiveComponent)

public:
    explicit UShapeComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The solid's numbers changed: bounds and body follow, and overlaps when asked.
    void OnShapeChanged(bool bUpdateOverlaps);

    FColor ShapeColor = FColor(223, 149, 157, 255);
    bool bDrawOnlyIfSelected = false;
    bool bShouldCollideWhenPlacing = false;
    bool bDynamicObstacle = false;
};
