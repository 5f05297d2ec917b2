// AQPickup: the world actor of one item stack lying in the level (loot, a dropped item, a bolt stuck in
// a body). It carries the item as a record (sent once, when a client first sees it), offers players a
// pick-up and a salvage interaction, and on a pick-up on the server hands its record to the picking
// player's inventory and leaves the world through the loot actor.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Interaction/QInteractionType.h"
#include "Interaction/QInterface_Interact.h"
#include "Physics/EngineTypes.h"
#include "Inventory/QInvItemRepData.h"
#include "Loot/QLootActor.h"

class AQPawn;
class AQPlayerController;
class UQAudioEvent;
class UQInteractionComponent;
class UQInventoryItem;
class UQSalvageComponent;
struct FQS_PossibleInteraction;
class USceneComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnPickupItemSet);

class AQPickup : public AQLootActor, public IQInterface_Interact
{
    DECLARE_CLASS(AQPickup, AQLootActor)

public:
    explicit AQPickup(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // A player's held (1 s) interaction of the type on the button, as pickups and salvage offer it.
    static FQS_PossibleInteraction MakeHeldInteraction(QE_InteractionType type, QE_InteractionButton button);

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // The root blocks the interaction trace channel, the loot actor's box overlaps the quick-loot one.
    void PostInitializeComponents() override;
    void PlayLootSFX() override;

    // ---- the record ------------------------------------------------------------------------
    // Takes the record over, names the interactions after it and offers salvage when the item allows.
    virtual void SetupItemFromRepData(const FQInvItemRepData& repData);
    void OnRep_Item();
    // Stores an item class (none unless it is an item class), a count (kept to 16 bits) and a rarity
    // (QIR_None keeps the record's), then applies the record.
    void SetPickupItem(UClass* itemClass, int32 quantity, EQItemRarity rarity);
    // A new item object made from the record (transient), null without an item class.
    UQInventoryItem* CreateInventoryItem() const;
    // The item class of the record when it is an inventory item class, else null.
    UClass* GetItemClass() const;
    // The class default object of that class, or null.
    const UQInventoryItem* GetDefaultInventoryItem() const;
    // The record's count; a record without one stands for one item.
    int32 GetItemCount() const { return m_inventoryItemRepData.m_itemCount == 0 ? 1 : m_inventoryItemRepData.m_itemCount; }
    // "2 x Axe", or "Name (2 x Axe)" with a pickup name; the item's name alone for one.
    FText GetPickupDisplayName() const;
    void UpdateInteractionText();
    // Adds the salvage interaction when missing and enables it exactly when the item may be salvaged.
    void SetupSalvageInteraction();
    // The item's class default allows salvage in this world.
    bool CanSalvage() const;

    // ---- picking up ------------------------------------------------------------------------
    // The controller's pawn has an inventory with room for the item's class.
    bool CheckCanBePickedUp(const AQPlayerController* controller) const;
    // Server: the pawn takes the item (true) or its player hears he can carry no more (false).
    bool CanPawnCarryItem(AQPawn* pawn);
    // With authority: the item goes into the controller's pawn's inventory; the pickup stays in the
    // world (its interaction removes it). On a client: an equippable item marks the controller's time
    // of its last equippable pickup.
    virtual void PickUp(AQPlayerController* controllerToPickup);
    // The pick-up interaction: carried, pulled out of the pawn it is stuck in, heard, the pawn's
    // pick-up trait, the level's "PlayerPickedItemUp", then gone through the loot actor.
    void HandlePickUpInteraction(AQPawn* pawn);

    // Spent: its record was handed out (taken, salvaged, picked up). Every road that takes from a
    // pickup refuses a spent one; the server's copy is then hidden and offers nothing.
    bool IsSpent() const { return m_taken || IsPendingKillPending(); }
    void MarkSpent();
    // A pickup stuck in a pawn is pulled out: the pawn takes the detach damages along the pull.
    void DetachFromAttachedPawn(AQPlayerController* controller);

    // ---- placement -------------------------------------------------------------------------
    // Places the pickup at location and rotation with physics off and attaches it to component at
    // socketName (fatal without a root component: a pickup class without one is a content error
    // found at once).
    void AttachPickup(USceneComponent* component, FName socketName, FVector location, FRotator rotation);
    // Physics of the root primitive on or off ("No primitve!" without one); on, it rests on the world
    // and lets the interaction trace through, and its movement replicates.
    void SetIsPhysicalised(bool isPhysicalised);

    // ---- interaction -----------------------------------------------------------------------
    void UpdateForPlayer(AQPlayerController* localPlayer) override;
    void SetIsInteractionEnabled(bool isEnabled) override;
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override;

    UQInteractionComponent* m_interactionComponent = nullptr;  // default subobject "InteractionComponent"
    UQSalvageComponent* m_salvageComponent = nullptr;          // default subobject "SalvageComponent"
    FQOnPickupItemSet OnPickupItemSet;
    AQPawn* m_attachPawn = nullptr;  // transient: the pawn it is stuck in
    UQAudioEvent* m_pickupAudioEvent = nullptr;
    UQAudioEvent* m_salvageAudioEvent = nullptr;
    UQAudioEvent* m_lootSFX = nullptr;
    FText m_pickupName;  // shown before the item's name when set
    float m_pawnDetachDamage = 10.0f;
    float m_pawnDetachStabilityDamage = 50.0f;
    FQInvItemRepData m_inventoryItemRepData;  // COND_InitialOnly
    uint16 m_itemLevel = 0;  // the level of the carried item
    bool m_taken = false;    // transient: spent (its record handed out), until a record sets it up again

    // The trace channel the root blocks (interaction traces) and the one the box overlaps (quick loot).
    static constexpr ECollisionChannel InteractionTraceChannel = ECC_GameTraceChannel8;
    static constexpr ECollisionChannel LootOverlapChannel = ECC_GameTraceChannel6;

protected:
    // Constructors of pickups with a mesh root, once the mesh is the root: the loot actor's box
    // ("InteractionBoxComponent", which only the sensors' overlap channel finds: the mesh itself
    // answers the interaction trace) and its icons ("InteractionIconComponent",
    // "EditorPickupIconComponent").
    void CreateLootComponents();
};
