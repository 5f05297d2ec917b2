// UQDialogueNodeActionDialogSequenceSimple: partner 1 speaks one voice line (or, without one, shows a
// default text for a while), then an optional delay passes, then the children are evaluated.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "DialogueSystem/QDialogueContext.h"
#include "Engine/TimerManager.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineTypes.h"

class UQVoiceLine;

class UQDialogueNodeActionDialogSequenceSimple : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionDialogSequenceSimple, UQDialogueNodeAction)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Keeps the context and queues itself with the player's manager; true.
    bool Evaluate(const FQDialogueContext& context) override;
    void Execute() override;
    void CancelExecution() override;
    // Finishes as a playback that ended at once: the children run, nothing is played or shown.
    void ExecuteWithoutPresentation() override;

    UQVoiceLine* VoLine = nullptr;
    float Delay = 0.0f;                    // seconds after the line
    FString DefaultDialogueText;           // shown without a voice line
    float DefaultDialogueDuration = 0.0f;  // seconds; <= 0: no default text
    EQVoiceLineAudioTemplate m_playbackMode = QVLAT_3D_Default;
    FQDialogueContext m_context;  // of the last evaluation

private:
    void OnVoiceLineFinished(bool success);
    void OnDefaultPlaybackFinished();
    void OnDelayTimerPassed();
    void OnPlaybackFinished();
    void StartDelay();
    UWorld* GetPlayerWorld() const;

    TWeakObjectPtr<UQPlayVoiceLinesComponent> m_currentTargetComponent;
    FTimerHandle m_defaultPlaybackTimer;
    FTimerHandle m_delayTimer;
};
