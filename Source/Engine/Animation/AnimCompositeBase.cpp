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
    float within = std::fmod(local, animLength);
    // the very end of the last loop is the animation's end, not its start
    if (within == 0.0f && local > 0.0f) within = animLength;
    return AnimPlayRate >= 0.0f ? AnimStartTime + within : AnimEndTime - within;
}

void FAnimSegment::GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                                     TArray<FAnimNotifyEventReference>& outNotifies) const
{
    const float animLength = AnimEndTime - AnimStartTime;
    const float rate = FMath::Abs(AnimPlayRate);
    if (!AnimReference || animLength <= 0.0f || rate <= 0.0f || previousTrackPosition == currentTrackPosition) return;

    const float segmentStart = StartPos;
    const float segmentEnd = StartPos + GetLength();
    const bool bForward = currentTrackPosition > previousTrackPosition;
    const float from = FMath::Clamp(previousTrackPosition, segmentStart, segmentEnd);
    const float to = FMath::Clamp(currentTrackPosition, segmentStart, segmentEnd);
    if (from == to) return;

    const float loopLength = animLength / rate;
    const int32 loops = FMath::Max(LoopingCount, 1);
    float a = from;
    TArray<const FAnimNotifyEvent*> found;
    for (int32 guard = 0; a != to && guard < loops + 2; ++guard)
    {
        const float offset = (a - segmentStart) / loopLength;
        int32 loop = bForward ? static_cast<int32>(std::floor(offset)) : static_cast<int32>(std::ceil(offset)) - 1;
        loop = FMath::Clamp(loop, 0, loops - 1);
        const float loopStart = segmentStart + loopLength * static_cast<float>(loop);
        const float loopEnd = loopStart + loopLength;
        const float b = bForward ? FMath::Min(to, loopEnd) : FMath::Max(to, loopStart);
        auto toAnim = [&](float t)
        {
            const float local = FMath::Clamp((t - loopStart) * rate, 0.0f, animLength);
            return AnimPlayRate >= 0.0f ? AnimStartTime + local : AnimEndTime - local;
        };
        found.Reset();
        AnimReference->GetAnimNotifiesFromDeltaPositions(toAnim(a), toAnim(b), found);
        for (const FAnimNotifyEvent* event : found) outNotifies.Add({event, AnimReference});
        if (b == a) break;
        a = b;
    }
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
        for (int32 i = AnimSegments.Num() - 1; i >= 0; --i)
            AnimSegments[i].GetAnimNotifiesFromTrackPositions(previousTrackPosition, currentTrackPosition, outNotifies);
    }
}
