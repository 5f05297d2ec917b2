// UQMerchantComponent: the item container of a trader. Each player has his own stock in three level
// bands around his level, filled when he first opens the trading screen; he buys at the slot's buy
// price and sells at the item's sale price (both from the server's price tables), scaled by the
// merchant's margins and his attributes, paid in ASP. A safe merchant shares one stock per player
// with every safe merchant, is always open and never runs out; an unsafe merchant keeps a stock of
// its own per player, opens and closes, loses what is bought and can restock it after a delay.
#pragma once

#include "Inventory/QItemContainerComponentBase.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QMerchantSlots.h"

class AQPlayerReplicationInfo;

enum EQMerchantSafetyType : uint8
{
    QMST_Safe,
    QMST_Unsafe,
};
DECLARE_ENUM(EQMerchantSafetyType)

enum EQMerchantRestockMode : uint8
{
    QMRM_None,       // bought items do not return by themselves
    QMRM_Manual,     // they return when a restock is asked for
    QMRM_Automatic,  // the merchant's timer brings them back after m_itemRestockTime
};
DECLARE_ENUM(EQMerchantRestockMode)

class UQMerchantComponent : public UQItemContainerComponentBase
{
    DECLARE_CLASS(UQMerchantComponent, UQItemContainerComponentBase)

public:
    explicit UQMerchantComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    void OnRegister() override;
    void OnUnregister() override;

    // ---- container hooks ----
    int32 GetItemCount(AQPlayerController* player) const override;
    bool OpenTradingMenu(AQPlayerController* player) override;
    // A safe merchant's stock never runs out, except for what the player sold him: that exists once.
    bool IsStockUnlimited(AQPlayerController* player, const FQInvItemRepData& record) const override;
    bool PreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount, bool equipRightAway, bool activateRightAway) override;
    void UndoPreMoveFromContainer(AQPlayerController* player, const FQInvItemRepData& record, uint16 amount) override;
    bool PreMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item) override;
    void PostMoveToContainer(AQPlayerController* player, const FQInvItemRepData& record, UQInventoryItem* item) override;
    bool AddItem(AQPlayerController* player, const FQInvItemRepData& record) override;
    bool RemoveItem(AQPlayerController* player, const FQInvItemRepData& record) override;
    bool SetItemCount(AQPlayerController* player, const FQInvItemRepData& record, int32 count) override;
    const FQInvItemRepData* FindItemByUniqueID(AQPlayerController* player, uint16 uniqueItemID) const override;
    const FQInvItemRepData* FindItemByBlueprint(AQPlayerController* player, UClass* itemClass) const override;

    // ---- stock ----
    // Server: the item as a slot of the player's stock at the level, priced by the world's tables
    // (amount, unless negative, is its count).
    bool AddMerchantItem(AQPlayerController* player, UQInventoryItem* item, EQMerchantSlotLevel level, int32 amount);
    // Server: one new item of the class (restocking); a stackable class that still has a slot is not added.
    bool AddMerchantItem(AQPlayerController* player, UClass* itemClass, EQMerchantSlotLevel level);
    bool ClearStockForPlayer(AQPlayerController* player);
    bool ClearStockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level);
    bool RestockForPlayer(AQPlayerController* player, bool clearStock);
    // Server: fills the player's band from m_restockItemTable; true when the fill started (or was not needed).
    virtual bool RestockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level);
    int32 RestockPendingItems();
    int32 RestockPendingItemsForPlayer(AQPlayerController* player);
    bool IsRequireRestock(AQPlayerController* player, EQMerchantSlotLevel level) const;
    bool IsPlayerInitiallyStocked(const AQPlayerController* player) const;

    // The player's slots of the level, or null.
    TArray<FQMerchantSlot>* GetSlotForPlayer(AQPlayerController* player, EQMerchantSlotLevel level) const;
    // The player's stock of this merchant (unassigned when he has none yet).
    FQMerchantSlotsAccessor GetSlotsAccessor(AQPlayerController* player) const;

    bool OpenMerchant();
    bool CloseMerchant();
    bool IsMerchantOpen() const { return m_isOpen || m_type == QMST_Safe; }

    void OnPlayerLeveled(AQPlayerReplicationInfo* pri, int32 newLevel, int32 numUnspentSkillpoints);
    void OnPlayerMerchantSlotsReplicated(AQPlayerController* pCtrl);
    void OnRestockTimer();
    void UpdateRestockTimer();

    // What buying amount items of the slot costs the player, and what selling count of the item pays him.
    int32 GetBuyCost(AQPlayerController* player, const FQMerchantSlot& slot, int32 amount) const;
    // What the player is paid for count of the item, whole (64 bits: never cut nor wrapped).
    int64 GetSalePayment(AQPlayerController* player, UQInventoryItem* item, int32 count) const;

    bool m_isOpen = false;
    float m_itemRestockTime = 60.0f;
    EQMerchantSafetyType m_type = QMST_Safe;
    EQMerchantRestockMode m_restockMode = QMRM_None;
    UQDataTable* m_restockItemTable = nullptr;
    float m_defaultSellingArbitragePercent = 0.0f;
    float m_defaultBuyingArbitragePercent = 0.0f;
    TArray<TWeakObjectPtr<AQPlayerController>> m_initiallyStockedPlayers;

protected:
    double Now() const;

private:
    FTimerHandle m_restockTimer;
    FDelegateHandle m_slotsReplicatedHandle;
    // The last purchase's charge, given back when the items could not reach the buyer.
    int32 m_lastCharge = 0;
};
