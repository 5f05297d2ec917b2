// UAnimSequence: a plain animation clip. The server keeps its timeline (length, notifies, curves), its
// root-motion settings and the root bone's track, from which montages with root motion move their
// characters; the other bone tracks are not loaded.
#pragma once

#include "Animation/AnimSequenceBase.h"
#include "Core/Math/UnrealMath.h"

namespace ERootMotionRootLock
{
enum Type : uint8
{
    RefPose,
    AnimFirstFrame,
    Zero,
};
}

class UAnimSequence : public UAnimSequenceBase
{
    DECLARE_CLASS(UAnimSequence, UAnimSequenceBase)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool HasRootMotion() const override { return bEnableRootMotion; }

    // The root bone's pose at a time (identity without a root track).
    FTransform ExtractRootTrackTransform(float time) const;
    // How the root moves from startTime over deltaTime (negative: backwards), relative to its pose at
    // startTime; with looping, a move past an end continues from the other end.
    FTransform ExtractRootMotion(float startTime, float deltaTime, bool bAllowLooping) const;

    // Frames of the clip as authored (the length is what playback uses).
    int32 NumFrames = 0;
    bool bEnableRootMotion = false;
    uint8 RootMotionRootLock = ERootMotionRootLock::RefPose;
    bool bForceRootLock = false;
    // Root bone keys spread evenly over the length: the first at 0, the last at SequenceLength.
    TArray<FVector> RootTranslationKeys;
    TArray<FQuat> RootRotationKeys;
};
