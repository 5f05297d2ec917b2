/*
 * Turns an item record into the visible weapon pickup. SetupWeaponItem packs loose arguments into
 * a record, and SetupItemFromRepData does the work: it checks the class, lets the base take the
 * record, creates a temporary item to read mesh and mods from, and marks that item for destruction
 * at the end. SetSkeletalMesh reads the pickup's record member, so the base's setup has to come
 * before the mesh is set. Components made for mod slots outlive a setup; the next one empties them
 * and fills them again.
 */
#include "Inventory/QPickupWeapon.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"

IMPLEMENT_STRUCT(FQSlotModMesh, "/Script/RKGame")
IMPLEMENT_CLASS(AQPickupWeapon, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("QPickupWeapon_SetupItemFromRepData", STAT_QPickupWeapon_SetupItemFromRepData, STATGROUP_QGameplay);
DECLARE_CYCLE_STAT("QPickupWeapon_SetupModMeshes", STAT_QPickupWeapon_SetupModMeshes, STATGROUP_QGameplay);

namespace
{
bool PickupWeaponIsDedicatedServer(const UWorld* world)
{
    // A null world counts as not dedicated, so meshes and materials are then set up in full.
    return world && world->IsNetMode(NM_DedicatedServer);
}

void PickupWeaponApplyMaterials(USkeletalMeshComponent& component, const TArray<UMaterialInterface*>& materials)
{
    for (int32 i = 0; i < materials.Num(); ++i)
    {
        // A null entry leaves its slot's material alone and the index still advances: with {A,
        // null, C}, slots 0 and 2 are set and slot 1 keeps what it has.
        if (!ensure(materials[i])) continue;
        component.SetMaterial(i, materials[i]);
    }
}
}

void FQSlotModMesh::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mesh", &FQSlotModMesh::m_mesh, CPF_Transient);
}

