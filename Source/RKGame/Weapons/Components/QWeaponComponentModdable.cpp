/*
 * Mounts weapon mods into named slots and turns them into merged or attached meshes, feats and
 * charge. On the server a mod enters through AddMod or AddModFromBlueprint, SetModInSlot records
 * it in m_modificationSlots, and ApplyModifications rebuilds everything that follows from the
 * slots. The slot's class and charge are mirrored into m_modSlotReplicationData, whose item
 * callbacks make clients create their own mod objects through ClientUpdateModData. Weapon events
 * drive the mods, and only the server spends or regains charge. m_modsEnabled, set by the
 * durability state, switches all effects off while the slots keep their mods.
 */
#include "Weapons/Components/QWeaponComponentModdable.h"

#include "Components/SkeletalMeshComponent.h"
#include "CoreUObject/ObjectHash.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Physics/HitResult.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentShooting.h"
#include "Weapons/Mods/QValidModDataTableRow.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_STRUCT(FQS_WeaponModSlot, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponModSlotReplicatedState, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponModSlotReplicationArray, "/Script/RKGame")
IMPLEMENT_CLASS(UQWeaponComponentModdable, "/Script/RKGame", CLASS_None)

namespace
{
const FName ModdableAdditionalInfoStat("AdditionalInfoStat");
const char* const RemoveModFromSlotCall = "RemoveModFromSlot";
}

void FQS_WeaponModSlot::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_WeaponModSlot;
    // The CPF_Edit properties are authored on the weapon asset. The CPF_Transient ones (mesh
    // component, mod object, mod class) are filled at runtime and are not saved with the asset.
    c.Property("m_slotName", &T::m_slotName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_required", &T::m_required, CPF_Edit);
    c.Property("m_hidden", &T::m_hidden, CPF_Edit);
    c.Property("m_meshComponent", &T::m_meshComponent, CPF_Transient);
    c.Property("m_appliedModification", &T::m_appliedModification, CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_slotToAttachTo", &T::m_slotToAttachTo, CPF_Edit);
    c.Property("m_appliedModBlueprint", &T::m_appliedModBlueprint, CPF_Transient);
    c.Property("m_slotPrefixPriority", &T::m_slotPrefixPriority, CPF_Edit);
    c.Property("m_canMeshAnimateMaterialForEffectMod", &T::m_canMeshAnimateMaterialForEffectMod, CPF_Edit);
}

// ---------------------------------------------------------------------------------------------
// the replicated slot states

void FQWeaponModSlotReplicatedState::DeclareReflection(FClassBuilder& c)
{
    using T = FQWeaponModSlotReplicatedState;
    // These three values are all a client receives about a slot: the mod's class, its charge and
    // the index into m_modificationSlots. The index has a meaning only if both sides list their
    // slots in the same order, which is why ClientUpdateModData checks its range.
    c.Property("m_appliedModBlueprint", &T::m_appliedModBlueprint);
    c.Property("m_chargeAmount", &T::m_chargeAmount);
    c.Property("m_slotIndex", &T::m_slotIndex);
}

void FQWeaponModSlotReplicatedState::PreReplicatedRemove(const FQWeaponModSlotReplicationArray& array)
{
    // The slot keeps what it holds: a removal names no new class.
    if (UQWeaponComponentModdable* component = array.m_owningComponent.Get()) component->ClientUpdateModData(m_slotIndex, m_appliedModBlueprint.Get());
}

// Runs on the client when a slot's item first arrives. The class goes first because
// ClientUpdateModData makes the mod object that the charge is then written to; the other way round
// the charge would find an empty slot and log an error.
void FQWeaponModSlotReplicatedState::PostReplicatedAdd(const FQWeaponModSlotReplicationArray& array)
{
    UQWeaponComponentModdable* component = array.m_owningComponent.Get();
    if (!component) return;
    component->ClientUpdateModData(m_slotIndex, m_appliedModBlueprint.Get());
    if (m_appliedModBlueprint.Get()) component->UpdateWeaponModChargeAmountByIndex(m_slotIndex, m_chargeAmount);
}

// Runs for a new class as well as for a new charge alone. In the second case ClientUpdateModData
// sees the class it already has and returns at once, so the mod object survives and only its
// charge is updated.
void FQWeaponModSlotReplicatedState::PostReplicatedChange(const FQWeaponModSlotReplicationArray& array)
{
    UQWeaponComponentModdable* component = array.m_owningComponent.Get();
    if (!component) return;
    component->ClientUpdateModData(m_slotIndex, m_appliedModBlueprint.Get());
    // an emptied slot carries no charge
    if (m_appliedModBlueprint.Get()) component->UpdateWeaponModChargeAmountByIndex(m_slotIndex, m_chargeAmount);
}

void FQWeaponModSlotReplicationArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQWeaponModSlotReplicationArray::Items);
}

// The result points into Items and is null for an unknown index. Do not keep it across AddSlot,
// since growing the array may move its elements.
FQWeaponModSlotReplicatedState* FQWeaponModSlotReplicationArray::FindSlot(int16 slotIndex)
{
    return Items.FindByPredicate([slotIndex](const FQWeaponModSlotReplicatedState& item) { return item.m_slotIndex == slotIndex; });
}

// Appends without looking for an existing item, so callers try FindSlot first to keep one item per
// slot. MarkItemDirty is what gets the new item sent.
void FQWeaponModSlotReplicationArray::AddSlot(int16 slotIndex)
{
    FQWeaponModSlotReplicatedState& item = Items.Emplace_GetRef();
    item.m_slotIndex = slotIndex;
    MarkItemDirty(item);
}

