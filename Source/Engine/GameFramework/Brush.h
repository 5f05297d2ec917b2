// ABrush: an actor whose shape is authored in the level rather than given by a mesh. Here the shape is
// a box in the actor's local space (BrushBounds), placed, turned and scaled by the actor's transform;
// volumes use it to answer containment. Its root, the brush component, gives the box a body that
// collides as CollisionProfileName says, so traces, sweeps and overlaps meet it.
#pragma once

#include "Engine/Actor.h"

class UBrushComponent;

class ABrush : public AActor
{
    DECLARE_CLASS(ABrush, AActor)

public:
    explicit ABrush(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    const FBox& GetBrushBounds() const { return BrushBounds; }
    // The brush component's body follows the new box.
    void SetBrushBounds(const FBox& localBounds);
    UBrushComponent* GetBrushComponent() const { return BrushComponent; }
    // Whether the brush's collision may block at all; a brush that may not only overlaps whatever
    // its profile says.
    virtual bool CanBrushBlock() const { return true; }
    // Half the size of the box along the actor's own axes, in world units (scale applied).
    FVector GetScaledBrushExtent() const;
    // The box in world space (the axis-aligned box round the placed shape).
    FBox GetWorldBounds() const { return BrushBounds.TransformBy(GetActorTransform()); }

    FColor BrushColor = FColor(255, 255, 255, 255);
    bool bColored = false;
    // Editor-only geometry, neither loaded by clients nor by servers.
    bool bNotForClientOrServer = false;
    // The shape in local space (a 200-unit cube unless the level says otherwise).
    FBox BrushBounds = FBox(FVector(-100.0f, -100.0f, -100.0f), FVector(100.0f, 100.0f, 100.0f));
    FName CollisionProfileName;

protected:
    UBrushComponent* BrushComponent = nullptr;
};
