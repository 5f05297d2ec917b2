// The player controller's combat and item input: aiming kept in step between the owning client and
// the server, fire with the double attack, kick, reload, the equip-slot switches, consumables and the
// flashlight, the fury button, and the per-frame aim, focus and throw-target updates.
#include "QPlayerController.h"

#include "Camera/QPlayerCamera.h"
#include "Components/QActionQueueComponent.h"
#include "CoreUObject/Property.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QEquippableActor_Consumable.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QContextAttackManager.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"
#include "Inventory/QFireInputType.h"
#include "Weapons/QWeapon.h"

namespace
{
// the reload button's interaction input and the double attack's context-attack input
constexpr uint8 CombatReloadInteractionInput = 5;
constexpr uint8 CombatDoubleAttackContextInput = 5;
// Used when zooming ends with no weapon in the main hand to supply its own blend time.
constexpr float CombatDefaultAimBlendOutSeconds = 0.25f;
// the game trace channel of the focus trace
constexpr ECollisionChannel CombatFocusTraceChannel = ECC_GameTraceChannel8;
const FName CombatFocusTraceTag("FocusedActor");

// the main hand's item takes the aim input for itself
bool MainHandBlocksAimInput(const AQInventory* inventory)
{
    // No inventory or an empty main hand blocks nothing.
    const AQEquippableActor* mainHand = inventory ? inventory->GetActiveItemActor(QIST_MainHand) : nullptr;
    return mainHand && mainHand->m_blocksAimInput;
}

}  // namespace

