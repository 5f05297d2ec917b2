// UAnimCompositeBase: an asset built from other animations laid out on tracks (FAnimTrack of
// FAnimSegment). Montages derive from it; their slot tracks say which sequence plays when, which is
// where the notifies and curves of those sequences come from on the montage's timeline.
#pragma once

#include "Animation/AnimSequenceBase.h"

#include <cmath>

// A notify found on some asset's timeline, with the asset that holds it.
struct FAnimNotifyEventReference
{
    const FAnimNotifyEvent* Notify = nullptr;
    UAnimSequenceBase* Asset = nullptr;
};

struct FAnimSegment
{
    DECLARE_STRUCT(FAnimSegment)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Track time the segment covers: every loop of its part of the animation at its rate.
    float GetLength() const;
    bool IsInRange(float trackPosition) const { return trackPosition >= StartPos && trackPosition <= StartPos + GetLength(); }
    // The animation's own time at a track time inside the segment.
    float ConvertTrackPosToAnimPos(float trackPosition) const;
    // The parts of the referenced animation a move over the track plays, loop by loop, in order.
    template <typename F>
    void ForEachAnimRange(float previousTrackPosition, float currentTrackPosition, F&& visit) const;
    // The notifies of the referenced animation that a move over the track passes, loop by loop.
    void GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                           TArray<FAnimNotifyEventReference>& outNotifies) const;

    UAnimSequenceBase* AnimReference = nullptr;
    float StartPos = 0.0f;
    float AnimStartTime = 0.0f;
    float AnimEndTime = 0.0f;
    float AnimPlayRate = 1.0f;
    int32 LoopingCount = 1;
};

struct FAnimTrack
{
    DECLARE_STRUCT(FAnimTrack)
public:
    static void DeclareReflection(FClassBuilder& c);

    float GetLength() const;
    // The segment playing at a track time, or null.
    const FAnimSegment* GetSegmentAtTime(float trackPosition) const;
    void GetAnimNotifiesFromTrackPositions(float previousTrackPosition, float currentTrackPosition,
                                           TArray<FAnimNotifyEventReference>& outNotifies) const;

    TArray<FAnimSegment> AnimSegments;
};

template <typename F>
void FAnimSegment::ForEachAnimRange(float previousTrackPosition, float currentTrackPosition, F&& visit) const
{
    const float animLength = AnimEndTime - AnimStartTime;
    const float rate = AnimPlayRate >= 0.0f ? AnimPlayRate : -AnimPlayRate;
    if (!AnimReference || animLength <= 0.0f || rate <= 0.0f || previousTrackPosition == currentTrackPosition) return;
    const float segmentStart = StartPos;
    const float segmentEnd = StartPos + GetLength();
    const bool bForward = currentTrackPosition > previousTrackPosition;
    auto clampToSegment = [&](float t) { return t < segmentStart ? segmentStart : (t > segmentEnd ? segmentEnd : t); };
    const float from = clampToSegment(previousTrackPosition);
    const float to = clampToSegment(currentTrackPosition);
    if (from == to) return;
    const float loopLength = animLength / rate;
    const int32 loops = LoopingCount > 1 ? LoopingCount : 1;
    float a = from;
    for (int32 guard = 0; a != to && guard < loops + 2; ++guard)
    {
        const float offset = (a - segmentStart) / loopLength;
        int32 loop = bForward ? static_cast<int32>(std::floor(offset)) : static_cast<int32>(std::ceil(offset)) - 1;
        loop = loop < 0 ? 0 : (loop > loops - 1 ? loops - 1 : loop);
        const float loopStart = segmentStart + loopLength * static_cast<float>(loop);
        const float loopEnd = loopStart + loopLength;
        const float b = bForward ? (to < loopEnd ? to : loopEnd) : (to > loopStart ? to : loopStart);
        auto toAnim = [&](float t)
        {
            float local = (t - loopStart) * rate;
            local = local < 0.0f ? 0.0f : (local > animLength ? animLength : local);
            return AnimPlayRate >= 0.0f ? AnimStartTime + local : AnimEndTime - local;
        };
        visit(toAnim(a), toAnim(b));
        if (b == a) break;
        a = b;
    }
}

class UAnimCompositeBase : public UAnimSequenceBase
{
    DECLARE_CLASS(UAnimCompositeBase, UAnimSequenceBase)
public:
    using Super::Super;
};
