// UQAnimNotify_PlayVoiceLine: a voice line cued by an animation (a grunt on a swing). Its script
// subclass picks and plays the line; the native class keeps it off a dedicated server.
#pragma once

#include "Animation/AnimNotify.h"

class UQAnimNotify_PlayVoiceLine : public UAnimNotify
{
    DECLARE_CLASS(UQAnimNotify_PlayVoiceLine, UAnimNotify)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

    bool NeedsLoadForServer() const override { return false; }
};
