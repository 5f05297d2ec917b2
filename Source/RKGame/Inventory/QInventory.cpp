#include "Inventory/QInventory.h"

#include "Inventory/QEquippableActor.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQInventory, "/Script/RKGame", CLASS_None)

AQInventory::AQInventory(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bNetUseOwnerRelevancy = true;
    bReplicateMovement = false;
}

void AQInventory::DeclareReflection(FClassBuilder& c)
{
}

AQPawn* AQInventory::GetQPawn() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetQPawn() : nullptr;
}

AQEquippableActor* AQInventory::GetActiveActorForFireInput(uint8 fireInput) const
{
    switch (fireInput)
    {
    case 0: return GetActiveItemActor(QIST_MainHand);
    case 1: return GetActiveItemActor(QIST_OffHand);
    default: return nullptr;
    }
}

AQEquippableActor* AQInventory::GetActiveItemActor(uint8 slotType) const
{
    return slotType < QIST_Num ? m_activeItemActors[slotType].Get() : nullptr;
}

AQWeapon* AQInventory::GetActiveWeaponForType(uint8 slotType) const
{
    return Cast<AQWeapon>(GetActiveItemActor(slotType));
}

bool AQInventory::SetActiveItemActor(uint8 slotType, AQEquippableActor* actor)
{
    if (slotType >= QIST_Num) return false;
    m_activeItemActors[slotType] = actor;
    return true;
}

void AQInventory::OnOwnerChanged()
{
    for (TWeakObjectPtr<AQEquippableActor>& entry : m_activeItemActors)
    {
        AQEquippableActor* actor = entry.Get();
        if (actor && !actor->GetOwner()) actor->SetOwner(GetOwner());
    }
}

void AQInventory::DeactivateAllItemActors()
{
    for (TWeakObjectPtr<AQEquippableActor>& entry : m_activeItemActors) entry.Reset();
}