// Marks run state as transient and tuning values as editable, while the aim rate limit comes from
// config. The input handlers are registered by name, so renaming a string here also means changing
// whatever refers to it by that name.
void AQPlayerController::DeclareCombatInputReflection(FClassBuilder& c)
{
    c.Property("m_wantsToAim", &AQPlayerController::m_wantsToAim, CPF_Transient);
    c.Property("m_isAiming", &AQPlayerController::m_isAiming, CPF_Transient);
    c.Property("m_isZooming", &AQPlayerController::m_isZooming, CPF_Transient);
    c.Property("m_wasReloadValidOnPress", &AQPlayerController::m_wasReloadValidOnPress, CPF_Transient);
    c.Property("m_isQuickLootInputHeld", &AQPlayerController::m_isQuickLootInputHeld, CPF_Transient);
    c.Property("m_doubleAttackInputTriggerTime", &AQPlayerController::m_doubleAttackInputTriggerTime, CPF_Edit);
    c.Property("m_maxAimChangesPerSecond", &AQPlayerController::m_maxAimChangesPerSecond, CPF_Config);
    c.Property("m_focusedActorCurrent", &AQPlayerController::m_focusedActorCurrent, CPF_Transient);
    c.Property("m_focusedActorLast", &AQPlayerController::m_focusedActorLast, CPF_Transient);
    c.Property("m_focusedActorRange", &AQPlayerController::m_focusedActorRange, CPF_Edit);
    c.Property("m_weaponThrowingMaxDistance", &AQPlayerController::m_weaponThrowingMaxDistance, CPF_Edit);
    c.Property("m_weaponThrowingDistanceStickiness", &AQPlayerController::m_weaponThrowingDistanceStickiness, CPF_Edit);
    c.Property("m_weaponThrowingMaxAngle", &AQPlayerController::m_weaponThrowingMaxAngle, CPF_Edit);
    c.Property("m_weaponThrowingAngleStickiness", &AQPlayerController::m_weaponThrowingAngleStickiness, CPF_Edit);
    c.Property("m_weaponThrowingTargetStickiness", &AQPlayerController::m_weaponThrowingTargetStickiness, CPF_Edit);
    c.Property("m_weaponThrowingDistanceInfluence", &AQPlayerController::m_weaponThrowingDistanceInfluence, CPF_Edit);

    // console-callable input handlers (the bindings find them by name)
    const EFunctionFlags input = FUNC_Exec;
    c.Function("StartAiming", &AQPlayerController::StartAiming, input);
    c.Function("StopAiming", &AQPlayerController::StopAiming, input);
    c.Function("StartPrimaryFire", &AQPlayerController::StartPrimaryFire, input);
    c.Function("StartSecondaryFire", &AQPlayerController::StartSecondaryFire, input);
    c.Function("StopSecondaryFire", &AQPlayerController::StopSecondaryFire, input);
    c.Function("DoKickAttack", &AQPlayerController::DoKickAttack, input);
    c.Function("Reload", &AQPlayerController::Reload, input);
    c.Function("ReloadButtonPressed", &AQPlayerController::ReloadButtonPressed, input);
    c.Function("ReloadIfNotInteracting", &AQPlayerController::ReloadIfNotInteracting, input);
    c.Function("ActivateEquipSlotItems", &AQPlayerController::ActivateEquipSlotItems, EFunctionFlags(FUNC_Exec | FUNC_BlueprintCallable));
    c.Function("ActivateEquipSlotNext", &AQPlayerController::ActivateEquipSlotNext, input);
    c.Function("ActivateEquipSlotPrev", &AQPlayerController::ActivateEquipSlotPrev, input);
    c.Function("ActivateLastActiveInventoryActor", &AQPlayerController::ActivateLastActiveInventoryActor, input);
    c.Function("EquipFirstSlotItem", &AQPlayerController::EquipFirstSlotItem);
    c.Function("EquipSecondSlotItem", &AQPlayerController::EquipSecondSlotItem);
    c.Function("EquipThirdSlotItem", &AQPlayerController::EquipThirdSlotItem);
    c.Function("EquipFourthSlotItem", &AQPlayerController::EquipFourthSlotItem);
    c.Function("OnInventoryPressedDown", &AQPlayerController::OnInventoryPressedDown);
    c.Function("OnInventoryPressedUp", &AQPlayerController::OnInventoryPressedUp);
    c.Function("OnInventoryPressedRight", &AQPlayerController::OnInventoryPressedRight);
    c.Function("OnInventoryPressedLeft", &AQPlayerController::OnInventoryPressedLeft);
    c.Function("OnInventoryReleasedDown", &AQPlayerController::OnInventoryReleasedDown);
    c.Function("OnInventoryReleasedUp", &AQPlayerController::OnInventoryReleasedUp);
    c.Function("OnInventoryReleasedRight", &AQPlayerController::OnInventoryReleasedRight);
    c.Function("OnInventoryReleasedLeft", &AQPlayerController::OnInventoryReleasedLeft);
    c.Function("ActivateNextShootingComponent", &AQPlayerController::ActivateNextShootingComponent, input);
    c.Function("ActivateHealth", &AQPlayerController::ActivateHealth, input);
    c.Function("DrugsPressed", &AQPlayerController::DrugsPressed, input);
    c.Function("DrugsReleased", &AQPlayerController::DrugsReleased, input);
    c.Function("ToggleFlashLight", &AQPlayerController::ToggleFlashLight, input);
    c.Function("HandleFuryInputPressed", &AQPlayerController::HandleFuryInputPressed, EFunctionFlags(FUNC_Exec | FUNC_Private));
    c.Function("HandleFuryInputHeld", &AQPlayerController::HandleFuryInputHeld, EFunctionFlags(FUNC_Exec | FUNC_Private));
    c.Function("HandleFuryInputReleased", &AQPlayerController::HandleFuryInputReleased, EFunctionFlags(FUNC_Exec | FUNC_Private));
    c.Function("GetAccuracy", &AQPlayerController::GetAccuracy, EFunctionFlags(FUNC_Exec | FUNC_BlueprintPure));
    c.Function("GetFocusedActorCurrent", &AQPlayerController::GetFocusedActorCurrent, EFunctionFlags(FUNC_Exec | FUNC_BlueprintPure));
    c.Function("GetFocusedActorLast", &AQPlayerController::GetFocusedActorLast, input);
    c.Function("InteractKeyInterrupted", &AQPlayerController::InteractKeyInterrupted, input);
}

