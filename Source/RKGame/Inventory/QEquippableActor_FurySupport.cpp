/*
 * Carries a bottle throw from the fire input to the return of the hands. StartFireInternal
 * remembers the hands, binds to the bottle weapon and switches to it; the draw event leads to
 * Throw, the throw event to a timer, and the timer to EndThrow, which undoes it all. A bottle or
 * item put away early joins the same path through EndThrowSoon. The server's copy of a remote
 * player's item enters through ServerStartSupportThrow instead, only listens, and ends by
 * replacing the used bottle. The flags, m_bottlesBeforeThrow and m_boundBottle describe one throw
 * at a time and are reset together.
 */
#include "Inventory/QEquippableActor_FurySupport.h"

#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerControlRestrictions.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait_FuryAttackChain.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQEquippableActor_FurySupport, "/Script/RKGame", CLASS_None)

const FName AQEquippableActor_FurySupport::ThrowRestrictionsName("SupportFurySkillControlRestrictions");

void AQEquippableActor_FurySupport::DeclareReflection(FClassBuilder& c)
{
    using T = AQEquippableActor_FurySupport;
    c.Property("m_bottleBlueprint", &T::m_bottleBlueprint, CPF_Edit);
    c.Property("m_minThrowDelay", &T::m_minThrowDelay, CPF_Edit);
    c.Property("m_previousEquippedMainHand", &T::m_previousEquippedMainHand, CPF_Transient);
    c.Property("m_previousEquippedOffHand", &T::m_previousEquippedOffHand, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// look-ups

float AQEquippableActor_FurySupport::GetWorldTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

UQInventoryItem_Weapon* AQEquippableActor_FurySupport::FindBottleItem() const
{
    const AQPawn* pawn = GetQPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory || !m_bottleBlueprint.Get()) return nullptr;
    return Cast<UQInventoryItem_Weapon>(inventory->GetInventoryItemByClass(m_bottleBlueprint.Get()));
}

AQWeapon* AQEquippableActor_FurySupport::GetBottleWeapon() const
{
    const UQInventoryItem_Weapon* bottle = FindBottleItem();
    return bottle ? Cast<AQWeapon>(bottle->GetItemActor()) : nullptr;
}

// False for a pawn that no player controls and for a listen server's own player: those copies move
// the hands themselves.
bool AQEquippableActor_FurySupport::IsServerForRemotePlayer() const
{
    const AQPawn* pawn = GetQPawn();
    return HasAuthority() && pawn && pawn->IsPlayerControlled() && !pawn->IsLocallyControlled();
}

bool AQEquippableActor_FurySupport::IsFuryAttackPossible() const
{
    if (!FindBottleItem()) return false;
    // With a delay of 1.0 and a last throw at 10.0, 10.6 is too early and 11.0 is allowed. The
    // last time starts at 0, so the first throw also waits until the world is that old.
    return GetWorldTime() - m_lastThrowTime >= m_minThrowDelay;
}

// ---------------------------------------------------------------------------------------------
// the attack

void AQEquippableActor_FurySupport::StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    AQPawn* pawn = GetQPawn();
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory || !m_bottleBlueprint.Get())
    {
        UE_LOG(LogQSkill, Warning, "Support fury attack item blueprint missing for %s", pawn ? *pawn->GetName() : "None");
        AQEquippableActor::StartFireInternal(fireType, numShots, randomSeed);
        return;
    }
    m_lastThrowTime = GetWorldTime();
    UQInventoryItem_Weapon* bottle = FindBottleItem();
    AQWeapon* bottleWeapon = bottle ? Cast<AQWeapon>(bottle->GetItemActor()) : nullptr;
    if (!bottleWeapon)
    {
        UE_LOG(LogQWeapon, Warning, "AQEquippableActor_FurySupport::StartFireInternal: bottle weapon doesn't exist");
        AQEquippableActor::StartFireInternal(fireType, numShots, randomSeed);
        return;
    }
    // the server gives the bottle back for its own copy of the throw; it hears of the throw before
    // the bottle is drawn there
    if (!HasAuthority()) ServerStartSupportThrow();
    m_previousEquippedMainHand = Cast<UQInventoryItem_Equippable>(inventory->GetActiveItem(QIST_MainHand));
    m_previousEquippedOffHand = Cast<UQInventoryItem_Equippable>(inventory->GetActiveItem(QIST_OffHand));
    // Compared before the switch below, after which the bottle would be the active item in either
    // case.
    const bool wasInHand = m_previousEquippedMainHand == bottle;
    // Bound before the switch, or the draw event of an instant draw would go unheard and nothing
    // would be thrown.
    BindToBottle(bottleWeapon, true);
    if (AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController()))
    {
        // Both restrictions share one name, so EndThrow lifts them with a single clear and leaves
        // those set under other names alone.
        controller->SetSingleControlRestriction(QCR_Aim, ThrowRestrictionsName);
        controller->SetSingleControlRestriction(QCR_ToggleInventory, ThrowRestrictionsName);
    }
    // throwing before the switch: an instant draw throws within it
    m_isThrowing = true;
    const bool askServer = !inventory->HasAuthority();
    inventory->SetActiveItem(bottle, -1, false, askServer);
    inventory->ActivateNoneInventoryItem(QIST_OffHand, false, askServer);
    // With the bottle already in the main hand, the throw does not wait for a draw event.
    if (wasInHand) Throw();
    // Names the base class directly to skip AQEquippableActor_Fury's version, which would start a
    // trait.
    AQEquippableActor::StartFireInternal(fireType, numShots, randomSeed);
}

