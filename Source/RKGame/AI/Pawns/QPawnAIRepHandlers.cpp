// The AI pawn's spawn state and its client mirror, the shooting and reloading animation handlers, the
// HUD drawing for players and the health sound parameter.
#include "AI/Pawns/QPawnAI.h"

#include "Actor/QActorPoolManager.h"
#include "AI/Controllers/QAIController.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QAudioObjectComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/Component/QHealthComponent.h"
#include "RKGameModule.h"

namespace
{
AQGameReplicationInfo* PawnAIGameState(const AActor& actor)
{
    const UWorld* world = actor.GetWorld();
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

// ---- spawn state --------------------------------------------------------------------------------

void AQPawnAI::SetIsActive()
{
    // a second activation or an undecided one would enable and register the pawn twice
    if (!ensureMsgf(!m_finishedSpawning, "m_finishedSpawning == false")) return;
    if (!ensureMsgf(m_spawningState != QE_DecidedSpawningState::NotDecided, "m_spawningState != QE_DecidedSpawningState::NotDecided")) return;
    const bool fromPool = m_spawningState == QE_DecidedSpawningState::FromPool;
    if (HasAuthority())
    {
        // falling settles the pawn onto the ground wherever it was placed
        if (UCharacterMovementComponent* movement = GetCharacterMovement()) movement->SetMovementMode(MOVE_Falling);
        if (fromPool)
            if (AQAIController* controller = m_aiCtrl.Get()) UQActorPoolManager::SetPooledActorEnabled(controller, true);
    }
    if (fromPool) UQActorPoolManager::SetPooledActorEnabled(this, true);
    if (AQGameReplicationInfo* gameState = PawnAIGameState(*this)) gameState->RegisterPawn(this);
    m_finishedSpawning = true;
}

void AQPawnAI::OnTakenFromPool()
{
}

void AQPawnAI::PrepareAndReleaseActorToPool()
{
    if (AQGameReplicationInfo* gameState = PawnAIGameState(*this)) gameState->UnregisterPawn(this);
    OnActorReleasedToPool();
    m_spawningState = QE_DecidedSpawningState::NotDecided;
    m_finishedSpawning = false;
}

void AQPawnAI::OnRep_DecidedSpawningState()
{
    switch (m_spawningState)
    {
    case QE_DecidedSpawningState::Runtime:
        // a runtime pawn is activated once; a repeat of the state is no new spawn
        if (!m_finishedSpawning) SetIsActive();
        break;
    case QE_DecidedSpawningState::FromPool:
        if (m_finishedSpawning)
        {
            // the server took the pawn back and handed it out again between two updates: this copy
            // still lives its last life, so it ends that one first
            PrepareAndReleaseActorToPool();
            m_spawningState = QE_DecidedSpawningState::FromPool;
        }
        OnTakenFromPool();
        SetIsActive();
        break;
    case QE_DecidedSpawningState::NotDecided:
        PrepareAndReleaseActorToPool();
        break;
    default:
        UE_LOG(LogQAI, Warning, "AQPawnAI::OnRep_DecidedSpawningState: unknown spawning state %d for %s", static_cast<int32>(m_spawningState),
               *GetName());
        m_spawningState = QE_DecidedSpawningState::NotDecided;
        break;
    }
}

// ---- shooting and reloading on clients -----------------------------------------------------------

void AQPawnAI::OnRep_IsAIShooting()
{
    UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    if (!anim) return;
    if (m_isAIShooting) anim->AIPlayShoot(0);
    else anim->AIStopShoot(0);
}

void AQPawnAI::OnRep_IsAIReloading()
{
    UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    if (!anim) return;
    if (m_isAIReloading) anim->PlayReload(QRS_Into, 0);
    else anim->StopReload(QRS_Into, 0);
}

void AQPawnAI::StopAIReload()
{
    m_isAIReloading = false;
    if (UQAnimGraphInstance* anim = GetQAnimGraphInstance()) anim->StopReload(QRS_Into, 0);
}

// ---- HUD ------------------------------------------------------------------------------------------

void AQPawnAI::PostRenderFor(APlayerController* viewer, UCanvas* canvas, FVector cameraPosition, FVector cameraDir)
{
    AQHUD* hud = viewer ? Cast<AQHUD>(viewer->GetHUD()) : nullptr;
    if (!hud) return;
    if (hud->IsInScreenBounds(GetActorLocation(), AQHUD::EnemyInfoMaxDistance)) hud->DrawEnemyInfo(this);
    const AQAIController* controller = m_aiCtrl.Get();
    float seconds = 0.0f;
    if (controller && controller->GetSecondsSinceLastPathProblem(seconds) && seconds < PathIssueDisplaySeconds) hud->DrawPathIssues(this, seconds);
}

// ---- health -------------------------------------------------------------------------------------

void AQPawnAI::BindHealthChanged()
{
    if (!m_pawnHealth || m_pawnHealth->OnHealthChangedDelegate.IsBoundToObject(this)) return;
    m_pawnHealth->OnHealthChangedDelegate.AddUObject(this, &AQPawnAI::OnHealthChanged);
}

void AQPawnAI::OnHealthChanged(float newHealth)
{
    if (!(newHealth >= 0.0f)) return;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    // without a sound object of its own the value would land on the global parameter
    UQAudioObjectComponent* audio = FindComponentByClass<UQAudioObjectComponent>();
    if (audio) device->SetParameter(FString("AI_Health_SFX"), newHealth, audio);
}
