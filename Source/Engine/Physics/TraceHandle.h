// FTraceHandle and the records of an asynchronous query: a query is asked for now, run during the
// scene's next Tick, and its result delivered to a delegate then (or read with QueryTraceData until
// the tick after). The handle names the frame it was asked in and its place in that frame's list.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/Quat.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionResponseParams.h"
#include "Physics/CollisionShape.h"
#include "Physics/HitResult.h"

enum class EAsyncTraceType : uint8
{
    Test,    // whether anything blocks; OutHits holds the block found, if any
    Single,  // the first blocking hit
    Multi,   // overlaps up to and including the first block
};

struct FTraceHandle
{
    FTraceHandle() = default;
    FTraceHandle(uint32 frameNumber, uint32 index) : FrameNumber(frameNumber), Index(index + 1) {}

    bool IsValid() const { return Index != 0; }
    void Invalidate() { FrameNumber = 0; Index = 0; }
    bool operator==(const FTraceHandle& other) const { return FrameNumber == other.FrameNumber && Index == other.Index; }

    uint32 FrameNumber = 0;
    uint32 Index = 0;  // 1-based; 0 is invalid
};

struct FTraceDatum
{
    FCollisionShape CollisionShape;  // LineShape for a line trace
    FCollisionQueryParams CollisionParams;
    FCollisionResponseParams ResponseParams;
    FCollisionObjectQueryParams ObjectQueryParams;
    ECollisionChannel TraceChannel = ECC_Visibility;
    bool bByObjectType = false;
    EAsyncTraceType TraceType = EAsyncTraceType::Single;
    uint32 UserData = 0;
    FVector Start;
    FVector End;
    FQuat Rot = FQuat::Identity;
    TArray<FHitResult> OutHits;
    uint32 FrameNumber = 0;
    bool bDone = false;
};

DECLARE_DELEGATE_TwoParams(FTraceDelegate, const FTraceHandle&, FTraceDatum&);
