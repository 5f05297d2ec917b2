// UQAnimNotify_VoiceOverEvent: a voice-line event cued by an animation. When the animation passes it,
// the owning pawn plays the event with its own gameplay context plus the values the notify lists, so
// the voice set can pick a line that fits the moment. Only heard, so a dedicated server never loads it.
#pragma once

#include "Animation/AnimNotify.h"
#include "Animation/QS_VoiceOverAnimNotifyContextInfo.h"
#include "VoiceLines/QVoiceLineTypes.h"

class QGameplayContextInformation;

class UQAnimNotify_VoiceOverEvent : public UAnimNotify
{
    DECLARE_CLASS(UQAnimNotify_VoiceOverEvent, UAnimNotify)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool NeedsLoadForServer() const override { return false; }
    // Plays m_eventName on the mesh's pawn once play has begun; a notify without an event warns.
    void Notify(USkeletalMeshComponent* meshComp, UAnimSequenceBase* animation) override;

    // Adds m_additionalContextInfos to the context in order; a bit-field entry whose table or bit name
    // is unknown adds nothing.
    void AddAdditionalContextInfos(QGameplayContextInformation& context) const;

    FName m_eventName;
    EQVoiceLineAudioTemplate m_audioTemplateOverride = QVLAT_None;  // QVLAT_None: the playback chooses
    bool m_restartIfPlaying = false;
    TArray<FQS_VoiceOverAnimNotifyContextInfo> m_additionalContextInfos;
};