// ---------------------------------------------------------------------------------------------
// aiming

void AQPlayerController::SetWantsToAim(bool wantToAim)
{
    // An unchanged wish ends here, so repeated input sends no call and uses none of the server's
    // aim budget.
    if (m_wantsToAim == wantToAim) return;
    m_wantsToAim = wantToAim;
    if (HasAuthority())
    {
        // the server's copy of a remote player's controller tells its client; a local one nobody
        if (!IsLocalPlayerController()) ClientSetWantsToAim(wantToAim);
    }
    else
    {
        // The client has already stored the wish above and does not wait for an answer. If the
        // server refuses, ClientSetWantsToAim puts the server's value back.
        ServerSetWantsToAim(wantToAim);
    }
}

// Accepts both values, because the rate and the restriction are checked in the implementation,
// where a refusal can also send the client the value to return to.
bool AQPlayerController::ServerSetWantsToAim_Validate(bool) { return true; }

void AQPlayerController::ServerSetWantsToAim_Implementation(bool wantToAim)
{
    // The budget is taken before the restriction is looked at, so a call refused as restricted
    // also uses up part of it.
    if (!TakeCallBudget(m_aimChangeBudget, m_maxAimChangesPerSecond))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetWantsToAim", FString::Printf("more than %.1f aim changes per second", m_maxAimChangesPerSecond),
                                  &LogQPlayerController);
        // the client applied its wish already: it hears the server's value again
        ClientSetWantsToAim(m_wantsToAim);
        return;
    }
    // Only the wish to start is refused. A wish to stop passes even while aiming is restricted, so
    // the player can still lower the weapon.
    if (wantToAim && IsControlRestricted(QCR_Aim))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetWantsToAim", FString("aiming is restricted"), &LogQPlayerController);
        ClientSetWantsToAim(m_wantsToAim);
        return;
    }
    // Written directly and not through SetWantsToAim, which on the server would send the value
    // back to the client it just came from.
    m_wantsToAim = wantToAim;
}

// Sets the field directly as well: SetWantsToAim would send the server's correction straight back
// to the server as a new wish.
void AQPlayerController::ClientSetWantsToAim_Implementation(bool wantToAim)
{
    m_wantsToAim = wantToAim;
}

// Only records the wish. The pawn and the camera change in UpdateAiming, which checks the weapon
// and any running item switch.
void AQPlayerController::StartAiming()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    const AQInventory* inventory = pawn->GetInventory();
    if (MainHandBlocksAimInput(inventory)) return;
    // An active off-hand item rules out aiming; UpdateAiming tests the same again, since one can
    // be taken out after the wish was made.
    if (inventory && inventory->GetActiveItemActor(QIST_OffHand)) return;
    if (IsControlRestricted(QCR_Aim)) return;
    SetWantsToAim(true);
}

// Unlike StartAiming it does not ask about QCR_Aim or the off hand, so letting go of the button
// works even if a restriction began while aiming.
void AQPlayerController::StopAiming()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    if (MainHandBlocksAimInput(pawn->GetInventory())) return;
    SetWantsToAim(false);
}

