// UQInventoryItem_ModdedWeapon: a weapon item that carries mods. It keeps one FQInventoryWeaponMod
// record per mod slot (m_modSetup): the mod class, its rarity and its generated feat configuration
// values. Given to its weapon actor it mounts them on the weapon's moddable component (server), and
// the component writes its slots back whenever it applies them. The setup travels in the item's
// record (m_weaponMods), never with the object.
//
// The feat configurations of the mods are generated on the authority whenever the setup changes,
// the item is added or a record is applied. A new setup whose generation fails for any mod changes
// nothing: the item keeps the setup (and its record) it had. Records from outside are never kept
// with values the server did not make: a mod that can not be generated holds zeros.
#pragma once

#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryWeaponMod.h"

class AQWeapon;
class UQFeatsComponent;
class UQWeaponComponentModdable;

class UQInventoryItem_ModdedWeapon : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQInventoryItem_ModdedWeapon, UQInventoryItem_Weapon)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // More records than any weapon has slots come only from a damaged or forged profile.
    static constexpr int32 MaxModRecords = 32;

    // ---- the setup ---------------------------------------------------------------------------
    // Server: puts the mod into its slot (m_modSlot, or for None the first compatible slot of the
    // setup that is free, else the first compatible one); its configuration values are generated
    // anew. Refused (logged) on a client, for a class that is no mod, without a compatible slot.
    void ApplyModification(const FQInventoryWeaponMod& mod);
    // Takes the whole setup: generates its configurations (authority), writes the record (server)
    // and configures the spawned weapon. False, and nothing changes, when a generation failed.
    bool SetModSetup(const TArray<FQInventoryWeaponMod>& modSetup);
    // Authority: regenerates (completes) the feat configurations of every mod. False, the setup
    // unchanged, when any mod's could not be generated.
    bool SetupMods();
    // Rebuilds m_modSetup from the component's slots, one record per slot: a mounted mod's own
    // record (its class and slot filled in when the mod was mounted without one), else the slot's
    // name and class. A client's copy only when forced.
    void SaveWeaponMods(const UQWeaponComponentModdable* component, bool force);
    // Takes records from outside (a profile, an item record): in order, at most MaxModRecords (the
    // rest are dropped with a warning); records naming no mod class count as free slots. Where the
    // item has authority their values are completed; a mod whose values can not be made gets zeros.
    void LoadModSetup(const TArray<FQInventoryWeaponMod>& records);

    // ---- queries -----------------------------------------------------------------------------
    // The spawned weapon's component, else the component template of the weapon class.
    UQWeaponComponentModdable* GetModdableComponent() const;
    // Slot types: 1 "effect", 2 "handling", 3 "scope" (any case, anywhere in the slot name). The index
    // in m_modSetup of the first such slot, -1 for none or another type.
    int32 FindModSlotIndexByType(int32 slotType) const;
    // The mod's m_modUIType in that slot type (0 for none), its rarity (QIR_None for none).
    uint8 GetModUITypeForSlotType(int32 slotType) const;
    EQItemRarity GetModRarityForSlotType(int32 slotType) const;
    // The category override of the last mod that has one, else the weapon's own.
    QE_InventoryWeaponCategory GetInventoryWeaponCategory() const override;
    bool IsModdedWeapon() const override { return true; }
    // The weapon's power and, per mod with a power row, that row's points at the mod's rarity (a row
    // that is missing is logged and adds nothing). Recomputed on every call.
    int32 GetPowerValue() const override;
    // The weapon's mesh merged with the meshes of the mods that sit at its root (not at a socket), in
    // their appearance materials off a dedicated server. Socket mods are placed by whoever shows them.
    USkeletalMesh* GetMesh(const UWorld* forWorld = nullptr) const override;
    // The item's name behind the mods' adjectives (the highest slot priority leftmost); with markup in
    // the name colour's font tag, once around the whole name.
    FText GetItemDisplayName(bool withMarkup) const override;
    // The weapon's feats, then those of its mods that go to the weapon.
    void InitializeFeatsComp(UQGameplayAttributeComponent* attributeComponent, UQFeatsComponent* featsComponent) const override;
    // The feats the mods add to the weapon (not those that go to the holder), with their values.
    void AddModFeats(UQFeatsComponent& featsComponent) const;
    // A valid mod: its class is a live weapon modification class.
    static bool IsValidMod(const FQInventoryWeaponMod& mod);
    // The class defaults of the entry's mod class when it is a valid mod, else null.
    static const UQWeaponModification* GetModDefaults(const FQInventoryWeaponMod& mod);

    // ---- item overrides ----------------------------------------------------------------------
    void OnAdded(int32 numItems, AQInventory* inventory) override;
    // Server: mounts each record the weapon takes (a record without class empties its slot), then
    // applies the mods once. A client only applies what it has to a weapon that is not transient.
    bool ApplyItemConfiguration(AQEquippableActor* actor) override;
    // The weapon's state and then the mounted mods back into the item and its record.
    bool ApplyWeaponConfiguration() override;
    void FillRepData(FQInvItemRepData& r_data) const override;
    bool ApplyRepData(const FQInvItemRepData& repData) override;
    // The weapon's price, and per mod its items-table price and power level (real mods counted).
    void GetBasePrice(FQItemPriceValue& value, TArray<FQItemPriceValue>& modValues, int32& numMods, const UWorld* forWorld) const override;
    // What the mods yield, then what the weapon yields.
    bool GetSalvagedItems(bool resourcesOnly, const UWorld* forWorld, TArray<FQCraftingIngredient>& itemsOut) const override;

    TArray<FQInventoryWeaponMod> m_modSetup;

private:
    // Generates the configurations of every mod of r_setup; false when one failed. bAllOrNothing:
    // then r_setup is left untouched; otherwise the failed mods hold zeros (whole sets).
    bool GenerateModConfigs(TArray<FQInventoryWeaponMod>& r_setup, bool bAllOrNothing) const;
    // Whether configurations are generated here: not for class defaults, not where the outer (an
    // inventory, a component's owner, an actor) lacks authority; bOnlyForARole: nor for other outers.
    bool CanGenerateModConfigs(bool bOnlyForARole) const;
    // The valid mods of the setup, for the record.
    void CopyValidMods(TArray<FQInventoryWeaponMod>& r_mods) const;
    void WriteModsToRecord();
};
