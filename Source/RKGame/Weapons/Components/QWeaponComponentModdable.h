// UQWeaponComponentModdable: a weapon's mod slots. It decides which mod classes fit which slot (and
// whether this weapon takes a mod at all), mounts and removes mods on the server, replicates each
// slot's mod class and charge to the clients, and applies the mounted mods to the weapon: mod meshes
// merged into the weapon mesh or shown by per-slot mesh components, appearance materials (not on a
// dedicated server), the feats the charged mods grant to the weapon or its holder, the mods' script
// events on attack start, hit and end, and the charge hits on enemies use.
//
// The server decides what is mounted. Every machine holds its own mod object per slot: clients make
// theirs from the replicated slot states (m_modSlotReplicationData, one item per slot, changed in
// place). The weapon's item (Inventory/UQInventoryItem_ModdedWeapon) keeps one FQInventoryWeaponMod
// record per slot: it mounts them when it is given to the weapon, and every application that saves
// copies the slots back into it.
//
// The owning client may ask to take a mod out of a slot (RemoveModFromSlot); the server does it only
// for the caller's own weapon and a slot the weapon has.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Net/FastArraySerializer.h"
#include "Net/RemoteCall.h"
#include "Weapons/Components/QWeaponComponent.h"

class UQDataTable;
class UQDamageType;
class UQInventoryItem;
class UQWeaponComponentDurability;
class UQWeaponComponentMelee;
class UQWeaponComponentModdable;
class UQWeaponComponentShooting;
class UQWeaponModification;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FHitResult;
struct FQInventoryWeaponMod;
struct FQWeaponModSlotReplicationArray;

// One mod slot of a weapon; its place in m_modificationSlots is its slot index.
struct FQS_WeaponModSlot
{
    DECLARE_STRUCT(FQS_WeaponModSlot)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_slotName;  // lookups by name take the first slot of the name
    bool m_required = false;  // reported only
    bool m_hidden = false;    // takes every mod that names it, whatever the supported-mods table says
    USkeletalMeshComponent* m_meshComponent = nullptr;            // transient; none: the mod mesh is merged into the weapon's
    UQWeaponModification* m_appliedModification = nullptr;       // transient: the mounted mod object
    FName m_slotToAttachTo;                                       // a slot whose mesh component this one's attaches to
    TSubclassOf<UQWeaponModification> m_appliedModBlueprint;     // transient: the mounted class; none: free
    int32 m_slotPrefixPriority = 0;                               // orders the mods' name prefixes on the item
    bool m_canMeshAnimateMaterialForEffectMod = false;            // for the weapon's content
};

// The replicated state of one slot.
struct FQWeaponModSlotReplicatedState : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQWeaponModSlotReplicatedState, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Client callbacks: the slot follows the item's class (an add also brings its charge, so a
    // client that joins late sees a spent mod as spent); a change brings class and charge.
    void PreReplicatedRemove(const FQWeaponModSlotReplicationArray& array);
    void PostReplicatedAdd(const FQWeaponModSlotReplicationArray& array);
    void PostReplicatedChange(const FQWeaponModSlotReplicationArray& array);

    TSubclassOf<UQWeaponModification> m_appliedModBlueprint;
    float m_chargeAmount = 1.0f;
    int16 m_slotIndex = 0;  // at most one item per slot index
};

struct FQWeaponModSlotReplicationArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQWeaponModSlotReplicationArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQWeaponModSlotReplicatedState>(Items, parms, *this); }

    // ---- server ----------------------------------------------------------------------------
    // A new item (no class, full charge) for the slot.
    void AddSlot(int16 slotIndex);
    // The slot's item takes the class (and the full charge of a new mod) in place; an item is
    // added for a slot that has none.
    void UpdateSlotClass(int16 slotIndex, UClass* modClass);
    // The slot's item takes the charge (nothing when equal); an item is added for a slot without one.
    void UpdateSlotCharge(int16 slotIndex, float charge);
    // The first item of the slot, or null.
    FQWeaponModSlotReplicatedState* FindSlot(int16 slotIndex);

    TArray<FQWeaponModSlotReplicatedState> Items;
    TWeakObjectPtr<UQWeaponComponentModdable> m_owningComponent;  // not replicated, set at registration
};

