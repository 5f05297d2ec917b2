/*
 * Holds a weapon's rarity, level, durability, magazine, feat values and material variation, and
 * moves them between three places: the item, its FQInvItemRepData record and the spawned AQWeapon.
 * A setter stores the value on the item, passes some of them on to a spawned weapon, and writes
 * the record only where ShouldWriteRepData allows it. ApplyRepData restores the item from a
 * record, after which ApplyItemConfiguration configures the actor from the item. Without a spawned
 * weapon, durability, feats and mesh are worked out from the component templates and defaults of
 * m_activeItemActor. Power decides the name colour, and colour together with level decides the
 * appearance level.
 */
#include "Inventory/QInventoryItem_Weapon.h"

#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreUObject/UObjectGlobals.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"
#include "Weapons/QWeaponPowerThresholdsDataTableRow.h"

#include <cmath>

IMPLEMENT_CLASS(UQInventoryItem_Weapon, "/Script/RKGame", CLASS_None)

namespace
{
// The durability a weapon without durability component reports.
constexpr float DefaultDurabilityPoints = 100.0f;

// The record keeps the magazine in 16 bits.
int16 ToRecordMagazine(int32 count)
{
    // Clamped before the cast, because a plain narrowing would wrap: 40000 rounds is recorded as
    // 32767 instead of turning negative.
    return static_cast<int16>(FMath::Clamp<int32>(count, -MAX_int16 - 1, MAX_int16));
}

// The component templates of type T that actorClass itself declares: those of its defaults whose name
// its parent's defaults do not have (a script class's own construction script, not its parents').
template <typename T>
TArray<const T*> OwnComponentTemplates(const UClass* actorClass)
{
    // Works by name. If the parent's defaults hold a component "Grip" and this class's hold "Grip"
    // and "Blade", only "Blade" is returned. A class without a parent counts all its templates as
    // its own, and a null class gives an empty list.
    TArray<const T*> result;
    const UObject* defaults = actorClass ? const_cast<UClass*>(actorClass)->GetDefaultObject() : nullptr;
    if (!defaults) return result;
    TArray<FName> inherited;
    UClass* parent = actorClass->GetSuperClass();
    if (const UObject* parentDefaults = parent ? parent->GetDefaultObject() : nullptr)
    {
        TArray<UObject*> parentTemplates;
        // The false keeps the search to direct children of the defaults object, so objects nested
        // inside a component are not looked at. The search in this class's own defaults below does
        // the same.
        GetObjectsWithOuter(parentDefaults, parentTemplates, false);
        for (const UObject* object : parentTemplates) inherited.Add(object->GetFName());
    }
    TArray<UObject*> templates;
    GetObjectsWithOuter(defaults, templates, false);
    for (UObject* object : templates)
    {
        const T* component = Cast<T>(object);
        if (component && !inherited.Contains(object->GetFName())) result.Add(component);
    }
    return result;
}

// Null both for an unset class and for an actor class that is not a weapon, so callers need a
// single test for either case.
const AQWeapon* WeaponDefaults(const TSubclassOf<AQEquippableActor>& actorClass)
{
    UClass* cls = actorClass.Get();
    return cls ? Cast<AQWeapon>(cls->GetDefaultObject()) : nullptr;
}

// Lets a log line name an actor that may be null, as when the cast in ApplyItemConfiguration
// fails.
FString NameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}
}  // namespace

UQInventoryItem_Weapon::UQInventoryItem_Weapon(const FObjectInitializer& init) : Super(init)
{
    m_eventTrackerIconType = EEIT_Weapon;
    // Not stackable by default, so outside an inventory the maximum count is 1. The flag also
    // matters to SetItemCount and GetItemLevel, which treat a stack differently from a single
    // weapon.
    m_isStackable = false;
    m_slotType = QIST_MainHand;
    m_activeItemActor = nullptr;
}

