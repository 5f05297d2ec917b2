// UQAnimNotify_PlayFootstep: the footstep mark animators put on walk and run cycles. The sound and the
// surface effect are its script subclass's business; the native class only keeps it off a dedicated
// server, where nobody hears a step.
#pragma once

#include "Animation/AnimNotify.h"

class UQAnimNotify_PlayFootstep : public UAnimNotify
{
    DECLARE_CLASS(UQAnimNotify_PlayFootstep, UAnimNotify)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

    bool NeedsLoadForServer() const override { return false; }
};
