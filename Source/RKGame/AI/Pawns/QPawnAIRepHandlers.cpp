// The AI pawn's shooting and reloading animation handlers, the HUD drawing for players and the health
// sound parameter.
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
#include "Net/UnrealNetwork.h"

// ---- shooting and reloading on clients -----------------------------------------------------------

void AQPawnAI::OnRep_IsAIShooting()
{
    // Nothing is written back to m_isAIShooting here. The handler only brings the animation in
    // line with the value that has just arrived.
    UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    if (!anim) return;
    if (m_isAIShooting) anim->AIPlayShoot(0);
    else anim->AIStopShoot(0);
}

void AQPawnAI::OnRep_IsAIReloading()
{
    UQAnimGraphInstance* anim = GetQAnimGraphInstance();
    if (!anim) return;
    // StartAIReload and StopAIReload make these same two calls themselves, because replication
    // runs a notify where a value is received, not where it is set. Change the arguments in all
    // four calls together.
    if (m_isAIReloading) anim->PlayReload(QRS_Into, 0);
    else anim->StopReload(QRS_Into, 0);
}

void AQPawnAI::StartAIReload()
{
    // The count is cleared when the reload starts and StopAIReload leaves it alone, so a reload
    // that is cut short still counts as done.
    m_numShotsFiredWithoutReload = 0;
    m_isAIReloading = true;
    // The mark follows the write: with push-based replication an unmarked change may never be sent
    // to clients.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, this);
    if (UQAnimGraphInstance* anim = GetQAnimGraphInstance()) anim->PlayReload(QRS_Into, 0);
}

void AQPawnAI::StopAIReload()
{
    m_isAIReloading = false;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_isAIReloading, this);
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
    // The value in seconds is used only after the getter has returned true. The test is strict, so
    // an age equal to PathIssueDisplaySeconds draws nothing. A pawn that fails the bounds check
    // above can still get here.
    if (controller && controller->GetSecondsSinceLastPathProblem(seconds) && seconds < PathIssueDisplaySeconds) hud->DrawPathIssues(this, seconds);
}

// ---- health -------------------------------------------------------------------------------------

void AQPawnAI::BindHealthChanged()
{
    // Binding twice would run OnHealthChanged twice for one change, so a repeated call ends here.
    if (!m_pawnHealth || m_pawnHealth->OnHealthChangedDelegate.IsBoundToObject(this)) return;
    m_pawnHealth->OnHealthChangedDelegate.AddUObject(this, &AQPawnAI::OnHealthChanged);
}

void AQPawnAI::OnHealthChanged(float newHealth)
{
    // The comparison is negated so that NaN is turned away too: -1 and NaN return, 0 passes.
    if (!(newHealth >= 0.0f)) return;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    if (!device) return;
    // without a sound object of its own the value would land on the global parameter
    UQAudioObjectComponent* audio = FindComponentByClass<UQAudioObjectComponent>();
    if (audio) device->SetParameter(FString("AI_Health_SFX"), newHealth, audio);
}