void UQInventoryItem_Weapon::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Weapon;
    constexpr EPropertyFlags EditRead = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_powerPointsTableRow", &T::m_powerPointsTableRow, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_nameColorThresholdsTableRow", &T::m_nameColorThresholdsTableRow, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_materialVariationLootPool", &T::m_materialVariationLootPool, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weaponRarityConfigs", &T::m_weaponRarityConfigs, EditRead);
    c.Property("m_ammoItem", &T::m_ammoItem, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weaponUIDamageType", &T::m_weaponUIDamageType, EditRead);
    c.Property("m_ammoInMagazine", &T::m_ammoInMagazine, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_numAppearanceMaterials", &T::m_numAppearanceMaterials, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_currentWeaponDurabilityPercentage", &T::m_currentWeaponDurabilityPercentage,
               CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_inventoryWeaponCategory", &T::m_inventoryWeaponCategory, EditRead);
    c.Property("m_inventoryWeaponType", &T::m_inventoryWeaponType, EditRead);
    c.Property("m_hasLevelsAndRarity", &T::m_hasLevelsAndRarity, EditRead);
    // Feat values, rarity and level are transient: they are not saved with the object but come
    // back from the record through ApplyRepData.
    c.Property("m_weaponFeatConfigs", &T::m_weaponFeatConfigs, CPF_Transient);
    c.Property("m_weaponRarity", &T::m_weaponRarity, CPF_Transient);
    c.Property("m_weaponLevel", &T::m_weaponLevel, CPF_Transient);
    c.Property("m_materialVariation", &T::m_materialVariation);
    c.Function("GetAppearanceLevel", &T::GetAppearanceLevel, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetInventoryWeaponCategory", &T::GetInventoryWeaponCategory, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetMaterialVariation", &T::GetMaterialVariation, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetNameColor", &T::GetNameColor, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetPowerValue", &T::GetPowerValue, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("SetCurrentDurabilityPercentage", &T::SetCurrentDurabilityPercentage, FUNC_BlueprintCallable);
    // These two are answered by script: the first can overrule the weapon type in IsOneHanded, the
    // second supplies the materials one index at a time for GetMaterialsForAppearance.
    c.ScriptEvent("GetHandednessOverride");
    c.ScriptEvent("GetMaterialForAppearance");
}

// ---------------------------------------------------------------------------------------------
// inventory
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_Weapon::OnAdded(int32 numItems, AQInventory* inventory)
{
    Super::OnAdded(numItems, inventory);
    // A client leaves rarity and level to the server. A null inventory passes this test, so the
    // rarity is still settled below, but no level can be taken from a pawn.
    if (inventory && inventory->GetNetMode() == NM_Client) return;
    if (!HasLevelsAndRarity())
    {
        SetItemRarity(QIR_None);
        SetWeaponLevel(0);
        return;
    }
    // A weapon that arrives without rarity takes that of its first configuration entry, so the
    // order of m_weaponRarityConfigs matters. SetItemRarity then also generates the feat values
    // that go with it.
    if (GetItemRarity() == QIR_None && m_weaponRarityConfigs.Num() > 0) SetItemRarity(m_weaponRarityConfigs[0].m_rarityLevel);
    int32 level = 0;
    // Level 0 means "not set yet". A weapon of level 7 keeps 7 when a level 12 player picks it up,
    // while one of level 0 becomes level 12.
    if ((GetItemLevel(level) && level != 0) || !inventory) return;
    // an AI's weapons keep the level they were given: its own level is the spawn's, not the weapon's
    const AQPawn* pawn = inventory->GetQPawn();
    if (pawn && !pawn->IsAIControlled()) SetWeaponLevel(static_cast<uint32>(FMath::Max(0, pawn->GetLevel(nullptr))));
}

int32 UQInventoryItem_Weapon::GetMaximumItemCount() const
{
    // The order of the tests decides: a hidden weapon is unlimited even in an inventory, and the
    // inventory's weapon limit goes before the stackable flag.
    if (m_isHidden) return MAX_int32;
    if (const AQInventory* inventory = Cast<AQInventory>(GetOuter())) return inventory->GetMaximumWeaponCount();
    return m_isStackable ? MAX_int32 : 1;
}

void UQInventoryItem_Weapon::SetItemCount(int32 count)
{
    // When a stack shrinks, the weapon that is next in it gets a newly rolled look. The test needs
    // the count from before the change, so it has to stay ahead of Super::SetItemCount. A stack
    // without a variation is left as it is, and a failed roll keeps the old one.
    if (count < m_itemCount && m_isStackable && ShouldWriteRepData() && !m_materialVariation.IsNone())
    {
        if (!m_materialVariationLootPool)
        {
            UE_LOG(LogQWeapon, Error, "UQInventoryItem_Weapon::SetItemCount: stackable weapon with no material variation loot pool set: %s", *GetName());
        }
        else
        {
            FName variation;
            if (RollMaterialVariation(variation)) SetMaterialVariation(variation);
        }
    }
    Super::SetItemCount(count);
}

// ---------------------------------------------------------------------------------------------
// rarity and level
// ---------------------------------------------------------------------------------------------
EQItemRarity UQInventoryItem_Weapon::GetItemRarity() const
{
    // A weapon without levels and rarity reports QIR_None whatever m_weaponRarity holds, so
    // callers should ask here rather than read the field.
    return HasLevelsAndRarity() ? m_weaponRarity : QIR_None;
}

void UQInventoryItem_Weapon::SetItemRarity(EQItemRarity rarity)
{
    // An unchanged rarity ends the call before anything is generated. ApplyRepData relies on this
    // comparison and resets the field first so that the record's rarity counts as a change.
    if (m_weaponRarity == rarity) return;
    bool changed = false;
    if (HasLevelsAndRarity())
    {
        m_weaponRarity = rarity;
        changed = true;
    }
    // A client stops here with the new rarity stored; feat values are generated only where the
    // record is written.
    if (!ShouldWriteRepData()) return;
    TSet<uint32> expected;
    GetExpectedFeatConfigNames(expected);
    // Generation needs both a set of expected value names and at least one rarity configuration.
    // When either is missing, m_weaponFeatConfigs stays as it was and is written to the record
    // along with the new rarity.
    if (expected.Num() > 0 && m_weaponRarityConfigs.Num() > 0)
    {
        GenerateRarityConfigs(m_weaponRarityConfigs, static_cast<int32>(rarity), m_weaponFeatConfigs, expected, this);
        changed = true;
    }
    if (!changed) return;
    if (FQInvItemRepData* record = GetRepData(true))
    {
        record->m_featConfigs = m_weaponFeatConfigs;
        record->m_itemRarity = m_weaponRarity;
    }
}

bool UQInventoryItem_Weapon::GetItemLevel(int32& outLevel) const
{
    if (HasLevelsAndRarity())
    {
        // a level past int32 can only come from a damaged record: read as the largest
        outLevel = static_cast<int32>(FMath::Min<uint32>(m_weaponLevel, MAX_int32));
        return true;
    }
    // A stackable weapon without a level of its own takes the level of the player who owns it. In
    // the other cases the result is false and outLevel is left untouched, so the caller must
    // initialise it.
    if (!m_isStackable) return false;
    const AQInventory* inventory = GetOwningInventory();
    const AQPawnPlayer* player = inventory ? Cast<AQPawnPlayer>(inventory->GetQPawn()) : nullptr;
    if (!player) return false;
    outLevel = player->GetLevel(nullptr);
    return true;
}

// The level has three widths: 32 bits unsigned on the item, int32 on the level component and 16
// bits in the record. Level 70000 stays 70000 on the item and the actor but is recorded as 65535,
// which is what ApplyRepData reads back. Weapons without levels ignore the call.
void UQInventoryItem_Weapon::SetWeaponLevel(uint32 level)
{
    if (!HasLevelsAndRarity()) return;
    m_weaponLevel = level;
    const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor());
    // Level 0 is not passed to the actor, which keeps the level it has. ApplyItemConfiguration
    // follows the same rule.
    if (weapon && weapon->m_weaponLevelComponent && level != 0)
        weapon->m_weaponLevelComponent->SetActorLevel(static_cast<int32>(FMath::Min<uint32>(level, MAX_int32)));
    if (!ShouldWriteRepData()) return;
    // the record holds 16 bits: a larger level is kept as the largest it can say
    if (FQInvItemRepData* record = GetRepData(true)) record->m_itemLevel = static_cast<uint16>(FMath::Min<uint32>(level, MAX_uint16));
}

// ---------------------------------------------------------------------------------------------
// durability
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_Weapon::SetCurrentDurabilityPercentage(float fraction, bool displayWarning)
{
    // The value is a fraction despite its name: 0.35 stands for 35 percent. NaN is tested for
    // separately because it compares unequal to everything, so the equality test alone would let
    // it through.
    if (FMath::IsNaN(fraction) || FMath::IsNaN(m_currentWeaponDurabilityPercentage) || fraction == m_currentWeaponDurabilityPercentage) return;
    m_currentWeaponDurabilityPercentage = FMath::Clamp(fraction, 0.0f, 1.0f);
    const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor());
    if (UQWeaponComponentDurability* durability = weapon ? weapon->GetDurabilityComponent() : nullptr) durability->HandleChangedDurability(displayWarning);
    // A client has updated the item and its weapon by now; the record is written only on the side
    // that owns it.
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) record->m_currentDurability = m_currentWeaponDurabilityPercentage;
}

