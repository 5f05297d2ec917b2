/*
 * Maps a position on a composite's track to the animation playing there, and collects the notifies
 * a move along the track passes. A segment plays one stretch of an animation, looped and scaled by
 * its rate; a track is a list of such segments. Notify requests go from the track to its segments,
 * which split the move into animation ranges through ForEachAnimRange and query the asset for each
 * range.
 */
#include "Animation/AnimCompositeBase.h"

#include "Core/Math/UnrealMathUtility.h"

#include <cmath>

IMPLEMENT_STRUCT(FAnimSegment, "/Script/Engine")
IMPLEMENT_STRUCT(FAnimTrack, "/Script/Engine")
IMPLEMENT_CLASS(UAnimCompositeBase, "/Script/Engine", CLASS_Abstract)

void FAnimSegment::DeclareReflection(FClassBuilder& c)
{
    c.Property("AnimReference", &FAnimSegment::AnimReference);
    c.Property("StartPos", &FAnimSegment::StartPos);
    c.Property("AnimStartTime", &FAnimSegment::AnimStartTime);
    c.Property("AnimEndTime", &FAnimSegment::AnimEndTime);
    c.Property("AnimPlayRate", &FAnimSegment::AnimPlayRate);
    c.Property("LoopingCount", &FAnimSegment::LoopingCount);
}

void FAnimTrack::DeclareReflection(FClassBuilder& c)
{
    c.Property("AnimSegments", &FAnimTrack::AnimSegments);
}

float FAnimSegment::GetLength() const
{
    // The sign of the rate sets only the direction. Three loops of 0.5 to 2.0 at rate -2 take 3 *
    // 1.5 / 2 = 2.25; a rate of 0 covers no time.
    const float rate = FMath::Abs(AnimPlayRate);
    if (rate <= 0.0f) return 0.0f;
    return static_cast<float>(FMath::Max(LoopingCount, 1)) * (AnimEndTime - AnimStartTime) / rate;
}

float FAnimSegment::ConvertTrackPosToAnimPos(float trackPosition) const
{
    const float animLength = AnimEndTime - AnimStartTime;
    const float rate = FMath::Abs(AnimPlayRate);
    if (animLength <= 0.0f || rate <= 0.0f) return AnimStartTime;
    const float local = FMath::Clamp(trackPosition - StartPos, 0.0f, GetLength()) * rate;
    // With StartPos 1, a range of 0 to 2, two loops and rate 1, track time 3.5 gives local 2.5 and
    // within 0.5.
    float within = std::fmod(local, animLength);
    // the very end of the last loop is the animation's end, not its start
    if (within == 0.0f && local > 0.0f) within = animLength;
    return AnimPlayRate >= 0.0f ? AnimStartTime + within : AnimEndTime - within;
}

void FAnimSegment::GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                                     TArray<FAnimNotifyEventReference>& outNotifies) const
{
    TArray<const FAnimNotifyEvent*> found;
    ForEachAnimRange(previousTrackPosition, currentTrackPosition,
                     [&](float animFrom, float animTo)
                     {
                         found.Reset();
                         // ForEachAnimRange visits nothing when AnimReference is null, so the
                         // pointer is set here.
                         AnimReference->GetAnimNotifiesFromDeltaPositions(animFrom, animTo, found);
                         for (const FAnimNotifyEvent* event : found) outNotifies.Add({event, AnimReference});
                     });
}

float FAnimTrack::GetLength() const
{
    float length = 0.0f;
    for (const FAnimSegment& segment : AnimSegments) length = FMath::Max(length, segment.StartPos + segment.GetLength());
    return length;
}

const FAnimSegment* FAnimTrack::GetSegmentAtTime(float trackPosition) const
{
    for (const FAnimSegment& segment : AnimSegments)
    {
        // Both ends of a segment are in range, so where two meet the earlier one in the array
        // wins.
        if (segment.IsInRange(trackPosition)) return &segment;
    }
    return nullptr;
}

void FAnimTrack::GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                                   TArray<FAnimNotifyEventReference>& outNotifies) const
{
    if (currentTrackPosition >= previousTrackPosition)
    {
        for (const FAnimSegment& segment : AnimSegments)
            segment.GetAnimNotifiesFromTrackPositions(previousTrackPosition, currentTrackPosition, outNotifies);
    }
    else
    {
        // A backward move walks the segments last to first, so with segments stored in track order
        // the notifies come out in the order passed.
        for (int32 i = AnimSegments.Num() - 1; i >= 0; --i)
            AnimSegments[i].GetAnimNotifiesFromTrackPositions(previousTrackPosition, currentTrackPosition, outNotifies);
    }
}
