/*
 * Answers questions about a montage's timeline and pulls root movement out of it. Sections are
 * stored by start time and found by scanning, with SequenceLength as the end of the last one; slot
 * tracks hold the sequences that play. A playback instance addresses sections by index and asks
 * here for bounds and positions. Group name and root motion are taken from the first slot track
 * alone, so the order in which slots are added matters.
 */
#include "Animation/AnimMontage.h"

#include "Animation/AnimSequence.h"
#include "Animation/Skeleton.h"

IMPLEMENT_STRUCT(FCompositeSection, "/Script/Engine")
IMPLEMENT_STRUCT(FSlotAnimationTrack, "/Script/Engine")
IMPLEMENT_CLASS(UAnimMontage, "/Script/Engine", CLASS_None)

void FCompositeSection::DeclareReflection(FClassBuilder& c)
{
    c.Property("SectionName", &FCompositeSection::SectionName);
    c.Property("LinkValue", &FCompositeSection::LinkValue);
    c.Property("NextSectionName", &FCompositeSection::NextSectionName);
}

void FSlotAnimationTrack::DeclareReflection(FClassBuilder& c)
{
    c.Property("SlotName", &FSlotAnimationTrack::SlotName, CPF_Edit);
    c.Property("AnimTrack", &FSlotAnimationTrack::AnimTrack);
}

UAnimMontage::UAnimMontage(const FObjectInitializer& init) : Super(init) {}

void UAnimMontage::DeclareReflection(FClassBuilder& c)
{
    c.Property("BlendIn", &UAnimMontage::BlendIn, CPF_Edit);
    c.Property("BlendOut", &UAnimMontage::BlendOut, CPF_Edit);
    c.Property("BlendOutTriggerTime", &UAnimMontage::BlendOutTriggerTime, CPF_Edit);
    c.Property("bEnableAutoBlendOut", &UAnimMontage::bEnableAutoBlendOut, CPF_Edit);
    c.Property("SyncGroup", &UAnimMontage::SyncGroup, CPF_Edit);
    c.Property("CompositeSections", &UAnimMontage::CompositeSections);
    c.Property("SlotAnimTracks", &UAnimMontage::SlotAnimTracks);
    c.Property("bEnableRootMotionTranslation", &UAnimMontage::bEnableRootMotionTranslation, CPF_Edit);
    c.Property("bEnableRootMotionRotation", &UAnimMontage::bEnableRootMotionRotation, CPF_Edit);
    c.Property("RootMotionRootLock", &UAnimMontage::RootMotionRootLock, CPF_Edit);
    c.Property("m_rootMotionRotationRate", &UAnimMontage::m_rootMotionRotationRate, CPF_Edit | CPF_BlueprintVisible);
    c.Property("bEnableTimeDilation", &UAnimMontage::bEnableTimeDilation, CPF_Edit);
}

// Inserting shifts the index of each later section, so section indices taken before the call, such
// as the link arrays a playback instance builds, no longer match afterwards.
int32 UAnimMontage::AddAnimCompositeSection(FName sectionName, float startTime)
{
    // Names must be unique because links between sections are resolved by name; None is refused
    // since it marks the end of a chain.
    if (sectionName.IsNone() || GetSectionIndex(sectionName) != INDEX_NONE) return INDEX_NONE;
    // Goes after sections with an equal start: with starts 0, 1 and 2, a new section at 1 gets
    // index 2.
    int32 index = 0;
    while (index < CompositeSections.Num() && CompositeSections[index].GetTime() <= startTime) ++index;
    CompositeSections.Insert(FCompositeSection(sectionName, startTime), index);
    return index;
}

int32 UAnimMontage::GetSectionIndex(FName sectionName) const
{
    for (int32 i = 0; i < CompositeSections.Num(); ++i)
    {
        if (CompositeSections[i].SectionName == sectionName) return i;
    }
    return INDEX_NONE;
}

FName UAnimMontage::GetSectionName(int32 sectionIndex) const
{
    return IsValidSectionIndex(sectionIndex) ? CompositeSections[sectionIndex].SectionName : NAME_None;
}

void UAnimMontage::GetSectionStartAndEndTime(int32 sectionIndex, float& outStartTime, float& outEndTime) const
{
    // An invalid index leaves the whole montage as the range, which callers use for montages
    // without sections.
    outStartTime = 0.0f;
    outEndTime = SequenceLength;
    if (!IsValidSectionIndex(sectionIndex)) return;
    outStartTime = CompositeSections[sectionIndex].GetTime();
    // Looks for the nearest later start instead of reading index + 1, so the result holds even if
    // SetTime has put the array out of order. With starts 0, 1.5 and 3 and a length of 4, section
    // 1 runs from 1.5 to 3 and section 2 from 3 to 4.
    for (int32 i = 0; i < CompositeSections.Num(); ++i)
    {
        const float start = CompositeSections[i].GetTime();
        if (start > outStartTime && start < outEndTime) outEndTime = start;
    }
}

float UAnimMontage::GetSectionLength(int32 sectionIndex) const
{
    float start = 0.0f;
    float end = 0.0f;
    GetSectionStartAndEndTime(sectionIndex, start, end);
    // The bounds of an invalid index span the whole montage, so the index is tested again to give
    // 0 instead of that length.
    return IsValidSectionIndex(sectionIndex) ? end - start : 0.0f;
}