// A spawned weapon's component is asked directly. Without one the result is the maximum times the
// stored fraction: with no durability template to be found, the default of 100 at a fraction of
// 0.25 gives 25.
float UQInventoryItem_Weapon::CalcCurrentDurability() const
{
    if (const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor()))
    {
        if (const UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent()) return durability->CalcCurrentDurability();
        UE_LOG(LogQWeapon, Warning, "UQInventoryItem_Weapon::CalcCurrentDurability: no component for %s", *GetName());
        return DefaultDurabilityPoints;
    }
    return CalcMaxDurability() * m_currentWeaponDurabilityPercentage;
}

float UQInventoryItem_Weapon::CalcMaxDurability() const
{
    if (const UQWeaponComponentDurability* durability = GetDurabilityComponent()) return durability->CalculateMaxDurability(nullptr);
    UE_LOG(LogQWeapon, Warning, "UQInventoryItem_Weapon::CalcMaxDurability: no component for %s", *GetName());
    return DefaultDurabilityPoints;
}

// A spawned weapon answers for itself, even when its answer is null; the templates are searched
// only while there is no weapon actor. The result may therefore be a template belonging to the
// class defaults and shared by all items of that class, which is why it is const.
const UQWeaponComponentDurability* UQInventoryItem_Weapon::GetDurabilityComponent() const
{
    // Without an actor class there is neither a weapon nor a template to look at;
    // CalcMaxDurability then logs a warning and uses its default.
    if (!m_activeItemActor.Get()) return nullptr;
    if (const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor())) return weapon->GetDurabilityComponent();
    const TArray<const UQWeaponComponentDurability*> templates = OwnComponentTemplates<UQWeaponComponentDurability>(m_activeItemActor.Get());
    return templates.Num() > 0 ? templates[0] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ammunition
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_Weapon::SetAmmoInMagazine(int32 count)
{
    // An unchanged count costs no record write. Otherwise the item keeps the full count, and only
    // the record's copy is limited to 16 bits.
    if (count == m_ammoInMagazine) return;
    m_ammoInMagazine = count;
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) record->m_ammoInMagazine = ToRecordMagazine(count);
}

