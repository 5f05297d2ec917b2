#include "Inventory/QPickup.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQPickup, "/Script/RKGame", CLASS_None)

AQPickup::AQPickup(const FObjectInitializer& init) : Super(init) {}

void AQPickup::DeclareReflection(FClassBuilder& c)
{
    using T = AQPickup;
    c.Property("m_attachPawn", &T::m_attachPawn, CPF_Transient);
    c.Property("m_pawnDetachDamage", &T::m_pawnDetachDamage, CPF_Edit);
    c.Property("m_pawnDetachStabilityDamage", &T::m_pawnDetachStabilityDamage, CPF_Edit);
    c.Property("m_inventoryItemRepData", &T::m_inventoryItemRepData, CPF_Edit).RepNotify("OnRep_Item");
    c.Function("OnRep_Item", &T::OnRep_Item, FUNC_BlueprintCallable);
    c.Function("SetIsPhysicalised", &T::SetIsPhysicalised, FUNC_BlueprintCallable);
    c.Property("m_itemLevel", &T::m_itemLevel, CPF_Edit);
}

void AQPickup::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME_CONDITION(AQPickup, m_inventoryItemRepData, COND_InitialOnly);
}

void AQPickup::AttachPickup(USceneComponent* component, FName socketName, FVector location, FRotator rotation)
{
    USceneComponent* rootComp = GetRootComponent();
    check(rootComp);
    SetIsPhysicalised(false);
    SetActorLocationAndRotation(location, rotation);
    if (component) AttachToComponent(component, FAttachmentTransformRules::KeepWorldTransform, socketName);
}

void AQPickup::SetIsPhysicalised(bool isPhysicalised)
{
    UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(GetRootComponent());
    if (!primitive)
    {
        UE_LOG(LogQInventory, Warning, "AQPickup::SetIsPhysicalised: No primitve!");
        return;
    }
    primitive->SetSimulatePhysics(isPhysicalised);
}

UClass* AQPickup::GetItemClass() const
{
    UClass* itemClass = m_inventoryItemRepData.GetItemBlueprint();
    return itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? itemClass : nullptr;
}

const UQInventoryItem* AQPickup::GetDefaultInventoryItem() const
{
    const UClass* itemClass = GetItemClass();
    return itemClass ? static_cast<const UQInventoryItem*>(itemClass->GetDefaultObject()) : nullptr;
}

bool AQPickup::CheckCanBePickedUp(const AQPlayerController* controller) const
{
    const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    return pawn && pawn->GetInventory() && GetItemClass();
}

void AQPickup::PickUp(AQPlayerController* controllerToPickup)
{
    if (!controllerToPickup)
    {
        UE_LOG(LogQInventory, Error, "AQPickup::PickUp: controllerToPickup");
        return;
    }
    AQPawn* pawn = Cast<AQPawn>(controllerToPickup->GetPawn());
    if (!pawn) return;
    if (HasAuthority())
    {
        // a client's inventory took the item already and only waits to destroy the pickup
        TArray<AQInventory*> inventories;
        if (UWorld* world = GetWorld()) world->GetActorsOfClass(inventories);
        if (inventories.ContainsByPredicate([this](const AQInventory* inventory) { return inventory && inventory->IsTakingPickup(this); })) return;
        if (AQInventory* inventory = pawn->GetInventory()) inventory->AddInventoryItemFromPickup(m_inventoryItemRepData);
        return;
    }
    if (Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(GetDefaultInventoryItem()))) controllerToPickup->RecordEquippablePickupTime();
}