// Turns the wish into actual aiming, first on the pawn, then on the camera. The wish outlives
// obstacles: if the player keeps aim held during a main-hand switch, aiming stops while the switch
// runs and resumes once it ends, provided the new weapon can aim.
void AQPlayerController::UpdateAiming()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    AQInventory* inventory = pawn->GetInventory();
    AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    const bool shouldAim = m_wantsToAim && weapon && weapon->CanAim() && inventory && !inventory->IsItemSwitchRunning(QIST_MainHand) &&
                           !inventory->IsItemSwitchRunning(QIST_OffHand) && !inventory->GetActiveItemActor(QIST_OffHand);
    // The pawn hears only about changes, not about the same state every frame.
    if (shouldAim != m_isAiming)
    {
        if (shouldAim)
            pawn->StartAiming();
        else
            pawn->StopAiming();
        m_isAiming = shouldAim;
    }
    // Zoom has its own flag because the camera may be missing when aiming changes. m_isZooming
    // then keeps its old value and the camera step is tried again next frame, without starting or
    // stopping the pawn's aim a second time.
    if (shouldAim == m_isZooming) return;
    AQPlayerCamera* camera = Cast<AQPlayerCamera>(PlayerCameraManager);
    if (!camera) return;
    if (!shouldAim)
    {
        // The weapon can be gone by now, as losing it is one of the things that end aiming.
        const float blendOut = weapon ? weapon->CalcAimedFOVBlendOutTime() : CombatDefaultAimBlendOutSeconds;
        camera->ResetCustomFOV(blendOut);
        camera->SetAiming(false);
    }
    else if (weapon)
    {
        // Field of view and camera rotation scale are read from the weapon once, when the zoom
        // begins; later changes to them do not reach the camera until the next zoom.
        camera->SetCustomFOV(weapon->CalcAimedFOV(), weapon->CalcAimedFOVBlendTime(), weapon->m_aimedFOVBlendFunction);
        camera->SetAiming(true, weapon->CalcCameraRotationAimingScale());
    }
    // Set only after the camera took the change, so the early returns above leave the step
    // pending.
    m_isZooming = shouldAim;
}

// ---------------------------------------------------------------------------------------------
// fire and kick

void AQPlayerController::StartPrimaryFire()
{
    StartFireInput(QFT_Primary);
}

void AQPlayerController::StartSecondaryFire()
{
    StartFireInput(QFT_Secondary);
}

void AQPlayerController::StopSecondaryFire()
{
    StopFireInput(QFT_Secondary);
}

// Common path of both fire buttons: restriction, double attack, then the ordinary shot. A press
// refused by the restriction does not store its time, so it cannot be the first half of a double
// attack.
void AQPlayerController::StartFireInput(uint8 fireInput)
{
    if (IsControlRestricted(QCR_Fire)) return;
    UWorld* world = GetWorld();
    checkf(world, "world");
    const float now = world->GetTimeSeconds();
    // both buttons share the press time: a second press this soon is the double attack
    if (now - m_lastFirePressTime <= m_doubleAttackInputTriggerTime && TryDoubleAttack()) return;
    // Reached when no double attack took place, including when one was tried and failed; the press
    // then fires normally. With a trigger time of 0.2 s, presses at 10.00 and 10.15 are 0.15 apart
    // and try the double attack, while presses at 10.00 and 10.30 are two single shots.
    m_lastFirePressTime = now;
    if (AQPawn* pawn = Cast<AQPawn>(GetPawn())) pawn->StartFire(fireInput);
    // Firing breaks off a sprint; a successful double attack has already returned and does not get
    // here.
    ForceEndSprint();
}

void AQPlayerController::StopFireInput(uint8 fireInput)
{
    // Forgets the press, so a release between two presses normally prevents the double attack: at
    // world time 10.15 the difference from 0 is 10.15 s, far beyond a short trigger time.
    m_lastFirePressTime = 0.0f;
    if (AQPawn* pawn = Cast<AQPawn>(GetPawn())) pawn->StopFire(fireInput);
}

