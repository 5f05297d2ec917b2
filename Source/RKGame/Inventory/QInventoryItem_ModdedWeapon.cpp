/*
 * Keeps the list of mods of a weapon item, m_modSetup, and answers from it for the weapon's name,
 * mesh, power, price, salvage and feats. ApplyModification goes through SetModSetup, which
 * generates the mods' values on a copy, stores the list, writes the item's record and then
 * configures the live weapon. An arriving record comes in through ApplyRepData and LoadModSetup.
 * The weapon actor has its own slots in its moddable component: ApplyItemConfiguration mounts the
 * list there, and SaveWeaponMods reads the slots back before the actor goes. What a mod class
 * offers is read from its shared default object.
 */
#include "Inventory/QInventoryItem_ModdedWeapon.h"

#include "Core/Containers/Map.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/ObjectHash.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventory.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QWeaponRarityConfigs.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "RPG/QFeatConfigGeneration.h"
#include "RPG/QFeatsComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"
#include "Weapons/QWeaponPowerThresholdsDataTableRow.h"

IMPLEMENT_CLASS(UQInventoryItem_ModdedWeapon, "/Script/RKGame", CLASS_None)

void UQInventoryItem_ModdedWeapon::DeclareReflection(FClassBuilder& c)
{
    // travels in the item record, never with the object
    c.Property("m_modSetup", &UQInventoryItem_ModdedWeapon::m_modSetup, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
}

namespace
{
FString ModClassNameOf(const FQInventoryWeaponMod& mod)
{
    UClass* modClass = mod.m_weaponModBlueprint.Get();
    return modClass ? modClass->GetName() : FString("None");
}

// The items-table row of a class: its name without a trailing "_C".
FName ItemRowNameOfClass(const UClass* cls)
{
    FString name = cls->GetName();
    // Unreal adds _C to the name of the class generated from a blueprint, while the table rows go
    // without it. A class FireMod_C gives the row FireMod; a name without the suffix is used
    // unchanged.
    if (name.EndsWith(FString("_C"), ESearchCase::IgnoreCase)) name = name.LeftChop(2);
    return FName(*name);
}
}

// ---------------------------------------------------------------------------------------------
// the setup
// ---------------------------------------------------------------------------------------------
const UQWeaponModification* UQInventoryItem_ModdedWeapon::GetModDefaults(const FQInventoryWeaponMod& mod)
{
    // Null has two causes: no usable class, or a class that is not a weapon mod. The object
    // returned is shared by the users of the class, so it is only to be read.
    return IsValidMod(mod) ? Cast<UQWeaponModification>(mod.m_weaponModBlueprint.Get()->GetDefaultObject()) : nullptr;
}

// Weaker than GetModDefaults: it accepts a live class of any kind and does not check that it is a
// weapon mod.
bool UQInventoryItem_ModdedWeapon::IsValidMod(const FQInventoryWeaponMod& mod)
{
    // the reference reads as none unless it names a mod class; a class being unloaded counts as none
    const UClass* modClass = mod.m_weaponModBlueprint.Get();
    return modClass && !modClass->IsPendingKill();
}

// The flag matters just for an outer that is not null and is no inventory, component or actor. For
// such an outer SetupMods and SetModSetup, which pass false, may generate, while LoadModSetup,
// which passes true, may not. Without an outer the answer is yes for both.
bool UQInventoryItem_ModdedWeapon::CanGenerateModConfigs(bool bOnlyForARole) const
{
    // Values written into a template would be taken over by the objects made from it.
    if (HasAnyFlags(RF_DefaultSubObject) || IsTemplate()) return false;
    // the outer's authority: an inventory's, a component's owner's, an actor's
    UObject* outer = GetOuter();
    if (const AQInventory* inventory = Cast<AQInventory>(outer)) return inventory->HasAuthority();
    if (const UActorComponent* component = Cast<UActorComponent>(outer)) return component->GetOwner() && component->GetOwner()->HasAuthority();
    if (const AActor* actor = Cast<AActor>(outer)) return actor->HasAuthority();
    return !outer || !bOnlyForARole;
}

// Failure handling depends on bAllOrNothing. Take three mods of which the second gets no configs:
// with true the method returns false at once and r_setup is untouched; with false the third is
// still generated, r_setup is replaced with the second mod zeroed, and the result is false too.
bool UQInventoryItem_ModdedWeapon::GenerateModConfigs(TArray<FQInventoryWeaponMod>& r_setup, bool bAllOrNothing) const
{
    UClass* actorClass = m_activeItemActor.Get();
    const AQWeapon* weaponDefaults = actorClass ? Cast<AQWeapon>(actorClass->GetDefaultObject()) : nullptr;
    if (!weaponDefaults)
    {
        // nothing to generate from: the setup is taken as it is
        UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::SetupMods: No weapon for %s", *GetName());
        return true;
    }
    if (!weaponDefaults->m_featsComponent)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::SetupMods: weapon %s of %s has no feats component", *actorClass->GetName(), *GetName());
        return false;
    }
    // Copied, since the pawn's tables are appended below and the list belongs to the weapon
    // class's shared defaults.
    TArray<UQDataTable*> featTables = weaponDefaults->m_featsComponent->m_featsDataTablesToLookUp;
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    const AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    if (const UQFeatsComponent* pawnFeats = pawn ? pawn->FindComponentByClass<UQFeatsComponent>() : nullptr) featTables.Append(pawnFeats->m_featsDataTablesToLookUp);

    // every mod on a copy: the caller's setup changes once, or not at all
    TArray<FQInventoryWeaponMod> generated = r_setup;
    bool bAllGenerated = true;
    for (FQInventoryWeaponMod& entry : generated)
    {
        const UQWeaponModification* defaults = GetModDefaults(entry);
        // A mod without rarity configs has no values to make, and neither has an empty slot. Old
        // values are cleared, and this does not count as a failure.
        if (!defaults || defaults->m_itemRarityConfigs.IsEmpty())
        {
            FQFeatConfigGeneration::Reset(entry.m_featConfigs);
            continue;
        }
        TSet<uint32> expected;
        defaults->GetExpectedFeatConfigNames(featTables, expected);
        // a failure leaves the entry a whole set of zeros, never what it held before
        if (FQWeaponRarityConfigs::GenerateRarityConfigs(defaults->m_itemRarityConfigs, entry.m_itemRarity, entry.m_featConfigs, expected, defaults)) continue;
        bAllGenerated = false;
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::SetupMods: %s: no configs for mod %s in slot %s%s", *GetName(), *ModClassNameOf(entry),
               *entry.m_modSlot.ToString(), bAllOrNothing ? "; the mods stay as they were" : "");
        if (bAllOrNothing) return false;
    }
    r_setup = std::move(generated);
    return bAllGenerated;
}

