#include "Loot/QSalvageComponent.h"

#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickup.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQSalvageComponent, "/Script/RKGame", CLASS_None)

void UQSalvageComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_destroyOnSalvage", &UQSalvageComponent::m_destroyOnSalvage, CPF_Edit);
    c.Function("OnOwnerInteractionTriggered", &UQSalvageComponent::OnOwnerInteractionTriggered);
}

void UQSalvageComponent::BeginPlay()
{
    Super::BeginPlay();
    TArray<UQInteractionComponent*> interactions;
    if (AActor* owner = GetOwner()) owner->GetComponents(interactions);
    for (UQInteractionComponent* interaction : interactions)
    {
        if (interaction) interaction->OnInteractionTriggered.AddUniqueDynamic(this, &UQSalvageComponent::OnOwnerInteractionTriggered);
    }
}

void UQSalvageComponent::OnOwnerInteractionTriggered(QE_InteractionType interaction, AQPawn* pawn, UPrimitiveComponent*)
{
    const AActor* owner = GetOwner();
    // the server salvages; the player's machine waits for the records
    if (interaction != QICT_Salvage || !owner || !owner->HasAuthority()) return;
    Salvage(pawn);
}

bool UQSalvageComponent::Salvage(AQPawn* pawn)
{
    AQPickup* pickup = Cast<AQPickup>(GetOwner());
    // a spent pickup (taken or salvaged, by any road) gives nothing again (a kept pickup stays in the world)
    if (!pickup || !pickup->HasAuthority() || pickup->IsSpent()) return false;
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory)
    {
        UE_LOG(LogQInventory, Warning, "UQSalvageComponent::Salvage: %s has no inventory to salvage %s into", pawn ? *pawn->GetName() : "nobody",
               *pickup->GetName());
        return false;
    }
    if (!pickup->CanSalvage()) return false;
    // a player's own loot actor lies on his machine alone, where nothing may be decided: the server
    // has no road yet to salvage his record there, so it is only picked up
    if (pickup->m_playerLootOnly && !inventory->HasAuthority())
    {
        UE_LOG(LogQInventory, Log, "UQSalvageComponent::Salvage: %s is %s's own loot; it is picked up, not salvaged", *pickup->GetName(), *pawn->GetName());
        return false;
    }
    UQInventoryItem* item = pickup->CreateInventoryItem();
    if (!item) return false;
    TArray<FQCraftingIngredient> salvaged;
    const bool found = item->GetSalvagedItems(false, GetWorld(), salvaged);
    item->MarkPendingKill();
    if (!found || salvaged.IsEmpty()) return false;
    // every item of the stack is salvaged
    const int32 stack = pickup->GetItemCount();
    for (const FQCraftingIngredient& ingredient : salvaged)
    {
        UClass* itemClass = ingredient.m_itemBlueprint.LoadSynchronous();
        if (!itemClass || ingredient.m_itemQuantity <= 0) continue;
        inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(itemClass), ingredient.m_itemQuantity * stack, false, false, 0, true);
    }
    pickup->MarkSpent();
    if (m_destroyOnSalvage)
        pickup->Destroy();
    else
        pickup->FireOnLootActorPickedUp();
    return true;
}
