// UAnimMontage: a one-off animation that gameplay plays on a slot: struggles, attacks, interactions.
// On the server a montage is a clock: its sections (named parts that chain to a next section), its
// blend times, notifies, curves and root-motion settings are what gameplay relies on. The game adds the
// root-motion rotation rate the pawn writes, and the switch that lets the pawn's time dilation scale it.
#pragma once

#include "Animation/AlphaBlend.h"
#include "Animation/AnimCompositeBase.h"

struct FCompositeSection
{
    DECLARE_STRUCT(FCompositeSection)
public:
    static void DeclareReflection(FClassBuilder& c);

    FCompositeSection() = default;
    FCompositeSection(FName name, float startTime) : SectionName(name), LinkValue(startTime) {}

    float GetTime() const { return LinkValue; }
    void SetTime(float startTime) { LinkValue = startTime; }

    FName SectionName;
    float LinkValue = 0.0f;  // start time
    // The section that follows when this one ends; None ends the montage. Itself loops.
    FName NextSectionName;
};

struct FSlotAnimationTrack
{
    DECLARE_STRUCT(FSlotAnimationTrack)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName SlotName;
    FAnimTrack AnimTrack;
};

class UAnimMontage : public UAnimCompositeBase
{
    DECLARE_CLASS(UAnimMontage, UAnimCompositeBase)
public:
    explicit UAnimMontage(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // sections
    int32 AddAnimCompositeSection(FName sectionName, float startTime);
    int32 GetSectionIndex(FName sectionName) const;
    FName GetSectionName(int32 sectionIndex) const;
    bool IsValidSectionName(FName sectionName) const { return GetSectionIndex(sectionName) != INDEX_NONE; }
    bool IsValidSectionIndex(int32 sectionIndex) const { return CompositeSections.IsValidIndex(sectionIndex); }
    int32 NumSections() const { return CompositeSections.Num(); }
    const FCompositeSection& GetAnimCompositeSection(int32 sectionIndex) const { return CompositeSections[sectionIndex]; }
    FCompositeSection& GetAnimCompositeSection(int32 sectionIndex) { return CompositeSections[sectionIndex]; }
    // A section runs from its start to the next later start, the last one to the montage's end.
    void GetSectionStartAndEndTime(int32 sectionIndex, float& outStartTime, float& outEndTime) const;
    float GetSectionLength(int32 sectionIndex) const;
    // The section holding a position; INDEX_NONE for a montage without sections or a position outside it.
    int32 GetSectionIndexFromPosition(float position) const;
    float GetSectionTimeLeftFromPos(float position) const;

    // slots
    FSlotAnimationTrack& AddSlot(FName slotName);
    bool IsValidSlot(FName slotName) const;
    // Every slot track is in the same slot group and no slot is used twice.
    bool HasValidSlotSetup() const;
    // The slot group of the first slot: playing this montage stops the other montages of that group.
    FName GetGroupName() const;
    // The length the slot tracks span.
    float CalculateSequenceLength() const;

    // The root pose of the sequence playing at a position on the first slot (identity without one).
    FTransform ExtractRootTrackTransform(float position) const;
    // The root movement of the first slot's sequences over a move from start to end (montage time).
    FTransform ExtractRootMotionFromTrackRange(float startTrackPosition, float endTrackPosition) const;

    bool HasRootMotion() const override { return bEnableRootMotionTranslation || bEnableRootMotionRotation; }
    float GetDefaultBlendInTime() const { return BlendIn.GetBlendTime(); }
    float GetDefaultBlendOutTime() const { return BlendOut.GetBlendTime(); }

    FAlphaBlend BlendIn{0.25f};
    FAlphaBlend BlendOut{0.25f};
    // Play time before the end at which the automatic blend-out starts; negative: the blend-out time.
    float BlendOutTriggerTime = -1.0f;
    bool bEnableAutoBlendOut = true;
    FName SyncGroup;
    TArray<FCompositeSection> CompositeSections;
    TArray<FSlotAnimationTrack> SlotAnimTracks;
    bool bEnableRootMotionTranslation = false;
    bool bEnableRootMotionRotation = false;
    uint8 RootMotionRootLock = 0;
    // game additions
    FRotator m_rootMotionRotationRate = FRotator(0.0f, 0.0f, 0.0f);
    bool bEnableTimeDilation = false;
};