// Passing null empties the slot but keeps its item. A missing item is created first, so the call
// also works for a slot that OnRegister did not prepare.
void FQWeaponModSlotReplicationArray::UpdateSlotClass(int16 slotIndex, UClass* modClass)
{
    FQWeaponModSlotReplicatedState* item = FindSlot(slotIndex);
    if (!item)
    {
        AddSlot(slotIndex);
        // AddSlot appends, so the new item is the last one; fetching it afterwards avoids a
        // pointer into storage the append may have moved.
        item = &Items.Last();
    }
    // An unchanged class returns before the charge is reset, so repeating a call neither refills
    // the mod nor causes traffic.
    if (item->m_appliedModBlueprint.Get() == modClass) return;
    // The slot's one item changes in place: the array keeps one item per slot, and the key bump
    // carries the change to every client. A new mod starts full, as the server's does.
    item->m_appliedModBlueprint = modClass;
    item->m_chargeAmount = 1.0f;
    MarkItemDirty(*item);
}

// Stores the charge the server's mod now has and marks the item only if the value differs. The
// comparison is exact, so a very small change is still sent.
void FQWeaponModSlotReplicationArray::UpdateSlotCharge(int16 slotIndex, float charge)
{
    FQWeaponModSlotReplicatedState* item = FindSlot(slotIndex);
    if (!item)
    {
        AddSlot(slotIndex);
        item = &Items.Last();
    }
    if (item->m_chargeAmount == charge) return;
    item->m_chargeAmount = charge;
    MarkItemDirty(*item);
}

// ---------------------------------------------------------------------------------------------
// construction and reflection

UQWeaponComponentModdable::UQWeaponComponentModdable(const FObjectInitializer& init) : Super(init)
{
    // All three switches are needed: replication carries m_modSlotReplicationData,
    // bWantsInitializeComponent gets InitializeComponent called, which binds the weapon events,
    // and ticking recharges the mods.
    SetIsReplicated(true);
    bWantsInitializeComponent = true;
    PrimaryComponentTick.bCanEverTick = true;
}

void UQWeaponComponentModdable::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentModdable;
    c.Property("m_modificationSlots", &T::m_modificationSlots, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_supportedModsTable", &T::m_supportedModsTable, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_modSlotReplicationData", &T::m_modSlotReplicationData, CPF_Transient);
    // Being a reflected property, this reference also keeps the unmodified mesh from being garbage
    // collected while the weapon shows a merged one.
    c.Property("m_originalMesh", &T::m_originalMesh, CPF_Transient);
    // Functions without a Blueprint flag are reachable by name through reflection but not from a
    // Blueprint graph. The slot queries and SetMeshCompForSlot carry one.
    c.Function("AddMod", &T::AddMod);
    c.Function("AddModFromBlueprint", &T::AddModFromBlueprint);
    c.Function("ClientUpdateModData", &T::ClientUpdateModData);
    c.Function("ContainsSlot", &T::ContainsSlot, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetMeshComponentForSlot", &T::GetMeshComponentForSlot, FUNC_BlueprintCallable);
    c.Function("GetModInSlot", &T::GetModInSlot, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetModInstanceInSlot", &T::GetModInstanceInSlot, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("HandleDurabilityChange", &T::HandleDurabilityChange);
    c.Function("IsModAttached", &T::IsModAttached, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsModSupported", &T::IsModSupported, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsSlotHidden", &T::IsSlotHidden, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsSlotRequired", &T::IsSlotRequired, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("OnAttackEnded", &T::OnAttackEnded);
    c.Function("OnAttackStarted", &T::OnAttackStarted);
    c.Function("OnMeleeStarted", &T::OnMeleeStarted);
    c.Function("OnShotsFired", &T::OnShotsFired);
    c.Function("SetMeshCompForSlot", &T::SetMeshCompForSlot, FUNC_BlueprintCallable);
}

void UQWeaponComponentModdable::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Only the compact slot states are replicated, not m_modificationSlots. Clients build their
    // mod objects and meshes themselves from the class and the charge.
    DOREPLIFETIME(UQWeaponComponentModdable, m_modSlotReplicationData);
}

// A component without an owner counts as having no authority, so every server-only path refuses to
// run on it.
bool UQWeaponComponentModdable::HasWeaponAuthority() const
{
    const AActor* owner = GetOwner();
    return owner && owner->HasAuthority();
}

// The component is the outer of the new object, but that does not keep it alive. It lasts once a
// slot's reflected m_appliedModification refers to it; otherwise it is collected.
UQWeaponModification* UQWeaponComponentModdable::NewModObject(UClass* modClass)
{
    return NewObject<UQWeaponModification>(this, modClass);
}

// ---------------------------------------------------------------------------------------------
// slot queries

int32 UQWeaponComponentModdable::FindSlotIndex(FName slotName) const
{
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        if (m_modificationSlots[i].m_slotName == slotName) return i;
    }
    return INDEX_NONE;
}

// An unknown slot gives null without a log entry, just as a known slot without a mesh component
// does.
USkeletalMeshComponent* UQWeaponComponentModdable::GetMeshComponentForSlot(FName slotName) const
{
    const int32 index = FindSlotIndex(slotName);
    return index == INDEX_NONE ? nullptr : m_modificationSlots[index].m_meshComponent;
}

// Returns the mod's class, while GetModInstanceInSlot returns the mounted object. Null means an
// empty slot or, with a warning in the log, an unknown one.
UClass* UQWeaponComponentModdable::GetModInSlot(FName slotName) const
{
    const int32 index = FindSlotIndex(slotName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentModdable::GetModInSlot: Unknown slot");
        return nullptr;
    }
    return m_modificationSlots[index].m_appliedModBlueprint.Get();
}

UQWeaponModification* UQWeaponComponentModdable::GetModInstanceInSlot(FName slotName) const
{
    const int32 index = FindSlotIndex(slotName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentModdable::GetModInstanceInSlot: Unknown slot: %s", *slotName.ToString());
        return nullptr;
    }
    return m_modificationSlots[index].m_appliedModification;
}

// An unknown slot counts as not hidden, and nothing is logged, unlike in IsSlotRequired.
bool UQWeaponComponentModdable::IsSlotHidden(FName slotName) const
{
    const int32 index = FindSlotIndex(slotName);
    return index != INDEX_NONE && m_modificationSlots[index].m_hidden;
}

bool UQWeaponComponentModdable::IsSlotRequired(FName slotName) const
{
    const int32 index = FindSlotIndex(slotName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentModdable::IsSlotRequired: Unknown slot");
        return false;
    }
    return m_modificationSlots[index].m_required;
}