// Where generating is not this machine's job the answer is true: nothing was to be done. The list
// changes in place, and neither the record nor the actor is told, which sets this apart from
// SetModSetup.
bool UQInventoryItem_ModdedWeapon::SetupMods()
{
    if (!CanGenerateModConfigs(false)) return true;
    return GenerateModConfigs(m_modSetup, true);
}

bool UQInventoryItem_ModdedWeapon::SetModSetup(const TArray<FQInventoryWeaponMod>& modSetup)
{
    // Working on a copy leaves the item, its record and its actor as they were when generating
    // fails.
    TArray<FQInventoryWeaponMod> setup = modSetup;
    if (CanGenerateModConfigs(false) && !GenerateModConfigs(setup, true)) return false;
    m_modSetup = std::move(setup);
    // The record is filled from m_modSetup, so this has to follow the store above. The actor comes
    // last and mounts the same list.
    WriteModsToRecord();
    if (AQEquippableActor* actor = GetItemActor()) ApplyItemConfiguration(actor);
    return true;
}

void UQInventoryItem_ModdedWeapon::ApplyModification(const FQInventoryWeaponMod& mod)
{
    const UQWeaponModification* modDefaults = GetModDefaults(mod);
    if (!modDefaults)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::ApplyModification: no modification!");
        return;
    }
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    if (inventory && inventory->GetNetMode() == NM_Client)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::ApplyModification: not called on server!");
        return;
    }
    FName slot = mod.m_modSlot;
    if (slot.IsNone())
    {
        // only slots the setup lists: a free compatible one first, else the first compatible one
        int32 chosen = INDEX_NONE;
        // Take an effect slot that is filled, a handling slot that is free and a mod that fits
        // both: this pass picks the handling slot. Were both filled, it would find nothing and the
        // next pass would take whichever is listed first, whose mod is then replaced.
        for (int32 i = 0; i < m_modSetup.Num() && chosen == INDEX_NONE; ++i)
        {
            if (modDefaults->m_compatibleSlotNames.Contains(m_modSetup[i].m_modSlot) && !IsValidMod(m_modSetup[i])) chosen = i;
        }
        for (int32 i = 0; i < m_modSetup.Num() && chosen == INDEX_NONE; ++i)
        {
            if (modDefaults->m_compatibleSlotNames.Contains(m_modSetup[i].m_modSlot)) chosen = i;
        }
        if (chosen == INDEX_NONE)
        {
            UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::ApplyModification: Attempting to apply mod '%s' to '%s' but no compatible mod slot found!",
                   *modDefaults->GetName(), *GetName());
            return;
        }
        slot = m_modSetup[chosen].m_modSlot;
    }
    TArray<FQInventoryWeaponMod> setup = m_modSetup;
    FQInventoryWeaponMod* entry = setup.FindByPredicate([slot](const FQInventoryWeaponMod& existing) { return existing.m_modSlot == slot; });
    // A slot named by the caller need not be in the setup; it then gets an entry of its own. A
    // slot picked by the search above is found here.
    if (!entry)
    {
        entry = &setup.Emplace_GetRef();
        entry->m_modSlot = slot;
    }
    // the values that came with the mod are not trusted: they are generated here
    entry->m_weaponModBlueprint = mod.m_weaponModBlueprint;
    entry->m_itemRarity = mod.m_itemRarity;
    FQFeatConfigGeneration::Reset(entry->m_featConfigs);
    SetModSetup(setup);
}

