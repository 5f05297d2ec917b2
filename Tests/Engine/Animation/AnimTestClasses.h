// Small animation classes the animation tests share: notifies that write what happened into a shared
// log, and an anim instance subclass with named-notify functions and update counters.
#pragma once

#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"

#include <functional>

// "Notify:A", "Begin:W", "Tick:W", "End:W", "Named:Footstep", ...
TArray<FString>& AnimTestLog();

// Writes "Notify:" plus its label on each call, so the log shows both which notify fired and in
// what order.
class UTestAnimNotify : public UAnimNotify
{
    DECLARE_CLASS(UTestAnimNotify, UAnimNotify)
public:
    using Super::Super;
    void Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation) override;
    FString m_label;
    // The asset passed to the latest call, kept so a test can compare it by address.
    UAnimSequenceBase* m_lastAnimation = nullptr;
};

// Adds no behaviour; its class name is what the test of GetNotifyName reads.
class UAnimNotify_TestStep : public UAnimNotify
{
    DECLARE_CLASS(UAnimNotify_TestStep, UAnimNotify)
public:
    using Super::Super;
};

// Logs the begin, tick and end of a window under one label, which makes their order checkable as
// plain text.
class UTestAnimNotifyState : public UAnimNotifyState
{
    DECLARE_CLASS(UTestAnimNotifyState, UAnimNotifyState)
public:
    using Super::Super;
    void NotifyBegin(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float totalDuration) override;
    void NotifyTick(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation, float frameDeltaTime) override;
    void NotifyEnd(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation) override;
    FString m_label;
    // The full window length given to NotifyBegin, not the time left or the step size.
    float m_lastDuration = 0.0f;
};

// Receives an anim instance's montage events (they bind objects and functions) and forwards them.
class UTestMontageListener : public UObject
{
    DECLARE_CLASS(UTestMontageListener, UObject)
public:
    using Super::Super;
    // Calling an empty std::function throws, so the check lets a test set just one of the two
    // handlers.
    void HandleBlendingOut(UAnimMontage* montage, bool bInterrupted) { if (m_onBlendingOut) m_onBlendingOut(montage, bInterrupted); }
    void HandleEnded(UAnimMontage* montage, bool bInterrupted) { if (m_onEnded) m_onEnded(montage, bInterrupted); }
    // The bound functions read the handler members when an event fires, so a test can replace
    // m_onEnded after listening has begun. Calling this for several instances would send all their
    // events to the same handlers.
    void Listen(UAnimInstance* anim)
    {
        anim->OnMontageBlendingOut.AddDynamic(this, &UTestMontageListener::HandleBlendingOut);
        anim->OnMontageEnded.AddDynamic(this, &UTestMontageListener::HandleEnded);
    }
    std::function<void(UAnimMontage*, bool)> m_onBlendingOut;
    std::function<void(UAnimMontage*, bool)> m_onEnded;
};

// Counts updates and records curve values, so a test can see which hooks an update reached and
// with what arguments.
class UTestAnimInstance : public UAnimInstance
{
    DECLARE_CLASS(UTestAnimInstance, UAnimInstance)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void AnimNotify_Footstep() { AnimTestLog().Add("Named:Footstep"); }
    // Named events arrive without a notify object, so null is an expected argument and is logged
    // as such.
    void AnimNotify_Hit(UAnimNotify* notify) { AnimTestLog().Add(FString("Named:Hit:") + (notify ? notify->GetName() : FString("null"))); }
    // Two integers are not something a notify can supply; a "Named:Wrong" line would show that the
    // call went ahead anyway.
    void AnimNotify_WrongSignature(int32 a, int32 b) { AnimTestLog().Add(FString::Printf("Named:Wrong:%d", a + b)); }

    void NativeUpdateAnimation(float deltaSeconds) override
    {
        ++m_nativeUpdates;
        m_lastNativeDelta = deltaSeconds;
    }
    void BlueprintUpdateAnimation_Implementation(float) override { ++m_scriptUpdates; }
    void ReceiveCurveValue(FName curveName, float value, float weight, int32 curveFlags) override
    {
        m_receivedCurves.Add(FString::Printf("%s=%.4f@%.4f", *curveName.ToString(), value, weight));
        Super::ReceiveCurveValue(curveName, value, weight, curveFlags);
    }

    int32 m_nativeUpdates = 0;
    int32 m_scriptUpdates = 0;
    // Starts negative so that "never updated" differs from an update with a zero delta.
    float m_lastNativeDelta = -1.0f;
    // Grows with each reported curve and is not cleared between updates.
    TArray<FString> m_receivedCurves;
};