bool UQWeaponComponentModdable::IsModAttached(UClass* modBlueprint) const
{
    for (const FQS_WeaponModSlot& slot : m_modificationSlots)
    {
        // The null test keeps a null argument from matching an empty slot. Classes are compared
        // for identity, so a mounted subclass of modBlueprint does not count.
        if (slot.m_appliedModBlueprint.Get() && slot.m_appliedModBlueprint.Get() == modBlueprint) return true;
    }
    return false;
}

// Searches by object identity, not by class. Null is turned away first because it would otherwise
// match the first empty slot. The pointer returned is into m_modificationSlots and is valid only
// while that array is unchanged.
const FQS_WeaponModSlot* UQWeaponComponentModdable::FindSlotForMod(const UQWeaponModification* mod) const
{
    if (!mod) return nullptr;
    return m_modificationSlots.FindByPredicate([mod](const FQS_WeaponModSlot& slot) { return slot.m_appliedModification == mod; });
}

// ---------------------------------------------------------------------------------------------
// validity

bool UQWeaponComponentModdable::CanAcceptMod(const UQWeaponModification* mod) const
{
    if (!mod) return false;
    int32 slotIndex = INDEX_NONE;
    for (const FName& name : mod->m_compatibleSlotNames)
    {
        slotIndex = FindSlotIndex(name);
        if (slotIndex != INDEX_NONE) break;
    }
    if (slotIndex == INDEX_NONE) return false;
    // only the first slot the weapon has decides, even when the mod names further ones
    if (m_modificationSlots[slotIndex].m_hidden || !m_supportedModsTable) return true;
    const UClass* modClass = mod->GetClass();
    for (const FName& rowName : m_supportedModsTable->GetRowNames())
    {
        const FQValidModDataTableRow* row = m_supportedModsTable->FindRowOverride<FQValidModDataTableRow>(rowName, "CanAcceptMod", false);
        if (row && row->Names(modClass)) return true;
    }
    return false;
}

// Reads the slot names from the class default object, so no mod has to be created to ask. Null and
// classes not derived from UQWeaponModification are refused before the default object is touched.
bool UQWeaponComponentModdable::IsModSupported(UClass* modBlueprint) const
{
    if (!modBlueprint || !modBlueprint->IsChildOf(UQWeaponModification::StaticClass())) return false;
    return CanAcceptMod(Cast<UQWeaponModification>(modBlueprint->GetDefaultObject()));
}

// Answers for an inventory item whether or not its weapon exists in the world. A spawned weapon's
// own component decides, and a spawned weapon without one accepts nothing. Otherwise the component
// is looked for among the objects owned by the actor class's default object. A null item or one
// that is not equippable gives false.
bool UQWeaponComponentModdable::IsModItemSupported(const UQWeaponModification* mod, const UQInventoryItem* weaponItem)
{
    const UQInventoryItem_Equippable* item = Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(weaponItem));
    if (!item) return false;
    if (const AQWeapon* weapon = Cast<AQWeapon>(item->GetItemActor()))
        return weapon->m_moddableComponent && weapon->m_moddableComponent->CanAcceptMod(mod);
    // an item that was never spawned: the component templates of its actor class decide
    UClass* actorClass = item->m_activeItemActor.Get();
    const UObject* defaults = actorClass ? actorClass->GetDefaultObject() : nullptr;
    if (!defaults) return false;
    TArray<UObject*> templates;
    GetObjectsWithOuter(defaults, templates);
    for (const UObject* object : templates)
    {
        if (const UQWeaponComponentModdable* component = Cast<UQWeaponComponentModdable>(const_cast<UObject*>(object))) return component->CanAcceptMod(mod);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// mounting

void UQWeaponComponentModdable::AddMod(UQWeaponModification* mod, UClass* modBlueprint)
{
    if (!HasWeaponAuthority())
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::AddMod: Must be called on server!");
        return;
    }
    check(mod);
    int32 chosen = INDEX_NONE;
    int32 firstCompatible = INDEX_NONE;
    for (const FName& name : mod->m_compatibleSlotNames)
    {
        const int32 index = FindSlotIndex(name);
        if (index == INDEX_NONE) continue;
        // Remembered while the search goes on, as the fallback if no compatible slot turns out to
        // be free.
        if (firstCompatible == INDEX_NONE) firstCompatible = index;
        if (!m_modificationSlots[index].m_appliedModBlueprint.Get())
        {
            chosen = index;
            break;
        }
    }
    // every compatible slot taken: the first one's mod is replaced
    if (chosen == INDEX_NONE) chosen = firstCompatible;
    if (chosen == INDEX_NONE)
    {
        const AQWeapon* weapon = GetOwningWeapon();
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::AddMod: %s: No compatible mod slot found", weapon ? *weapon->GetBlueprintName() : "None");
        return;
    }
    // A slot that already holds this class keeps its present object and that object's charge; the
    // one passed in is not mounted.
    if (m_modificationSlots[chosen].m_appliedModBlueprint.Get() == modBlueprint) return;
    SetModInSlot(chosen, mod, modBlueprint);
}

// Makes and mounts a mod from an inventory record. The support test works on the class, so an
// unsupported mod costs no object. The record's slot is only compared with the mod's compatible
// names; AddMod chooses the slot itself. True means that the record passed the checks and was
// handed to AddMod.
bool UQWeaponComponentModdable::AddModFromBlueprint(const FQInventoryWeaponMod& modBlueprint)
{
    if (!HasWeaponAuthority())
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::AddModFromBlueprint: Must be called on server!");
        return false;
    }
    UClass* modClass = modBlueprint.m_weaponModBlueprint.Get();
    if (!modClass)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentModdable::AddModFromBlueprint: mod blueprint is null");
        return false;
    }
    if (!IsModSupported(modClass)) return false;
    UQWeaponModification* mod = NewModObject(modClass);
    check(mod);
    if (!mod->m_compatibleSlotNames.Contains(modBlueprint.m_modSlot))
    {
        const AActor* owner = GetOwner();
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::AddModFromBlueprint: Attempting to add mod '%s' to weapon '%s' in slot '%s', but mod is not compatible",
               *mod->GetName(), owner ? *owner->GetName() : "None", *modBlueprint.m_modSlot.ToString());
        return false;  // the object is left to the collector
    }
    // Must come before AddMod: mounting can run ApplyModFeats straight away, and that reads the
    // feat configurations from m_modStats.
    mod->m_modStats = modBlueprint;
    AddMod(mod, modClass);
    return true;
}

