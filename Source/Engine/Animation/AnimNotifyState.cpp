/*
 * The default calls of a notify state each pass their arguments to the matching Received_ event,
 * whose base implementation does nothing. A subclass can override the _Implementation, or the
 * Notify call itself, which then skips the event unless it calls the base.
 */
#include "Animation/AnimNotifyState.h"

#include "Animation/AnimNotify.h"

IMPLEMENT_CLASS(UAnimNotifyState, "/Script/Engine", CLASS_Abstract)

void UAnimNotifyState::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("Received_NotifyBegin");
    c.ScriptEvent("Received_NotifyTick");
    c.ScriptEvent("Received_NotifyEnd");
}

void UAnimNotifyState::NotifyBegin(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float totalDuration)
{
    // The bool an override returns is dropped here, so it can not stop or change the notify.
    Received_NotifyBegin(meshComp, animation, totalDuration);
}

void UAnimNotifyState::NotifyTick(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float frameDeltaTime)
{
    Received_NotifyTick(meshComp, animation, frameDeltaTime);
}

void UAnimNotifyState::NotifyEnd(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation)
{
    Received_NotifyEnd(meshComp, animation);
}

FString UAnimNotifyState::GetNotifyName() const
{
    return AnimNotifyNameFromClass(GetClass(), "AnimNotifyState_");
}
