// A scene component that stands in for collision in movement tests: sweeping moves are blocked by the
// half-space x > WallX, and by the half-space y > WallY when that is set, as a primitive's sweep would.
#pragma once

#include "Engine/SceneComponent.h"
#include "Physics/HitResult.h"

// A sweeping move is cut short before it is applied: a wall in the way turns the step into a
// fraction of itself, the smaller fraction wins, and the base class then makes the shortened move
// without a sweep of its own. The hit result is filled from that fraction and normal. Moves
// without a sweep pass through the walls, but they are counted too.
class UWallTestComponent : public USceneComponent
{
    DECLARE_CLASS(UWallTestComponent, USceneComponent)
public:
    using USceneComponent::USceneComponent;

    bool MoveComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit, ETeleportType teleport) override
    {
        const FVector start = GetComponentLocation();
        float time = 1.0f;
        FVector normal = FVector::ZeroVector;
        if (bSweep) ClipAgainst(start.X, delta.X, m_wallX, FVector(-1.0f, 0.0f, 0.0f), time, normal);
        if (bSweep && m_hasWallY) ClipAgainst(start.Y, delta.Y, m_wallY, FVector(0.0f, -1.0f, 0.0f), time, normal);
        USceneComponent::MoveComponent(delta * time, newRotation, false, nullptr, teleport);
        ++m_moves;
        if (outHit)
        {
            outHit->Reset(1.0f, false);
            outHit->TraceStart = start;
            outHit->TraceEnd = start + delta;
            if (time < 1.0f)
            {
                outHit->bBlockingHit = true;
                outHit->Time = time;
                outHit->Normal = normal;
                outHit->ImpactNormal = normal;
                outHit->Location = GetComponentLocation();
                outHit->ImpactPoint = GetComponentLocation();
            }
        }
        // False only when a wall stops the move at its very start; a zero delta leaves time at 1
        // and returns true.
        return time > 0.0f;
    }

    float m_wallX = 1.0e9f;
    float m_wallY = 1.0e9f;
    bool m_hasWallY = false;
    int32 m_moves = 0;

private:
    static void ClipAgainst(float from, float step, float wall, const FVector& wallNormal, float& inOutTime, FVector& outNormal)
    {
        if (step <= 0.0f || from + step * inOutTime <= wall) return;
        // From 0 with a step of 100, a wall at 25 gives t = 0.25. A start already past the wall
        // gives a negative value, which the clamp turns into 0.
        const float t = FMath::Clamp((wall - from) / step, 0.0f, 1.0f);
        if (t < inOutTime)
        {
            inOutTime = t;
            outNormal = wallNormal;
        }
    }
};
