// The player controller's feedback entries: the pawn-spawned notice the voice event manager listens
// to, and the commentator's queueing for the voice events and the quest system.
#include "QPlayerController.h"

#include "Audio/QCommentatorComponent.h"
#include "VoiceLines/QVoiceLine.h"

void AQPlayerController::NotifyPawnSpawned(APawn* pawn)
{
    // the server sets the pawn, the owning client hears of it again by replication: tell once a pawn
    if (!pawn || m_lastSpawnedPawn.Get() == pawn) return;
    m_lastSpawnedPawn = pawn;
    OnPawnSpawned.Broadcast(pawn);
}

void AQPlayerController::EnqueueCommentatorFeedback(uint8 kind, FName eventName, const FQCommentatorPlaybackItem_ContextParams* params,
                                                    bool ignorePlayerLocation)
{
    if (!m_commentatorComponent) return;
    switch (static_cast<EQCommentatorPlaybackType>(kind))
    {
    case EQCommentatorPlaybackType::DirectPlayerFeedback:
        m_commentatorComponent->EnqueueDirectFeedback(eventName, params, ignorePlayerLocation);
        break;
    case EQCommentatorPlaybackType::DelayedPlayerFeedback:
        m_commentatorComponent->EnqueueDelayedFeedback(eventName, params);
        break;
    default:
        break;
    }
}

void AQPlayerController::PlayQuestAdvertismentOnCommentator(UQVoiceLine* voiceLine)
{
    if (voiceLine && m_commentatorComponent) m_commentatorComponent->EnqueueQuestAdvertisment(voiceLine);
}

void AQPlayerController::ClientPlayQuestAdvertismentOnCommentator_Implementation(UQVoiceLine* voiceLine)
{
    PlayQuestAdvertismentOnCommentator(voiceLine);
}
