/*
 * Registers the fields of a timeline event and derives its end time, event name and equality from
 * them.
 */
#include "Animation/AnimNotifyEvent.h"

#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"

IMPLEMENT_STRUCT(FAnimNotifyEvent, "/Script/Engine")

void FAnimNotifyEvent::DeclareReflection(FClassBuilder& c)
{
    c.Property("LinkValue", &FAnimNotifyEvent::LinkValue);
    c.Property("TriggerTimeOffset", &FAnimNotifyEvent::TriggerTimeOffset);
    c.Property("EndTriggerTimeOffset", &FAnimNotifyEvent::EndTriggerTimeOffset);
    c.Property("TriggerWeightThreshold", &FAnimNotifyEvent::TriggerWeightThreshold, CPF_Edit);
    c.Property("NotifyName", &FAnimNotifyEvent::NotifyName, CPF_Edit);
    c.Property("Notify", &FAnimNotifyEvent::Notify, CPF_Edit | CPF_InstancedReference);
    c.Property("NotifyStateClass", &FAnimNotifyEvent::NotifyStateClass, CPF_Edit | CPF_InstancedReference);
    c.Property("Duration", &FAnimNotifyEvent::Duration);
    c.Property("NotifyTriggerChance", &FAnimNotifyEvent::NotifyTriggerChance, CPF_Edit);
    c.Property("bTriggerOnDedicatedServer", &FAnimNotifyEvent::bTriggerOnDedicatedServer, CPF_Edit);
    c.Property("TrackIndex", &FAnimNotifyEvent::TrackIndex);
}

float FAnimNotifyEvent::GetEndTriggerTime() const
{
    // Only a notify state has a span; a plain notify ends when it triggers, whatever Duration
    // holds. A state triggered at 1.0 with duration 0.5 and end offset 0.1 ends at 1.6.
    if (!NotifyStateClass) return GetTriggerTime();
    return GetTriggerTime() + Duration + EndTriggerTimeOffset;
}

FName FAnimNotifyEvent::GetNotifyEventName() const
{
    // A NotifyName of Step gives AnimNotify_Step.
    return FName(*(FString("AnimNotify_") + NotifyName.ToString()));
}

bool FAnimNotifyEvent::operator==(const FAnimNotifyEvent& other) const
{
    // Times are compared exactly, without tolerance. Weight threshold, trigger chance, end offset
    // and the server switch take no part, so events that differ only in those are equal.
    return LinkValue == other.LinkValue && TriggerTimeOffset == other.TriggerTimeOffset && Duration == other.Duration &&
           NotifyName == other.NotifyName && Notify == other.Notify && NotifyStateClass == other.NotifyStateClass &&
           TrackIndex == other.TrackIndex;
}
