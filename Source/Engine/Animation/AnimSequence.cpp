/*
 * Samples the root bone's track and turns a playback step into root movement. ExtractRootMotion
 * reads the poses at both ends of the step through ExtractRootTrackTransform, which looks up each
 * key array with FindKeys, and returns the end pose relative to the start pose. A looping step
 * that runs past an end is split there, and recursion handles the rest.
 */
#include "Animation/AnimSequence.h"

#include "Core/Math/UnrealMathUtility.h"

IMPLEMENT_CLASS(UAnimSequence, "/Script/Engine", CLASS_None)

void UAnimSequence::DeclareReflection(FClassBuilder& c)
{
    c.Property("NumFrames", &UAnimSequence::NumFrames);
    c.Property("bEnableRootMotion", &UAnimSequence::bEnableRootMotion, CPF_Edit);
    c.Property("RootMotionRootLock", &UAnimSequence::RootMotionRootLock, CPF_Edit);
    c.Property("bForceRootLock", &UAnimSequence::bForceRootLock, CPF_Edit);
    c.Property("RootTranslationKeys", &UAnimSequence::RootTranslationKeys);
    c.Property("RootRotationKeys", &UAnimSequence::RootRotationKeys);
}

namespace
{
// The two keys around a time and the blend between them.
bool FindKeys(int32 numKeys, float time, float length, int32& outA, int32& outB, float& outAlpha)
{
    if (numKeys <= 0) return false;
    outA = outB = 0;
    outAlpha = 0.0f;
    if (numKeys == 1 || length <= 0.0f) return true;
    // With 5 keys over a length of 2, time 0.75 gives 0.375 * 4 = 1.5: keys 1 and 2, blended by
    // 0.5.
    const float frame = FMath::Clamp(time / length, 0.0f, 1.0f) * static_cast<float>(numKeys - 1);
    outA = FMath::Min(static_cast<int32>(frame), numKeys - 1);
    outB = FMath::Min(outA + 1, numKeys - 1);
    outAlpha = frame - static_cast<float>(outA);
    return true;
}
}

FTransform UAnimSequence::ExtractRootTrackTransform(float time) const
{
    FVector translation = FVector::ZeroVector;
    FQuat rotation = FQuat::Identity;
    int32 a = 0;
    int32 b = 0;
    float alpha = 0.0f;
    if (FindKeys(RootTranslationKeys.Num(), time, SequenceLength, a, b, alpha))
    {
        translation = FMath::Lerp(RootTranslationKeys[a], RootTranslationKeys[b], alpha);
    }
    // The two arrays are looked up separately because they may hold different numbers of keys; an
    // empty one leaves its identity value in place.
    if (FindKeys(RootRotationKeys.Num(), time, SequenceLength, a, b, alpha))
    {
        rotation = FQuat::Slerp(RootRotationKeys[a], RootRotationKeys[b], alpha);
        rotation.Normalize();
    }
    return FTransform(rotation, translation);
}

FTransform UAnimSequence::ExtractRootMotion(float startTime, float deltaTime, bool bAllowLooping) const
{
    const float length = SequenceLength;
    if (length <= 0.0f || deltaTime == 0.0f) return FTransform();
    // a step over many loops is bad input; keep the walk below short
    deltaTime = FMath::Clamp(deltaTime, -64.0f * length, 64.0f * length);
    startTime = FMath::Clamp(startTime, 0.0f, length);
    const FTransform startPose = ExtractRootTrackTransform(startTime);
    float endTime = startTime + deltaTime;
    if (!bAllowLooping || (endTime >= 0.0f && endTime <= length))
    {
        endTime = FMath::Clamp(endTime, 0.0f, length);
        return ExtractRootTrackTransform(endTime).GetRelativeTransform(startPose);
    }
    // to the end that is passed, then on from the other end
    const bool bForward = deltaTime > 0.0f;
    const float edge = bForward ? length : 0.0f;
    const FTransform first = ExtractRootTrackTransform(edge).GetRelativeTransform(startPose);
    // With length 2, a step of 1 from 1.5 uses 0.5 to reach the end, and the other 0.5 is taken
    // from 0. Backwards, a step of -1 from 0.5 leaves -0.5, taken from 2.
    const float remaining = deltaTime - (edge - startTime);
    const FTransform second = ExtractRootMotion(bForward ? 0.0f : length, remaining, true);
    // The later part goes on the left, the same order in which
    // FRootMotionMovementParams::Accumulate adds a step.
    return second * first;
}
