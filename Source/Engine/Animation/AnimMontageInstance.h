// FAnimMontageInstance: one playback of a montage on an anim instance: its position, play rate, section
// chain and weight. The weight blends in when it starts and out when it is asked to stop (or reaches the
// end); the instance ends when the blend-out has brought its weight to zero. The game adds a one-byte
// mark, set whenever the instance is asked to stop and kept while it blends out, that tells a pawn its
// montage is on its way out even before the blend has moved.
#pragma once

#include "Animation/AlphaBlend.h"
#include "Core/CoreMinimal.h"

class UAnimInstance;
class UAnimMontage;

// Per-play callbacks: (montage, bInterrupted).
DECLARE_DELEGATE_TwoParams(FOnMontageEnded, UAnimMontage*, bool);
DECLARE_DELEGATE_TwoParams(FOnMontageBlendingOutStarted, UAnimMontage*, bool);

enum class EMontagePlayReturnType : uint8
{
    MontageLength,  // the montage's length
    Duration,       // the play time: length / (play rate × rate scale)
};

struct FAnimMontageInstance
{
public:
    explicit FAnimMontageInstance(UAnimInstance* animInstance);

    void Initialize(UAnimMontage* montage);
    // Starts playing and blending in with the montage's blend-in time.
    void Play(float playRate = 1.0f);
    // Starts the blend-out (fires the blending-out event unless a stop is already under way; a shorter
    // time speeds up a running blend-out). A zero time ends the instance at once. Always sets the
    // stop-requested mark.
    void Stop(const FAlphaBlend& blendOut, bool bInterrupt = true);
    void Pause() { bPlaying = false; }
    void SetPlaying(bool bInPlaying) { bPlaying = bInPlaying; }

    // state
    bool IsValid() const { return Montage != nullptr; }
    bool IsPlaying() const { return IsValid() && bPlaying; }
    // Not asked to stop: playing, paused, or stopped at the end without auto blend-out.
    bool IsActive() const { return IsValid() && !IsStopped(); }
    bool IsStopped() const { return Blend.GetDesiredValue() == 0.0f; }
    bool IsStopRequested() const { return m_stopRequested != 0; }
    float GetWeight() const { return Blend.GetBlendedValue(); }
    float GetDesiredWeight() const { return Blend.GetDesiredValue(); }
    float GetBlendTime() const { return Blend.GetBlendTime(); }
    int32 GetInstanceID() const { return m_instanceId; }
    UAnimInstance* GetAnimInstance() const { return m_animInstance; }

    // position and rate
    float GetPosition() const { return m_position; }
    // Moves without passing anything in between (no notifies).
    void SetPosition(float position);
    float GetPlayRate() const { return m_playRate; }
    void SetPlayRate(float playRate) { m_playRate = playRate; }

    // sections
    // Moves to the start of the section (its end with bEndOfSection, for backwards play).
    bool JumpToSectionName(FName sectionName, bool bEndOfSection = false);
    bool SetNextSectionName(FName sectionName, FName nextSectionName);
    bool SetNextSectionID(int32 sectionId, int32 nextSectionId);
    FName GetCurrentSection() const;
    int32 GetCurrentSectionIndex() const { return m_currentSection; }
    FName GetNextSection() const;
    int32 GetNextSectionID(int32 currentSectionId) const;

    // The update, driven by the anim instance: the weight first, then the position.
    void UpdateWeight(float deltaTime);
    void Advance(float deltaTime);
    // Ends the instance now and fires its ended event.
    void Terminate();

    UAnimMontage* Montage = nullptr;
    FOnMontageEnded OnMontageEnded;
    FOnMontageBlendingOutStarted OnMontageBlendingOutStarted;
    bool bPlaying = false;
    float DefaultBlendTimeMultiplier = 1.0f;
    TArray<int32> NextSections;
    TArray<int32> PrevSections;
    FAlphaBlend Blend;
    // Once interrupted an instance stays interrupted; the ended event reports it.
    bool bInterrupted = false;
    float PreviousWeight = 0.0f;
    // The game's stop-requested mark: 0 for a fresh instance, 1 from the first stop request on.
    uint8 m_stopRequested = 0;

private:
    void StopInternal(const FAlphaBlend& blendOut, bool bInterrupt);
    void GetSectionBounds(int32 sectionIndex, float& outStart, float& outEnd) const;
    void CheckAutoBlendOut(int32 sectionIndex, bool bForward, float combinedRate);
    void HandleEvents(float previousPosition, float currentPosition);
    void ExtractRootMotion(float previousPosition, float currentPosition);

    UAnimInstance* m_animInstance = nullptr;
    float m_position = 0.0f;
    float m_playRate = 1.0f;
    int32 m_currentSection = INDEX_NONE;
    int32 m_instanceId = 0;
    bool m_advancing = false;
};
