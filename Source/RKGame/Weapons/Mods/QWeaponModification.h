// UQWeaponModification: a weapon mod. Designers make one by subclassing it in a script class: which
// slots it fits, the mesh it shows and where, the feats it grants, its card texts (a name prefix per
// rarity, extra stat lines with configuration placeholders) and appearance materials. The weapon's
// moddable component (Weapons/Components/QWeaponComponentModdable) mounts one object per slot on the
// server and on every client; only the class and the charge travel, never the object.
//
// A mounted mod carries a charge in 0..1: it recharges over m_rechargeTime (after the weapon's
// attributes), feats may top it up, and hits on enemies use it. Only a charged mod hears hits and
// grants its feats. With the defaults (no recharge time) a mod is always full and charged.
#pragma once

#include "Core/Containers/Set.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "Inventory/QInventoryWeaponCategory.h"
#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QItemRarity.h"
#include "Inventory/QItemRarityConfig.h"

#include <functional>

class AQWeapon;
class UMaterialInterface;
class UQDataTable;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FHitResult;

// [out] r_materials: materialAt(i) for each of the owner's count material slots; a slot without a
// material is logged, after the asker ("UQWeaponModification::GetMaterialsForAppearance: Mod"), with
// the owner's name, and left out, so a list index need not be the slot index.
void QCollectAppearanceMaterials(const char* asker, const FString& ownerName, int32 count, int32 appearanceLevel, FName materialVariation,
                                 const std::function<UMaterialInterface*(int32)>& materialAt, TArray<UMaterialInterface*>& r_materials);

class UQWeaponModification : public UObject
{
    DECLARE_CLASS(UQWeaponModification, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Attribute names the weapon's moddable component registers (base 0) and the charge asks.
    static const FName RechargeTimeAttribute;
    static const FName ChargedThresholdAttribute;
    static const FName ChargeUsedPerHitAttribute;
    // A card line's placeholders are replaced at most this often; a value that names itself (or two
    // that name each other) would otherwise expand forever.
    static constexpr int32 MaxPlaceholderReplacementsPerLine = 32;

    // ---- charge ----------------------------------------------------------------------------
    // m_chargedThreshold; with a recharge time and a weapon, after the weapon's
    // ModdableWeaponChargedThreshold and clamped to 0..1 (not a number: 0).
    float GetChargedThreshold() const;
    // m_chargeUsedPerHit the same way, with ModdableWeaponChargeUsedPerHit.
    float GetChargeUsedPerHit() const;
    // m_rechargeTime; with a recharge time and a weapon, after the weapon's (and its holder's)
    // ModdableWeaponRechargeTime. Seconds, may come out negative.
    float GetEffectiveRechargeTime() const;
    bool IsCharged() const { return m_currentCharge >= GetChargedThreshold(); }
    float GetCurrentCharge() const { return m_currentCharge; }
    // Server, each tick while mounted and enabled: recharges toward 1 (at once without a positive
    // recharge time); raises OnChargeChanged on every tick below full.
    void TickCharge(float deltaTime);
    // A feat's top-up: amount / recharge time, capped at 1; nothing without a positive recharge time.
    void AddCharge(float amount);
    // After a hit on an enemy: down by GetChargeUsedPerHit, not below 0; nothing for a mod whose
    // m_chargeUsedPerHit or m_rechargeTime is not positive.
    void ConsumeCharge();
    // Clients: the server's charge; OnChargeChanged when it differs.
    void SetChargeAmount(float charge);

    // ---- attachment ------------------------------------------------------------------------
    // weapon [opt]: detaches from the old weapon, attaches to the new one and refills the charge.
    void SetCurrentWeapon(AQWeapon* weapon);
    AQWeapon* GetCurrentWeapon() const { return m_currentWeapon; }
    // The attached weapon's world, else the outer's (none for the class default object).
    UWorld* GetWorld() const override;

    // ---- presentation ----------------------------------------------------------------------
    // The mesh component showing this mod: its slot's, else the weapon's mesh; none while detached.
    USkeletalMeshComponent* GetModMeshComponent() const;
    EQItemRarity GetModRarity() const { return m_modStats.m_itemRarity; }
    // [out] materials: GetMaterialForAppearance for indices 0..m_numAppearanceMaterials-1, the
    // missing ones left out (logged), so a list index need not be the material index.
    void GetMaterialsForAppearance(int32 appearanceLevel, FName materialVariation, TArray<UMaterialInterface*>& r_materials) const;
    // The prefix of the rarity; of the first entry when none matches; empty without entries.
    FText GetAdjective(int32 rarity) const;
    // Appends m_additionalWeaponStats to r_text, a line feed before each when r_text is not empty,
    // "{name}" replaced by the value of that name in configs [opt] (else m_modStats' values).
    void AppendAdditionalInfo(FText& r_text, const FQS_FeatConfigSet* configs) const;
    // Adds the configuration-name hashes the mod uses: those of its added feats' rows (looked up in
    // featTables) and of the placeholders of its extra card lines.
    void GetExpectedFeatConfigNames(const TArray<UQDataTable*>& featTables, TSet<uint32>& r_hashes) const;
    // Before the class is saved: a single m_weaponNamePrefix becomes the common rarity's entry.
    void MoveWeaponNamePrefixIntoList();

    // ---- script events (no native behaviour) -----------------------------------------------
    virtual void OnAttackHit(const FHitResult& hit) {}
    virtual void OnModAttached(AQWeapon* toWeapon) {}
    virtual void OnModDetached(AQWeapon* fromWeapon) {}
    virtual void OnAttackStarted() {}
    virtual void OnAttackEnded() {}
    virtual void OnChargeChanged(float chargedAmount, bool currentlyCharged) {}
    virtual void OnTick(float delta) {}
    // Cosmetic: the material of one element for an appearance, or none.
    virtual UMaterialInterface* GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialID) const { return nullptr; }

