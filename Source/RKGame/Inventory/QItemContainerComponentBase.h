// UQItemContainerComponentBase: a store of items on an actor (a chest, a trunk, a stash, a merchant)
// that players move items into from their inventory and take out again. The component holds no items:
// each player's contents live in his own controller and travel to his machine only, so a player sees
// and changes his own contents alone. The moves run on the server; a client's move goes to the server
// through the player's controller. A concrete container answers the virtual storage hooks.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Inventory/QInvItemRepArray.h"

class AQInventory;
class AQPlayerController;
class UQInventoryItem;
class UQItemContainerComponentBase;

// Which trading screen a client shows for a container.
enum class EQMerchantTypes : uint8
{
    Merchant,
    RewardChest,
    Trunk,
};
DECLARE_ENUM(EQMerchantTypes)

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnContainerChangedGlobal, UQItemContainerComponentBase*);

class UQItemContainerComponentBase : public UActorComponent
{
    DECLARE_CLASS(UQItemContainerComponentBase, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Inventory to container. amount below 1 or above the item's count: the whole count. Without
    // authority the move is sent as the controller's ServerContainerMoveFromInventory (true).
    bool MoveFromInventory(AQPlayerController* player, UQInventoryItem* item, int32 amount);
    bool MoveFromInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount);
    bool MoveFromInventoryByUniqueID(AQPlayerController* player, int32 uniqueItemID, int32 amount);
    // Container to inventory: amount 0 (or more than there is) the whole record.
    bool MoveToInventory(AQPlayerController* player, UQInventoryItem* item, int32 amount, bool equipRightAway, bool activateRightAway);
    bool MoveToInventoryByBlueprint(AQPlayerController* player, TSubclassOf<UQInventoryItem> itemBp, int32 amount, bool equipRightAway,
                                    bool activateRightAway);
    bool MoveToInventoryByUniqueID(AQPlayerController* player, int32 uniqueItemID, int32 amount, bool equipRightAway, bool activateRightAway);

    // Server: a copy of the item as a record of the player's contents (amount, unless negative, is its count).
    bool AddInventoryItem(AQPlayerController* player, UQInventoryItem* item, int32 amount);
    // Server: the record with the item's unique id leaves the player's contents.
    bool RemoveInventoryItem(AQPlayerController* player, UQInventoryItem* item);

    // Storage hooks; the base holds nothing.
    virtual int32 GetItemCount(AQPlayerController* player) const { return 0; }
    virtual bool OpenTradingMenu(AQPlayerController* player);
    virtual bool CloseTradingMenu(AQPlayerController* player);
    virtual bool IsStockUnlimited(AQPlayerController* player, const FQInvItemRepData& record) const { return false; }
    virtual void OnItemRemoved(uint16 uniqueItemID) {}
    virtual bool PreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount, bool equipRightAway, bool activateRightAway)
    {
        return true;
    }
    virtual void PostMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount, bool equipRightAway, bool activateRightAway) {}
    // A move out whose PreMoveFromContainer passed could not reach the inventory: undo what it did.
    virtual void UndoPreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount) {}
    virtual bool PreMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item) { return true; }
    virtual void PostMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item) {}
    virtual bool AddItem(AQPlayerController* player, const FQInvItemRepData& record) { return false; }
    virtual bool RemoveItem(AQPlayerController* player, const FQInvItemRepData& record) { return false; }
    virtual bool SetItemCount(AQPlayerController* player, const FQInvItemRepData& record, int32 count) { return false; }
    virtual const FQInvItemRepData* FindItemByUniqueID(AQPlayerController* player, uint16 uniqueItemID) const { return nullptr; }
    virtual const FQInvItemRepData* FindItemByBlueprint(AQPlayerController* player, UClass* itemClass) const { return nullptr; }

    // Raised once per burst of changes, 0.1 seconds after the first.
    virtual void OnContainerChanged() {}
    // The player's contents changed (or arrived): the change notification follows.
    void MarkPlayerDirty(AQPlayerController* player);
    bool IsPlayerDirty(const AQPlayerController* player) const;

    static FQOnContainerChangedGlobal OnContainerChangedGlobal;

    static constexpr int32 MaxStackCount = 65535;  // a record's count is 16 bits
    static constexpr float DirtyNotificationDelay = 0.1f;

    EQMerchantTypes m_uiType = EQMerchantTypes::Merchant;
    TArray<TWeakObjectPtr<AQPlayerController>> m_pendingDirtyChangedPlayers;

public:
    // A class that items can be made of.
    static bool IsItemClass(const UClass* itemClass);

protected:
    bool HasOwnerAuthority() const;
    // The container-to-inventory steps for a record of the player's contents.
    bool MoveRecordToInventory(AQPlayerController* player, const FQInvItemRepData& record, int32 amount, bool equipRightAway, bool activateRightAway);
    // Merge-adds the record into the array (same non-zero unique id: the counts add up).
    static void MergeAdd(FQInvItemRepArray& items, const FQInvItemRepData& record);

private:
    void OnDirtyTimer();

    FTimerHandle m_dirtyTimer;
};
