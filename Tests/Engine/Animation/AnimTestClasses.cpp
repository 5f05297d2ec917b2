/*
 * Registers the shared test classes and turns notify callbacks into lines of one process-wide log,
 * which tests read and clear through AnimTestLog. The anim instance also registers its
 * named-notify functions here, so that they can be found by name at run time.
 */
#include "AnimTestClasses.h"

IMPLEMENT_CLASS(UTestAnimNotify, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UAnimNotify_TestStep, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestAnimNotifyState, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestMontageListener, "/Script/Tests", CLASS_None)
IMPLEMENT_CLASS(UTestAnimInstance, "/Script/Tests", CLASS_None)

TArray<FString>& AnimTestLog()
{
    // Created on the first call and kept until the process ends, so lines stay until somebody
    // resets the array.
    static TArray<FString> log;
    return log;
}

void UTestAnimNotify::Notify(USkeletalMeshComponent*, UAnimSequenceBase* animation)
{
    m_lastAnimation = animation;
    AnimTestLog().Add("Notify:" + m_label);
}

void UTestAnimNotifyState::NotifyBegin(USkeletalMeshComponent*, UAnimSequenceBase*, float totalDuration)
{
    m_lastDuration = totalDuration;
    AnimTestLog().Add("Begin:" + m_label);
}

void UTestAnimNotifyState::NotifyTick(USkeletalMeshComponent*, UAnimSequenceBase*, float)
{
    AnimTestLog().Add("Tick:" + m_label);
}

void UTestAnimNotifyState::NotifyEnd(USkeletalMeshComponent*, UAnimSequenceBase*)
{
    AnimTestLog().Add("End:" + m_label);
}

void UTestAnimInstance::DeclareReflection(FClassBuilder& c)
{
    // The strings must match what GetNotifyEventName builds: an event named Footstep looks for
    // AnimNotify_Footstep.
    c.Function("AnimNotify_Footstep", &UTestAnimInstance::AnimNotify_Footstep);
    c.Function("AnimNotify_Hit", &UTestAnimInstance::AnimNotify_Hit);
    c.Function("AnimNotify_WrongSignature", &UTestAnimInstance::AnimNotify_WrongSignature);
    c.ImplementsScriptEvent("BlueprintUpdateAnimation");
}
