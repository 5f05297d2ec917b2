/*
 * Ties an equippable item to the actor that stands for it in the world: spawning it or taking it
 * from a record, configuring it, and letting it go again. SetItemActor is the one place here that
 * changes m_itemActor, and off network clients it keeps the inventory's record in step. On a
 * client the path runs the other way, from an arrived record through ApplyActorRecord to the item.
 * State flows into the actor through ApplyItemConfiguration and back through
 * ApplyWeaponConfiguration, which has to run while the actor is still known to the item.
 */
#include "Inventory/QInventoryItem_Equippable.h"

#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQInventoryItem_Equippable, "/Script/RKGame", CLASS_None)

void UQInventoryItem_Equippable::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Equippable;
    c.Property("m_activeItemActor", &T::m_activeItemActor, CPF_Edit);
    c.Property("m_slotType", &T::m_slotType, CPF_Edit);
    c.Property("m_alwaysSpawnItemActor", &T::m_alwaysSpawnItemActor, CPF_Edit);
    c.Property("m_itemActor", &T::m_itemActor, CPF_Transient);
    c.Function("GetItemActor", &T::GetItemActor, FUNC_BlueprintCallable);
}

AQInventory* UQInventoryItem_Equippable::GetOwningInventory() const
{
    return Cast<AQInventory>(GetOuter());
}

void UQInventoryItem_Equippable::SetItemActor(AQEquippableActor* actor)
{
    m_itemActor = actor;
    UClass* expected = m_activeItemActor.Get();
    // A wrong class is only reported: the actor is kept all the same.
    if (actor && expected && !actor->GetClass()->IsChildOf(expected))
        UE_LOG(LogQInventory, Warning, "UQInventoryItem_Equippable::SetItemActor: Actor class mismatch: given %s, expected %s, item %s",
               *actor->GetClass()->GetName(), *expected->GetName(), *m_itemName.ToString());
    AQInventory* inventory = GetOwningInventory();
    if (!inventory || inventory->IsNetMode(NM_Client)) return;
    if (!actor)
    {
        inventory->RemoveEquippableActorRecord(m_uniqueItemID);
        return;
    }
    if (FQEquippableActorRecord* record = inventory->FindEquippableActorRecord(m_uniqueItemID, true)) record->m_itemActor = actor;
}

bool UQInventoryItem_Equippable::ApplyActorRecord(const FQEquippableActorRecord* record)
{
    AQEquippableActor* actor = record ? record->m_itemActor : nullptr;
    if (!actor)
    {
        if (!m_itemActor) return false;
        SetItemActor(nullptr);
        return true;
    }
    // A record that names the actor already held changes nothing, so a repeated record does not
    // configure the actor again.
    if (actor == m_itemActor) return false;
    SetItemActor(actor);
    actor->SetInventoryItem(this);
    ApplyItemConfiguration(actor);
    if (actor->GetCurrentItemEquipState() == IES_Deactivated) actor->DeactivateItem();
    return true;
}

AQEquippableActor* UQInventoryItem_Equippable::SpawnItemActor(UWorld* world, FActorSpawnParameters params)
{
    UClass* actorClass = m_activeItemActor.Get();
    if (!actorClass || !actorClass->IsChildOf(AQEquippableActor::StaticClass())) return nullptr;
    if (!world)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem_Equippable::SpawnItemActor: null world specified, aborting");
        return nullptr;
    }
    AQInventory* inventory = GetOwningInventory();
    // Away from home, in a world other than the inventory's, a new actor gets no owner from the
    // item, starts at the origin and is neither stored in the item nor recorded; it is just
    // returned to the caller.
    const bool atHome = inventory && inventory->GetWorld() == world;
    // An actor already standing in this world is reused, so repeated calls do not spawn a second
    // one; it still gets the configuration again below.
    AQEquippableActor* actor = m_itemActor && m_itemActor->GetWorld() == world ? m_itemActor : nullptr;
    if (!actor)
    {
        AActor* owner = atHome ? inventory->GetOwner() : nullptr;
        if (owner)
        {
            params.Owner = owner;
            if (AQPawn* pawn = Cast<AQPawn>(owner)) params.Instigator = pawn;
        }
        const FVector location = owner ? owner->GetActorLocation() : FVector::ZeroVector;
        const FRotator rotation = owner ? owner->GetActorRotation() : FRotator::ZeroRotator;
        actor = Cast<AQEquippableActor>(world->SpawnActor(actorClass, &location, &rotation, params));
        if (!actor)
        {
            UE_LOG(LogQInventory, Warning, "UQInventoryItem_Equippable::SpawnItemActor: spawning %s for %s failed", *actorClass->GetName(),
                   *m_itemName.ToString());
            return nullptr;
        }
        if (atHome && !actor->GetIsReplicated() && inventory->GetIsReplicated())
            UE_LOG(LogQInventory, Error,
                   "AQInventory::EquipItemFromInventory() : equipped item %s is not replicatable! Any clients will have their inventory screwed!",
                   *actor->GetName());
    }
    actor->SetInventoryItem(this);
    if (atHome)
    {
        SetItemActor(actor);
        actor->DeactivateItem();
    }
    ApplyItemConfiguration(actor);
    return actor;
}

void UQInventoryItem_Equippable::DestroyEquippableActor()
{
    AQInventory* inventory = GetOwningInventory();
    if (!inventory || inventory->IsNetMode(NM_Client) || !m_itemActor) return;
    // Saved first, because the state lives in the actor and SetItemActor below drops the pointer
    // to it.
    ApplyWeaponConfiguration();
    AQEquippableActor* actor = m_itemActor;
    const float delay = inventory->m_itemActorDestroyDelay;
    // With a delay of 2 the actor lives on for two seconds after the item has forgotten it, so a
    // SpawnItemActor in that time makes a new one.
    if (delay > 0.0f)
    {
        actor->MulticastPrepareForDestruction();
        actor->SetLifeSpan(delay);
    }
    else
    {
        actor->Destroy();
    }
    SetItemActor(nullptr);
}

FQEquippableActorRecord* UQInventoryItem_Equippable::GetActorRecord(bool create) const
{
    AQInventory* inventory = GetOwningInventory();
    return inventory ? inventory->FindEquippableActorRecord(m_uniqueItemID, create) : nullptr;
}

void UQInventoryItem_Equippable::OnRemovedFromInventory()
{
    if (!m_itemActor) return;
    // Reached also on a network client or without an inventory, where DestroyEquippableActor
    // returns before its own call.
    ApplyWeaponConfiguration();
    DestroyEquippableActor();
}
