/*
 * Decides when a requested player action may run, and runs it. A request enters through
 * QueueAction, which puts it to CheckAction: the pawn, then its running foreground trait, then the
 * actor in each active item slot, where the first objection wins. With no objection ExecuteAction
 * dispatches on the action's type; a wait answer parks the action in the single pending slot,
 * which TickComponent puts through the same check every frame. Both paths empty the slot before
 * executing, because an executed action may queue another.
 */
#include "Components/QActionQueueComponent.h"

#include "Interaction/QInteractionSensorPlayerComponent.h"

#include "Components/QInterface_QueuedAction.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Inventory/QEquippableActor.h"
#include "Pawn/Component/QContextAttackManager.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "Trait/QTrait.h"
#include "Weapons/QWeapon.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQActionQueueComponent, "/Script/RKGame", CLASS_None)

namespace
{
// A party that is null or does not implement the interface has no objection, so empty item slots
// never hold an action back.
EQQueuedActionResponse AskParty(UObject* party, const FQQueuedAction& action)
{
    IQInterface_QueuedAction* answerer = Cast<IQInterface_QueuedAction>(party);
    return answerer ? answerer->CheckQueuedAction(action) : QQAR_Execute;
}
}  // namespace

UQActionQueueComponent::UQActionQueueComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UQActionQueueComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_owningPlayer", &UQActionQueueComponent::m_owningPlayer, CPF_Transient);
}

void UQActionQueueComponent::OnRegister()
{
    Super::OnRegister();
    m_owningPlayer = Cast<AQPlayerController>(GetOwner());
    checkf(m_owningPlayer, "UQActionQueueComponent must be owned by an AQPlayerController");
}

// An action that runs at once also wipes whatever was pending, so an older deferred action cannot
// fire after a newer one has run. A refused request leaves the older one waiting.
void UQActionQueueComponent::QueueAction(const FQQueuedAction& request)
{
    const FQQueuedAction action = request;  // the request may be the pending action itself
    switch (CheckAction(action))
    {
    case QQAR_Execute:
        // cleared first: an action the executed one queues while it runs must survive
        m_pendingAction = FQQueuedAction();
        ExecuteAction(action);
        break;
    case QQAR_Wait:
        m_pendingAction = action;
        break;
    default:
        break;  // dropped; an older pending action stays
    }
}

// Without a player pawn there is nobody to object and the answer is execute; the branches of
// ExecuteAction then do their own null checks.
EQQueuedActionResponse UQActionQueueComponent::CheckAction(const FQQueuedAction& action) const
{
    AQPawnPlayer* pawn = m_owningPlayer ? m_owningPlayer->GetQPawnPlayer() : nullptr;
    if (!pawn) return QQAR_Execute;
    const EQQueuedActionResponse pawnAnswer = pawn->CheckQueuedAction(action);
    if (pawnAnswer != QQAR_Execute) return pawnAnswer;
    // the foreground trait is offered the action first; QQAR_Execute (0) leaves it to the queue
    UQTrait* foreground = pawn->m_foregroundTrait;
    // A foreground trait that is set but not running is not asked, so a finished trait cannot
    // block the queue.
    const EQQueuedActionResponse traitAnswer = foreground && foreground->IsTraitRunning() ? foreground->HandleQueuedAction(action) : QQAR_Execute;
    if (traitAnswer != QQAR_Execute) return traitAnswer;
    const AQInventory* inventory = pawn->GetInventory();
    if (!inventory) return QQAR_Execute;
    // Slots are asked in ascending order and the loop stops at the first objection. If slot 0
    // agrees and slot 1 says wait, the result is wait and slot 2 is not asked.
    for (uint8 slot = 0; slot < QIST_Num; ++slot)
    {
        const EQQueuedActionResponse answer = AskParty(inventory->GetActiveItemActor(slot), action);
        if (answer != QQAR_Execute) return answer;
    }
    return QQAR_Execute;
}

