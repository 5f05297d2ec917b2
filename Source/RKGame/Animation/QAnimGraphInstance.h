// UQAnimGraphInstance: the game's animation instance for pawns. On the server it is the montage clock
// of UAnimInstance plus what the pawn reads and tells it: the dying flag, the down weight (above 0.5
// counts as down), the animation priority, and the script events of the ragdoll recovery.
#pragma once

#include "Animation/AnimInstance.h"

class UQAnimGraphInstance : public UAnimInstance
{
    DECLARE_CLASS(UQAnimGraphInstance, UAnimInstance)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Script event: physics starts blending back to animation; the body faces forwardDirection.
    virtual void OnPhysicsStartBlendoutRagdoll(FVector forwardDirection) {}
    // Script event: plays the stand-up; returns its length in seconds (0: none).
    virtual float OnPlayStandupFromRagdoll(uint8 standUpStyle, FVector forwardDirection) { return 0.0f; }

    bool m_isDying = false;
    float m_downWeight = 0.0f;
    float m_animPriority = 0.0f;
};
