/*
 * Drives one playback of a montage from start to ended event. Initialize turns the montage's
 * section names into index links owned by the instance, so relinking changes this playback and not
 * the asset. Each update steps the weight first and then Advance moves the position section by
 * section, handling auto blend-out, root motion and notifies for each stretch. A stop only aims
 * the blend at zero; the instance ends once the blend is complete, and a cleared Montage pointer
 * is what marks it as ended.
 */
#include "Animation/AnimMontageInstance.h"

#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Core/Math/UnrealMathUtility.h"

namespace
{
// A looping section chain moves through at most this many sections in one update.
constexpr int32 MaxSectionStepsPerUpdate = 64;
}

FAnimMontageInstance::FAnimMontageInstance(UAnimInstance* animInstance) : Blend(0.0f), m_animInstance(animInstance)
{
    m_instanceId = animInstance ? animInstance->AllocateMontageInstanceID() : 0;
}

// Leaves the blend, the stop mark and the interrupted flag as they are, so it expects a freshly
// built instance.
void FAnimMontageInstance::Initialize(UAnimMontage* montage)
{
    Montage = montage;
    m_position = 0.0f;
    NextSections.Reset();
    PrevSections.Reset();
    if (!montage) return;
    const int32 numSections = montage->NumSections();
    NextSections.Init(INDEX_NONE, numSections);
    PrevSections.Init(INDEX_NONE, numSections);
    for (int32 i = 0; i < numSections; ++i)
    {
        const FName next = montage->GetAnimCompositeSection(i).NextSectionName;
        // A next name that matches no section gives INDEX_NONE as well and so ends the chain.
        const int32 nextIndex = next.IsNone() ? INDEX_NONE : montage->GetSectionIndex(next);
        NextSections[i] = nextIndex;
        // Several sections may lead to the same one, but backwards play needs a single
        // predecessor, and here the lowest index wins: if 0 and 1 both lead to 2, PrevSections[2]
        // is 0.
        if (nextIndex != INDEX_NONE && PrevSections[nextIndex] == INDEX_NONE) PrevSections[nextIndex] = i;
    }
    m_currentSection = montage->GetSectionIndexFromPosition(0.0f);
}

void FAnimMontageInstance::Play(float playRate)
{
    bPlaying = true;
    m_playRate = playRate;
    if (!Montage) return;
    Blend = FAlphaBlend(Montage->BlendIn, Montage->BlendIn.GetBlendTime() * DefaultBlendTimeMultiplier);
    // The target of 1 is what makes IsStopped false; until then the instance does not count as
    // active.
    Blend.SetValueRange(0.0f, 1.0f);
}

void FAnimMontageInstance::Stop(const FAlphaBlend& blendOut, bool bInterrupt)
{
    StopInternal(blendOut, bInterrupt);
    // during an update the advance ends it; outside one a finished blend ends it now
    if (!m_advancing && IsValid() && IsStopped() && Blend.IsComplete()) Terminate();
}

// Shared by Stop and the auto blend-out. It never terminates, so Advance can call it halfway
// through a step and still use Montage afterwards.
void FAnimMontageInstance::StopInternal(const FAlphaBlend& blendOut, bool bInterrupt)
{
    m_stopRequested = 1;
    // Set before the event is queued so that the event reports it. An interrupting stop during a
    // natural blend-out still sets it, and the ended event then reports an interruption.
    if (bInterrupt) bInterrupted = true;
    const float blendOutTime = FMath::Max(blendOut.GetBlendTime(), 0.0f);
    // Has to be tested before the target becomes 0, because that is what IsStopped reads. This way
    // the blending-out event is queued on the first stop only.
    if (!IsStopped())
    {
        Blend.SetBlendOption(blendOut.GetBlendOption());
        Blend.SetBlendTime(blendOutTime);
        Blend.SetDesiredValue(0.0f);
        if (Montage && m_animInstance)
        {
            m_animInstance->QueueMontageBlendingOutEvent(Montage, bInterrupted, OnMontageBlendingOutStarted);
        }
    }
    else if (blendOutTime < Blend.GetBlendTimeRemaining())
    {
        // A running blend-out can only get shorter: with 0.2 s left, a request for 0.1 s takes
        // effect and one for 0.5 s is ignored.
        Blend.SetBlendTime(blendOutTime);
    }
}

