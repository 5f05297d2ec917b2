// AQAkAudioEnginePawn: the audio module's layer of the game's pawns. Every pawn can speak: it
// carries a play-voice-lines component ("QPlayVoiceLinesComponent") and plays voice-line events
// through it. The game's pawn answers IsDead.
#pragma once

#include "GameFramework/QEnginePawn.h"
#include "Net/RemoteCall.h"
#include "VoiceLines/QVoiceLineTypes.h"

class QGameplayContextInformation;
class UQPlayVoiceLinesComponent;

class AQAkAudioEnginePawn : public AQEnginePawn
{
    DECLARE_CLASS(AQAkAudioEnginePawn, AQEnginePawn)

public:
    explicit AQAkAudioEnginePawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName PlayVoiceLinesComponentName;

    // ---- voice lines -----------------------------------------------------------------------
    // Plays a line for eventName chosen by queryContext [opt] (UQPlayVoiceLinesComponent::
    // PlayVoiceLineForEvent); audioTemplateOverride QVLAT_None (6) keeps the event's template. False,
    // with a warning, when the pawn has no play-voice-lines component.
    bool PlayVoiceLineEvent(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying, bool replicate,
                            uint8 audioTemplateOverride = QVLAT_None);
    bool PlayVoiceLineEventWithContext(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying, bool replicate,
                                       uint8 audioTemplateOverride = QVLAT_None);
    void PlayVoiceLineEventNoContext(FName eventName, bool restartIfPlaying, bool replicate, uint8 audioTemplateOverride = QVLAT_None);
    UQPlayVoiceLinesComponent* GetPlayVoiceLineComponent() const { return m_playVoiceLinesComponent; }

    // Stops the pawn's current line everywhere when it dies.
    DECLARE_SERVER_RPC(ServerStopCurrentVoiceLineOnDie, Reliable, NoValidation)

    // ---- state the game's pawn answers -----------------------------------------------------
    virtual bool IsDead() const { return false; }
    // Whether the pawn has the audio layer's voice; true in every class.
    virtual bool CanPlayVoiceLines() const { return true; }

    // ---- debugging -------------------------------------------------------------------------
    // While set, ShowDamageParameters puts the pawn's damage parameters on screen.
    static bool s_showDamageParameters;
    // "Damage value: %f" and "Health damage value: %f" on screen while s_showDamageParameters is set.
    void ShowDamageParameters(float damageValue, float healthDamageValue) const;

    UQPlayVoiceLinesComponent* m_playVoiceLinesComponent = nullptr;  // default subobject, owned by the pawn
};