// Returns true only if an attack was started, which tells StartFireInput to skip the single shot.
// A context attack goes first, and the paired weapons are tried only if none takes the input.
bool AQPlayerController::TryDoubleAttack()
{
    if (m_contextAttackManager && m_contextAttackManager->HandleInput(static_cast<EQContextAttackInput>(CombatDoubleAttackContextInput)))
    {
        // The context attack drops the aim wish, and through SetWantsToAim the other side learns
        // of it too.
        SetWantsToAim(false);
        return true;
    }
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory) return false;
    const AQEquippableActor* forInput = inventory->GetActiveActorForFireInput(QFT_DoubleAttack);
    const AQEquippableActor* offHand = inventory->GetActiveItemActor(QIST_OffHand);
    // Both the actor chosen for this fire input and the off-hand item must support the double
    // attack; one of them alone is not enough.
    if (!forInput || !offHand || !forInput->m_supportsDoubleAttackFire || !offHand->m_supportsDoubleAttackFire) return false;
    pawn->StartFire(QFT_DoubleAttack);
    return true;
}

// Goes through the pawn's fire path under its own fire type, but leaves m_lastFirePressTime alone,
// so a kick never counts as the first press of a double attack.
void AQPlayerController::DoKickAttack()
{
    if (IsControlRestricted(QCR_Kick)) return;
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    pawn->StartFire(QFT_Kick);
    ForceEndSprint();
}

// ---------------------------------------------------------------------------------------------
// reload

bool AQPlayerController::IsInteractionOfferedForInput(uint8 input) const
{
    return HasPossibleInteractionForButton(input);
}

void AQPlayerController::ReloadPawnWeapons()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Weapons are not reloaded from inside a vehicle, whichever reload input was used.
    if (!pawn || IsInVehicle()) return;
    pawn->ReloadActiveWeapons();
}

// Reloads at once without regard to offered interactions; the shared button uses
// ReloadButtonPressed and ReloadIfNotInteracting instead.
void AQPlayerController::Reload()
{
    if (IsControlRestricted(QCR_Reload)) return;
    ReloadPawnWeapons();
}

void AQPlayerController::ReloadButtonPressed()
{
    m_isQuickLootInputHeld = false;
    // Decided at the press and remembered, because the offer may be gone later: if the press was
    // meant for an interaction that has since ended, it must not turn into a reload.
    m_wasReloadValidOnPress = !IsControlRestricted(QCR_Reload) && !IsInteractionOfferedForInput(CombatReloadInteractionInput);
}

void AQPlayerController::ReloadIfNotInteracting()
{
    // The restriction is asked again, since it may have begun after the press.
    if (!m_wasReloadValidOnPress || IsControlRestricted(QCR_Reload)) return;
    ReloadPawnWeapons();
}

// ---------------------------------------------------------------------------------------------
// equip slots

void AQPlayerController::QueueInventoryAction(int32 subKind, int32 value, UObject* target)
{
    // Without an action queue the request is dropped, not run directly.
    if (!m_actionQueueComponent) return;
    FQQueuedAction action;
    action.m_type = QQA_Inventory;
    // The first parameter says which inventory action it is and the second carries its value, such
    // as the slot index; requests that need neither slot nor item pass 0 and null.
    action.m_param1 = subKind;
    action.m_param2 = value;
    action.m_target = target;
    m_actionQueueComponent->QueueAction(action);
}

void AQPlayerController::ActivateEquipSlotItems(int32 activateIndex, bool ignoreQueue)
{
    if (IsControlRestricted(QCR_ToggleInventory)) return;
    // A local player's request waits in the action queue. Code that carries out a queued request
    // must pass ignoreQueue as true, or the request would only be queued again.
    if (IsLocalPlayerController() && !ignoreQueue)
    {
        QueueInventoryAction(QQIA_ActivateEquipSlot, activateIndex, nullptr);
        return;
    }
    if (AQPawn* pawn = Cast<AQPawn>(GetPawn())) pawn->ActivateEquipSlotItems(activateIndex);
}

void AQPlayerController::ActivateEquipSlotNext()
{
    if (IsControlRestricted(QCR_ToggleInventory)) return;
    // Here there is no way past the queue: a local call is always queued, and only a controller
    // that is not local acts on the inventory directly.
    if (IsLocalPlayerController()) return QueueInventoryAction(QQIA_NextEquipSlot, 0, nullptr);
    if (AQInventory* inventory = GetInventory()) inventory->ActivateNextEquipSlot();
}