void FAnimMontageInstance::SetPosition(float position)
{
    if (!Montage) return;
    m_position = FMath::Clamp(position, 0.0f, Montage->SequenceLength);
    m_currentSection = Montage->GetSectionIndexFromPosition(m_position);
}

bool FAnimMontageInstance::JumpToSectionName(FName sectionName, bool bEndOfSection)
{
    if (!Montage) return false;
    const int32 index = Montage->GetSectionIndex(sectionName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogAnimMontage, Warning, "JumpToSectionName %s does not exist in montage %s", *sectionName.ToString(), *Montage->GetName());
        return false;
    }
    float start = 0.0f;
    float end = 0.0f;
    GetSectionBounds(index, start, end);
    m_position = bEndOfSection ? end : start;
    // Taken from the name and not looked up from the position, because a section's end is usually
    // the next one's start and the lookup would pick that next section.
    m_currentSection = index;
    return true;
}

bool FAnimMontageInstance::SetNextSectionName(FName sectionName, FName nextSectionName)
{
    if (!Montage) return false;
    const int32 sectionId = Montage->GetSectionIndex(sectionName);
    const int32 nextId = nextSectionName.IsNone() ? INDEX_NONE : Montage->GetSectionIndex(nextSectionName);
    // None is a valid next section and ends the chain; a name that is not found is an error.
    if (sectionId == INDEX_NONE || (!nextSectionName.IsNone() && nextId == INDEX_NONE))
    {
        UE_LOG(LogAnimMontage, Warning, "SetNextSectionName %s to %s failed for montage %s", *sectionName.ToString(),
               *nextSectionName.ToString(), *Montage->GetName());
        return false;
    }
    return SetNextSectionID(sectionId, nextId);
}

bool FAnimMontageInstance::SetNextSectionID(int32 sectionId, int32 nextSectionId)
{
    if (!NextSections.IsValidIndex(sectionId) || (nextSectionId != INDEX_NONE && !NextSections.IsValidIndex(nextSectionId))) return false;
    const int32 oldNext = NextSections[sectionId];
    // The back link is cleared only if it belongs to this section. If 0 and 1 both lead to 2 and
    // PrevSections[2] is 0, relinking 1 must leave it alone.
    if (oldNext != INDEX_NONE && PrevSections[oldNext] == sectionId) PrevSections[oldNext] = INDEX_NONE;
    // The newest link takes over the back link, unlike Initialize, where the first one keeps it.
    if (nextSectionId != INDEX_NONE) PrevSections[nextSectionId] = sectionId;
    NextSections[sectionId] = nextSectionId;
    return true;
}

FName FAnimMontageInstance::GetCurrentSection() const
{
    return Montage ? Montage->GetSectionName(m_currentSection) : NAME_None;
}

FName FAnimMontageInstance::GetNextSection() const
{
    const int32 next = GetNextSectionID(m_currentSection);
    return (Montage && next != INDEX_NONE) ? Montage->GetSectionName(next) : NAME_None;
}

int32 FAnimMontageInstance::GetNextSectionID(int32 currentSectionId) const
{
    return NextSections.IsValidIndex(currentSectionId) ? NextSections[currentSectionId] : INDEX_NONE;
}

void FAnimMontageInstance::UpdateWeight(float deltaTime)
{
    if (!IsValid()) return;
    // Kept from before the step so that HandleEvents can use the larger of the two weights.
    PreviousWeight = Blend.GetBlendedValue();
    Blend.Update(deltaTime);
}