// Rebuilds the list from the weapon's slots, one entry per slot in slot order, with empty slots
// included. ApplyModification depends on those empty entries, since its search for a free slot
// looks only at slots the setup lists.
void UQInventoryItem_ModdedWeapon::SaveWeaponMods(const UQWeaponComponentModdable* component, bool force)
{
    if (!component) return;
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    // The guards stand before the Reset, so a client call without force leaves the list it
    // received intact.
    if (!force && inventory && inventory->GetNetMode() == NM_Client) return;
    m_modSetup.Reset();
    for (const FQS_WeaponModSlot& slot : component->GetSlots())
    {
        FQInventoryWeaponMod& record = m_modSetup.Emplace_GetRef();
        if (const UQWeaponModification* mod = slot.m_appliedModification) record = mod->m_modStats;
        else record.m_itemRarity = QIR_Common;
        // a mod a script mounted has no record of its own: without these the item would forget it
        if (!record.m_weaponModBlueprint.Get()) record.m_weaponModBlueprint = slot.m_appliedModBlueprint.Get();
        if (record.m_modSlot.IsNone()) record.m_modSlot = slot.m_slotName;
    }
    WriteModsToRecord();
}

void UQInventoryItem_ModdedWeapon::LoadModSetup(const TArray<FQInventoryWeaponMod>& records)
{
    TArray<FQInventoryWeaponMod> setup;
    for (const FQInventoryWeaponMod& record : records)
    {
        // Tested before the entry is added, so the list stops at exactly MaxModRecords, and a list
        // of that length passes without a warning.
        if (setup.Num() >= MaxModRecords)
        {
            UE_LOG(LogQInventory, Warning, "UQInventoryItem_ModdedWeapon::LoadModSetup: %d mod records for %s, more than %d; the rest are dropped", records.Num(),
                   *GetName(), MaxModRecords);
            break;
        }
        setup.Add(record);
    }
    // values from outside are completed here: kept only within their tables' ranges, a mod whose
    // values can not be made gets zeros rather than what it was sent with
    if (CanGenerateModConfigs(true)) GenerateModConfigs(setup, false);
    m_modSetup = std::move(setup);
}

void UQInventoryItem_ModdedWeapon::CopyValidMods(TArray<FQInventoryWeaponMod>& r_mods) const
{
    // Emptied first so that mods removed since the last write vanish from the target. Empty slots
    // are left out, so the copied list can be shorter than m_modSetup and its indexes need not
    // match.
    r_mods.Reset();
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        if (IsValidMod(mod)) r_mods.Add(mod);
    }
}

void UQInventoryItem_ModdedWeapon::WriteModsToRecord()
{
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) CopyValidMods(record->m_weaponMods);
}