int32 UQActionQueueComponent::ExecuteAction(const FQQueuedAction& action)
{
    switch (action.m_type)
    {
    case QQA_Reload:
    {
        AQWeapon* weapon = Cast<AQWeapon>(action.m_target.Get());
        if (!weapon) return 0;
        // The result 1 says that the weapon was told to reload, not that the reload began;
        // StartReload's outcome is not looked at.
        weapon->StartReload(true);
        return 1;
    }
    case QQA_Melee:
    case QQA_Shoot:
    case QQA_Throw:
    {
        // the target must still exist and be of the kind the type names
        IQInterface_QueuedAction* target = Cast<IQInterface_QueuedAction>(action.m_target.Get());
        return target && target->CanExecuteQueuedAction(action.m_type) ? target->ExecuteQueuedAction(action) : 0;
    }
    case QQA_Repair:
    {
        AQPawnPlayer* pawn = m_owningPlayer ? m_owningPlayer->GetQPawnPlayer() : nullptr;
        if (!pawn) return 0;
        pawn->BeginRepairProcess();
        return 1;
    }
    case QQA_EvadeJump:
    {
        // the target is the pawn's movement, the location the jump's local input direction
        AQPawn* pawn = m_owningPlayer ? Cast<AQPawn>(m_owningPlayer->GetPawn()) : nullptr;
        UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
        // The movement component must still be the one the action was queued for. After a change
        // of pawn the targets differ and the jump is dropped instead of being done by the new
        // pawn.
        if (!movement || action.m_target.Get() != movement) return 0;
        return movement->DoEvadeJump(action.m_location) ? 1 : 0;
    }
    case QQA_Inventory:
    {
        AQPawn* pawn = m_owningPlayer ? Cast<AQPawn>(m_owningPlayer->GetPawn()) : nullptr;
        AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
        if (!inventory) return 0;
        switch (action.m_param1)
        {
        case QQIA_NextEquipSlot: inventory->ActivateNextEquipSlot(); return 1;
        case QQIA_PreviousEquipSlot: inventory->ActivatePreviousEquipSlot(); return 1;
        case QQIA_ActivateTargetItem:
            // The target is resolved again here because it may have gone while the action waited.
            // Without a usable target the action falls back to the next equip slot and still
            // returns 1.
            if (AQEquippableActor* actor = Cast<AQEquippableActor>(action.m_target.Get()))
                inventory->ActivateItemActor(actor, -1, false);
            else
                inventory->ActivateNextEquipSlot();
            return 1;
        case QQIA_ActivateEquipSlot: pawn->ActivateEquipSlotItems(action.m_param2); return 1;
        default: return 0;
        }
    }
    case QQA_ContextAttack:
    {
        // the input byte travels in the low byte of m_param1
        UQContextAttackManager* manager = m_owningPlayer ? m_owningPlayer->m_contextAttackManager : nullptr;
        // Higher bits are masked off before the range check, so 0x0102 gives input 2. The check
        // must come before the cast, which would accept a value outside the enum.
        const int32 input = action.m_param1 & 0xFF;
        if (!manager || input >= EQContextAttackInput_MAX) return 0;
        return manager->ExecuteContextAttack(static_cast<EQContextAttackInput>(input)) ? 1 : 0;
    }
    case QQA_Interact:
    {
        UQInteractionSensorPlayerComponent* sensor = m_owningPlayer ? m_owningPlayer->m_interactionSensorComponent : nullptr;
        if (!sensor) return 0;
        sensor->TriggerInteraction();
        return 1;
    }
    default:
        return 0;
    }
}

void UQActionQueueComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!HasPendingAction()) return;
    switch (CheckAction(m_pendingAction))
    {
    case QQAR_Execute:
    {
        // cleared first: the action may queue another one while it runs
        const FQQueuedAction action = m_pendingAction;
        m_pendingAction = FQQueuedAction();
        ExecuteAction(action);
        break;
    }
    // Here a discard answer does empty the slot, unlike in QueueAction, because the action refused
    // is the pending one itself. A wait answer leaves it for the next frame.
    case QQAR_Discard:
        m_pendingAction = FQQueuedAction();
        break;
    default:
        break;
    }
}