// With no valid section the whole montage acts as a single section, which lets Advance play
// montages without sections.
void FAnimMontageInstance::GetSectionBounds(int32 sectionIndex, float& outStart, float& outEnd) const
{
    outStart = 0.0f;
    outEnd = Montage ? Montage->SequenceLength : 0.0f;
    if (Montage && Montage->IsValidSectionIndex(sectionIndex)) Montage->GetSectionStartAndEndTime(sectionIndex, outStart, outEnd);
}

// Called after the position has moved, with a rate that Advance has checked is not zero, as it is
// divided by below.
void FAnimMontageInstance::CheckAutoBlendOut(int32 sectionIndex, bool bForward, float combinedRate)
{
    if (IsStopped() || !Montage->bEnableAutoBlendOut) return;
    const int32 next = bForward ? GetNextSectionID(sectionIndex)
                                : (PrevSections.IsValidIndex(sectionIndex) ? PrevSections[sectionIndex] : INDEX_NONE);
    // Only the last section of a chain blends out by itself; a section that links to itself always
    // has a next one and loops until it is stopped or relinked.
    if (next != INDEX_NONE) return;
    float start = 0.0f;
    float end = 0.0f;
    GetSectionBounds(sectionIndex, start, end);
    const float distanceToEnd = bForward ? end - m_position : m_position - start;
    // Turns distance into play time: 0.4 left at rate 2 is 0.2 s. With a default blend-out of 0.25
    // s that triggers, and the blend is given those 0.2 s.
    const float playTimeToEnd = FMath::Max(distanceToEnd, 0.0f) / FMath::Abs(combinedRate);
    const bool bCustomTriggerTime = Montage->BlendOutTriggerTime >= 0.0f;
    const float defaultBlendOutTime = Montage->BlendOut.GetBlendTime() * DefaultBlendTimeMultiplier;
    const float triggerTime = bCustomTriggerTime ? Montage->BlendOutTriggerTime : defaultBlendOutTime;
    // The small minimum lets a trigger time of 0 still fire when the position reaches the end.
    if (playTimeToEnd <= FMath::Max(triggerTime, KINDA_SMALL_NUMBER))
    {
        // without a custom trigger the weight reaches zero exactly at the end
        const float blendOutTime = bCustomTriggerTime ? defaultBlendOutTime : playTimeToEnd;
        // Passes false because reaching the end is not an interruption.
        StopInternal(FAlphaBlend(Montage->BlendOut, blendOutTime), false);
    }
}

void FAnimMontageInstance::HandleEvents(float previousPosition, float currentPosition)
{
    if (!m_animInstance || !Montage || previousPosition == currentPosition) return;
    // The larger weight counts, so a notify passed while fading in or out is judged by the
    // stronger end of the update.
    const float weight = FMath::Max(PreviousWeight, GetWeight());
    TArray<const FAnimNotifyEvent*> own;
    Montage->GetAnimNotifiesFromDeltaPositions(previousPosition, currentPosition, own);
    for (const FAnimNotifyEvent* event : own) m_animInstance->QueueNotify(*event, Montage, weight);
    TArray<FAnimNotifyEventReference> fromTracks;
    for (const FSlotAnimationTrack& track : Montage->SlotAnimTracks)
    {
        track.AnimTrack.GetAnimNotifiesFromTrackPositions(previousPosition, currentPosition, fromTracks);
    }
    // Notifies from the slot tracks are queued after the montage's own and carry the asset they
    // came from instead of the montage.
    for (const FAnimNotifyEventReference& ref : fromTracks) m_animInstance->QueueNotify(*ref.Notify, ref.Asset, weight);
}

void FAnimMontageInstance::ExtractRootMotion(float previousPosition, float currentPosition)
{
    // Montage is used unchecked: the only caller is Advance, which returns early without one.
    if (!m_animInstance || !Montage->HasRootMotion() || previousPosition == currentPosition) return;
    FTransform delta = Montage->ExtractRootMotionFromTrackRange(previousPosition, currentPosition);
    // Translation and rotation are switched separately, so the part that is off is reset to no
    // movement before the delta is handed on.
    if (!Montage->bEnableRootMotionTranslation) delta.SetTranslation(FVector::ZeroVector);
    if (!Montage->bEnableRootMotionRotation) delta.SetRotation(FQuat::Identity);
    m_animInstance->AddExtractedRootMotion(delta, GetWeight());
}

