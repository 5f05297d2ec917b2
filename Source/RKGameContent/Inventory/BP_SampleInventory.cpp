#include "Inventory/BP_SampleInventory.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Engine/World.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/BP_SampleShotgun.h"

IMPLEMENT_CLASS(UBP_SampleRifleAmmoItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleRifleAmmoItem, "/Game/Blueprints/Items/BP_SampleRifleAmmoItem")
IMPLEMENT_CLASS(UBP_SampleShotgunShellItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShotgunShellItem, "/Game/Blueprints/Items/BP_SampleShotgunShellItem")
IMPLEMENT_CLASS(UBP_SampleRifleItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleRifleItem, "/Game/Blueprints/Items/BP_SampleRifleItem")
IMPLEMENT_CLASS(UBP_SampleShotgunItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShotgunItem, "/Game/Blueprints/Items/BP_SampleShotgunItem")
IMPLEMENT_CLASS(ABP_SampleInventory, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleInventory, "/Game/Blueprints/Inventory/BP_SampleInventory")

UBP_SampleRifleAmmoItem::UBP_SampleRifleAmmoItem(const FObjectInitializer& init) : Super(init)
{
    m_maxItemCount = 300;
}

UBP_SampleShotgunShellItem::UBP_SampleShotgunShellItem(const FObjectInitializer& init) : Super(init)
{
    m_maxItemCount = 60;
}

UBP_SampleRifleItem::UBP_SampleRifleItem(const FObjectInitializer& init) : Super(init)
{
    m_ammoItem = TSubclassOf<UQInventoryItem_Ammo>(UBP_SampleRifleAmmoItem::StaticClass());
}

UBP_SampleShotgunItem::UBP_SampleShotgunItem(const FObjectInitializer& init) : Super(init)
{
    m_ammoItem = TSubclassOf<UQInventoryItem_Ammo>(UBP_SampleShotgunShellItem::StaticClass());
}

ABP_SampleInventory::ABP_SampleInventory(const FObjectInitializer& init) : Super(init) {}

void ABP_SampleInventory::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_sampleWeapons", &ABP_SampleInventory::m_sampleWeapons, CPF_Net).RepNotify("OnRep_SampleWeapons");
    c.Function("OnRep_SampleWeapons", &ABP_SampleInventory::OnRep_SampleWeapons);
    c.ImplementsScriptEvent("ResetInventory");
}

void ABP_SampleInventory::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME_CONDITION(ABP_SampleInventory, m_sampleWeapons, COND_OwnerOnly);
}

AQWeapon* ABP_SampleInventory::GiveWeapon(UClass* weaponClass, UClass* itemClass, int32 ammo)
{
    UWorld* world = GetWorld();
    AQPawn* pawn = GetQPawn();
    const UQInventoryItem_Weapon* itemDefaults = itemClass ? Cast<UQInventoryItem_Weapon>(itemClass->GetDefaultObject()) : nullptr;
    if (!world || !pawn || !itemDefaults) return nullptr;
    AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemDefaults->m_ammoItem.Get()), ammo, false, false, 0, false);
    UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemClass), 1, false, false, 0, false));
    if (!item) return nullptr;
    FActorSpawnParameters params;
    params.Owner = pawn;
    params.Instigator = pawn;
    AQWeapon* weapon = Cast<AQWeapon>(world->SpawnActor(weaponClass, nullptr, nullptr, params));
    if (!weapon) return nullptr;
    item->SetItemActor(weapon);
    weapon->SetInventoryItem(item);
    m_sampleWeapons.Add(weapon);
    return weapon;
}

void ABP_SampleInventory::ResetInventory(FName /*forClass*/)
{
    if (!HasAuthority()) return;
    for (AQWeapon* weapon : m_sampleWeapons)
        if (weapon) weapon->Destroy();
    m_sampleWeapons.Reset();
    DeactivateAllItemActors();
    m_inventoryItems.Reset();
    m_inventoryRepData.m_items.Reset();
    // the owning client drops the old items' records too
    m_inventoryRepData.MarkArrayDirty();
    AQWeapon* rifle = GiveWeapon(ABP_SampleRifle::StaticClass(), UBP_SampleRifleItem::StaticClass(), RifleAmmo);
    GiveWeapon(ABP_SampleShotgun::StaticClass(), UBP_SampleShotgunItem::StaticClass(), ShotgunShells);
    if (rifle) ActivateItemActor(rifle, QIST_MainHand, true);
    ForceNetUpdate();
}

void ABP_SampleInventory::OnRep_SampleWeapons()
{
    // the server drew the first one; later switches are the client's own
    AQWeapon* first = m_sampleWeapons.IsEmpty() ? nullptr : m_sampleWeapons[0];
    AQPawn* pawn = GetQPawn();
    if (!first || GetActiveItemActor(QIST_MainHand) || !pawn) return;
    // this copy holds no item objects: the weapon is placed without a switch
    SetActiveItemActor(QIST_MainHand, first);
    first->ActivateItem(pawn, QIST_MainHand, true);
}

void ABP_SampleInventory::ActivateSampleWeaponAfter(int32 step)
{
    const int32 count = m_sampleWeapons.Num();
    if (count == 0) return;
    const int32 current = m_sampleWeapons.IndexOfByKey(Cast<AQWeapon>(GetActiveItemActor(QIST_MainHand)));
    const int32 next = current == INDEX_NONE ? 0 : ((current + step) % count + count) % count;
    if (AQWeapon* weapon = m_sampleWeapons[next]) ActivateItemActor(weapon, QIST_MainHand, false);
}

void ABP_SampleInventory::ActivateNextEquipSlot()
{
    Super::ActivateNextEquipSlot();
    ActivateSampleWeaponAfter(1);
}

void ABP_SampleInventory::ActivatePreviousEquipSlot()
{
    Super::ActivatePreviousEquipSlot();
    ActivateSampleWeaponAfter(-1);
}