UQInventoryItem* UQInventoryItem_Weapon::GetAmmoInventoryItem() const
{
    // Only an item whose direct outer is an inventory finds ammunition. A weapon held elsewhere,
    // or one without an ammo class, gets null, which the two methods below turn into 0 and
    // NAME_None.
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    return inventory && m_ammoItem.Get() ? inventory->GetInventoryItemByClass(m_ammoItem.Get(), QIR_None) : nullptr;
}

int32 UQInventoryItem_Weapon::GetAmmoItemCount() const
{
    const UQInventoryItem* ammo = GetAmmoInventoryItem();
    return ammo ? ammo->m_itemCount : 0;
}

FName UQInventoryItem_Weapon::GetAmmoType() const
{
    // Stricter than GetAmmoItemCount: an item that is not a UQInventoryItem_Ammo is still counted
    // there but has no type name here.
    const UQInventoryItem_Ammo* ammo = Cast<UQInventoryItem_Ammo>(GetAmmoInventoryItem());
    return ammo ? ammo->m_itemName : NAME_None;
}

// ---------------------------------------------------------------------------------------------
// record
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_Weapon::FillRepData(FQInvItemRepData& r_data) const
{
    // The base class fills its part first; the weapon's fields are then set on top. Level and
    // magazine are narrowed here exactly as in their setters, so both ways of writing a record
    // agree.
    Super::FillRepData(r_data);
    r_data.m_currentDurability = m_currentWeaponDurabilityPercentage;
    r_data.m_itemRarity = m_weaponRarity;
    r_data.m_featConfigs = m_weaponFeatConfigs;
    r_data.m_itemLevel = static_cast<uint16>(FMath::Min<uint32>(m_weaponLevel, MAX_uint16));
    r_data.m_ammoInMagazine = ToRecordMagazine(m_ammoInMagazine);
    r_data.m_materialVariation = m_materialVariation;
}