// Spends deltaTime across as many sections as it covers. At rate 1 with 0.1 s, position 0.95 in a
// section ending at 1.0 that links to one starting at 2.0 uses 0.05 s to reach the end, jumps to
// 2.0 and finishes at 2.05.
void FAnimMontageInstance::Advance(float deltaTime)
{
    if (!IsValid()) return;
    // While this is set, Stop leaves the ending to the last line of this method, so Montage stays
    // valid throughout the loop.
    m_advancing = true;
    const float combinedRate = m_playRate * Montage->RateScale;
    if (bPlaying && combinedRate != 0.0f && deltaTime > 0.0f)
    {
        const bool bForward = combinedRate > 0.0f;
        const float absRate = FMath::Abs(combinedRate);
        if (!Montage->IsValidSectionIndex(m_currentSection)) m_currentSection = Montage->GetSectionIndexFromPosition(m_position);
        float remainingTime = deltaTime;
        // A looping section of zero length uses up no time, so without the step limit the loop
        // would never finish. Time left after the last step is dropped.
        for (int32 step = 0; step < MaxSectionStepsPerUpdate && bPlaying && remainingTime > 0.0f; ++step)
        {
            const int32 section = m_currentSection;
            float start = 0.0f;
            float end = 0.0f;
            GetSectionBounds(section, start, end);
            const float toBoundary = FMath::Max(bForward ? end - m_position : m_position - start, 0.0f);
            const float wantedMove = remainingTime * absRate;
            // Landing exactly on the boundary counts as reaching it, so the next section is
            // entered in this update.
            const bool bReachesBoundary = wantedMove >= toBoundary;
            const float move = bReachesBoundary ? toBoundary : wantedMove;
            const float previous = m_position;
            m_position = bForward ? m_position + move : m_position - move;
            // Assigned outright so that rounding in the addition cannot leave the position just
            // short of the boundary.
            if (bReachesBoundary) m_position = bForward ? end : start;
            remainingTime = bReachesBoundary ? remainingTime - toBoundary / absRate : 0.0f;

            CheckAutoBlendOut(section, bForward, combinedRate);
            // Done for each stretch before the jump below, so the range never spans the gap
            // between two linked sections and notifies in skipped parts do not fire.
            ExtractRootMotion(previous, m_position);
            HandleEvents(previous, m_position);
            if (!bReachesBoundary) break;

            const int32 next = bForward ? GetNextSectionID(section)
                                        : (PrevSections.IsValidIndex(section) ? PrevSections[section] : INDEX_NONE);
            if (next == INDEX_NONE)
            {
                // the end of the chain: the montage holds its last pose until it has blended out
                bPlaying = false;
                break;
            }
            float nextStart = 0.0f;
            float nextEnd = 0.0f;
            GetSectionBounds(next, nextStart, nextEnd);
            // Backwards play enters a section at its end. The index is set along with it, since a
            // lookup from that position could give the following section.
            m_position = bForward ? nextStart : nextEnd;
            m_currentSection = next;
        }
    }
    m_advancing = false;
    // Outside the playing test, so a paused or finished montage still ends once its blend-out is
    // done.
    if (IsStopped() && Blend.IsComplete()) Terminate();
}

// Clearing Montage before queuing makes a second call return at once, so the ended event is queued
// once per montage; the old pointer is kept just for that event.
void FAnimMontageInstance::Terminate()
{
    if (!Montage) return;
    UAnimMontage* oldMontage = Montage;
    Montage = nullptr;
    bPlaying = false;
    if (m_animInstance) m_animInstance->QueueMontageEndedEvent(oldMontage, bInterrupted, OnMontageEnded);
}
