// FAnimNotifyEvent: one event on an animation's timeline. It is a notify object (UAnimNotify), a notify
// state spanning a duration (UAnimNotifyState), or only a name: a named event calls the anim instance's
// function "AnimNotify_<Name>" when the animation passes it.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UAnimNotify;
class UAnimNotifyState;

struct FAnimNotifyEvent
{
    DECLARE_STRUCT(FAnimNotifyEvent)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Where the event sits on its animation's timeline.
    float GetTime() const { return LinkValue; }
    void SetTime(float time) { LinkValue = time; }
    float GetTriggerTime() const { return LinkValue + TriggerTimeOffset; }
    // A state's end; an instant event ends where it triggers.
    float GetEndTriggerTime() const;
    float GetDuration() const { return NotifyStateClass ? Duration : 0.0f; }
    bool IsState() const { return NotifyStateClass != nullptr; }
    // "AnimNotify_<NotifyName>", the function a named event calls.
    FName GetNotifyEventName() const;

    bool operator==(const FAnimNotifyEvent& other) const;

    float LinkValue = 0.0f;
    float TriggerTimeOffset = 0.0f;
    float EndTriggerTimeOffset = 0.0f;
    // The instance weight the animation must have for the event to fire.
    float TriggerWeightThreshold = 0.00001f;
    FName NotifyName;
    UAnimNotify* Notify = nullptr;
    UAnimNotifyState* NotifyStateClass = nullptr;
    float Duration = 0.0f;
    // 0..1: the chance that the event fires each time it is passed.
    float NotifyTriggerChance = 1.0f;
    bool bTriggerOnDedicatedServer = true;
    int32 TrackIndex = 0;
};