void AQPickupWeapon::DeclareReflection(FClassBuilder& c)
{
    using T = AQPickupWeapon;
    c.Property("m_hiddenBones", &T::m_hiddenBones, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_modMeshes", &T::m_modMeshes, CPF_Transient);
    c.Function("SetupWeaponItem", &T::SetupWeaponItem, FUNC_BlueprintCallable);
    c.Function("IsItemLevelTooHighFor", &T::IsItemLevelTooHighFor, FUNC_BlueprintCallable);
    c.ScriptEvent("CreateModSlotMeshComponent");
}

void AQPickupWeapon::SetupWeaponItem(UClass* itemBlueprint, int32 itemCount, const TArray<FQInventoryWeaponMod>& modSetup, float durability,
                                     EQItemRarity itemRarity)
{
    if (!itemBlueprint) UE_LOG(LogQWeapon, Error, "AQPickupWeapon::SetupWeaponItem: null itemBlueprint specified for %s", *GetName());
    FQInvItemRepData record;
    // Null and non-item classes both end up as null here; the record is still passed on, and
    // SetupItemFromRepData turns it down with its own error. Fields not assigned here, such as
    // item level and material variation, keep the record's defaults.
    record.m_itemBlueprintAsset = itemBlueprint && itemBlueprint->IsChildOf(UQInventoryItem::StaticClass()) ? itemBlueprint : nullptr;
    record.m_itemCount = UE::QInventory::ToRecordCount16(itemCount);
    record.m_currentDurability = durability;
    record.m_itemRarity = itemRarity;
    if (!modSetup.IsEmpty()) record.m_weaponMods = modSetup;
    SetupItemFromRepData(record);
}

void AQPickupWeapon::SetupItemFromRepData(const FQInvItemRepData& repData)
{
    SCOPE_CYCLE_COUNTER(STAT_QPickupWeapon_SetupItemFromRepData);
    UClass* itemClass = repData.GetItemBlueprint();
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
    {
        UE_LOG(LogQWeapon, Error, "AQPickupWeapon::SetupItemFromRepData: no item object");
        return;
    }
    // Asked of the class's default object, so a wrong class is turned down without creating an
    // item and before Super has touched the pickup.
    if (!Cast<UQInventoryItem_Weapon>(itemClass->GetDefaultObject()))
    {
        UE_LOG(LogQWeapon, Error, "AQPickupWeapon::SetupItemFromRepData: no weapon item");
        return;
    }
    Super::SetupItemFromRepData(repData);

    // A working item that exists only to be read for mesh, mods and appearance. Both exits below
    // mark it for destruction, and a new early return has to do the same.
    UQInventoryItem* item = CreateInventoryItem();
    UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(item);
    if (!weapon)
    {
        UE_LOG(LogQWeapon, Warning, "AQPickupWeapon::SetupItemFromRepData: No weapon item (%s)", *GetName());
        if (item) item->MarkPendingKill();
        return;
    }
    UWorld* world = GetWorld();
    // Comes before the mod meshes because those attach to the root component or to each other by
    // socket. The call is virtual, so the override below also applies the variation's materials.
    SetSkeletalMesh(weapon->GetMesh(world));
    if (!PickupWeaponIsDedicatedServer(world))
    {
        if (UQInventoryItem_ModdedWeapon* modded = Cast<UQInventoryItem_ModdedWeapon>(weapon)) SetupModMeshes(modded);
        TArray<USkeletalMeshComponent*> meshes;
        GetComponents(meshes);
        // Runs after SetupModMeshes, so components just made for mod slots are covered along with
        // the root mesh. PBO_Term also terminates the physics bodies of the hidden bones.
        for (USkeletalMeshComponent* mesh : meshes)
        {
            for (const FName& bone : m_hiddenBones) mesh->HideBoneByName(bone, PBO_Term);
        }
    }
    // The root set keeps an object from garbage collection, so a rooted item must not reach the
    // mark below.
    check(!weapon->IsRooted());
    weapon->MarkPendingKill();
}

void AQPickupWeapon::SetSkeletalMesh(USkeletalMesh* mesh)
{
    Super::SetSkeletalMesh(mesh);
    // Runs even when the base had nothing to change, so a new record with the same mesh still gets
    // its variation. The appearance level comes from the class's default item, the variation from
    // the pickup's record.
    const UQInventoryItem_Weapon* defaults = Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(GetDefaultInventoryItem()));
    const FName variation = m_inventoryItemRepData.m_materialVariation;
    if (!defaults || variation.IsNone() || PickupWeaponIsDedicatedServer(GetWorld()) || !m_meshComponent) return;
    TArray<UMaterialInterface*> materials;
    defaults->GetMaterialsForAppearance(defaults->GetAppearanceLevel(), variation, materials);
    PickupWeaponApplyMaterials(*m_meshComponent, materials);
}

void AQPickupWeapon::UpdateForPlayer(AQPlayerController* localPlayer)
{
    EQInteractionIconType icon = EQInteractionIconType::Hand;
    // The level is asked only with a player present, since IsItemLevelTooHighFor checks its
    // argument; a refusal without a player shows Swap.
    if (!CheckCanBePickedUp(localPlayer)) icon = localPlayer && IsItemLevelTooHighFor(localPlayer) ? EQInteractionIconType::PickupNot : EQInteractionIconType::Swap;
    TArray<UQInteractionIconComponent*> icons;
    GetComponents(icons);
    for (UQInteractionIconComponent* each : icons)
    {
        if (each) each->SetIconType(icon);
    }
}

bool AQPickupWeapon::IsItemLevelTooHighFor(AQPlayerController* forPlayer) const
{
    check(forPlayer);
    const AQPawn* pawn = Cast<AQPawn>(forPlayer->GetPawn());
    if (!pawn) return false;
    const int32 level = pawn->GetLevel(nullptr);
    // For an item level of 10, a pawn of level 9 is too low and one of level 10 is not; a pawn of
    // level 0 passes for every item.
    return level != 0 && level < static_cast<int32>(m_inventoryItemRepData.m_itemLevel);
}

// ---------------------------------------------------------------------------------------------
// mod meshes

FQSlotModMesh* AQPickupWeapon::FindModSlotMesh(FName slotName)
{
    return m_modMeshes.FindByPredicate([slotName](const FQSlotModMesh& entry) { return entry.m_modSlot == slotName; });
}

