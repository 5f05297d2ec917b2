// FHitResult: what a trace or sweep found, or where two simulated bodies struck each other: where
// (Location is where the swept shape stopped, ImpactPoint where it touched), which way the surface
// faces, how far along the query it happened (Time 0..1 and Distance), whether the query started
// inside (bStartPenetrating, with PenetrationDepth along Normal), and what was hit: the body handle,
// its owner's actor and component (filled through the scene's owner resolver, since this layer knows
// no actor class), bone, face and physical material.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/PhysicsBodyHandle.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
    DECLARE_STRUCT(FHitResult)
public:
    // Reflects the engine's fields.
    static void DeclareReflection(FClassBuilder& c);

    FHitResult() = default;
    explicit FHitResult(float inTime) : Time(inTime) {}
    FHitResult(const FVector& start, const FVector& end) : TraceStart(start), TraceEnd(end) {}

    // Back to a miss at time inTime, keeping the trace's start and end when asked.
    void Reset(float inTime = 1.f, bool bPreserveTraceData = true);

    // Templates so that callers, who know the classes, do the cast; this header cannot.
    template <typename T = AActor>
    T* GetActor() const { return static_cast<T*>(Actor.GetWeak().Get()); }
    template <typename T = UPrimitiveComponent>
    T* GetComponent() const { return static_cast<T*>(Component.GetWeak().Get()); }

    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

    // multi-hit helpers
    static const FHitResult* GetFirstBlockingHit(const TArray<FHitResult>& hits);
    static int32 GetNumBlockingHits(const TArray<FHitResult>& hits);
    static int32 GetNumOverlapHits(const TArray<FHitResult>& hits);
    // The same contact seen from the other body (normals turned around).
    static FHitResult GetReversedHit(const FHitResult& hit);

    bool bBlockingHit = false;        // stopped by a block response (else: an overlap, or nothing)
    bool bStartPenetrating = false;   // the query started inside what it hit
    int32 FaceIndex = INDEX_NONE;     // triangle of a complex hit, when asked for
    float Time = 1.f;                 // 0..1 along the query
    float Distance = 0.f;             // from TraceStart to Location
    FVector_NetQuantize Location;     // where the query shape came to rest
    FVector_NetQuantize ImpactPoint;  // where it touched the other shape
    FVector_NetQuantizeNormal Normal;        // of the query shape at the contact (a trace: the surface's)
    FVector_NetQuantizeNormal ImpactNormal;  // of the surface that was hit
    FVector_NetQuantize TraceStart;
    FVector_NetQuantize TraceEnd;
    float PenetrationDepth = 0.f;     // with bStartPenetrating: how far to move along Normal to get free
    int32 Item = INDEX_NONE;          // which element of the hit body's simple collision (or the body index)
    TWeakObjectPtr<UPhysicalMaterial> PhysMaterial;
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    FName BoneName;                   // bone of the body that was hit
    FName MyBoneName;                 // bone of the querying body (component queries, sim hits)
    FPhysicsBodyHandle Body;          // the body that was hit
    uint64 OwnerActorId = 0;          // the hit body's owner ids, as the component layer gave them
    uint64 OwnerComponentId = 0;
};
