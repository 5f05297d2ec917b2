// UCameraAnim: a recorded camera motion (an asset) of a given length; UCameraAnimInst: one playing of it
// by a camera manager. Like shakes their motion only moves the presented view; what the game keeps is
// which animation plays, for how long, and whether it is stopping.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UCameraAnim : public UObject
{
    DECLARE_CLASS(UCameraAnim, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    float AnimLength = 3.0f;  // seconds
};

class UCameraAnimInst : public UObject
{
    DECLARE_CLASS(UCameraAnimInst, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    void Play(UCameraAnim* anim, float rate, float scale, float blendInTime, float blendOutTime, bool bLoop);
    // bImmediate: finished at once; otherwise it blends out over BlendOutTime first.
    void Stop(bool bImmediate = false);
    // Advances the play time; a non-looping animation finishes at its end, a stopping one after its blend-out.
    void Update(float deltaTime);

    UCameraAnim* CamAnim = nullptr;
    float CurTime = 0.0f;
    float PlayRate = 1.0f;
    float Scale = 1.0f;
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f;
    float BlendOutTimeToGo = 0.0f;
    bool bLooping = false;
    bool bStopping = false;
    bool bFinished = true;
};
