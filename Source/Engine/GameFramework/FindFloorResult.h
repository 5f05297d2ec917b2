// FFindFloorResult: what the character movement found below its capsule: whether anything blocks
// there, whether it may stand on it, how far the capsule's bottom is above it, and the hit itself.
// The search sweeps a capsule first and falls back to a line trace from the centre when the sweep
// meets only an edge or starts inside something; bLineTrace tells which one answered.
#pragma once

#include "Physics/HitResult.h"

struct FFindFloorResult
{
    // Something blocks below within the searched distance.
    bool bBlockingHit = false;
    // ... and it is a floor the character may stand on.
    bool bWalkableFloor = false;
    // The line trace answered (the sweep only met an edge, or started inside).
    bool bLineTrace = false;
    // From the capsule's bottom down to the floor, as the sweep measured it.
    float FloorDist = 0.0f;
    // The same measured by the line trace (only with bLineTrace).
    float LineDist = 0.0f;
    FHitResult HitResult;

    bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
    void Clear()
    {
        bBlockingHit = false;
        bWalkableFloor = false;
        bLineTrace = false;
        FloorDist = 0.0f;
        LineDist = 0.0f;
        HitResult.Reset(1.0f, false);
    }
    void SetFromSweep(const FHitResult& hit, float sweepFloorDist, bool bIsWalkableFloor)
    {
        bBlockingHit = hit.IsValidBlockingHit();
        bWalkableFloor = bIsWalkableFloor;
        bLineTrace = false;
        FloorDist = sweepFloorDist;
        LineDist = 0.0f;
        HitResult = hit;
    }
    // The sweep's distance is kept; the hit becomes the trace's, with the sweep's impact location
    // (the trace's start and end say it was a trace).
    void SetFromLineTrace(const FHitResult& hit, float sweepFloorDist, float lineDist, bool bIsWalkableFloor)
    {
        if (HitResult.bBlockingHit && hit.bBlockingHit)
        {
            const FHitResult sweepHit = HitResult;
            HitResult = hit;
            HitResult.Time = sweepHit.Time;
            HitResult.ImpactPoint = sweepHit.ImpactPoint;
            HitResult.Location = sweepHit.Location;
            HitResult.Normal = sweepHit.Normal;
            HitResult.TraceStart = hit.TraceStart;
            HitResult.TraceEnd = hit.TraceEnd;
        }
        else
        {
            HitResult = hit;
        }
        bBlockingHit = true;
        bWalkableFloor = bIsWalkableFloor;
        bLineTrace = true;
        FloorDist = sweepFloorDist;
        LineDist = lineDist;
    }
    // The distance the floor height is kept at: the trace's when it answered.
    float GetDistanceToFloor() const { return bLineTrace ? LineDist : FloorDist; }
};