    // ---- reflected fields ------------------------------------------------------------------
    FName m_powerPointsTableRow = FName("DefaultPowerPoints");
    TArray<FName> m_compatibleSlotNames;  // in order of preference
    USkeletalMesh* m_skeletalMesh = nullptr;
    FName m_targetSocketName;      // only for slots with a mesh component of their own
    FName m_otherModSocketSuffix;  // appended to the socket of a mod whose slot attaches to this one's
    TArray<FName> m_addedFeats;    // granted while charged
    bool m_addToOwningPawnInstead = false;
    int32 m_numAppearanceMaterials = 1;
    QE_InventoryWeaponCategory m_inventoryWeaponCategoryOverride = QIWC_None;
    TArray<FText> m_additionalWeaponStats;
    FText m_weaponNamePrefix;  // old single prefix, see MoveWeaponNamePrefixIntoList
    TArray<FQItemRarityPrefixName> m_weaponNamePrefixes;
    FName m_moddedSlotName;
    float m_rechargeTime = 0.0f;  // seconds from empty to full; 0: no charge model
    float m_chargedThreshold = 1.0f;
    float m_chargeUsedPerHit = 1.0f;
    TArray<FQItemRarityConfig> m_itemRarityConfigs;
    EQWeaponModUIType m_modUIType = QWMT_None;
    FQInventoryWeaponMod m_modStats;      // transient: the record the mod was mounted from
    AQWeapon* m_currentWeapon = nullptr;  // transient

private:
    // The placeholders of one line replaced from configs; see AppendAdditionalInfo.
    FString ExpandPlaceholders(const FString& line, const FQS_FeatConfigSet& configs) const;
    // Clamps an attribute-adjusted fraction to 0..1 (not a number: 0).
    float AdjustedFraction(float value, FName attribute) const;

    float m_currentCharge = 1.0f;  // not reflected
};