bool UQInventoryItem_Weapon::ApplyRepData(const FQInvItemRepData& repData)
{
    Super::ApplyRepData(repData);
    // Has to come before SetItemRarity, which works on m_weaponFeatConfigs and writes it to the
    // record. Assigned later, the record's values would overwrite the ones just completed.
    m_weaponFeatConfigs = repData.m_featConfigs;
    // Level and variation are assigned directly, without their setters, so a spawned weapon is not
    // touched here; it receives the level in ApplyItemConfiguration.
    m_weaponLevel = repData.m_itemLevel;
    m_materialVariation = repData.m_materialVariation;
    // from None, so that the rarity is always taken and (server) its configurations completed
    m_weaponRarity = QIR_None;
    // When the record says QIR_None this returns at once, and the feat values stay as the record
    // gave them.
    SetItemRarity(repData.m_itemRarity);
    SetCurrentDurabilityPercentage(repData.m_currentDurability, false);
    SetAmmoInMagazine(repData.m_ammoInMagazine);
    return true;
}

bool UQInventoryItem_Weapon::ApplyWeaponConfiguration()
{
    // The result is true even where nothing is written, so it does not tell a caller whether the
    // record was updated.
    if (!ShouldWriteRepData()) return true;
    if (FQInvItemRepData* record = GetRepData(true))
    {
        // Writes durability and magazine only; the setters for rarity, level and variation put
        // their own values into the record when they change.
        record->m_currentDurability = m_currentWeaponDurabilityPercentage;
        record->m_ammoInMagazine = ToRecordMagazine(m_ammoInMagazine);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// the weapon actor
// ---------------------------------------------------------------------------------------------
bool UQInventoryItem_Weapon::ApplyItemConfiguration(AQEquippableActor* actor)
{
    AQWeapon* weapon = Cast<AQWeapon>(actor);
    if (!weapon)
    {
        UE_LOG(LogQWeapon, Warning, "Unable to apply item configuration for item %s. Item must be of type AQWeapon.", *NameOf(actor));
        return false;
    }
    // Durability and feats are set by the authority alone, whereas the level and mesh steps below
    // also run on clients.
    if (weapon->Role == ROLE_Authority)
    {
        if (UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent())
            durability->SetCurrentDurabilityFromPercentage(m_currentWeaponDurabilityPercentage, false);
        const UQWeaponComponentMelee* melee = weapon->GetActiveMeleeComponent();
        // The feats come from the active melee component of the spawned weapon and are added only
        // when the weapon has a rarity. All of them receive the same set of values,
        // m_weaponFeatConfigs.
        if (melee && weapon->m_featsComponent && m_weaponRarity != QIR_None)
        {
            for (const FName& feat : melee->m_weaponFeats) weapon->m_featsComponent->AddFeatWithConfigs(feat, m_weaponFeatConfigs);
        }
    }
    if (weapon->m_weaponLevelComponent && m_weaponLevel != 0)
        weapon->m_weaponLevelComponent->SetActorLevel(static_cast<int32>(FMath::Min<uint32>(m_weaponLevel, MAX_int32)));
    // a moddable weapon's mesh is the moddable component's to build
    if (!weapon->m_moddableComponent && weapon->m_mesh) weapon->SetSkeletalMesh(weapon->m_mesh->GetSkeletalMesh(), true);
    return true;
}

// Fills a feats component from the class alone, so no spawned weapon is needed. All three checks
// are hard preconditions: the caller must supply both components, and the item must have an actor
// class.
void UQInventoryItem_Weapon::InitializeFeatsComp(UQGameplayAttributeComponent* attributeComponent, UQFeatsComponent* featsComponent) const
{
    checkf(featsComponent, "featsComp");
    checkf(attributeComponent, "GAComp");
    checkf(m_activeItemActor.Get(), "m_activeItemActor");
    // Set before the class is examined, so the feats component is linked to its attributes even
    // when no weapon defaults are found and no feat is added.
    featsComponent->m_gameplayAttributeComponent = attributeComponent;
    if (!WeaponDefaults(m_activeItemActor))
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_Weapon::InitializeFeatsComp: No weapon CDO!");
        return;
    }
    // Uses the melee templates that the class itself adds. Those whose names already exist in the
    // parent's defaults contribute nothing, and unlike ApplyItemConfiguration there is no test for
    // a rarity.
    for (const UQWeaponComponentMelee* melee : OwnComponentTemplates<UQWeaponComponentMelee>(m_activeItemActor.Get()))
    {
        for (const FName& feat : melee->m_weaponFeats) featsComponent->AddFeatWithConfigs(feat, m_weaponFeatConfigs);
    }
}

bool UQInventoryItem_Weapon::IsOneHanded() const
{
    // An explicit override from script wins over the weapon type; any other answer falls through
    // to the class defaults below.
    switch (GetHandednessOverride())
    {
    case QIH_OneHanded: return true;
    case QIH_TwoHanded: return false;
    default: break;
    }
    const AQWeapon* defaults = WeaponDefaults(m_activeItemActor);
    // Pistols and one-handed melee weapons count as one-handed; any other type, or a class that is
    // no weapon, counts as two-handed.
    return defaults && (defaults->m_weaponType == QWT_Pistol || defaults->m_weaponType == QWT_Melee_1Handed);
}

// ---------------------------------------------------------------------------------------------
// power, name colour and appearance
// ---------------------------------------------------------------------------------------------
int32 UQInventoryItem_Weapon::GetPowerValue() const
{
    // No row named is a valid setup and gives 0 silently, while a name that can not be found gives
    // 0 with a warning.
    if (m_powerPointsTableRow.IsNone()) return 0;
    const FQWeaponPowerThresholdsDataTableRow* row = FQWeaponPowerThresholdsDataTableRow::GetByName(m_powerPointsTableRow);
    if (!row)
    {
        UE_LOG(LogQWeapon, Warning, "Power points row %s not found for weapon %s", *m_powerPointsTableRow.ToString(), *GetName());
        return 0;
    }
    // QIR_None is past the five tiers: no points
    return row->GetThreshold(static_cast<int32>(GetItemRarity()));
}

EQNameColor UQInventoryItem_Weapon::GetNameColor() const
{
    if (m_nameColorThresholdsTableRow.IsNone()) return QNC_White;
    const FQWeaponPowerThresholdsDataTableRow* row = FQWeaponPowerThresholdsDataTableRow::GetByName(m_nameColorThresholdsTableRow);
    if (!row)
    {
        UE_LOG(LogQWeapon, Warning, "name color thresholds row %s not found for weapon %s", *m_nameColorThresholdsTableRow.ToString(), *GetName());
        return QNC_White;
    }
    // GetPowerValue is virtual, so for a modded weapon the points of its mods count towards the
    // colour too.
    const int32 power = GetPowerValue();
    // Each threshold is the first power of its colour, and the chain expects them in ascending
    // order. With thresholds 10, 20, 30 and 40 for tiers 2 to 5, a power of 19 is green, 20 is
    // blue and 40 is orange.
    if (power < row->m_tier2Points) return QNC_White;
    if (power < row->m_tier3Points) return QNC_Green;
    if (power < row->m_tier4Points) return QNC_Blue;
    if (power < row->m_tier5Points) return QNC_Purple;
    return QNC_Orange;
}

int32 UQInventoryItem_Weapon::GetAppearanceLevel() const
{
    int32 signedLevel = 0;
    // GetItemLevel can fail without writing a level; 0 then stands in and falls into the lowest
    // band.
    if (!GetItemLevel(signedLevel)) signedLevel = 0;
    // unsigned: a negative level is no low level
    const uint32 level = static_cast<uint32>(signedLevel);
    // The level picks a band from 1 to 5, with 5 for level 50 and up. A level of -1 becomes
    // 4294967295 when read as unsigned and so lands in band 5.
    int32 step = 5;
    if (level <= 9) step = 1;
    else if (level <= 19) step = 2;
    else if (level <= 34) step = 3;
    else if (level <= 49) step = 4;
    // The colour moves the band by up to two steps, with blue as the neutral middle. Level 12 in
    // green gives 2 - 1 = 1 and returns 0; level 25 in blue stays at 3 and returns 2.
    switch (GetNameColor())
    {
    case QNC_White: step -= 2; break;
    case QNC_Green: step -= 1; break;
    case QNC_Purple: step += 1; break;
    case QNC_Orange: step += 2; break;
    default: break;
    }
    // Clamped first and then made zero-based, so the result lies between 0 and 4. Level 60 in
    // orange reaches 7, is cut to 5 and returns 4.
    return FMath::Clamp(step, 1, 5) - 1;
}

void UQInventoryItem_Weapon::SetMaterialVariation(FName variation)
{
    // Repeating the current variation neither sets the weapon's mesh again nor writes the record.
    if (variation == m_materialVariation) return;
    m_materialVariation = variation;
    AQWeapon* weapon = Cast<AQWeapon>(GetItemActor());
    if (weapon && weapon->m_mesh) weapon->SetSkeletalMesh(weapon->m_mesh->GetSkeletalMesh(), true);
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) record->m_materialVariation = m_materialVariation;
}