// ---------------------------------------------------------------------------------------------
// queries
// ---------------------------------------------------------------------------------------------
UQWeaponComponentModdable* UQInventoryItem_ModdedWeapon::GetModdableComponent() const
{
    if (const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor())) return weapon->m_moddableComponent;
    UClass* actorClass = m_activeItemActor.Get();
    if (!actorClass)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::GetModdableComponent: no active item blueprint for %s", *GetName());
        return nullptr;
    }
    // From here on the result belongs to the shared class defaults: good for reading slots, while
    // a change to it could reach weapons spawned later.
    UObject* defaults = actorClass->GetDefaultObject();
    if (const AQWeapon* weapon = Cast<AQWeapon>(defaults); weapon && weapon->m_moddableComponent) return weapon->m_moddableComponent;
    // the class's component templates are the subobjects of its defaults
    TArray<UObject*> templates;
    GetObjectsWithOuter(defaults, templates);
    for (UObject* object : templates)
    {
        if (UQWeaponComponentModdable* component = Cast<UQWeaponComponentModdable>(object)) return component;
    }
    return nullptr;
}

// Types 1, 2 and 3 stand for the words in the table, and the first slot whose name contains the
// word wins, whatever the case. Type 2 searches for handling, so a slot called WeaponHandling
// matches. Other numbers give INDEX_NONE.
int32 UQInventoryItem_ModdedWeapon::FindModSlotIndexByType(int32 slotType) const
{
    static const char* const words[] = {"effect", "handling", "scope"};
    if (slotType < 1 || slotType > 3)
    {
        if (!m_modSetup.IsEmpty()) UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::FindModSlotIndexByType: unknown slot type %d", slotType);
        return INDEX_NONE;
    }
    const FString word(words[slotType - 1]);
    for (int32 i = 0; i < m_modSetup.Num(); ++i)
    {
        if (m_modSetup[i].m_modSlot.ToString().Contains(word, ESearchCase::IgnoreCase)) return i;
    }
    return INDEX_NONE;
}

uint8 UQInventoryItem_ModdedWeapon::GetModUITypeForSlotType(int32 slotType) const
{
    const int32 index = FindModSlotIndexByType(slotType);
    const UQWeaponModification* defaults = index != INDEX_NONE ? GetModDefaults(m_modSetup[index]) : nullptr;
    return defaults ? static_cast<uint8>(defaults->m_modUIType) : 0;
}

// Unlike the UI type, this does not ask whether a mod is mounted: an empty slot saved by
// SaveWeaponMods reports QIR_Common, and QIR_None means no such slot or an entry stored with that
// rarity.
EQItemRarity UQInventoryItem_ModdedWeapon::GetModRarityForSlotType(int32 slotType) const
{
    const int32 index = FindModSlotIndexByType(slotType);
    return index != INDEX_NONE ? m_modSetup[index].m_itemRarity : QIR_None;
}

QE_InventoryWeaponCategory UQInventoryItem_ModdedWeapon::GetInventoryWeaponCategory() const
{
    // Runs backwards so that the last mod with an override decides; the item's own category is
    // left for when none has one.
    for (int32 i = m_modSetup.Num() - 1; i >= 0; --i)
    {
        UClass* modClass = m_modSetup[i].m_weaponModBlueprint.Get();
        if (!modClass) continue;
        const UQWeaponModification* defaults = Cast<UQWeaponModification>(modClass->GetDefaultObject());
        if (!defaults)
        {
            UE_LOG(LogQWeapon, Warning, "%s: Weapon mod blueprint %s is not a weapon mod!", *GetName(), *modClass->GetName());
            continue;
        }
        if (defaults->m_inventoryWeaponCategoryOverride != QIWC_None) return defaults->m_inventoryWeaponCategoryOverride;
    }
    return m_inventoryWeaponCategory;
}

// A base of 100 with two mods whose rows give 10 and 25 for their rarities makes 135. A mod
// without a row name adds nothing and is passed over silently; a named row that is missing is
// logged and adds nothing either.
int32 UQInventoryItem_ModdedWeapon::GetPowerValue() const
{
    int32 power = Super::GetPowerValue();
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        const UQWeaponModification* defaults = GetModDefaults(mod);
        if (!defaults || defaults->m_powerPointsTableRow.IsNone()) continue;
        const FQWeaponPowerThresholdsDataTableRow* row = FQWeaponPowerThresholdsDataTableRow::GetByName(defaults->m_powerPointsTableRow);
        if (!row)
        {
            UE_LOG(LogQWeapon, Warning, "Power points row %s not found for mod %s", *defaults->m_powerPointsTableRow.ToString(), *defaults->GetName());
            continue;
        }
        // QIR_None is past the five tiers: no points
        power += row->GetThreshold(static_cast<int32>(mod.m_itemRarity));
    }
    return power;
}

