// UAnimSequence: a plain animation clip. The server keeps its timeline (length, notifies, curves) and
// its root-motion settings; bone tracks are not loaded.
#pragma once

#include "Animation/AnimSequenceBase.h"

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

    // Frames of the clip as authored (the length is what playback uses).
    int32 NumFrames = 0;
    bool bEnableRootMotion = false;
    uint8 RootMotionRootLock = ERootMotionRootLock::RefPose;
    bool bForceRootLock = false;
};