int32 UAnimMontage::GetSectionIndexFromPosition(float position) const
{
    // The exact end is still inside, so a montage that has played out keeps reporting its last
    // section.
    if (position < 0.0f || position > SequenceLength) return INDEX_NONE;
    int32 best = INDEX_NONE;
    float bestStart = 0.0f;
    for (int32 i = 0; i < CompositeSections.Num(); ++i)
    {
        const float start = CompositeSections[i].GetTime();
        // A position on a boundary belongs to the section that starts there: with starts 0 and 2,
        // position 2 gives section 1. Of sections with the same start, the first in the array
        // wins.
        if (start <= position && (best == INDEX_NONE || start > bestStart))
        {
            best = i;
            bestStart = start;
        }
    }
    if (best == INDEX_NONE && !CompositeSections.IsEmpty())
    {
        // before the first section's start: that section
        for (int32 i = 0; i < CompositeSections.Num(); ++i)
        {
            if (best == INDEX_NONE || CompositeSections[i].GetTime() < CompositeSections[best].GetTime()) best = i;
        }
    }
    return best;
}

float UAnimMontage::GetSectionTimeLeftFromPos(float position) const
{
    const int32 index = GetSectionIndexFromPosition(position);
    if (index == INDEX_NONE) return 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    GetSectionStartAndEndTime(index, start, end);
    // Montage time, not scaled by any play rate. Ahead of the first section the lead-in counts
    // too: for a section from 1 to 3, position 0.5 gives 2.5.
    return end - position;
}

// The reference points into SlotAnimTracks, so finish with it before adding another slot, which
// may move the array. Repeated names are accepted here and reported by HasValidSlotSetup.
FSlotAnimationTrack& UAnimMontage::AddSlot(FName slotName)
{
    FSlotAnimationTrack& track = SlotAnimTracks.Emplace_GetRef();
    track.SlotName = slotName;
    return track;
}

bool UAnimMontage::IsValidSlot(FName slotName) const
{
    for (const FSlotAnimationTrack& track : SlotAnimTracks)
    {
        if (track.SlotName == slotName) return true;
    }
    return false;
}

bool UAnimMontage::HasValidSlotSetup() const
{
    if (SlotAnimTracks.Num() <= 1) return true;
    TArray<FName> seen;
    const FName group = GetGroupName();
    for (const FSlotAnimationTrack& track : SlotAnimTracks)
    {
        if (seen.Contains(track.SlotName)) return false;
        seen.Add(track.SlotName);
        // Without a skeleton both this and GetGroupName give the default group, so only a repeated
        // slot name can fail the check.
        const FName trackGroup = Skeleton ? Skeleton->GetSlotGroupName(track.SlotName) : FAnimSlotGroup::DefaultGroupName;
        if (trackGroup != group) return false;
    }
    return true;
}

FName UAnimMontage::GetGroupName() const
{
    if (Skeleton && !SlotAnimTracks.IsEmpty()) return Skeleton->GetSlotGroupName(SlotAnimTracks[0].SlotName);
    return FAnimSlotGroup::DefaultGroupName;
}

// Takes the longest track, so tracks of 1.2 and 2.0 give 2.0. The result is only returned;
// SequenceLength is not changed here.
float UAnimMontage::CalculateSequenceLength() const
{
    float length = 0.0f;
    for (const FSlotAnimationTrack& track : SlotAnimTracks) length = FMath::Max(length, track.AnimTrack.GetLength());
    return length;
}

FTransform UAnimMontage::ExtractRootTrackTransform(float position) const
{
    if (SlotAnimTracks.IsEmpty()) return FTransform();
    const FAnimSegment* segment = SlotAnimTracks[0].AnimTrack.GetSegmentAtTime(position);
    const UAnimSequence* sequence = segment ? Cast<UAnimSequence>(segment->AnimReference) : nullptr;
    // The sequence has its own timeline, so the montage position is converted through the segment
    // before sampling.
    return sequence ? sequence->ExtractRootTrackTransform(segment->ConvertTrackPosToAnimPos(position)) : FTransform();
}

FTransform UAnimMontage::ExtractRootMotionFromTrackRange(float startTrackPosition, float endTrackPosition) const
{
    FTransform motion;
    if (SlotAnimTracks.IsEmpty() || startTrackPosition == endTrackPosition) return motion;
    const TArray<FAnimSegment>& segments = SlotAnimTracks[0].AnimTrack.AnimSegments;
    const bool bForward = endTrackPosition > startTrackPosition;
    for (int32 n = 0; n < segments.Num(); ++n)
    {
        // Backwards play meets the last segment first, so the segments are visited in reverse to
        // combine their movements in the order they are played.
        const FAnimSegment& segment = segments[bForward ? n : segments.Num() - 1 - n];
        const UAnimSequence* sequence = Cast<UAnimSequence>(segment.AnimReference);
        if (!sequence) continue;
        // Each new piece of movement is relative to the root as the earlier pieces left it. The
        // left factor of a transform product applies first, so the new piece goes on the left of
        // the sum so far; swapping them would turn the path wrongly once a piece contains
        // rotation.
        segment.ForEachAnimRange(startTrackPosition, endTrackPosition,
                                 [&](float animFrom, float animTo)
                                 { motion = sequence->ExtractRootMotion(animFrom, animTo - animFrom, false) * motion; });
    }
    return motion;
}