USkeletalMesh* UQInventoryItem_ModdedWeapon::GetMesh(const UWorld* forWorld) const
{
    USkeletalMesh* weaponMesh = Super::GetMesh(forWorld);
    const UQWeaponComponentModdable* moddable = GetModdableComponent();
    if (!moddable)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::GetMesh: No moddable component for %s", *GetName());
        return weaponMesh;
    }
    TArray<USkeletalMesh*> meshes;
    if (weaponMesh) meshes.Add(weaponMesh);
    const int32 appearanceLevel = GetAppearanceLevel();
    // materials only where something renders
    const bool bColour = !m_materialVariation.IsNone() && !(forWorld && forWorld->IsNetMode(NM_DedicatedServer));
    bool bAnyModMesh = false;
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        const UQWeaponModification* defaults = GetModDefaults(mod);
        // a socket mod is not part of the weapon's own mesh
        if (!defaults || !defaults->m_skeletalMesh || !defaults->m_targetSocketName.IsNone()) continue;
        USkeletalMesh* modMesh = defaults->m_skeletalMesh;
        if (bColour)
        {
            TArray<UMaterialInterface*> materials;
            defaults->GetMaterialsForAppearance(appearanceLevel, m_materialVariation, materials);
            // Only the local pointer moves to the coloured mesh; the mod's defaults keep referring
            // to their own.
            if (!materials.IsEmpty()) modMesh = CopyMaterialsToMesh(modMesh, materials);
            else if (m_isStackable || m_inventoryWeaponType != QIWT_Ranged)
                UE_LOG(LogQWeapon, Warning,
                       "UQInventoryItem_ModdedWeapon::GetMesh: Weapon %s has material variation %s for level %d but no material was specified by "
                       "GetMaterialForAppearance",
                       *GetName(), *m_materialVariation.ToString(), appearanceLevel);
        }
        meshes.Add(modMesh);
        bAnyModMesh = true;
    }
    // With no mod mesh the list holds at most the weapon's own, so merging is skipped. A lone mod
    // mesh without a weapon mesh still goes through the merge.
    if (meshes.Num() <= 1 && !bAnyModMesh) return weaponMesh;
    if (USkeletalMesh* merged = UQKismetFunctionLibrary::CreateMergedMesh(meshes)) return merged;
    // meshes of two skeletons make none: the weapon shows without its root mods rather than not at all
    UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::GetMesh: the mod meshes of %s do not merge with its mesh; the weapon's own is shown", *GetName());
    return weaponMesh;
}

// Each adjective is put in front of the name so far, so the highest slot priority ends up
// leftmost. With Rifle, Burning at priority 2 and Swift at 1, the steps are Swift Rifle, then
// Burning Swift Rifle. For equal priorities the stable sort keeps the back-to-front order of the
// loop, and the words then read in setup order.
FText UQInventoryItem_ModdedWeapon::GetItemDisplayName(bool withMarkup) const
{
    // (slot priority, adjective) from the last mod to the first; the moddable component only when asked
    TArray<TPair<int32, FText>> adjectives;
    const UQWeaponComponentModdable* moddable = nullptr;
    // A separate flag is needed because null is a possible result of the lookup and must not cause
    // another one for the next mod.
    bool bLookedForModdable = false;
    for (int32 i = m_modSetup.Num() - 1; i >= 0; --i)
    {
        const FQInventoryWeaponMod& mod = m_modSetup[i];
        const UQWeaponModification* defaults = GetModDefaults(mod);
        if (!defaults) continue;
        FText adjective = defaults->GetAdjective(static_cast<int32>(mod.m_itemRarity));
        if (adjective.IsEmpty()) continue;
        if (!bLookedForModdable)
        {
            // The class is checked beforehand because GetModdableComponent logs an error when it
            // finds neither a weapon actor nor an actor class.
            moddable = m_activeItemActor.Get() ? GetModdableComponent() : nullptr;
            bLookedForModdable = true;
        }
        const int32 slotIndex = moddable ? moddable->FindSlotIndex(mod.m_modSlot) : INDEX_NONE;
        const int32 priority = slotIndex != INDEX_NONE ? moddable->GetSlots()[slotIndex].m_slotPrefixPriority : 0;
        adjectives.Add(TPair<int32, FText>(priority, adjective));
    }
    adjectives.StableSort([](const TPair<int32, FText>& a, const TPair<int32, FText>& b) { return a.Key < b.Key; });
    FText name = UQInventoryItem::GetItemDisplayName(true);
    for (const TPair<int32, FText>& adjective : adjectives)
    {
        FFormatNamedArguments args;
        args.Add("PrefixAdjective", adjective.Value);
        args.Add("BaseWeaponName", name);
        name = FText::Format(NSLOCTEXT("QInventory", "ModPrefixDisplayName", "{PrefixAdjective} {BaseWeaponName}"), args);
    }
    if (withMarkup) AddNameColorMarkup(name);
    return name;
}