void AQEquippableActor_FurySupport::BindToBottle(AQWeapon* bottle, bool fireOnDraw)
{
    // Lets go of the last throw's bottle first, so that its late events cannot steer the new
    // throw.
    UnbindFromBottle(m_boundBottle.Get());
    if (UQWeaponComponentThrowing* throwing = bottle->GetActiveThrowingComponent())
        throwing->OnWeaponThrown.AddUniqueDynamic(this, &AQEquippableActor_FurySupport::OnBottleThrown);
    const AQPawn* pawn = GetQPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // The count to compare with at the end of the throw; -1, without an inventory, means that no
    // bottle will be given back.
    m_bottlesBeforeThrow = inventory ? inventory->GetInventoryItemCountByClass(m_bottleBlueprint) : -1;
    // every copy listens to the bottle being put away; only the thrower's copy fires it
    bottle->EquipItemStateChanged.AddUniqueDynamic(this, &AQEquippableActor_FurySupport::OnSpawnedWeaponActiveStateChanged);
    m_fireOnDraw = fireOnDraw;
    m_throwFired = false;
    m_bottleReleased = false;
    // Held weakly: if the weapon actor is destroyed during the throw, this reads as null and
    // UnbindFromBottle has nothing to do.
    m_boundBottle = bottle;
}

void AQEquippableActor_FurySupport::UnbindFromBottle(AQWeapon* bottle)
{
    if (!bottle) return;
    if (UQWeaponComponentThrowing* throwing = bottle->GetActiveThrowingComponent())
        throwing->OnWeaponThrown.RemoveDynamic(this, &AQEquippableActor_FurySupport::OnBottleThrown);
    bottle->EquipItemStateChanged.RemoveDynamic(this, &AQEquippableActor_FurySupport::OnSpawnedWeaponActiveStateChanged);
}

void AQEquippableActor_FurySupport::OnSpawnedWeaponActiveStateChanged(EQItemEquipState state)
{
    // Once the bottle is released, OnBottleThrown has settled when the throw ends, so the weapon
    // leaving the hand afterwards must not cut it short.
    if (!m_isThrowing || m_bottleReleased) return;
    if (state == IES_Activated)
    {
        // m_throwFired keeps a repeated draw event from firing twice. On the server's copy of a
        // remote player's item m_fireOnDraw is false, and the draw is only observed.
        if (m_fireOnDraw && !m_throwFired) Throw();
        return;
    }
    // put away before it left the hand: no throw will end this one
    if (state == IES_Deactivating || state == IES_Deactivated) EndThrowSoon();
}

void AQEquippableActor_FurySupport::OnItemEquipStateChanged(EQItemEquipState state)
{
    Super::OnItemEquipStateChanged(state);
    if (m_isThrowing && (state == IES_Deactivating || state == IES_Deactivated)) EndThrowSoon();
}

void AQEquippableActor_FurySupport::Destroyed()
{
    Super::Destroyed();
    if (!m_isThrowing) return;
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_throwEndTimer);
    // the inventory may be letting its items go: no bottle is made now
    EndThrow(false);
}

void AQEquippableActor_FurySupport::Throw()
{
    AQPawn* pawn = GetQPawn();
    if (!pawn || !pawn->GetInventory()) return;
    // Marked before StartFire, so that a draw event raised from inside that call does not fire a
    // second time.
    m_throwFired = true;
    pawn->StartFire(QFT_Primary);
}

void AQEquippableActor_FurySupport::OnBottleThrown(AQWeapon* sourceWeapon, AQProjectile* spawnedProjectile, float timeUntilThrowAnimEnded)
{
    m_bottleReleased = true;
    UWorld* world = GetWorld();
    // The hands stay as they are while the animation plays: 0.8 ends the throw 0.8 seconds later,
    // while 0 or less ends it within this call.
    if (timeUntilThrowAnimEnded > 0.0f && world)
        world->GetTimerManager().SetTimer(m_throwEndTimer, this, &AQEquippableActor_FurySupport::FinishThrow, timeUntilThrowAnimEnded, false);
    else
        FinishThrow();
}

void AQEquippableActor_FurySupport::EndThrowSoon()
{
    UWorld* world = GetWorld();
    if (!world)
    {
        FinishThrow();
        return;
    }
    FTimerManager& timers = world->GetTimerManager();
    // Several events can ask for the end, such as IES_Deactivating followed by IES_Deactivated, or
    // the bottle and this item together. The first timer stands, and so does the one
    // OnBottleThrown set for the animation.
    if (timers.TimerExists(m_throwEndTimer)) return;
    m_throwEndTimer = timers.SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &AQEquippableActor_FurySupport::FinishThrow));
}