void AQPlayerController::ActivateEquipSlotPrev()
{
    if (IsControlRestricted(QCR_ToggleInventory)) return;
    if (IsLocalPlayerController()) return QueueInventoryAction(QQIA_PreviousEquipSlot, 0, nullptr);
    if (AQInventory* inventory = GetInventory()) inventory->ActivatePreviousEquipSlot();
}

void AQPlayerController::ActivateLastActiveInventoryActor()
{
    if (IsControlRestricted(QCR_ToggleInventory)) return;
    AQInventory* inventory = GetInventory();
    if (!inventory) return;
    // Looked up before queueing, so the request names the item that was last active at the press,
    // even if that changes while it waits. With no such item both routes fall back to the next
    // equip slot.
    AQEquippableActor* last = inventory->GetLastActiveItemActor(QIST_MainHand);
    if (IsLocalPlayerController())
    {
        if (last)
            QueueInventoryAction(QQIA_ActivateTargetItem, 0, last);
        else
            QueueInventoryAction(QQIA_NextEquipSlot, 0, nullptr);
        return;
    }
    if (last)
        inventory->ServerActivateItemActor(last, -1, false);
    else
        inventory->ActivateNextEquipSlot();
}

// Slot indices start at zero, so the first to fourth slots are 0 to 3. All four pass ignoreQueue
// as false and so are queued for a local player.
void AQPlayerController::EquipFirstSlotItem() { ActivateEquipSlotItems(0, false); }
void AQPlayerController::EquipSecondSlotItem() { ActivateEquipSlotItems(1, false); }
void AQPlayerController::EquipThirdSlotItem() { ActivateEquipSlotItems(2, false); }
void AQPlayerController::EquipFourthSlotItem() { ActivateEquipSlotItems(3, false); }

// The array holds down, up, right and left at indices 0 to 3, and IsInventoryDirectionHeld relies
// on this order. Presses respect the restriction but releases do not, so a direction held when a
// restriction begins can still be let go.
void AQPlayerController::OnInventoryPressedDown() { if (!IsControlRestricted(QCR_ToggleInventory)) m_inventoryDirections[0] = 1; }
void AQPlayerController::OnInventoryPressedUp() { if (!IsControlRestricted(QCR_ToggleInventory)) m_inventoryDirections[1] = 1; }
void AQPlayerController::OnInventoryPressedRight() { if (!IsControlRestricted(QCR_ToggleInventory)) m_inventoryDirections[2] = 1; }
void AQPlayerController::OnInventoryPressedLeft() { if (!IsControlRestricted(QCR_ToggleInventory)) m_inventoryDirections[3] = 1; }
void AQPlayerController::OnInventoryReleasedDown() { m_inventoryDirections[0] = 0; }
void AQPlayerController::OnInventoryReleasedUp() { m_inventoryDirections[1] = 0; }
void AQPlayerController::OnInventoryReleasedRight() { m_inventoryDirections[2] = 0; }
void AQPlayerController::OnInventoryReleasedLeft() { m_inventoryDirections[3] = 0; }

bool AQPlayerController::IsInventoryDirectionHeld(int32 direction) const
{
    // An index outside 0 to 3 reads as not held instead of reading past the array.
    return direction >= 0 && direction < 4 && m_inventoryDirections[direction] != 0;
}

void AQPlayerController::ActivateNextShootingComponent()
{
    UE_LOG(LogQPlayerController, Log, "### AQPlayerController::ActivateNextShootingComponent()");
    if (AQPawn* pawn = Cast<AQPawn>(GetPawn())) pawn->ActivateNextShootingComponent();
}

// ---------------------------------------------------------------------------------------------
// consumables and the flashlight

