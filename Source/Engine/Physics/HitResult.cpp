/*
 * Reflects the hit record's fields and implements its reset, the helpers that sort a multi-hit
 * array into blocks and overlaps, and the view of a contact from the other body.
 */
#include "Physics/HitResult.h"

#include "Components/PrimitiveComponent.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FHitResult, "/Script/Engine")

void FHitResult::DeclareReflection(FClassBuilder& c)
{
    // Body, OwnerActorId and OwnerComponentId are not listed, so reflection does not see them.
    c.Property("bBlockingHit", &FHitResult::bBlockingHit);
    c.Property("bStartPenetrating", &FHitResult::bStartPenetrating);
    c.Property("FaceIndex", &FHitResult::FaceIndex);
    c.Property("Time", &FHitResult::Time);
    c.Property("Distance", &FHitResult::Distance);
    c.Property("Location", &FHitResult::Location);
    c.Property("ImpactPoint", &FHitResult::ImpactPoint);
    c.Property("Normal", &FHitResult::Normal);
    c.Property("ImpactNormal", &FHitResult::ImpactNormal);
    c.Property("TraceStart", &FHitResult::TraceStart);
    c.Property("TraceEnd", &FHitResult::TraceEnd);
    c.Property("PenetrationDepth", &FHitResult::PenetrationDepth);
    c.Property("Item", &FHitResult::Item);
    c.Property("PhysMaterial", &FHitResult::PhysMaterial);
    c.Property("Actor", &FHitResult::Actor);
    c.Property("Component", &FHitResult::Component);
    c.Property("BoneName", &FHitResult::BoneName);
    c.Property("MyBoneName", &FHitResult::MyBoneName);
}

void FHitResult::Reset(float inTime, bool bPreserveTraceData)
{
    // Copied out first, because the assignment below overwrites every field, the trace ends
    // included.
    const FVector_NetQuantize start = TraceStart;
    const FVector_NetQuantize end = TraceEnd;
    *this = FHitResult(inTime);
    if (bPreserveTraceData)
    {
        TraceStart = start;
        TraceEnd = end;
    }
}

// Takes the first block in array order without comparing Time. The pointer refers into hits, so it
// lasts only as long as the array's storage; null means no block.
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
    // Every hit that does not block counts as an overlap: 5 hits with 2 blocks give 3.
    return hits.Num() - GetNumBlockingHits(hits);
}

FHitResult FHitResult::GetReversedHit(const FHitResult& hit)
{
    FHitResult result(hit);
    result.Normal = -result.Normal;
    result.ImpactNormal = -result.ImpactNormal;
    // BoneName belongs to the body that was hit and MyBoneName to the querying one, so the roles
    // swap with the viewpoint.
    std::swap(result.BoneName, result.MyBoneName);
    return result;
}