// Accepts every name; ownership and the slot name are checked in RemoveModFromSlot_Implementation,
// where the weapon is at hand.
bool UQWeaponComponentModdable::RemoveModFromSlot_Validate(FName slotName)
{
    return true;
}

// Separates calls that may come from a client from the server's own. If the weapon has a net
// connection, the caller must pass the owner check and name an existing slot. A weapon without a
// connection goes straight to RemoveModFromSlotOnServer, which still tests authority.
void UQWeaponComponentModdable::RemoveModFromSlot_Implementation(FName slotName)
{
    AQWeapon* weapon = GetOwningWeapon();
    // A weapon some player's connection owns may hear this from that client: only its own pawn's.
    const bool fromClient = weapon && weapon->GetNetConnection();
    if (fromClient && !weapon->CheckClientCallOwner(RemoveModFromSlotCall)) return;
    if (fromClient && FindSlotIndex(slotName) == INDEX_NONE)
    {
        UE::Net::RefuseRemoteCall(this, RemoveModFromSlotCall, FString::Printf("weapon %s has no slot %s", *weapon->GetName(), *slotName.ToString()), &LogQWeapon);
        return;
    }
    RemoveModFromSlotOnServer(slotName);
}

// The server's removal, without the caller checks. An unknown slot is logged, and a slot without a
// mod object is left alone, so removing twice does nothing the second time.
void UQWeaponComponentModdable::RemoveModFromSlotOnServer(FName slotName)
{
    if (!HasWeaponAuthority()) return;
    const int32 index = FindSlotIndex(slotName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::RemoveModFromSlot: Invalid slot");
        return;
    }
    if (m_modificationSlots[index].m_appliedModification) SetModInSlot(index, nullptr, nullptr);
}

// Every change of a slot's content goes through here, on server and client alike. The index must
// be valid. The class and the object belong together: both set, or both null to empty the slot. If
// updates are suspended the slot is still changed, and its effects follow at the next
// ApplyModifications.
void UQWeaponComponentModdable::SetModInSlot(int32 slotIndex, UQWeaponModification* mod, UClass* modBlueprint)
{
    check(m_modificationSlots.IsValidIndex(slotIndex));
    FQS_WeaponModSlot& slot = m_modificationSlots[slotIndex];
    if (slot.m_appliedModBlueprint.Get() == modBlueprint) return;
    // The old mod has to be released from the weapon before the slot's pointer is overwritten, as
    // ApplyModifications later reaches only the mods still in slots.
    if (UQWeaponModification* previous = slot.m_appliedModification) previous->SetCurrentWeapon(nullptr);
    slot.m_appliedModBlueprint = modBlueprint;
    slot.m_appliedModification = mod;
    // Clients take this path too when they apply what they received; only the server may write the
    // replicated states.
    if (HasWeaponAuthority()) m_modSlotReplicationData.UpdateSlotClass(static_cast<int16>(slotIndex), slot.m_appliedModBlueprint.Get());
    ApplyModifications(true);
}

// ---------------------------------------------------------------------------------------------
// applying

void UQWeaponComponentModdable::MarkModificationsDirty(bool applyNow)
{
    m_modificationUpdatesEnabled = true;
    if (applyNow) ApplyModifications(true);
}

// A dedicated server renders nothing, so it skips the material work, as does a weapon without a
// material variation.
bool UQWeaponComponentModdable::WantsMaterials(FName materialVariation) const
{
    return !materialVariation.IsNone() && GetNetMode() != NM_DedicatedServer;
}

// Rebuilds all effects from the current slots, so it can be repeated at any time. It does nothing
// while updates are suspended or before the weapon has its inventory item. The merged mesh comes
// first because ApplySlotMeshComponents attaches only if the weapon has a mesh. The broadcast
// comes last, so listeners see the finished state.
void UQWeaponComponentModdable::ApplyModifications(bool saveToItem)
{
    if (!m_modificationUpdatesEnabled) return;
    AQWeapon* weapon = GetOwningWeapon();
    if (!ensure(weapon)) return;
    const UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem());
    if (!item) return;
    ApplyMergedMeshes(*item);
    ApplySlotMeshComponents(*item);
    ApplyModFeats();
    if (saveToItem)
    {
        if (UQInventoryItem_ModdedWeapon* modded = Cast<UQInventoryItem_ModdedWeapon>(const_cast<UQInventoryItem_Weapon*>(item))) modded->SaveWeaponMods(this, false);
    }
    for (const FQS_WeaponModSlot& slot : m_modificationSlots)
    {
        // With mods switched off by durability the mods stay in their slots but are told they have
        // no weapon; switching back on hands them the weapon again.
        if (UQWeaponModification* mod = slot.m_appliedModification) mod->SetCurrentWeapon(m_modsEnabled ? weapon : nullptr);
    }
    OnModConfigChanged.Broadcast();
}

