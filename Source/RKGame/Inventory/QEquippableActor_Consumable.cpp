/*
 * Times one use of a consumable from equip-state changes. Activation clears m_consumed and arms
 * m_consumptionTimer; the timer, or a delay of zero, leads to ConsumeItem, whose m_consumed mark
 * stops a second use. Deactivation before that mark is set tells both animations and clears the
 * timer.
 */
#include "Inventory/QEquippableActor_Consumable.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQEquippableActor_Consumable, "/Script/RKGame", CLASS_None)

namespace
{
UQAnimGraphInstance* ConsumableAnimOf(const USkeletalMeshComponent* mesh)
{
    // A missing mesh and an animation instance of another class both give null, so callers need
    // one test.
    return mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
}
}  // namespace

void AQEquippableActor_Consumable::DeclareReflection(FClassBuilder& c)
{
    c.Function("ConsumeItem", &AQEquippableActor_Consumable::ConsumeItem, FUNC_BlueprintCallable);
}

bool AQEquippableActor_Consumable::IsConsumptionPending() const
{
    const UWorld* world = GetWorld();
    return world && world->GetTimerManager().IsTimerActive(m_consumptionTimer);
}

void AQEquippableActor_Consumable::OnItemEquipStateChanged(EQItemEquipState state)
{
    Super::OnItemEquipStateChanged(state);
    const AQPawn* pawn = GetQPawn();
    UQAnimGraphInstance* pawnAnim = pawn ? ConsumableAnimOf(pawn->GetMesh()) : nullptr;
    UQAnimGraphInstance* ownAnim = ConsumableAnimOf(FindComponentByClass<USkeletalMeshComponent>());
    UWorld* world = GetWorld();
    if (state == IES_Activated)
    {
        // The same actor can be drawn again; without this reset ConsumeItem would return at once
        // the second time.
        m_consumed = false;
        if (ownAnim) ownAnim->OnItemConsumptionBegan(this);
        // the pawn's animation times the use; without one nothing is used
        if (!pawnAnim) return;
        const float delay = pawnAnim->OnItemConsumptionBegan(this);
        // A delay of 1.5 uses the item once, 1.5 seconds from now; zero or less uses it within
        // this call.
        if (delay > 0.0f && world) world->GetTimerManager().SetTimer(m_consumptionTimer, this, &AQEquippableActor_Consumable::ConsumeItem, delay, false);
        else ConsumeItem();
    }
    else if (state == IES_Deactivating && !m_consumed)
    {
        if (pawnAnim) pawnAnim->OnItemConsumptionAborted(this);
        if (ownAnim) ownAnim->OnItemConsumptionAborted(this);
        if (world) world->GetTimerManager().ClearTimer(m_consumptionTimer);
    }
}

void AQEquippableActor_Consumable::ConsumeItem()
{
    if (m_consumed) return;
    UQInventoryItem_Consumable* item = Cast<UQInventoryItem_Consumable>(GetInventoryItem());
    if (!item)
    {
        UE_LOG(LogQInventory, Error, "AQEquippableActor_Consumable::ConsumeItem: %s holds no consumable", *GetName());
        return;
    }
    const AQPawn* pawn = GetQPawn();
    if (pawn && pawn->HasGameplayAuthority())
    {
        // Taken before Consume, so that the hand switch below does not need the item any more.
        AQInventory* inventory = item->GetOwningInventory();
        item->Consume();
        if (inventory && !inventory->RestoreCurrentActivatedEquipSlot()) inventory->ActivateNoneInventoryItem(QIST_MainHand, false, true);
    }
    // Copies without authority are marked too, though they skip the use; a missing item returned
    // earlier and stays unmarked.
    m_consumed = true;
}
