// UAnimNotifyState: an event with a duration on an animation's timeline. The anim instance calls
// NotifyBegin when the playing position enters the window, NotifyTick on every update while it is in
// it, and NotifyEnd once the window is no longer passed.
#pragma once

#include "CoreUObject/CoreUObject.h"

class USkeletalMeshComponent;
class UAnimSequenceBase;

class UAnimNotifyState : public UObject
{
    DECLARE_CLASS(UAnimNotifyState, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    virtual void NotifyBegin(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float totalDuration);
    virtual void NotifyTick(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float frameDeltaTime);
    virtual void NotifyEnd(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation);

    // script events the defaults raise
    bool Received_NotifyBegin(USkeletalMeshComponent* m, UAnimSequenceBase* a, float d) const { return Received_NotifyBegin_Implementation(m, a, d); }
    bool Received_NotifyTick(USkeletalMeshComponent* m, UAnimSequenceBase* a, float dt) const { return Received_NotifyTick_Implementation(m, a, dt); }
    bool Received_NotifyEnd(USkeletalMeshComponent* m, UAnimSequenceBase* a) const { return Received_NotifyEnd_Implementation(m, a); }
    virtual bool Received_NotifyBegin_Implementation(USkeletalMeshComponent*, UAnimSequenceBase*, float) const { return false; }
    virtual bool Received_NotifyTick_Implementation(USkeletalMeshComponent*, UAnimSequenceBase*, float) const { return false; }
    virtual bool Received_NotifyEnd_Implementation(USkeletalMeshComponent*, UAnimSequenceBase*) const { return false; }

    // The class name without its "AnimNotifyState_" part.
    virtual FString GetNotifyName() const;
    virtual bool NeedsLoadForServer() const { return true; }
};
