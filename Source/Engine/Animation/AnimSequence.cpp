#include "Animation/AnimSequence.h"

IMPLEMENT_CLASS(UAnimSequence, "/Script/Engine", CLASS_None)

void UAnimSequence::DeclareReflection(FClassBuilder& c)
{
    c.Property("NumFrames", &UAnimSequence::NumFrames);
    c.Property("bEnableRootMotion", &UAnimSequence::bEnableRootMotion, CPF_Edit);
    c.Property("RootMotionRootLock", &UAnimSequence::RootMotionRootLock, CPF_Edit);
    c.Property("bForceRootLock", &UAnimSequence::bForceRootLock, CPF_Edit);
}