void AQPlayerController::ActivateHealth()
{
    UE_LOG(LogQPlayerController, Log, "### AQPlayerController::ActivateHealth()");
    // An interaction offered on the input that the reload button uses takes precedence over
    // healing.
    if (IsInteractionOfferedForInput(CombatReloadInteractionInput) || IsControlRestricted(QCR_ConsumeItem)) return;
    AQPawnPlayer* pawn = GetQPawnPlayer();
    if (!pawn) return;
    pawn->ActivateHealth();
    // Tells the next DrugsReleased that this press has been spent on health. The early returns
    // above leave it unset, so a refused heal does not swallow the release.
    m_healthTakenByHold = true;
}

void AQPlayerController::DrugsPressed()
{
    // Remembers whether the press was allowed, so a press made under a restriction does nothing on
    // release even if the restriction has ended by then.
    m_drugsPressValid = !IsControlRestricted(QCR_ConsumeItem);
}

void AQPlayerController::DrugsReleased()
{
    UE_LOG(LogQPlayerController, Log, "### AQPlayerController::DrugsReleased()");
    // The flag is used up by one release: holding for health and letting go takes no drugs, and
    // the next press and release work normally.
    if (m_healthTakenByHold)
    {
        m_healthTakenByHold = false;
        return;
    }
    // Both moments count: the press must have been allowed, and consuming must still be allowed
    // now.
    if (!m_drugsPressValid || IsControlRestricted(QCR_ConsumeItem)) return;
    if (AQPawnPlayer* pawn = GetQPawnPlayer()) pawn->ActivateDrugs();
    // A second release without a new press does nothing.
    m_drugsPressValid = false;
}

void AQPlayerController::ToggleFlashLight()
{
    // The flashlight shares the restriction on consumables and has none of its own here.
    if (IsControlRestricted(QCR_ConsumeItem)) return;
    if (AQPawnPlayer* pawn = GetQPawnPlayer()) pawn->ToggleFlashLight();
}

// ---------------------------------------------------------------------------------------------
// the fury button: off, a press switches fury mode on; on, a tap attacks and a hold switches it off

void AQPlayerController::HandleFuryInputPressed()
{
    if (IsControlRestricted(QCR_Fire)) return;
    AQPawnPlayer* pawn = GetQPawnPlayer();
    if (!pawn) return;
    UQRageComponent* rage = pawn->m_rageComponent;
    if (!rage)
    {
        UE_LOG(LogQRage, Error, "AQPlayerController::StartFuryAttack() : the pawn does not have a QRageComponent");
        return;
    }
    // Cleared at the start of each accepted press, so the mark from an earlier activation does not
    // block this press's hold or release.
    m_furyModeJustActivated = 0;
    // With fury mode already on, the press itself does nothing; the held or released handler
    // decides what it becomes.
    if (rage->IsFuryModeActive()) return;
    if (rage->CanActivateFuryMode())
    {
        rage->TryActivateFuryMode();
        // Marks this press as the one that switched the mode on. Otherwise letting go of the same
        // press would also launch an attack, or holding it would switch the mode off again.
        m_furyModeJustActivated = 1;
    }
    else if (rage->GetCurrentRage() < rage->GetFuryModeRageRequirement())
    {
        // Reported only when rage is below the requirement; if activation is refused for another
        // reason, nothing is broadcast.
        pawn->OnNotEnoughFury.Broadcast();
    }
}

void AQPlayerController::HandleFuryInputHeld()
{
    AQPawnPlayer* pawn = GetQPawnPlayer();
    UQRageComponent* rage = pawn ? pawn->m_rageComponent : nullptr;
    if (m_furyModeJustActivated || !rage || !rage->IsFuryModeActive()) return;
    // Once the mode is off, the release that ends this hold finds it inactive and starts no
    // attack.
    rage->DeactivateFuryMode();
}