void UQInventoryItem_Weapon::GetMaterialsForAppearance(int32 appearanceLevel, FName materialVariation, TArray<UMaterialInterface*>& r_materials) const
{
    QCollectAppearanceMaterials(
        "UQInventoryItem_Weapon::GetMaterialsForAppearance: Weapon", GetName(), m_numAppearanceMaterials, appearanceLevel, materialVariation,
        [this, appearanceLevel, materialVariation](int32 index) { return GetMaterialForAppearance(appearanceLevel, materialVariation, index); }, r_materials);
}

USkeletalMesh* UQInventoryItem_Weapon::CopyMaterialsToMesh(USkeletalMesh* mesh, const TArray<UMaterialInterface*>& materials)
{
    // With nothing to replace, the mesh passed in is returned itself and not a copy, so a caller
    // must not modify the result as if it owned it.
    if (!mesh || materials.IsEmpty() || mesh->Materials.IsEmpty()) return mesh;
    // The materials are changed on a new transient mesh, because the source may be an asset shared
    // by other weapons. Nothing here holds on to the copy; keeping it referenced is up to the
    // caller.
    USkeletalMesh* copy = NewObject<USkeletalMesh>(GetTransientPackage());
    copy->RefSkeleton = mesh->RefSkeleton;
    copy->Skeleton = mesh->Skeleton;
    copy->PhysicsAsset = mesh->PhysicsAsset;
    copy->Sockets = mesh->Sockets;
    copy->Materials = mesh->Materials;
    copy->ExplicitBounds = mesh->ExplicitBounds;
    // The shorter list sets the limit: three materials for a mesh with two slots use the first
    // two, and one material leaves the second slot unchanged.
    for (int32 i = 0; i < materials.Num() && i < copy->Materials.Num(); ++i)
    {
        // a slot the content left without material keeps the mesh's own
        if (ensureMsgf(materials[i] != nullptr, "withMaterialInterfaces[i]")) copy->Materials[i].Material = materials[i];
    }
    return copy;
}

