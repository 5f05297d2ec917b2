// The player controller's suicide call and the handling of its pawn's death on the server and the
// owning client, with the death screen.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Analytics/QAnalyticsComponent.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GUI/HUD/QHUD.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

AQPlayerController::FOnQAnyPlayerPawnDied AQPlayerController::OnAnyPlayerPawnDied;

void AQPlayerController::DeclareDeathReflection(FClassBuilder& c)
{
    c.Property("m_suicideDamagetype", &AQPlayerController::m_suicideDamagetype, CPF_Edit);
    c.Property("m_displayDamageText", &AQPlayerController::m_displayDamageText, CPF_Net);
    c.Function("Suicide", &AQPlayerController::Suicide, FUNC_Exec);
    c.Function("ShowDeathScreen", &AQPlayerController::ShowDeathScreen, FUNC_Exec);
}

void AQPlayerController::Suicide()
{
    if (IsInState(NAME_Inactive) || IsInState(NAME_Spectating)) return;
    ServerSuicide();
}

bool AQPlayerController::ServerSuicide_Validate()
{
    return true;
}

void AQPlayerController::ServerSuicide_Implementation()
{
    APawn* pawn = GetPawn();
    UWorld* world = GetWorld();
    if (!pawn || !world) return;
    // a pawn that only just spawned stays: a held key must not end the next life at once
    const float age = world->GetTimeSeconds() - pawn->CreationTime;
    if (!IsNetMode(NM_Standalone) && !(age > SuicideMinPawnAgeSeconds))
    {
        // a key held over the respawn: an honest client's, so not counted
        QPlayerControllerCalls::RefuseUncounted(this, "ServerSuicide", FString::Printf("asked %.2f s after its pawn %s spawned", age, *pawn->GetName()));
        return;
    }
    UQHealthComponent* health = pawn->FindComponentByClass<UQHealthComponent>();
    if (!health) return;
    const FDamageEvent damageEvent(m_suicideDamagetype);
    health->TakeDamage(health->GetHealth(), damageEvent, this, pawn);
}

void AQPlayerController::BindPawnDied(AQPawn* pawn)
{
    if (m_diedBoundPawn.Get() == pawn && (pawn == nullptr || m_diedBoundHandle.IsValid())) return;
    if (AQPawn* previous = m_diedBoundPawn.Get()) previous->OnDied.Remove(m_diedBoundHandle);
    m_diedBoundHandle.Reset();
    m_diedBoundPawn = pawn;
    if (pawn) m_diedBoundHandle = pawn->OnDied.AddUObject(this, &AQPlayerController::HandlePawnDied);
}

void AQPlayerController::ClientHandlePawnDied_Implementation(float ActualDamage, APawn* KillerPawn, UDamageType* DamageType)
{
    // run here by the server itself (no connection to send it on): the server has done its part
    if (HasAuthority()) return;
    HandlePawnDied(ActualDamage, Cast<AQPawn>(KillerPawn), DamageType);
}

void AQPlayerController::HandlePawnDied(float ActualDamage, AQPawn* KillerPawn, const UDamageType* DamageType)
{
    // the pawn that died: the one possessed, or the one bound when the death let it go already
    AQPawn* pawn = GetQPawn();
    if (!pawn) pawn = m_diedBoundPawn.Get();
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (HasAuthority())
    {
        ApplyDeathPenalty(inventory);
        if (!IsLocalController()) ClientHandlePawnDied(ActualDamage, KillerPawn, const_cast<UDamageType*>(DamageType));
    }
    if (m_analyticsComponent && IsLocalController()) m_analyticsComponent->SendPlayerDiedEvent(ActualDamage, KillerPawn, DamageType);

    OnAnyPlayerPawnDied.Broadcast(this);
    OnPawnDied.Broadcast(Cast<AQPawnPlayer>(pawn));

    if (m_interactionSensorComponent) m_interactionSensorComponent->SetCurrentInteraction(nullptr, nullptr);

    check(m_characterPersistenceComp);
    if (m_characterPersistenceComp->IsAutoSaveAllowed())
    {
        // the dead pawn's state never becomes the profile's: saves wait for the next pawn
        if (IsProfileInitialized()) GetCharacterProfileData(false).m_health = 0.0f;
        m_characterPersistenceComp->m_saveSuspended = true;
        // the server's copy learns of the zero health too
        m_characterPersistenceComp->PushProfileToServer();
    }
    if (inventory) UnbindInventoryHandlers();
    if (m_savedViewPitchMin != 0.0f) m_targetViewPitchMin = m_savedViewPitchMin;
}

bool AQPlayerController::ShowDeathScreen(bool display)
{
    AQHUD* hud = GetQHUD();
    if (!hud) return false;
    hud->ShowDeathScreen(display);
    return display;
}