void AQPlayerController::HandleFuryInputReleased()
{
    AQPawnPlayer* pawn = GetQPawnPlayer();
    UQRageComponent* rage = pawn ? pawn->m_rageComponent : nullptr;
    // Skips both the release of the activating press and the release after a hold that ended the
    // mode, which leaves the tap.
    if (m_furyModeJustActivated || !rage || !rage->IsFuryModeActive()) return;
    rage->TryActivateFuryAttack();
}

// ---------------------------------------------------------------------------------------------
// queries and the per-frame steps

float AQPlayerController::GetAccuracy() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Zero means there is no pawn of this type to ask, not necessarily poor accuracy.
    return pawn ? pawn->GetAccuracy() : 0.0f;
}

// Aiming comes first because the throwing target depends on whether the pawn is aiming, so it
// works with this frame's state and not the previous one.
void AQPlayerController::UpdateCombatInputFrame()
{
    UpdateAiming();
    UpdateFocusedActor();
    UpdateWeaponThrowingTarget();
}

void AQPlayerController::UpdateFocusedActor()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn || IsInVehicle())
    {
        // Without a pawn or in a vehicle both are cleared, so no actor seen earlier on foot stays
        // behind as the last focus.
        m_focusedActorCurrent.Reset();
        m_focusedActorLast.Reset();
        return;
    }
    AActor* hitActor = nullptr;
    // a player in a struggle looks at nothing
    UWorld* world = GetWorld();
    if (world && !Cast<UQTrait_QTE_Player>(pawn->m_foregroundTrait))
    {
        const FVector start = pawn->GetPawnViewLocation();
        // The view direction has length 1, so the trace covers exactly m_focusedActorRange units
        // from the pawn's eyes.
        const FVector end = start + pawn->GetViewRotation().Vector() * m_focusedActorRange;
        // The pawn is excluded, since the trace starts at its own view point and could otherwise
        // hit it. The true asks for a trace against complex collision.
        FCollisionQueryParams params(CombatFocusTraceTag, true, pawn);
        FHitResult hit;
        // A hit that yields no actor is treated below like no hit at all.
        if (world->LineTraceSingleByChannel(hit, start, end, CombatFocusTraceChannel, params)) hitActor = hit.GetActor();
    }
    if (hitActor)
    {
        // Copied before the current one is overwritten. Looking from A straight to B gives last A
        // and current B; staying on B for another frame makes both B.
        m_focusedActorLast = m_focusedActorCurrent;
        m_focusedActorCurrent = hitActor;
    }
    else if (m_focusedActorCurrent.IsValid())
    {
        // Looking away from B into empty space gives last B and no current actor. Further empty
        // frames do not enter this branch, so the last focus survives them.
        m_focusedActorLast = m_focusedActorCurrent;
        m_focusedActorCurrent.Reset();
    }
}

void AQPlayerController::UpdateWeaponThrowingTarget()
{
    // Kept in a local because the member is cleared next, and the search below needs the old
    // target.
    AQPawn* previous = m_currentWeaponThrowingTarget;
    // Cleared before the checks, so each early return leaves no target: lowering the weapon or
    // changing to one that does not throw drops it in the same frame.
    m_currentWeaponThrowingTarget = nullptr;
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Asks the pawn for its real aiming state, not m_wantsToAim, which can be true while a weapon
    // switch holds aiming back.
    if (!pawn || !pawn->IsAiming()) return;
    const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    if (!weapon || !weapon->ThrowsProjectile()) return;
    // The previous target goes in along with the stickiness values, so the choice can take account
    // of who was targeted last frame. The target is chosen anew each frame and may come back null.
    m_currentWeaponThrowingTarget = UQKismetFunctionLibrary::GetBestTarget(
        pawn, m_weaponThrowingMaxDistance, m_weaponThrowingMaxAngle, false, true, true, false, m_weaponThrowingTargetBone, previous,
        m_weaponThrowingTargetStickiness, m_weaponThrowingDistanceStickiness, m_weaponThrowingAngleStickiness, m_weaponThrowingDistanceInfluence);
}