FQSlotModMesh* AQPickupWeapon::FindOrCreateModSlotMesh(FName slotName)
{
    if (FQSlotModMesh* found = FindModSlotMesh(slotName)) return found;
    FQSlotModMesh& entry = m_modMeshes.Emplace_GetRef();
    // The entry stays even when the script event gives no component, so the slot is not asked for
    // again and callers have to test m_mesh.
    entry.m_mesh = CreateModSlotMeshComponent();
    if (!entry.m_mesh)
        UE_LOG(LogQWeapon, Error, "AQPickupWeapon::SetupModMeshes: %s: no mod slot mesh returned by CreateModSlotMeshComponent", *GetName());
    entry.m_modSlot = slotName;
    return &entry;
}

void AQPickupWeapon::SetupModMeshes(UQInventoryItem_ModdedWeapon* moddedWeapon)
{
    SCOPE_CYCLE_COUNTER(STAT_QPickupWeapon_SetupModMeshes);
    check(moddedWeapon);
    // A slot filled by an earlier setup but missing from the new one would otherwise go on showing
    // its old mod. The components themselves are kept for reuse.
    for (FQSlotModMesh& entry : m_modMeshes)
    {
        if (entry.m_mesh) entry.m_mesh->SetSkeletalMesh(nullptr);
    }
    const FName variation = moddedWeapon->GetMaterialVariation();
    const int32 appearanceLevel = moddedWeapon->GetAppearanceLevel();
    const UQWeaponComponentModdable* moddable = moddedWeapon->GetModdableComponent();
    if (!moddable)
    {
        UE_LOG(LogQWeapon, Error, "AQPickupWeapon::SetupModMeshes: No moddable component for pickup %s with weapon %s", *GetName(), *moddedWeapon->GetName());
        return;
    }
    const TArray<FQInventoryWeaponMod>& setup = moddedWeapon->m_modSetup;
    for (const FQInventoryWeaponMod& entry : setup)
    {
        // mods without a socket of their own are part of the weapon item's merged mesh
        const UQWeaponModification* mod = UQInventoryItem_ModdedWeapon::GetModDefaults(entry);
        if (!mod || mod->m_targetSocketName.IsNone()) continue;
        USkeletalMeshComponent* component = nullptr;
        // Only the component pointer is kept, because the entry itself may move in memory when a
        // later mod appends to m_modMeshes.
        if (const FQSlotModMesh* slotMesh = FindOrCreateModSlotMesh(entry.m_modSlot)) component = slotMesh->m_mesh;
        if (!component) continue;
        component->SetSkeletalMesh(mod->m_skeletalMesh);

        FString socket = mod->m_targetSocketName.ToString();
        const int32 slotIndex = moddable->FindSlotIndex(entry.m_modSlot);
        const FName parentSlot = slotIndex != INDEX_NONE ? moddable->GetSlots()[slotIndex].m_slotToAttachTo : NAME_None;
        USceneComponent* parent = GetRootComponent();
        // The parent slot affects both the socket name and the attachment. With target socket
        // "Sight" and a parent mod suffix "_Long", the mod goes to "Sight_Long".
        if (!parentSlot.IsNone())
        {
            const FQInventoryWeaponMod* parentEntry = setup.FindByPredicate(
                [parentSlot](const FQInventoryWeaponMod& each) { return each.m_modSlot == parentSlot && UQInventoryItem_ModdedWeapon::GetModDefaults(each); });
            const UQWeaponModification* parentMod = parentEntry ? UQInventoryItem_ModdedWeapon::GetModDefaults(*parentEntry) : nullptr;
            if (parentMod && !parentMod->m_otherModSocketSuffix.IsNone()) socket += parentMod->m_otherModSocketSuffix.ToString();
            // This lookup never creates a slot. A parent mod that is part of the merged weapon
            // mesh may have no entry, and the child then stays on the root while the parent's
            // suffix still applies.
            const FQSlotModMesh* parentMesh = FindModSlotMesh(parentSlot);
            if (parentMesh && parentMesh->m_mesh) parent = parentMesh->m_mesh;
        }
        // Position and rotation snap to the socket, while the component keeps its world scale.
        if (parent) component->AttachToComponent(parent, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName(*socket));

        if (!variation.IsNone())
        {
            TArray<UMaterialInterface*> materials;
            mod->GetMaterialsForAppearance(appearanceLevel, variation, materials);
            PickupWeaponApplyMaterials(*component, materials);
        }
    }
}
