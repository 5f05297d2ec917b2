/*
 * Finds the notifies a playback step passes and reads named float curves. Each event's trigger and
 * end time is tested against the step, and hits are appended to the caller's array as pointers
 * into Notifies, so adding, removing or sorting notifies makes those pointers unreliable.
 */
#include "Animation/AnimSequenceBase.h"

IMPLEMENT_CLASS(UAnimSequenceBase, "/Script/Engine", CLASS_Abstract)

void UAnimSequenceBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("Notifies", &UAnimSequenceBase::Notifies);
    c.Property("SequenceLength", &UAnimSequenceBase::SequenceLength, CPF_Edit);
    c.Property("RateScale", &UAnimSequenceBase::RateScale, CPF_Edit);
    c.Property("RawCurveData", &UAnimSequenceBase::RawCurveData);
}

void UAnimSequenceBase::GetAnimNotifiesFromDeltaPositions(float previousPosition, float currentPosition,
                                                          TArray<const FAnimNotifyEvent*>& outNotifies) const
{
    if (previousPosition == currentPosition) return;
    const bool bBackwards = currentPosition < previousPosition;
    const int32 firstAdded = outNotifies.Num();
    for (const FAnimNotifyEvent& event : Notifies)
    {
        const float start = event.GetTriggerTime();
        const float end = event.GetEndTriggerTime();
        bool bPassed = false;
        if (!bBackwards)
        {
            // Either the window was already open at the previous position, or it starts within the
            // step. Moving from 1.0 to 1.5, an instant event at 1.0 is passed and one at 1.5 is
            // left to the step that begins there.
            bPassed = (start <= previousPosition && end > previousPosition) ||
                      (start >= previousPosition && start < currentPosition);
        }
        else
        {
            // The mirror image: moving from 1.5 to 1.0 passes an instant event at 1.5 but not one
            // at 1.0.
            bPassed = (start < previousPosition && end >= previousPosition) ||
                      (start <= previousPosition && start > currentPosition);
        }
        if (bPassed) outNotifies.Add(&event);
    }
    // the move meets them in time order whatever the order the asset lists them in
    TArray<const FAnimNotifyEvent*> added;
    // Only this call's hits are sorted; entries the caller already had keep their places.
    for (int32 i = firstAdded; i < outNotifies.Num(); ++i) added.Add(outNotifies[i]);
    added.StableSort([bBackwards](const FAnimNotifyEvent& a, const FAnimNotifyEvent& b)
                     { return bBackwards ? a.GetTriggerTime() > b.GetTriggerTime() : a.GetTriggerTime() < b.GetTriggerTime(); });
    for (int32 i = 0; i < added.Num(); ++i) outNotifies[firstAdded + i] = added[i];
}

void UAnimSequenceBase::SortNotifies()
{
    Notifies.StableSort([](const FAnimNotifyEvent& a, const FAnimNotifyEvent& b) { return a.GetTriggerTime() < b.GetTriggerTime(); });
}

bool UAnimSequenceBase::EvaluateCurve(FName curveName, float time, float& outValue) const
{
    const FFloatCurve* curve = RawCurveData.GetCurveData(curveName);
    // outValue is left untouched, so a caller can preset a default.
    if (!curve) return false;
    outValue = curve->Evaluate(time);
    return true;
}