void AQEquippableActor_FurySupport::FinishThrow()
{
    EndThrow(true);
}

void AQEquippableActor_FurySupport::EndThrow(bool giveBackBottle)
{
    // The end can also come by a direct call while a timer is pending; left alone, that timer
    // would end the next throw too early.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_throwEndTimer);
    AQPawn* pawn = GetQPawn();
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // Unbinding and resetting come before the hands are switched back. That switch puts the bottle
    // away, and its event would otherwise be taken for a throw broken off and ask for another end.
    UnbindFromBottle(m_boundBottle.Get());
    m_boundBottle = nullptr;
    m_isThrowing = false;
    m_throwFired = false;
    m_bottleReleased = false;
    if (IsServerForRemotePlayer())
    {
        // the player's own machine puts its hands back; the bottle is the server's to give
        if (giveBackBottle) GiveBackThrownBottle(inventory);
        else m_bottlesBeforeThrow = -1;
        return;
    }
    if (AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr)
        controller->ClearControlRestrictions(ThrowRestrictionsName);
    // Copied out and cleared before SetActiveItem, so that whatever runs inside the switch finds
    // no hands left over from this throw.
    UQInventoryItem_Equippable* mainHand = m_previousEquippedMainHand;
    UQInventoryItem_Equippable* offHand = m_previousEquippedOffHand;
    m_previousEquippedMainHand = nullptr;
    m_previousEquippedOffHand = nullptr;
    if (!inventory)
    {
        m_bottlesBeforeThrow = -1;
        return;
    }
    const bool askServer = !inventory->HasAuthority();
    // Main hand before off hand, each into the slot index that the inventory now reports for its
    // type.
    inventory->SetActiveItem(mainHand, inventory->GetActivationSlotIndexForType(QIST_MainHand), false, askServer);
    inventory->SetActiveItem(offHand, inventory->GetActivationSlotIndexForType(QIST_OffHand), false, askServer);
    // a client may not make items: its server gives the bottle back (ServerStartSupportThrow)
    if (giveBackBottle && inventory->HasAuthority()) GiveBackThrownBottle(inventory);
    else m_bottlesBeforeThrow = -1;
}

void AQEquippableActor_FurySupport::GiveBackThrownBottle(AQInventory* inventory)
{
    const int32 before = m_bottlesBeforeThrow;
    // Cleared before anything else can return, so one throw gives back one bottle at most, however
    // often its end is reported.
    m_bottlesBeforeThrow = -1;
    // With 2 bottles before the throw and 1 now, one is added; with 2 still there, as after a
    // throw broken off, none is.
    if (!inventory || before < 0 || inventory->GetInventoryItemCountByClass(m_bottleBlueprint) >= before) return;
    inventory->AddInventoryItemFromClass(m_bottleBlueprint, 1, false, false, 0, false);
}

// ---------------------------------------------------------------------------------------------
// server call

bool AQEquippableActor_FurySupport::ServerStartSupportThrow_Validate()
{
    return true;
}

void AQEquippableActor_FurySupport::ServerStartSupportThrow_Implementation()
{
    static const char* const Call = "ServerStartSupportThrow";
    // Comes before the pawn is used below.
    if (!CheckClientCallOwner(Call)) return;
    const AQPawn* pawn = GetQPawn();
    const APlayerState* state = pawn->PlayerState;
    const FString player = state ? state->GetHumanReadableName() : pawn->GetName();
    // The first test that fails names the reason, and the order matters: FindBottleItem has passed
    // by the time IsFuryAttackPossible is asked, so a refusal there can only mean the delay.
    FString reason;
    if (m_currentEquipState == IES_Deactivated)
        reason = FString::Printf("item %s is not drawn", *GetName());
    else if (const FString fury = UQTrait_FuryAttackChain::WhyFuryStartRefused(pawn); !fury.IsEmpty())
        reason = fury;
    else if (!FindBottleItem())
        reason = "the pawn holds no bottle";
    else if (!IsFuryAttackPossible())
        reason = FString::Printf("%.3f s after the last throw (at least %.3f s)", GetWorldTime() - m_lastThrowTime, m_minThrowDelay);
    else if (!GetBottleWeapon())
        reason = "the bottle weapon doesn't exist";
    if (!reason.IsEmpty())
    {
        RefuseClientCall(Call, FString::Printf("%s: %s", *player, *reason));
        return;
    }
    // Set for accepted calls only, so a refused one does not push back the next throw.
    m_lastThrowTime = GetWorldTime();
    m_isThrowing = true;
    // The bottle weapon was found just above. With false this copy fires nothing itself: it waits
    // for the throw to happen here and then counts the bottles.
    BindToBottle(GetBottleWeapon(), false);
}
