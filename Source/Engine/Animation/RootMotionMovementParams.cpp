#include "Animation/RootMotionMovementParams.h"

FRootMotionMovementParams FRootMotionMovementParams::ConsumeRootMotion(float alpha)
{
    FRootMotionMovementParams consumed;
    if (!bHasRootMotion) return consumed;
    alpha = FMath::Clamp(alpha, 0.0f, 1.0f);
    if (alpha >= 1.0f)
    {
        consumed = *this;
        Clear();
        return consumed;
    }
    FTransform part;
    part.Blend(FTransform(), RootMotionTransform, alpha);
    consumed.Set(part);
    consumed.BlendWeight = BlendWeight;
    // what is left is the gathered motion without the part handed out
    RootMotionTransform = RootMotionTransform.GetRelativeTransform(part);
    return consumed;
}
