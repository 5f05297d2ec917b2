/*
 * Turns the owning actor into crafting resources in a player's inventory. Initialising hooks the
 * component to the owner's interaction component; the triggered interaction then leads to
 * PerformSalvageInternal, which picks one of three roads: a pickup's item record, the item row
 * named after the owner's class, or a hand-over to the player's loot component on a client. Both
 * server roads end in AddSalvagedResources, which asks the world settings for the ingredients and
 * adds them. An owner is marked spent or destroyed only after that succeeded, so a refused salvage
 * leaves it as it was.
 */
#include "Loot/QSalvageComponent.h"

#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QItemRarity.h"
#include "Inventory/QPickup.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQSalvageComponent, "/Script/RKGame", CLASS_None)


UQSalvageComponent::UQSalvageComponent(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine does not call InitializeComponent, and the salvage interaction
    // would neither be added nor listened to.
    bWantsInitializeComponent = true;
}

void UQSalvageComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_destroyOnSalvage", &UQSalvageComponent::m_destroyOnSalvage, CPF_Edit | CPF_BlueprintVisible);
    c.Function("OnInteractionTriggered", &UQSalvageComponent::OnInteractionTriggered);
}

void UQSalvageComponent::InitializeComponent()
{
    Super::InitializeComponent();
    AActor* owner = GetOwner();
    UQInteractionComponent* interaction = owner ? owner->FindComponentByClass<UQInteractionComponent>() : nullptr;
    if (!interaction)
    {
        UE_LOG(LogQInventory, Error, "UQSalvageComponent::InitializeComponent: Actor %s has no interaction component so salvage cannot happen",
               owner ? *owner->GetName() : "None");
        return;
    }
    // An owner that already lists a salvage interaction keeps its own entry, so the prompt is not
    // doubled. The listener is added in both cases, and AddUniqueDynamic keeps a second
    // initialisation from salvaging twice per trigger.
    if (interaction->FindInteractionIndexByType(QICT_Salvage) == INDEX_NONE) interaction->m_interactions.Add(AQPickup::MakeHeldInteraction(QICT_Salvage, QICK_Y));
    interaction->OnInteractionTriggered.AddUniqueDynamic(this, &UQSalvageComponent::OnInteractionTriggered);
}

// The authority test also passes on a client for a loot actor spawned there, because an actor has
// authority on the machine that spawned it. A replicated owner fails it on the client, so there
// only the server's own trigger salvages.
void UQSalvageComponent::OnInteractionTriggered(QE_InteractionType interactionclass, AQPawn* pawn, UPrimitiveComponent*)
{
    const AActor* owner = GetOwner();
    // the server salvages; a player's machine only for his own loot actor, which it hands to the server
    if (interactionclass != QICT_Salvage || !Cast<AQPawnPlayer>(pawn) || !owner || !owner->HasAuthority()) return;
    PerformSalvageInternal(pawn);
}

FName UQSalvageComponent::GetOwnerItemName(const AActor& owner)
{
    FString name = owner.GetClass()->GetName();
    // Blueprint classes carry the suffix, item rows do not: a class Crate_C looks up the row
    // Crate. A name that is nothing but the suffix becomes empty and yields NAME_None, which the
    // caller refuses.
    if (name.EndsWith("_C")) name = name.Left(name.Len() - 2);
    return name.IsEmpty() ? NAME_None : FName(*name);
}

bool UQSalvageComponent::AddSalvagedResources(UWorld* world, AQInventory& inventory, FName itemName, uint32 itemLevel, uint8 itemRarity, int32 times)
{
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    if (!settings) return false;
    const AQPawn* pawn = inventory.GetQPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->FindComponentByClass<UQGameplayAttributeComponent>() : nullptr;
    TArray<FQCraftingIngredient> salvaged;
    // The item's level and rarity go into the choice of ingredients here and are not passed on
    // below: what the player gets is added as common. Nothing has been added yet when this returns
    // false.
    if (!settings->GetSalvagedItems(itemName, salvaged, itemLevel, static_cast<EQItemRarity>(itemRarity), false, attributes) || salvaged.IsEmpty()) return false;
    for (const FQCraftingIngredient& ingredient : salvaged)
    {
        // Loads the ingredient's class on the spot if it is not in memory, which can stall the
        // frame. An ingredient that fails is skipped and the others are still given.
        UClass* itemClass = ingredient.m_itemBlueprint.LoadSynchronous();
        if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
        {
            UE_LOG(LogQInventory, Error, "UQSalvageComponent: %s is salvaged into %s, which is no inventory item class", *itemName.ToString(),
                   itemClass ? *itemClass->GetName() : "nothing that loads");
            continue;
        }
        if (ingredient.m_itemQuantity <= 0) continue;
        // The quantity is per salvaged item: an ingredient of 2 for a stack of 3 adds 6. A times
        // below 1 counts as 1.
        inventory.AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemClass), ingredient.m_itemQuantity * FMath::Max(1, times), false, false, QIR_Common, true);
    }
    return true;
}