DECLARE_MULTICAST_DELEGATE(FQOnModConfigChanged);

// A feat a charged mod grants, and where it went (the mod may be gone when it is withdrawn).
struct FQModFeatGrant
{
    TWeakObjectPtr<UQWeaponModification> m_mod;
    bool m_toPawn = false;  // the holder's feats, not the weapon's
};

class UQWeaponComponentModdable : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentModdable, UQWeaponComponent)

public:
    explicit UQWeaponComponentModdable(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- slot queries (any machine) --------------------------------------------------------
    // The first slot of the name, or INDEX_NONE.
    int32 FindSlotIndex(FName slotName) const;
    bool ContainsSlot(FName slotName) const { return FindSlotIndex(slotName) != INDEX_NONE; }
    // The slot's mesh component; none for an unknown slot.
    USkeletalMeshComponent* GetMeshComponentForSlot(FName slotName) const;
    // The mounted class; none (and a warning) for an unknown slot.
    UClass* GetModInSlot(FName slotName) const;
    // The mounted mod object; none (and a warning) for an unknown slot.
    UQWeaponModification* GetModInstanceInSlot(FName slotName) const;
    bool IsSlotHidden(FName slotName) const;
    // false (and a warning) for an unknown slot.
    bool IsSlotRequired(FName slotName) const;
    bool IsModAttached(UClass* modBlueprint) const;
    // The slot holding this mod object, or null.
    const FQS_WeaponModSlot* FindSlotForMod(const UQWeaponModification* mod) const;
    const TArray<FQS_WeaponModSlot>& GetSlots() const { return m_modificationSlots; }

    // ---- validity (any machine) ------------------------------------------------------------
    // Whether the mod (a class default object) fits: its first compatible slot name that is a slot
    // of this weapon decides; a hidden slot, or a weapon without a supported-mods table, takes it,
    // otherwise the table must list the mod's class.
    bool CanAcceptMod(const UQWeaponModification* mod) const;
    // The same for a class (not a mod class: false).
    bool IsModSupported(UClass* modBlueprint) const;
    // For a weapon item that need not be spawned: its weapon's component decides, else the first
    // moddable component template of its actor class; false without either.
    static bool IsModItemSupported(const UQWeaponModification* mod, const UQInventoryItem* weaponItem);

    // ---- mounting (server) -----------------------------------------------------------------
    // Mounts mod (not null) in the first free compatible slot, else replaces the mod of the first
    // compatible slot; nothing when that slot already holds modBlueprint.
    void AddMod(UQWeaponModification* mod, UClass* modBlueprint);
    // A new mod object of the record's class, given the record, through AddMod. False for a class
    // the weapon does not take and a record slot the mod does not name.
    bool AddModFromBlueprint(const FQInventoryWeaponMod& modBlueprint);
    // The owning client's (or the server's own) wish to empty a slot; see the head of the file.
    DECLARE_SERVER_RPC(RemoveModFromSlot, Reliable, WithValidation, FName, slotName)
    // The server's own removal: an unknown slot is an error in the log.
    void RemoveModFromSlotOnServer(FName slotName);

    // ---- applying --------------------------------------------------------------------------
    // Brings the weapon in line with its slots (meshes, materials, feats, attachment), saves the
    // slots into the weapon item when asked and broadcasts OnModConfigChanged. Nothing while updates
    // are suspended or without a weapon item.
    void ApplyModifications(bool saveToItem);
    // Resumes updates; with applyNow applies (and saves) at once.
    void MarkModificationsDirty(bool applyNow);
    void SuspendModificationUpdates() { m_modificationUpdatesEnabled = false; }
    bool AreModificationUpdatesEnabled() const { return m_modificationUpdatesEnabled; }
    bool AreModsEnabled() const { return m_modsEnabled; }
    // The feat names the charged mods grant now, with the mod that grants each.
    const TMap<FName, FQModFeatGrant>& GetModFeats() const { return m_modFeats; }
    // Stores the mesh component [opt] in the slot and attaches it to the weapon's root.
    void SetMeshCompForSlot(USkeletalMeshComponent* meshComp, FName forSlot);

    // ---- charge ----------------------------------------------------------------------------
    // Server, mods enabled: every mounted mod below its threshold gains the amount.
    void AddModCharge(float amount);

    // ---- client ----------------------------------------------------------------------------
    // The slot takes the replicated class (a new local mod object), then the mods are applied once.
    void ClientUpdateModData(int32 slotIndex, UClass* modBP);
    // The slot's mod takes the replicated charge.
    void UpdateWeaponModChargeAmountByIndex(int32 slotIndex, float charge);
    const FQWeaponModSlotReplicationArray& GetReplicationData() const { return m_modSlotReplicationData; }

    // ---- weapon events ---------------------------------------------------------------------
    void OnShotsFired(int16 numShots);
    void OnShotImpacted(const FHitResult& hitResult, TSubclassOf<UQDamageType> damageType);
    void OnMeleeStarted(FName attackName);
    void OnMeleeImpacted(const FHitResult& hitResult);
    void OnAttackStarted();
    void OnAttackEnded();
    // Authority: the charged mods hear the hit; on an enemy they use charge.
    void OnAttackHit(const FHitResult& hitResult);
    // A durability state that does not support mods switches them off (and back).
    void HandleDurabilityChange(float newDurability, int32 durabilityStateIndex);

    // ---- engine and weapon hooks -----------------------------------------------------------
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // AdditionalInfoStat: the mods' extra card lines of a modded weapon item.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // A modded weapon item mounts its records.
    void OnInventoryItemSet(UQInventoryItem_Weapon* weaponItem) override;
    // The weapon chose its active shooting and melee components: their events are bound again.
    void OnWeaponActivated() override;

    FQOnModConfigChanged OnModConfigChanged;

    // ---- reflected fields ------------------------------------------------------------------
    TArray<FQS_WeaponModSlot> m_modificationSlots;
    UQDataTable* m_supportedModsTable = nullptr;  // rows FQValidModDataTableRow
    USkeletalMesh* m_originalMesh = nullptr;      // transient: the weapon's own mesh under merged mods

protected:
    void OnRegister() override;

    // The single place a slot changes (index valid): the old mod detaches, the replicated item
    // follows on the server, then the mods are applied and saved.
    void SetModInSlot(int32 slotIndex, UQWeaponModification* mod, UClass* modBlueprint);
    // Rebuilds m_modFeats from the charged mods and, on authority, grants and withdraws the feats.
    void ApplyModFeats();
    // Enables or disables the pawn-level feats the mods granted.
    void SetModFeatsEnabled(bool enabled);
    // Binds the weapon events to the active (else the first) shooting and melee components.
    void BindWeaponEvents();
    bool HasWeaponAuthority() const;
    void ApplyMergedMeshes(const UQInventoryItem_Weapon& item);
    void ApplySlotMeshComponents(const UQInventoryItem_Weapon& item);
    // Appearance materials are left alone on a dedicated server.
    bool WantsMaterials(FName materialVariation) const;
    UQWeaponModification* NewModObject(UClass* modClass);

    FQWeaponModSlotReplicationArray m_modSlotReplicationData;  // replicated, transient
    bool m_hasOriginalMesh = false;
    bool m_modificationUpdatesEnabled = true;
    bool m_modsEnabled = true;
    TMap<FName, FQModFeatGrant> m_modFeats;
    TWeakObjectPtr<UQWeaponComponentShooting> m_boundShooting;
    TWeakObjectPtr<UQWeaponComponentMelee> m_boundMelee;
    TWeakObjectPtr<UQWeaponComponentDurability> m_boundDurability;
};
