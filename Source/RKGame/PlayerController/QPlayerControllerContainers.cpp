// The player controller's container calls: a client's moves between its inventory and a container,
// carried out by the container on the server for the caller, at a container its pawn stands by.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemContainerComponentBase.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"

// The three server calls share one gate, GetContainerForMove, which hands back the container a
// client named when this player may use it, and null otherwise. Each implementation passes its
// request to that container only on a non-null result, with this controller as the acting player.
// The gate looks at the container's owner, the caller's living pawn, the distance between them and
// finally the call rate. The delegates defined here are static, so one set serves all controllers
// in the process.
FQOnContainerRepData AQPlayerController::OnGlobalItemContainerReplicated;
FQOnContainerRepData AQPlayerController::OnItemContainerReplicated;
FQOnContainerRepData AQPlayerController::OnMerchantSlotsReplicated;

UQItemContainerComponentBase* AQPlayerController::GetContainerForMove(UQItemContainerComponentBase* container, const char* call)
{
    // A null reference ends quietly, without a refusal: Unreal delivers an object reference the
    // receiving side cannot resolve as null.
    if (!container) return nullptr;
    const auto refuse = [this, call](const FString& reason) { QPlayerControllerCalls::Refuse(this, call, reason); };
    const AActor* owner = container->GetOwner();
    // This has to come before the distance test, which reads the owner's location without another
    // null check.
    if (!owner || owner->IsPendingKillPending() || owner->GetWorld() != GetWorld())
    {
        refuse(FString::Printf("named container %s, which is in no actor of this world", *container->GetName()));
        return nullptr;
    }
    const AQPawnPlayer* pawn = QPlayerControllerCalls::LivingPlayerPawn(this);
    if (!pawn)
    {
        refuse(FString::Printf("used container %s but has no living pawn of its own", *owner->GetName()));
        return nullptr;
    }
    // The tolerance can only widen the reach, as a negative one counts as zero: a reach of 300
    // with a tolerance of 50 gives 350, and with -50 it stays 300.
    const float reach = m_containerReach + FMath::Max(0.0f, m_containerReachTolerance);
    const float distance = FVector::Dist(pawn->GetActorLocation(), owner->GetActorLocation());
    // The negated comparison also refuses a distance or reach that is NaN, which a plain "distance
    // > reach" would let through. A distance equal to the reach is accepted.
    if (!(distance <= reach))
    {
        refuse(FString::Printf("used container %s, %.0f away, farther than %.0f from its pawn", *owner->GetName(), distance, reach));
        return nullptr;
    }
    // The budget is taken last, so calls refused above use none of it. All three move calls draw
    // on this one budget.
    if (!TakeCallBudget(m_containerMoveBudget, m_maxContainerMovesPerSecond))
    {
        refuse(FString::Printf("moved items at container %s more than %.1f times per second", *owner->GetName(),
                               FMath::IsFinite(m_maxContainerMovesPerSecond) ? FMath::Max(0.0f, m_maxContainerMovesPerSecond) : 0.0f));
        return nullptr;
    }
    return container;
}

// In Unreal a false result from a _Validate function closes the client's connection. Refusals are
// therefore made in the implementation, where they can carry a reason.
bool AQPlayerController::ServerContainerMoveFromInventory_Validate(UQItemContainerComponentBase* container, uint16 uniqueItemID, int32 amount)
{
    return true;
}

void AQPlayerController::ServerContainerMoveFromInventory_Implementation(UQItemContainerComponentBase* container, uint16 uniqueItemID, int32 amount)
{
    if (UQItemContainerComponentBase* checked = GetContainerForMove(container, "ServerContainerMoveFromInventory"))
        checked->MoveFromInventoryByUniqueID(this, uniqueItemID, amount);
}

bool AQPlayerController::ServerContainerMoveToInventoryByBlueprint_Validate(UQItemContainerComponentBase* container, UClass* itemBp, int32 amount,
                                                                           bool equipRightAway, bool activateRightAway)
{
    return true;
}

void AQPlayerController::ServerContainerMoveToInventoryByBlueprint_Implementation(UQItemContainerComponentBase* container, UClass* itemBp, int32 amount,
                                                                                 bool equipRightAway, bool activateRightAway)
{
    // The gate runs ahead of the class filter, so a call with an unsuitable class still counts
    // against the move budget.
    UQItemContainerComponentBase* checked = GetContainerForMove(container, "ServerContainerMoveToInventoryByBlueprint");
    if (!checked) return;
    // anything but an inventory item class arrives as none, which the container refuses itself
    UClass* itemClass = itemBp && itemBp->IsChildOf(UQInventoryItem::StaticClass()) ? itemBp : nullptr;
    checked->MoveToInventoryByBlueprint(this, itemClass, amount, equipRightAway, activateRightAway);
}

bool AQPlayerController::ServerContainerMoveToInventoryByUniqueID_Validate(UQItemContainerComponentBase* container, uint16 uniqueItemID, int32 amount,
                                                                          bool equipRightAway, bool activateRightAway)
{
    return true;
}

void AQPlayerController::ServerContainerMoveToInventoryByUniqueID_Implementation(UQItemContainerComponentBase* container, uint16 uniqueItemID,
                                                                                int32 amount, bool equipRightAway, bool activateRightAway)
{
    // The item is named by number here, so no class filter is needed as in the blueprint call; ID
    // and amount reach the container as sent.
    if (UQItemContainerComponentBase* checked = GetContainerForMove(container, "ServerContainerMoveToInventoryByUniqueID"))
        checked->MoveToInventoryByUniqueID(this, uniqueItemID, amount, equipRightAway, activateRightAway);
}