// Covers the slots without a mesh component of their own: their mods' meshes are merged with the
// weapon's original mesh into one. With mods A and B on original O the list is A, B, O. With
// nothing to merge, or with mods disabled, the original is put back.
void UQWeaponComponentModdable::ApplyMergedMeshes(const UQInventoryItem_Weapon& item)
{
    AQWeapon* weapon = GetOwningWeapon();
    const int32 level = item.GetAppearanceLevel();
    const FName variation = item.GetMaterialVariation();
    TArray<USkeletalMesh*> meshes;
    if (m_modsEnabled)
    {
        for (const FQS_WeaponModSlot& slot : m_modificationSlots)
        {
            const UQWeaponModification* mod = slot.m_appliedModification;
            // Slots with a mesh component are skipped here because ApplySlotMeshComponents shows
            // their mods; merging them too would draw them twice.
            if (slot.m_meshComponent || !mod || !mod->m_skeletalMesh) continue;
            USkeletalMesh* mesh = mod->m_skeletalMesh;
            if (WantsMaterials(variation))
            {
                TArray<UMaterialInterface*> materials;
                mod->GetMaterialsForAppearance(level, variation, materials);
                if (!materials.IsEmpty())
                {
                    // If no coloured copy can be made, the mod's own mesh stays in the list and
                    // the mod appears in its default materials.
                    if (USkeletalMesh* coloured = item.CopyMaterialsToMesh(mesh, materials)) mesh = coloured;
                }
                else
                {
                    UE_LOG(LogQWeapon, Warning,
                           "UQWeaponComponentModdable::ApplyModifications: Mod %s has material variation %s for level %d but no material was specified by "
                           "GetMaterialForAppearance",
                           *mod->GetName(), *variation.ToString(), level);
                }
            }
            meshes.Add(mesh);
            // A merged mesh becomes part of the weapon's mesh and has nothing that could be
            // attached to a socket. The request is logged and the mesh is merged all the same.
            if (!mod->m_targetSocketName.IsNone())
                UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::ApplyModifications: Modification %s requests a socket to attach to but modslot doesn't support sockets!",
                       *mod->GetName());
        }
    }
    const USkeletalMeshComponent* weaponMesh = weapon->GetMesh();
    USkeletalMesh* current = weaponMesh ? weaponMesh->GetSkeletalMesh() : nullptr;
    // Clearing the flag along with the mesh lets the next merge take whatever mesh the weapon has
    // then as its original.
    auto restoreOriginal = [&]() {
        weapon->SetSkeletalMesh(m_originalMesh, true);
        m_originalMesh = nullptr;
        m_hasOriginalMesh = false;
    };
    if (meshes.IsEmpty())
    {
        if (m_hasOriginalMesh) restoreOriginal();
        else if (current) weapon->SetSkeletalMesh(current, true);
        return;
    }
    // The original is captured once, before the first merge. On later calls the current mesh is
    // already a merged one; taking that as the base would keep removed mods visible and add the
    // others again. The separate flag is needed because the original may itself be null.
    if (!m_hasOriginalMesh)
    {
        m_originalMesh = current;
        m_hasOriginalMesh = true;
    }
    if (m_originalMesh) meshes.Add(m_originalMesh);
    // A single entry needs no merge. As at least one mod mesh is in the list here, that happens
    // only if the weapon had no original mesh. A failed merge falls back to the original.
    USkeletalMesh* result = meshes.Num() == 1 ? meshes[0] : UQKismetFunctionLibrary::CreateMergedMesh(meshes);
    if (result) weapon->SetSkeletalMesh(result, false);
    else restoreOriginal();
}

// Covers the slots with a mesh component of their own: sets the mod's mesh and materials, then
// attaches the component to the weapon's root or to the mod in another slot. An empty slot, or any
// slot while mods are disabled, has its mesh cleared.
void UQWeaponComponentModdable::ApplySlotMeshComponents(const UQInventoryItem_Weapon& item)
{
    AQWeapon* weapon = GetOwningWeapon();
    const int32 level = item.GetAppearanceLevel();
    const FName variation = item.GetMaterialVariation();
    const USkeletalMeshComponent* weaponMesh = weapon->GetMesh();
    for (const FQS_WeaponModSlot& slot : m_modificationSlots)
    {
        USkeletalMeshComponent* component = slot.m_meshComponent;
        if (!component) continue;
        const UQWeaponModification* mod = slot.m_appliedModification;
        if (!mod || !m_modsEnabled)
        {
            component->SetSkeletalMesh(nullptr);
            continue;
        }
        // Stays null if the slot names no other slot, or if that slot is missing or empty. The
        // last two are logged, and the component then goes to the weapon's root.
        const FQS_WeaponModSlot* target = nullptr;
        if (!slot.m_slotToAttachTo.IsNone())
        {
            const int32 targetIndex = FindSlotIndex(slot.m_slotToAttachTo);
            if (targetIndex == INDEX_NONE)
                UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::ApplyModifications: Attempting to attach mod %s to slot %s, but no slot found!", *mod->GetName(),
                       *slot.m_slotToAttachTo.ToString());
            else if (!m_modificationSlots[targetIndex].m_appliedModification)
                UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::ApplyModifications: Attempting to attach mod %s to slot %s, but slot has no mod!", *mod->GetName(),
                       *slot.m_slotToAttachTo.ToString());
            else
                target = &m_modificationSlots[targetIndex];
        }
        component->SetSkeletalMesh(mod->m_skeletalMesh);
        if (WantsMaterials(variation))
        {
            TArray<UMaterialInterface*> materials;
            mod->GetMaterialsForAppearance(level, variation, materials);
            if (materials.IsEmpty())
                UE_LOG(LogQWeapon, Warning,
                       "UQWeaponComponentModdable::ApplyModifications: mod %s has material variation %s for level %d but no material was specified by "
                       "GetMaterialForAppearance",
                       *mod->GetName(), *variation.ToString(), level);
            // The list's position is the material index on the component, so the order returned by
            // GetMaterialsForAppearance matters.
            for (int32 i = 0; i < materials.Num(); ++i) component->SetMaterial(i, materials[i]);
        }
        if (!weaponMesh || !weaponMesh->GetSkeletalMesh())
        {
            UE_LOG(LogQWeapon, Warning, "ApplyModifications: Owning weapon %s has no mesh!", *weapon->GetName());
            continue;
        }
        // The socket name is the mod's own name plus the suffix of the mod it sits on: "Sight" and
        // a suffix "_Long" give "Sight_Long". If both are empty the component attaches without a
        // socket.
        FString socket = mod->m_targetSocketName.IsNone() ? FString() : mod->m_targetSocketName.ToString();
        USceneComponent* parent = weapon->GetRootComponent();
        if (target)
        {
            const FName suffix = target->m_appliedModification->m_otherModSocketSuffix;
            if (!suffix.IsNone()) socket += suffix.ToString();
            // A target whose mesh was merged into the weapon has no component to attach to, so the
            // root stays the parent, still with the suffixed socket name.
            if (target->m_meshComponent) parent = target->m_meshComponent;
        }
        // The slot's component may itself be the parent found; it must not be attached to itself.
        if (parent && parent != component) component->AttachTo(parent, socket.IsEmpty() ? NAME_None : FName(*socket));
    }
}