void UQInventoryItem_ModdedWeapon::InitializeFeatsComp(UQGameplayAttributeComponent* attributeComponent, UQFeatsComponent* featsComponent) const
{
    Super::InitializeFeatsComp(attributeComponent, featsComponent);
    if (featsComponent) AddModFeats(*featsComponent);
}

void UQInventoryItem_ModdedWeapon::AddModFeats(UQFeatsComponent& featsComponent) const
{
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        const UQWeaponModification* defaults = GetModDefaults(mod);
        // Feats meant for the owning pawn must not land on the component given here as well.
        if (!defaults || defaults->m_addToOwningPawnInstead) continue;
        for (const FName& feat : defaults->m_addedFeats) featsComponent.AddFeatWithConfigs(feat, mod.m_featConfigs);
    }
}

// ---------------------------------------------------------------------------------------------
// item overrides
// ---------------------------------------------------------------------------------------------
void UQInventoryItem_ModdedWeapon::OnAdded(int32 numItems, AQInventory* inventory)
{
    // Generated before the base runs, so that the base's handling of the added item finds finished
    // values. The result is ignored: on failure the list stays as it was.
    SetupMods();
    Super::OnAdded(numItems, inventory);
}

bool UQInventoryItem_ModdedWeapon::ApplyItemConfiguration(AQEquippableActor* actor)
{
    AQWeapon* weapon = Cast<AQWeapon>(actor);
    if (!weapon)
    {
        // the weapon item refuses it, and says why
        Super::ApplyItemConfiguration(actor);
        return false;
    }
    UQWeaponComponentModdable* component = weapon->m_moddableComponent;
    if (!component)
    {
        Super::ApplyItemConfiguration(actor);
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::ApplyItemConfiguration: %s: Attempting to mod a weapon with no moddable component", *weapon->GetName());
        return false;
    }
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    if (inventory && inventory->GetNetMode() == NM_Client && !weapon->HasAnyFlags(RF_Transient))
    {
        // a client does not rebuild the mods of a persistent weapon: the component applies what it has
        component->MarkModificationsDirty(true);
        return Super::ApplyItemConfiguration(actor);
    }
    // Updates are held back while the slots change one by one; MarkModificationsDirty after the
    // loop then covers the whole set.
    component->SuspendModificationUpdates();
    // a copy: mounting may save the slots back into m_modSetup
    const TArray<FQInventoryWeaponMod> records = m_modSetup;
    for (const FQInventoryWeaponMod& record : records)
    {
        if (IsValidMod(record))
        {
            if (component->IsModSupported(record.m_weaponModBlueprint.Get())) component->AddModFromBlueprint(record);
            else UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::ApplyItemConfiguration: %s: Mod is not supported: %s", *GetName(), *ModClassNameOf(record));
        }
        else if (component->ContainsSlot(record.m_modSlot))
        {
            // An empty record is an order to clear: without this a mod mounted earlier on a reused
            // actor would stay.
            component->RemoveModFromSlotOnServer(record.m_modSlot);
        }
        else
        {
            UE_LOG(LogQWeapon, Warning, "UQInventoryItem_ModdedWeapon::ApplyItemConfiguration: %s: Slot does not exist: %s", *GetName(), *record.m_modSlot.ToString());
        }
    }
    component->MarkModificationsDirty(true);
    return Super::ApplyItemConfiguration(actor);
}

