// The player controller's HUD markers, map waypoint and crosshair: the server keeps the markers this
// player sees in the controller, which only this player's machine receives; the HUD asks whether to
// draw the crosshair and which prompt to put on it.
#include "QPlayerController.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "GUI/Marker/QHUDMarkerComponent.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Weapons/QWeapon.h"

void AQPlayerController::DeclareHUDMarkerReflection(FClassBuilder& c)
{
    // The notify is given by name and must match the function declared on the next line.
    c.Property("m_hudMarkerRepData", &AQPlayerController::m_hudMarkerRepData, CPF_Net | CPF_Transient).RepNotify("OnRep_HudMarkerRepData");
    c.Function("OnRep_HudMarkerRepData", &AQPlayerController::OnRep_HudMarkerRepData);
    c.Function("SetCustomWaypoint", &AQPlayerController::SetCustomWaypoint, FUNC_BlueprintCallable);
    c.Function("RemoveCustomWaypoint", &AQPlayerController::RemoveCustomWaypoint, FUNC_BlueprintCallable);
    c.Function("ShouldDisplayCrosshair", &AQPlayerController::ShouldDisplayCrosshair, FUNC_BlueprintCallable | FUNC_BlueprintPure);
}

bool AQPlayerController::SetHUDMarker(UQHUDMarkerComponent* marker, uint8 value)
{
    // The byte is used as a switch: 0 gives false, and anything from 1 to 255 gives true.
    return m_hudMarkerRepData.SetValueForActor(marker, value != 0, true);
}

void AQPlayerController::RemoveHUDMarker(UQHUDMarkerComponent* marker)
{
    m_hudMarkerRepData.RemoveForActor(marker);
}

// The body is empty, but the marker property names this function as its notify, so it has to stay
// declared.
void AQPlayerController::OnRep_HudMarkerRepData()
{
}

void AQPlayerController::SetCustomWaypoint(float x, float y)
{
    // The waypoint is kept in the player state, not here; without one of the game's class the
    // request is dropped.
    if (AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(PlayerState)) playerState->SetCustomWaypoint(x, y);
}

void AQPlayerController::RemoveCustomWaypoint()
{
    if (AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(PlayerState)) playerState->RemoveCustomWaypoint();
}

namespace
{
// The player's struggle, when its foreground trait is one.
const UQTrait_QTE_Player* PlayerStruggleOf(const AQPawn& pawn)
{
    return Cast<UQTrait_QTE_Player>(pawn.m_foregroundTrait);
}

bool HasAttackToPerform(const UQTrait_QTE_Player& struggle)
{
    return !struggle.GetCurrentPerformableAttackName().IsNone();
}
}  // namespace

bool AQPlayerController::ShouldDisplayCrosshair() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn || pawn->IsAiming()) return false;
    // A struggle settles the answer alone, before vehicle and weapon are asked. The crosshair
    // needs no attack to be ready, while GetCrosshairPromptType needs one, so the two exclude each
    // other.
    if (const UQTrait_QTE_Player* struggle = PlayerStruggleOf(*pawn))
        return struggle->GetQTEState() == QQTES_Idle && !HasAttackToPerform(*struggle) && struggle->m_targetVisible;
    if (IsInVehicle()) return false;
    const AQInventory* inventory = pawn->GetInventory();
    if (!inventory) return false;
    const AQWeapon* weapon = inventory->GetActiveWeaponForType(QIST_MainHand);
    // The off hand counts only when the main hand holds no weapon: an active main-hand weapon
    // without a shooting component hides the crosshair.
    if (!weapon) weapon = inventory->GetActiveWeaponForType(QIST_OffHand);
    return weapon && weapon->GetShootingComponent();
}

QCrosshairButton AQPlayerController::GetCrosshairPromptType(bool& isActive) const
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    const UQTrait_QTE_Player* struggle = pawn ? PlayerStruggleOf(*pawn) : nullptr;
    if (!struggle || !struggle->m_otherPawnTrait || !HasAttackToPerform(*struggle) || struggle->GetQTEState() != QQTES_Idle ||
        !struggle->m_targetVisible)
        return QCB_NoButton;
    // Written only when there is a prompt. On the QCB_NoButton path the caller's value stays, so
    // it has to be initialised before the call.
    isActive = true;
    return QCB_RTLT;
}