UQSalvageComponent::ESalvageResult UQSalvageComponent::SalvageRecord(UWorld* world, AQInventory& inventory, const FQInvItemRepData& record, const FString& forName)
{
    UClass* itemClass = record.GetItemBlueprint();
    // Reads the class defaults, as no item instance exists for a record; level, rarity, stack
    // count and rounds come from the record itself. A record without a usable class ends as
    // NoItem.
    const UQInventoryItem* item = itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? Cast<UQInventoryItem>(itemClass->GetDefaultObject()) : nullptr;
    const FName itemName = item ? item->GetItemDataTableRowName() : NAME_None;
    if (itemName.IsNone())
    {
        UE_LOG(LogQInventory, Error, "UQSalvageComponent::PerformSalvageInternal: Unable to get item name for actor %s", *forName);
        return ESalvageResult::NoItem;
    }
    // a hidden or soulbound item is never offered for salvage
    if (item->m_isHidden || item->m_isSoulbound ||
        !AddSalvagedResources(world, inventory, itemName, record.m_itemLevel, record.m_itemRarity, record.m_itemCount == 0 ? 1 : record.m_itemCount))
    {
        UE_LOG(LogQInventory, Error, "UQSalvageComponent::PerformSalvageInternal: Actor %s can't be salvaged (maybe has no entry in the item database)",
               *itemName.ToString());
        return ESalvageResult::NotSalvaged;
    }
    // The rounds come after the resources, so a refused item does not give up its ammunition. They
    // are added one for one, 12 in the magazine giving 12 ammo items, and a missing weapon or ammo
    // class only logs a warning: the item still counts as salvaged.
    if (record.m_ammoInMagazine > 0)
    {
        const UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(item));
        UClass* ammo = weapon ? weapon->m_ammoItem.Get() : nullptr;
        if (!weapon)
            UE_LOG(LogQInventory, Warning, "UQSalvageComponent::PerformSalvageInternal: Pickup specifies ammo in mag, but no weapon item found: %s", *forName);
        else if (!ammo || !ammo->IsChildOf(UQInventoryItem::StaticClass()))
            UE_LOG(LogQInventory, Warning, "UQSalvageComponent::PerformSalvageInternal: Pickup specifies ammo in mag, but no ammo item found: %s", *forName);
        else
            inventory.AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(ammo), record.m_ammoInMagazine, false, false, QIR_Common, true);
    }
    return ESalvageResult::Salvaged;
}

bool UQSalvageComponent::PerformSalvageInternal(AQPawn* pawn)
{
    AActor* owner = GetOwner();
    if (!owner || owner->IsPendingKillPending()) return false;
    // A null pawn ends here as a missing inventory, so the code below may use pawn without testing
    // it.
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory)
    {
        UE_LOG(LogQInventory, Error, "UQSalvageComponent::PerformSalvageInternal: No inventory for player %s, salvaging %s", pawn ? *pawn->GetName() : "None",
               *owner->GetName());
        return false;
    }
    AQPickup* pickup = Cast<AQPickup>(owner);
    // a pickup hands its record out once, by whichever road (taken, salvaged)
    if (pickup && pickup->IsSpent()) return false;
    // Taken only where the inventory lacks authority. A host's or standalone player's own loot has
    // it and goes down the direct road below. This branch returns without reaching Destroy, since
    // the loot component releases the actor itself.
    if (pickup && pickup->m_playerLootOnly && !inventory->HasAuthority())
    {
        // his own loot lies on his machine alone: the server salvages its own record of it
        AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
        UQPlayerLootManagerComponent* loot = controller ? controller->m_playerLootManagerComp : nullptr;
        if (!loot || !pickup->CanSalvage()) return false;
        return loot->SalvageSpawnedLoot(pickup);
    }
    if (!inventory->HasAuthority()) return false;
    if (pickup)
    {
        if (SalvageRecord(GetWorld(), *inventory, pickup->m_inventoryItemRepData, pickup->GetName()) != ESalvageResult::Salvaged) return false;
        // Marked only after the salvage succeeded, so a refused pickup can still be taken. It
        // comes before the notification, so whoever listens already finds the pickup spent.
        pickup->MarkSpent();
        pickup->FireOnLootActorPickedUp();
    }
    else
    {
        const FName itemName = GetOwnerItemName(*owner);
        if (itemName.IsNone())
        {
            UE_LOG(LogQInventory, Error, "UQSalvageComponent::PerformSalvageInternal: Unable to get item name for actor %s", *owner->GetName());
            return false;
        }
        // An owner that is no pickup has no record to read, so it is salvaged as a single item of
        // level 0 without a rarity.
        if (!AddSalvagedResources(GetWorld(), *inventory, itemName, 0, QIR_None, 1))
        {
            UE_LOG(LogQInventory, Error, "UQSalvageComponent::PerformSalvageInternal: Actor %s can't be salvaged (maybe has no entry in the item database)",
                   *itemName.ToString());
            return false;
        }
    }
    if (m_destroyOnSalvage) owner->Destroy();
    return true;
}
