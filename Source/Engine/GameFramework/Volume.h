// AVolume: a brush that stands for a region of the level (triggers, physics zones, the game's AI and
// theme areas). It answers whether a point, or a sphere around it, lies inside: exactly, for the
// brush's box turned and scaled with the actor. Its brush only overlaps (a region stops nothing), so
// GetOverlappingActors lists what is in it; ABlockingVolume is the one kind that blocks.
#pragma once

#include "GameFramework/Brush.h"

class AVolume : public ABrush
{
    DECLARE_CLASS(AVolume, ABrush)

public:
    explicit AVolume(const FObjectInitializer& init);

    // True when the sphere of sphereRadius around point touches the volume; outDistanceToPoint (when
    // given) receives the distance from point to the volume (0 inside).
    bool EncompassesPoint(const FVector& point, float sphereRadius = 0.0f, float* outDistanceToPoint = nullptr) const;
    // Whether a component counts as inside (by its location).
    virtual bool IsOverlapInVolume(const USceneComponent& testComponent) const;
    bool IsLevelBoundsRelevant() const override { return false; }
    bool CanBrushBlock() const override { return false; }
};