// Decides how a slot's mod is displayed: with a component ApplySlotMeshComponents handles it, with
// null ApplyMergedMeshes does. The attachment made here is only a first one, to the root without a
// socket. The mod's mesh, parent and socket follow at the next ApplyModifications.
void UQWeaponComponentModdable::SetMeshCompForSlot(USkeletalMeshComponent* meshComp, FName forSlot)
{
    const int32 index = FindSlotIndex(forSlot);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentModdable::SetMeshCompForSlot: No slot found with name %s", *forSlot.ToString());
        return;
    }
    m_modificationSlots[index].m_meshComponent = meshComp;
    AQWeapon* weapon = GetOwningWeapon();
    check(weapon);
    if (meshComp && weapon->GetRootComponent() && weapon->GetRootComponent() != meshComp) meshComp->AttachTo(weapon->GetRootComponent());
}

// ---------------------------------------------------------------------------------------------
// feats

void UQWeaponComponentModdable::ApplyModFeats()
{
    // A real copy, because the map is emptied and refilled next while the old grants are still
    // needed for the comparison.
    const TMap<FName, FQModFeatGrant> previous = m_modFeats;
    m_modFeats.Empty();
    if (m_modsEnabled)
    {
        for (const FQS_WeaponModSlot& slot : m_modificationSlots)
        {
            UQWeaponModification* mod = slot.m_appliedModification;
            if (!mod || !mod->IsCharged()) continue;
            for (const FName& feat : mod->m_addedFeats)
            {
                // the first charged mod that names a feat owns it
                if (m_modFeats.Contains(feat)) continue;
                FQModFeatGrant grant;
                grant.m_mod = mod;
                grant.m_toPawn = mod->m_addToOwningPawnInstead;
                m_modFeats.Add(feat, grant);
            }
        }
    }
    AQWeapon* weapon = GetOwningWeapon();
    UQFeatsComponent* weaponFeats = weapon ? weapon->m_featsComponent : nullptr;
    // Also ensures that the weapon is not null wherever grants are handled below: without a weapon
    // there is no feats component, and any grant returns here.
    if (!m_modFeats.IsEmpty() && !weaponFeats)
    {
        ensure(0 && "Mods are adding feats but weapon has no feats component!");
        return;
    }
    if (!HasWeaponAuthority()) return;
    const AQPawn* pawn = GetOwningPawn();
    UQFeatsComponent* pawnFeats = pawn ? pawn->m_featsComponent : nullptr;
    for (const auto& [feat, grant] : previous)
    {
        if (m_modFeats.Contains(feat)) continue;
        // The old grant remembers whether the feat went to the pawn or the weapon, so it is taken
        // from the same kind of holder. Without a pawn a pawn feat is skipped.
        if (UQFeatsComponent* feats = grant.m_toPawn ? pawnFeats : weaponFeats) feats->RemoveFeat(feat);
    }
    for (const auto& [feat, grant] : m_modFeats)
    {
        if (previous.Contains(feat)) continue;
        UQFeatsComponent* feats = grant.m_toPawn ? pawnFeats : weaponFeats;
        if (!feats) continue;
        const UQWeaponModification* mod = grant.m_mod.Get();
        feats->AddFeatWithConfigs(feat, mod ? mod->m_modStats.m_featConfigs : FQS_FeatConfigSet());
        // A weapon that is put away may still receive a mod. Its pawn feat is added but kept
        // disabled until Activate enables it.
        if (grant.m_toPawn && weapon->GetCurrentItemEquipState() == IES_Deactivated) feats->DisableFeat(feat);
    }
}

// Touches only feats granted to the pawn; those on the weapon's own feats component stay as they
// are. Disabling keeps the grant in m_modFeats, so enabling needs no new AddFeatWithConfigs.
void UQWeaponComponentModdable::SetModFeatsEnabled(bool enabled)
{
    const AQPawn* pawn = GetOwningPawn();
    UQFeatsComponent* feats = pawn ? pawn->m_featsComponent : nullptr;
    if (!feats) return;
    for (const auto& [feat, grant] : m_modFeats)
    {
        if (!grant.m_toPawn) continue;
        if (enabled) feats->EnableFeat(feat);
        else feats->DisableFeat(feat);
    }
}

// Pawn feats from mods are tied to this component's activation, so a weapon the pawn merely
// carries does not lend them.
void UQWeaponComponentModdable::Activate(bool bReset)
{
    SetModFeatsEnabled(true);
    Super::Activate(bReset);
}

void UQWeaponComponentModdable::Deactivate()
{
    SetModFeatsEnabled(false);
    Super::Deactivate();
}

// ---------------------------------------------------------------------------------------------
// weapon events

