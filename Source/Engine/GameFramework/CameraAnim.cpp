/*
 * Runs the clock of one playing of a camera animation. Play resets the state, Update advances it,
 * and Stop ends it at once or starts a blend-out that later updates count down to bFinished.
 */
#include "GameFramework/CameraAnim.h"

IMPLEMENT_CLASS(UCameraAnim, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(UCameraAnimInst, "/Script/Engine", CLASS_Transient)

void UCameraAnim::DeclareReflection(FClassBuilder& c)
{
    c.Property("AnimLength", &UCameraAnim::AnimLength, CPF_Edit);
}

void UCameraAnimInst::DeclareReflection(FClassBuilder& c)
{
    c.Property("CamAnim", &UCameraAnimInst::CamAnim);
}

void UCameraAnimInst::Play(UCameraAnim* anim, float rate, float scale, float blendInTime, float blendOutTime, bool bLoop)
{
    CamAnim = anim;
    CurTime = 0.0f;
    PlayRate = rate;
    Scale = scale;
    BlendInTime = blendInTime;
    BlendOutTime = blendOutTime;
    BlendOutTimeToGo = 0.0f;
    bLooping = bLoop;
    bStopping = false;
    // Playing no animation counts as finished at once, so Update and Stop leave it alone.
    bFinished = anim == nullptr;
}

void UCameraAnimInst::Stop(bool bImmediate)
{
    if (bFinished) return;
    if (bImmediate || BlendOutTime <= 0.0f)
    {
        bStopping = false;
        bFinished = true;
        return;
    }
    // A repeated stop does not restart a blend-out that is already running.
    if (!bStopping)
    {
        bStopping = true;
        BlendOutTimeToGo = BlendOutTime;
    }
}

void UCameraAnimInst::Update(float deltaTime)
{
    if (bFinished || !CamAnim) return;
    CurTime += deltaTime * PlayRate;
    if (bStopping)
    {
        // The blend-out runs in plain seconds; PlayRate affects CurTime but not this countdown.
        BlendOutTimeToGo -= deltaTime;
        if (BlendOutTimeToGo <= 0.0f) bFinished = true;
        return;
    }
    if (!bLooping && CurTime >= CamAnim->AnimLength) bFinished = true;
}
