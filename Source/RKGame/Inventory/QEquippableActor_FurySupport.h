// AQEquippableActor_FurySupport: the support fury attack. The fire input throws a bottle: the bottle
// weapon is put in the main hand (the off hand emptied), thrown with the primary input, and once the
// throw animation ended the previous hands come back and the bottle is given back, so that there is
// always one to throw.
//
// The attack runs where the player's input is, on the owning client. Items are the server's: a
// client cannot give itself a bottle. So the client tells the server that the attack starts
// (ServerStartSupportThrow); the server checks it against its own state, waits for its own copy of
// the bottle's throw and gives the bottle back itself.
//
// A bottle put away before it left the hand (the hands changed, the bottle or the support item was
// unequipped) ends the throw as its animation's end would: controls and hands come back.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Engine/TimerManager.h"
#include "Inventory/QEquippableActor_Fury.h"

class AQProjectile;
class AQWeapon;
class UQInventoryItem;
class UQInventoryItem_Equippable;
class UQInventoryItem_Weapon;

class AQEquippableActor_FurySupport : public AQEquippableActor_Fury
{
    DECLARE_CLASS(AQEquippableActor_FurySupport, AQEquippableActor_Fury)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The restriction name of the throw's control restrictions ("SupportFurySkillControlRestrictions").
    static const FName ThrowRestrictionsName;

    // ---- fury answers ------------------------------------------------------------------------
    // An inventory holding a bottle weapon item, and m_minThrowDelay since the last throw.
    bool IsFuryAttackPossible() const override;
    // A throw runs.
    bool IsFuryAttackOccurring() const override { return m_isThrowing; }

    // ---- engine hooks ------------------------------------------------------------------------
    // A throw still running when the item goes ends here and now (no timer outlives the actor).
    void Destroyed() override;
    // Put away during a throw: the throw ends (on the next frame, outside the inventory's switch).
    void OnItemEquipStateChanged(EQItemEquipState state) override;

    // ---- the attack --------------------------------------------------------------------------
    // Puts the bottle in hand and throws it (at once when it is in hand already), then the script event.
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override;
    // The end of the throw animation: controls back, previous hands back, the bottle given back.
    void FinishThrow();
    // Whether the running throw's bottle has left the hand (its throwing component said so).
    bool IsBottleReleased() const { return m_bottleReleased; }
    float GetLastThrowTime() const { return m_lastThrowTime; }
    UQInventoryItem_Equippable* GetPreviousMainHand() const { return m_previousEquippedMainHand; }
    UQInventoryItem_Equippable* GetPreviousOffHand() const { return m_previousEquippedOffHand; }

    // ---- delegate targets --------------------------------------------------------------------
    void OnBottleThrown(AQWeapon* sourceWeapon, AQProjectile* spawnedProjectile, float timeUntilThrowAnimEnded);
    void OnSpawnedWeaponActiveStateChanged(EQItemEquipState state);

    // ---- remote calls ------------------------------------------------------------------------
    // From the owning client as its attack starts: only for the caller's own pawn and drawn item,
    // in the server's fury mode with rage left, the server holding the bottle and m_minThrowDelay
    // past the server's last throw. The server then gives a bottle back for its own copy of the throw.
    DECLARE_SERVER_RPC(ServerStartSupportThrow, Reliable, WithValidation)

    // ---- settings ----------------------------------------------------------------------------
    TSubclassOf<UQInventoryItem> m_bottleBlueprint;  // the bottle weapon item
    float m_minThrowDelay = 1.0f;                    // seconds

protected:
    // The inventory's bottle item when it is a weapon item, else null.
    UQInventoryItem_Weapon* FindBottleItem() const;
    AQWeapon* GetBottleWeapon() const;
    // Starts the pawn's primary fire (the bottle's throw).
    void Throw();
    // The throw ends on the next frame (a bottle or support item put away before the release).
    void EndThrowSoon();
    // Controls back, and with giveBackBottle a used-up bottle given back. The previous hands come
    // back where this copy moves them (not on the server's copy of a remote player's item).
    void EndThrow(bool giveBackBottle);
    // One bottle back, only when the throw used one up (a throw that used none makes none).
    void GiveBackThrownBottle(AQInventory* inventory);
    // Listens to the bottle weapon's throw and to its equip state (drawn: thrown, with fireOnDraw;
    // put away before the release: the throw ends).
    void BindToBottle(AQWeapon* bottle, bool fireOnDraw);
    void UnbindFromBottle(AQWeapon* bottle);
    // The server copy of a remote player's item: it gives bottles back and nothing more.
    bool IsServerForRemotePlayer() const;
    float GetWorldTime() const;

    UQInventoryItem_Equippable* m_previousEquippedMainHand = nullptr;  // transient
    UQInventoryItem_Equippable* m_previousEquippedOffHand = nullptr;   // transient
    float m_lastThrowTime = 0.0f;  // world time of the last fire input that threw
    bool m_isThrowing = false;
    bool m_fireOnDraw = false;        // this copy fires the bottle once it is drawn
    bool m_throwFired = false;        // this copy started the bottle's fire
    bool m_bottleReleased = false;    // the bottle left the hand
    int32 m_bottlesBeforeThrow = -1;  // the bottles held when the throw began; -1 outside a throw
    FTimerHandle m_throwEndTimer;
    TWeakObjectPtr<AQWeapon> m_boundBottle;
};