void UQWeaponComponentModdable::BindWeaponEvents()
{
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon) return;
    UQWeaponComponentShooting* shooting = weapon->GetActiveShootingComponent();
    if (!shooting) shooting = weapon->GetShootingComponent();
    UQWeaponComponentMelee* melee = weapon->GetActiveMeleeComponent();
    if (!melee) melee = weapon->FindComponentByClass<UQWeaponComponentMelee>();
    UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent();
    if (m_boundShooting.Get() != shooting)
    {
        // The bound sources are held weakly; one destroyed in the meantime yields null and needs
        // no unbinding.
        if (UQWeaponComponentShooting* old = m_boundShooting.Get())
        {
            old->OnShotsFired.RemoveAll(this);
            old->OnShotImpacted.RemoveAll(this);
            old->OnShootingEnded.RemoveAll(this);
        }
        m_boundShooting = shooting;
        if (shooting)
        {
            shooting->OnShotsFired.AddUObject(this, &UQWeaponComponentModdable::OnShotsFired);
            shooting->OnShotImpacted.AddUObject(this, &UQWeaponComponentModdable::OnShotImpacted);
            shooting->OnShootingEnded.AddUObject(this, &UQWeaponComponentModdable::OnAttackEnded);
        }
    }
    if (m_boundMelee.Get() != melee)
    {
        if (UQWeaponComponentMelee* old = m_boundMelee.Get())
        {
            old->OnMeleeImpacted.RemoveAll(this);
            old->OnMeleeStarted.RemoveAll(this);
            old->OnMeleeEnded.RemoveAll(this);
        }
        m_boundMelee = melee;
        if (melee)
        {
            melee->OnMeleeImpacted.AddUObject(this, &UQWeaponComponentModdable::OnMeleeImpacted);
            melee->OnMeleeStarted.AddUObject(this, &UQWeaponComponentModdable::OnMeleeStarted);
            melee->OnMeleeEnded.AddUObject(this, &UQWeaponComponentModdable::OnAttackEnded);
        }
    }
    if (m_boundDurability.Get() != durability)
    {
        if (UQWeaponComponentDurability* old = m_boundDurability.Get()) old->OnDurabilityChanged.RemoveAll(this);
        m_boundDurability = durability;
        if (durability) durability->OnDurabilityChanged.AddUObject(this, &UQWeaponComponentModdable::HandleDurabilityChange);
    }
}

// Together with the three handlers below, this adapts the shooting and melee delegates to the
// common attack events. The shot count is not used: each broadcast counts as one attack start,
// however many shots it reports.
void UQWeaponComponentModdable::OnShotsFired(int16 numShots)
{
    OnAttackStarted();
}

void UQWeaponComponentModdable::OnShotImpacted(const FHitResult& hitResult, TSubclassOf<UQDamageType> damageType)
{
    OnAttackHit(hitResult);
}

void UQWeaponComponentModdable::OnMeleeStarted(FName attackName)
{
    OnAttackStarted();
}

void UQWeaponComponentModdable::OnMeleeImpacted(const FHitResult& hitResult)
{
    OnAttackHit(hitResult);
}

// Told to every mounted mod, charged or not, and without an authority test, whereas OnAttackHit is
// limited to charged mods on the server.
void UQWeaponComponentModdable::OnAttackStarted()
{
    if (!m_modsEnabled) return;
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        if (UQWeaponModification* mod = m_modificationSlots[i].m_appliedModification) mod->OnAttackStarted();
    }
}

void UQWeaponComponentModdable::OnAttackEnded()
{
    if (!m_modsEnabled) return;
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        if (UQWeaponModification* mod = m_modificationSlots[i].m_appliedModification) mod->OnAttackEnded();
    }
}

// Server only; clients learn the resulting charge through the slot states. Every charged mod hears
// of every hit, but charge is spent only when the target is a pawn that the weapon's instigator
// can damage. Hitting a wall, or hitting without an instigator controller, costs nothing.
void UQWeaponComponentModdable::OnAttackHit(const FHitResult& hitResult)
{
    if (!m_modsEnabled || !HasWeaponAuthority()) return;
    const AQWeapon* weapon = GetOwningWeapon();
    AQPawn* hitPawn = Cast<AQPawn>(hitResult.GetActor());
    AController* instigator = weapon ? weapon->GetInstigatorController() : nullptr;
    const bool enemyHit = hitPawn && instigator && hitPawn->CanBeDamagedBy(instigator);
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        UQWeaponModification* mod = m_modificationSlots[i].m_appliedModification;
        if (!mod || !mod->IsCharged()) continue;
        // Comes before ConsumeCharge, so the mod reacts to the hit with the charge it had when it
        // landed.
        mod->OnAttackHit(hitResult);
        if (!enemyHit) continue;
        mod->ConsumeCharge();
        m_modSlotReplicationData.UpdateSlotCharge(static_cast<int16>(i), mod->GetCurrentCharge());
    }
    // The hit may have used up a mod's charge, and feats of an uncharged mod have to be withdrawn
    // now.
    ApplyModFeats();
}

// Follows the durability state's m_supportsWeaponMods. A change within states that agree on it
// does nothing, so the costly rebuild runs only when support flips. The slots keep their mods, and
// a state that supports mods again brings all effects back. An unknown state index is ignored.
void UQWeaponComponentModdable::HandleDurabilityChange(float newDurability, int32 durabilityStateIndex)
{
    const AQWeapon* weapon = GetOwningWeapon();
    if (!ensure(weapon)) return;
    const UQWeaponComponentDurability* durability = weapon->GetDurabilityComponent();
    if (!durability || !durability->m_durabilityStates.IsValidIndex(durabilityStateIndex)) return;
    const bool supported = durability->m_durabilityStates[durabilityStateIndex].m_supportsWeaponMods;
    if (supported == m_modsEnabled) return;
    m_modsEnabled = supported;
    // Not saved to the item: the slots' contents are unchanged, only their effects are switched.
    ApplyModifications(false);
}

// ---------------------------------------------------------------------------------------------
// charge

void UQWeaponComponentModdable::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!m_modsEnabled) return;
    const bool authority = HasWeaponAuthority();
    bool chargedStateFlipped = false;
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        UQWeaponModification* mod = m_modificationSlots[i].m_appliedModification;
        if (!mod) continue;
        if (authority)
        {
            const bool wasCharged = mod->IsCharged();
            mod->TickCharge(deltaTime);
            // clients hear of the charge only when it crosses the threshold, not every tick
            if (mod->IsCharged() != wasCharged)
            {
                m_modSlotReplicationData.UpdateSlotCharge(static_cast<int16>(i), mod->GetCurrentCharge());
                chargedStateFlipped = true;
            }
        }
        mod->OnTick(deltaTime);
    }
    // Done once after the loop, so that several mods flipping in one tick cause a single
    // comparison of feats.
    if (chargedStateFlipped) ApplyModFeats();
}

