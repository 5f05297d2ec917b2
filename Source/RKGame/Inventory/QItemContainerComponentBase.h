// UQItemContainerComponentBase: a store of items on an actor (a stash, a chest) that players move items
// into from their inventory and take out again. The moves run on the server; a client's move goes to
// the server through the player's controller, and the player learns the contents through the
// controller's replicated container data, which the component re-reads when it changes. So far the
// contents are one plain list of item records, the same for every player.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Engine/ActorComponent.h"
#include "Inventory/QInvItemRepArray.h"

class AQInventory;
class AQPlayerController;
class UQInventoryItem;

class UQItemContainerComponentBase : public UActorComponent
{
    DECLARE_CLASS(UQItemContainerComponentBase, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // Moves the player's item (amount below 1 or above its count: the whole count) into the container.
    // Without authority sends the player's ServerContainerMoveFromInventory and returns true.
    bool MoveFromInventoryByUniqueID(AQPlayerController* player, uint16 uniqueItemID, int32 amount);
    // Moves amount (the same rule) of the first container item of the class into the player's inventory.
    bool MoveToInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount, bool equipRightAway,
                                    bool activateRightAway);
    // The same for the container item with that unique id.
    bool MoveToInventoryByUniqueID(AQPlayerController* player, uint16 uniqueItemID, int32 amount, bool equipRightAway, bool activateRightAway);

    const TArray<FQInvItemRepData>& GetItems() const { return m_items.m_items; }
    // Server: adds a record (a stackable class to its first record); for filling a container.
    void AddItem(const FQInvItemRepData& item);

    bool m_isGlobal = false;  // the global item container: its contents travel in their own field
    static constexpr int32 MaxStackCount = 65535;  // a record's count is 16 bits

protected:
    // The player's controller now holds the contents as he sees them.
    void PublishTo(AQPlayerController* player);
    // A local player's contents changed: take them from his controller.
    void OnContainerRepData(AQPlayerController* player);
    bool MoveToInventory(AQPlayerController* player, int32 recordIndex, int32 amount, bool equipRightAway, bool activateRightAway);

    FQInvItemRepArray m_items;
    FDelegateHandle m_repDataHandle;
};
