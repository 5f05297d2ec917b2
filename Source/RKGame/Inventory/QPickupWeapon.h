// AQPickupWeapon: the pickup of a weapon item (and of a modded one). It carries the weapon's record
// like any pickup (mods, rarity, feat values, durability, level, material variation) and shows the
// weapon: its own mesh in the materials of its appearance, one extra mesh per mod that sits at a
// socket, and the bones the pickup class hides. It tells the local player whether the weapon can be
// taken, must be swapped for a carried one, or is above his level. Meshes, materials and bones are
// left out on a dedicated server, which only keeps the record and the base mesh.
//
// Taking it goes through the pickup's interactions: the server calls of the interaction sensor check
// reach and sight for every pickup alike.
#pragma once

#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QPickupSkeletal.h"

class UQInventoryItem_ModdedWeapon;
class USkeletalMeshComponent;

// The mesh component made for one mod slot of the pickup; reused by every later setup of that slot.
struct FQSlotModMesh
{
    DECLARE_STRUCT(FQSlotModMesh)
public:
    static void DeclareReflection(FClassBuilder& c);
    USkeletalMeshComponent* m_mesh = nullptr;
    FName m_modSlot;  // not reflected
};

class AQPickupWeapon : public AQPickupSkeletal
{
    DECLARE_CLASS(AQPickupWeapon, AQPickupSkeletal)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // A fresh record of the weapon class (none unless an item class), count (16 bits), durability,
    // rarity and mods (kept only when there are any), applied as a record. A missing class is logged.
    void SetupWeaponItem(UClass* itemBlueprint, int32 itemCount, const TArray<FQInventoryWeaponMod>& modSetup, float durability,
                         EQItemRarity itemRarity);
    // Only a record of a weapon item class is taken (others are logged and leave the pickup as it
    // was); then the weapon's mesh, and off a dedicated server its mod meshes and hidden bones.
    void SetupItemFromRepData(const FQInvItemRepData& repData) override;
    // Then, off a dedicated server and for a weapon with a material variation, the materials of the
    // weapon class's appearance on the root mesh.
    void SetSkeletalMesh(USkeletalMesh* mesh) override;
    // The icon only: the hand when the player can take it, else "not" for a weapon above his level
    // and "swap" for one he has no room for. The interactions stay as they are.
    void UpdateForPlayer(AQPlayerController* localPlayer) override;

    // The player's pawn has a level (not 0) below the record's item level.
    bool IsItemLevelTooHighFor(AQPlayerController* forPlayer) const;
    // The mod meshes of the weapon's socket mods: every slot mesh emptied first, then one mesh per
    // mod with a target socket, attached to its parent slot's mesh (or the root) at that socket.
    void SetupModMeshes(UQInventoryItem_ModdedWeapon* moddedWeapon);
    // The entry of the slot; a new one (with the script's component) when the slot has none yet.
    // The pointer is valid until the next entry is added.
    FQSlotModMesh* FindOrCreateModSlotMesh(FName slotName);

    // Script event: a new skeletal mesh component of the pickup for one mod slot (its mesh and
    // attachment are set by the pickup), or none.
    virtual USkeletalMeshComponent* CreateModSlotMeshComponent() { return nullptr; }

    TArray<FName> m_hiddenBones;        // hidden on every skeletal mesh of the pickup after a setup
    TArray<FQSlotModMesh> m_modMeshes;  // transient, one per mod slot, only ever appended

private:
    FQSlotModMesh* FindModSlotMesh(FName slotName);
};