// Server only, and nothing while mods are disabled. Mods at or above their threshold are passed
// over: with a threshold of 0.5 a mod at 0.4 receives the amount, one at 0.5 does not. Unlike
// recharging in TickComponent, each addition is put into the slot states at once.
void UQWeaponComponentModdable::AddModCharge(float amount)
{
    if (!HasWeaponAuthority() || !m_modsEnabled) return;
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        UQWeaponModification* mod = m_modificationSlots[i].m_appliedModification;
        if (!mod || mod->GetCurrentCharge() >= mod->GetChargedThreshold()) continue;
        mod->AddCharge(amount);
        m_modSlotReplicationData.UpdateSlotCharge(static_cast<int16>(i), mod->GetCurrentCharge());
    }
}

// ---------------------------------------------------------------------------------------------
// clients

void UQWeaponComponentModdable::ClientUpdateModData(int32 slotIndex, UClass* modBP)
{
    const int16 index = static_cast<int16>(slotIndex);
    if (!m_modificationSlots.IsValidIndex(index))
    {
        // server and client weapon assets differ: nothing to show in a slot this copy lacks
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentModdable::ClientUpdateModData: slot index %d out of range on %s; ignored", slotIndex, *GetName());
        return;
    }
    // A class that is not a weapon modification is treated like null and empties the slot.
    UClass* modClass = modBP && modBP->IsChildOf(UQWeaponModification::StaticClass()) ? modBP : nullptr;
    if (m_modificationSlots[index].m_appliedModBlueprint.Get() == modClass) return;
    // SetModInSlot would apply the modifications itself; with updates suspended only the slot
    // changes, and the single ApplyModifications below does the expensive mesh work once.
    SuspendModificationUpdates();
    SetModInSlot(index, modClass ? NewModObject(modClass) : nullptr, modClass);
    m_modificationUpdatesEnabled = true;
    ApplyModifications(true);
}

// Writes a replicated charge into the client's mod object. While mods are disabled the value is
// dropped. Callers make sure the slot's class is set first, because a slot without a mod object is
// logged as an error.
void UQWeaponComponentModdable::UpdateWeaponModChargeAmountByIndex(int32 slotIndex, float charge)
{
    const int16 index = static_cast<int16>(slotIndex);
    if (!m_modsEnabled || !m_modificationSlots.IsValidIndex(index)) return;
    if (UQWeaponModification* mod = m_modificationSlots[index].m_appliedModification)
    {
        mod->SetChargeAmount(charge);
        return;
    }
    const AQWeapon* weapon = GetOwningWeapon();
    UE_LOG(LogQWeapon, Error, "UpdateWeaponModChargeAmountByIndex: m_appliedModification is nullptr. name: %s. slot index: %i. m_owningWeapon: %s", *GetName(),
           slotIndex, weapon ? *weapon->GetName() : "None");
}

// ---------------------------------------------------------------------------------------------
// engine and weapon hooks

void UQWeaponComponentModdable::OnRegister()
{
    Super::OnRegister();
    if (AQWeapon* weapon = GetOwningWeapon()) weapon->m_moddableComponent = this;
    // Set before the client's early return below, because the replication callbacks on clients
    // reach the component through this pointer.
    m_modSlotReplicationData.m_owningComponent = this;
    // a client's copy registers before it learns its role: only the server makes the slot states
    if (GetNetMode() == NM_Client || !HasWeaponAuthority()) return;
    for (int32 i = 0; i < m_modificationSlots.Num(); ++i)
    {
        // registered again (pooling): the slots keep their items
        if (!m_modSlotReplicationData.FindSlot(static_cast<int16>(i))) m_modSlotReplicationData.AddSlot(static_cast<int16>(i));
    }
}

// The first binding of the weapon's events; OnWeaponActivated repeats it because the active
// shooting or melee component may be a different one by then.
void UQWeaponComponentModdable::InitializeComponent()
{
    Super::InitializeComponent();
    BindWeaponEvents();
}

void UQWeaponComponentModdable::OnWeaponActivated()
{
    BindWeaponEvents();
}

// Registers the charge attributes with a base value of 0. The attribute component must not be
// null.
void UQWeaponComponentModdable::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    attributeComponent->AddAttribute(UQWeaponModification::RechargeTimeAttribute, 0.0f);
    attributeComponent->AddAttribute(UQWeaponModification::ChargedThresholdAttribute, 0.0f);
    attributeComponent->AddAttribute(UQWeaponModification::ChargeUsedPerHitAttribute, 0.0f);
}

// Adds each mod's text to the card's additional info. It reads the item's mod records and the
// class defaults, so it needs neither a spawned weapon nor mounted mods.
void UQWeaponComponentModdable::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                   const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    FText text;
    // Text already on the card is taken out, extended and put back, so that what was written under
    // this key before is kept. It is copied before Remove, which ends the life of the entry the
    // pointer refers to.
    if (const FText* stored = r_stats.Find(ModdableAdditionalInfoStat))
    {
        text = *stored;
        r_stats.Remove(ModdableAdditionalInfoStat);
    }
    if (const UQInventoryItem_ModdedWeapon* modded = Cast<UQInventoryItem_ModdedWeapon>(const_cast<UQInventoryItem_Weapon*>(weaponItem)))
    {
        for (const FQInventoryWeaponMod& record : modded->m_modSetup)
        {
            UClass* modClass = record.m_weaponModBlueprint.Get();
            if (const UQWeaponModification* defaults = modClass ? Cast<UQWeaponModification>(modClass->GetDefaultObject()) : nullptr)
                defaults->AppendAdditionalInfo(text, &record.m_featConfigs);
        }
    }
    // With no text at all the key stays absent instead of holding an empty entry.
    if (!text.IsEmpty()) r_stats.Add(ModdableAdditionalInfoStat, text);
}

// Items of other weapon classes carry no mod setup and are passed over, as is null.
void UQWeaponComponentModdable::OnInventoryItemSet(UQInventoryItem_Weapon* weaponItem)
{
    if (UQInventoryItem_ModdedWeapon* modded = Cast<UQInventoryItem_ModdedWeapon>(weaponItem)) modded->ApplyItemConfiguration(GetOwningWeapon());
}
