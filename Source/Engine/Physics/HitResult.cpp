#include "Physics/HitResult.h"

void FHitResult::Reset(float inTime, bool bPreserveTraceData)
{
    const FVector_NetQuantize start = TraceStart;
    const FVector_NetQuantize end = TraceEnd;
    *this = FHitResult(inTime);
    if (bPreserveTraceData)
    {
        TraceStart = start;
        TraceEnd = end;
    }
}

const FHitResult* FHitResult::GetFirstBlockingHit(const TArray<FHitResult>& hits)
{
    for (const FHitResult& hit : hits)
    {
        if (hit.bBlockingHit) return &hit;
    }
    return nullptr;
}

int32 FHitResult::GetNumBlockingHits(const TArray<FHitResult>& hits)
{
    int32 count = 0;
    for (const FHitResult& hit : hits) count += hit.bBlockingHit ? 1 : 0;
    return count;
}

int32 FHitResult::GetNumOverlapHits(const TArray<FHitResult>& hits)
{
    return hits.Num() - GetNumBlockingHits(hits);
}

FHitResult FHitResult::GetReversedHit(const FHitResult& hit)
{
    FHitResult result(hit);
    result.Normal = -result.Normal;
    result.ImpactNormal = -result.ImpactNormal;
    std::swap(result.BoneName, result.MyBoneName);
    return result;
}
