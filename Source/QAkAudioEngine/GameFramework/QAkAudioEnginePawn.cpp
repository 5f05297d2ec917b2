/*
 * Gives a pawn its voice by creating a voice-line component and forwarding requests to it. The
 * play methods all end in PlayVoiceLineEvent, which checks the template override before passing
 * the request on. Stopping on death goes out as a multicast or stays local, depending on the net
 * mode and replication. A separate debug helper prints damage values.
 */
#include "GameFramework/QAkAudioEnginePawn.h"

#include "Debug/OnScreenDebugMessages.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

IMPLEMENT_CLASS(AQAkAudioEnginePawn, "/Script/QAkAudioEngine", CLASS_None)

const FName AQAkAudioEnginePawn::PlayVoiceLinesComponentName("QPlayVoiceLinesComponent");
// Static, so one switch covers all pawns.
bool AQAkAudioEnginePawn::s_showDamageParameters = false;

AQAkAudioEnginePawn::AQAkAudioEnginePawn(const FObjectInitializer& init) : Super(init)
{
    m_playVoiceLinesComponent = CreateDefaultSubobject<UQPlayVoiceLinesComponent>(PlayVoiceLinesComponentName);
}

void AQAkAudioEnginePawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playVoiceLinesComponent", &AQAkAudioEnginePawn::m_playVoiceLinesComponent, CPF_InstancedReference | CPF_BlueprintVisible);
}

bool AQAkAudioEnginePawn::PlayVoiceLineEvent(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying, bool replicate,
                                             uint8 audioTemplateOverride)
{
    if (!m_playVoiceLinesComponent)
    {
        UE_LOG(LogQVoicePlayback, Warning, "AQPawn::PlayVoiceLineEvent() : could not get the playvoiceline component for %s for event %s", *GetName(),
               *eventName.ToString());
        return false;
    }
    // The raw byte is range-checked before the cast: 3 becomes template 3, while 6 and anything
    // above it, such as 200, becomes QVLAT_None. Being unsigned, it needs no lower check.
    const EQVoiceLineAudioTemplate audioTemplate = audioTemplateOverride <= QVLAT_None ? static_cast<EQVoiceLineAudioTemplate>(audioTemplateOverride) : QVLAT_None;
    return m_playVoiceLinesComponent->PlayVoiceLineForEvent(eventName, queryContext, restartIfPlaying, replicate, audioTemplate);
}

bool AQAkAudioEnginePawn::PlayVoiceLineEventWithContext(FName eventName, const QGameplayContextInformation* queryContext, bool restartIfPlaying,
                                                        bool replicate, uint8 audioTemplateOverride)
{
    return PlayVoiceLineEvent(eventName, queryContext, restartIfPlaying, replicate, audioTemplateOverride);
}

void AQAkAudioEnginePawn::PlayVoiceLineEventNoContext(FName eventName, bool restartIfPlaying, bool replicate, uint8 audioTemplateOverride)
{
    // The null context is allowed, but the result is dropped, so a caller who must know whether a
    // line started needs one of the other two methods.
    PlayVoiceLineEvent(eventName, nullptr, restartIfPlaying, replicate, audioTemplateOverride);
}

// Body of the server RPC declared in the header, so a client's call is carried out on the server.
void AQAkAudioEnginePawn::ServerStopCurrentVoiceLineOnDie_Implementation()
{
    if (!m_playVoiceLinesComponent) return;
    // A multicast sent from the server runs there and on the clients that have the pawn. A
    // standalone game or an unreplicated pawn has no remote copies to reach, so the line is
    // stopped directly.
    if (GetIsReplicated() && GetNetMode() != NM_Standalone) m_playVoiceLinesComponent->MulticastStopCurrentVoiceLine();
    else m_playVoiceLinesComponent->StopCurrentVoiceLine();
}

void AQAkAudioEnginePawn::ShowDamageParameters(float damageValue, float healthDamageValue) const
{
    if (!s_showDamageParameters) return;
    // In Unreal's convention key -1 adds a new message instead of replacing one, so both values
    // stay visible together.
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(-1, 0.0f, FColor::White, FString::Printf("Damage value: %f", damageValue));
    FOnScreenDebugMessages::Get().AddOnScreenDebugMessage(-1, 0.0f, FColor::White, FString::Printf("Health damage value: %f", healthDamageValue));
}