USkeletalMesh* UQInventoryItem_Weapon::GetMesh(const UWorld* /*forWorld*/) const
{
    if (!m_activeItemActor.Get()) return nullptr;
    // The mesh for the current wear goes first. When there is no durability component, or it has
    // no mesh for this fraction, the mesh of the weapon's class defaults is used.
    if (const UQWeaponComponentDurability* durability = GetDurabilityComponent())
    {
        if (USkeletalMesh* mesh = durability->GetMeshForDurability(m_currentWeaponDurabilityPercentage)) return mesh;
    }
    const AQWeapon* defaults = WeaponDefaults(m_activeItemActor);
    return defaults && defaults->m_mesh ? defaults->m_mesh->GetSkeletalMesh() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// name
// ---------------------------------------------------------------------------------------------
FText UQInventoryItem_Weapon::GetItemDisplayName(bool withMarkup) const
{
    FText name = Super::GetItemDisplayName(true);
    // A modded weapon gets no colour at this point, because its override puts adjectives in front
    // of the name and then wraps the whole once. Colouring it here as well would nest one font tag
    // inside another.
    if (withMarkup && !IsModdedWeapon()) AddNameColorMarkup(name);
    return name;
}

void UQInventoryItem_Weapon::AddNameColorMarkup(FText& r_name) const
{
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // a tool or test run without the game's singleton shows the plain name
    if (!singleton)
    {
        UE_LOG(LogQWeapon, Warning, "UQInventoryItem_Weapon::AddNameColorMarkup: no game singleton, %s keeps its plain name", *GetName());
        return;
    }
    // Stays empty for a colour not listed below; the tag is still built, but with no digits after
    // the hash sign.
    FString colour;
    switch (GetNameColor())
    {
    case QNC_White: colour = singleton->m_nameColorHTMLWhite; break;
    case QNC_Green: colour = singleton->m_nameColorHTMLGreen; break;
    case QNC_Blue: colour = singleton->m_nameColorHTMLBlue; break;
    case QNC_Purple: colour = singleton->m_nameColorHTMLPurple; break;
    case QNC_Orange: colour = singleton->m_nameColorHTMLOrange; break;
    default: break;
    }
    FFormatNamedArguments args;
    // The hash sign is part of this format string, so the singleton's colour strings have to hold
    // the digits without it.
    args.Add("Prefix", FText::FromString(FString::Printf("<font color='#%s'>", *colour)));
    // The name is passed as an argument and not joined into the pattern, so braces inside a
    // weapon's name are not taken for placeholders.
    args.Add("Name", r_name);
    args.Add("Suffix", FText::FromString(FString("</font>")));
    r_name = FText::Format(NSLOCTEXT("QInventory", "WeaponNameWithColor", "{Prefix}{Name}{Suffix}"), args);
}
