// FRootMotionMovementParams: the root motion gathered from the montages of one update, waiting for the
// character movement to consume it. Each montage step's root movement is put after what was gathered
// before it.
#pragma once

#include "Core/Math/UnrealMath.h"

struct FRootMotionMovementParams
{
    void Set(const FTransform& transform)
    {
        bHasRootMotion = true;
        RootMotionTransform = transform;
        BlendWeight = 1.0f;
    }
    void Accumulate(const FTransform& transform)
    {
        if (!bHasRootMotion) Set(transform);
        else RootMotionTransform = transform * RootMotionTransform;
    }
    void Clear()
    {
        bHasRootMotion = false;
        BlendWeight = 0.0f;
        RootMotionTransform = FTransform();
    }
    // Hands out alpha of what was gathered (all of it for 1) and keeps the rest.
    FRootMotionMovementParams ConsumeRootMotion(float alpha);

    bool bHasRootMotion = false;
    float BlendWeight = 0.0f;
    FTransform RootMotionTransform;
};