bool UQInventoryItem_ModdedWeapon::ApplyWeaponConfiguration()
{
    Super::ApplyWeaponConfiguration();
    const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor());
    if (!weapon) return false;
    if (!weapon->m_moddableComponent)
    {
        UE_LOG(LogQWeapon, Error, "UQInventoryItem_ModdedWeapon::ApplyWeaponConfiguration: %s: Attempting to mod a weapon with no moddable component", *weapon->GetName());
        return false;
    }
    SaveWeaponMods(weapon->m_moddableComponent, false);
    return true;
}

void UQInventoryItem_ModdedWeapon::FillRepData(FQInvItemRepData& r_data) const
{
    Super::FillRepData(r_data);
    CopyValidMods(r_data.m_weaponMods);
}

bool UQInventoryItem_ModdedWeapon::ApplyRepData(const FQInvItemRepData& repData)
{
    // LoadModSetup completes the values where this item has authority
    LoadModSetup(repData.m_weaponMods);
    Super::ApplyRepData(repData);
    return true;
}

void UQInventoryItem_ModdedWeapon::GetBasePrice(FQItemPriceValue& value, TArray<FQItemPriceValue>& modValues, int32& numMods, const UWorld* forWorld) const
{
    Super::GetBasePrice(value, modValues, numMods, forWorld);
    // Whatever the base put into the mod list is dropped, also when a missing world, game state or
    // table ends the method early: the price is then the weapon's alone.
    modValues.Reset();
    numMods = 0;
    if (!forWorld) return;
    const AQWorldSettings* settings = Cast<AQWorldSettings>(forWorld->GetWorldSettings(false, false));
    const AQGameReplicationInfo* gameState = forWorld->GetGameState<AQGameReplicationInfo>();
    UQDataTable* table = settings ? settings->GetItemsDataTable() : nullptr;
    if (!gameState || !table) return;
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        if (!IsValidMod(mod)) continue;
        // numMods counts mods in the game's real slots, whereas modValues takes all valid ones.
        // Three mounted mods of which one sits outside those slots give three values and a count
        // of two.
        if (gameState->m_realModSlotNames.Contains(mod.m_modSlot)) ++numMods;
        const FName rowName = ItemRowNameOfClass(mod.m_weaponModBlueprint.Get());
        const FQItemDataTable* row = table->FindRow<FQItemDataTable>(rowName, FString("UQInventoryItem_ModdedWeapon::GetBasePrice"), false);
        if (!row) UE_LOG(LogQInventory, Error, "UQInventoryItem::GetBasePrice: no entry for item %s", *rowName.ToString());
        FQItemPriceValue& modValue = modValues.Emplace_GetRef();
        modValue.m_basePrice = row ? row->m_baseCost : DefaultBasePrice;
        // Power levels start at 1: a rarity with the value 2 gives level 3, and QIR_None, which
        // lies past the tiers, is priced at level 1.
        modValue.m_powerLevel = mod.m_itemRarity == QIR_None ? 1 : static_cast<int32>(mod.m_itemRarity) + 1;
    }
}

bool UQInventoryItem_ModdedWeapon::GetSalvagedItems(bool resourcesOnly, const UWorld* forWorld, TArray<FQCraftingIngredient>& itemsOut) const
{
    const AQWorldSettings* settings = forWorld ? Cast<AQWorldSettings>(forWorld->GetWorldSettings(false, false)) : nullptr;
    if (!settings) return Super::GetSalvagedItems(resourcesOnly, forWorld, itemsOut);
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    const AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->FindComponentByClass<UQGameplayAttributeComponent>() : nullptr;
    int32 level = 0;
    if (!GetItemLevel(level)) level = 0;
    bool bAny = false;
    for (const FQInventoryWeaponMod& mod : m_modSetup)
    {
        if (!IsValidMod(mod)) continue;
        // The clamp matters for the cast: a level of -1 would turn into 4294967295 as uint32. The
        // |= makes the call for each valid mod, even after one has yielded something.
        bAny |= settings->GetSalvagedItems(ItemRowNameOfClass(mod.m_weaponModBlueprint.Get()), itemsOut, static_cast<uint32>(FMath::Max(level, 0)), mod.m_itemRarity,
                                           resourcesOnly, attributes);
    }
    // The base call has to stand left of the ||: with bAny first, short-circuiting would skip the
    // weapon's own salvage as soon as one mod had yielded something.
    return Super::GetSalvagedItems(resourcesOnly, forWorld, itemsOut) || bAny;
}
