// UQItemContainerComponent: the item container of chests, trunks and stashes. A Unique container keeps
// each player's contents of this container alone; all GlobalPlayerStash containers show the player's
// one stash. Either way the contents live in the player's controller, replicated to him alone.
#pragma once

#include "Inventory/QItemContainerComponentBase.h"

struct FQItemContainerComponentRepData;

enum class EQItemContainerComponentType : uint8
{
    Unique,
    GlobalPlayerStash,
};
DECLARE_ENUM(EQItemContainerComponentType)

DECLARE_MULTICAST_DELEGATE_TwoParams(ItemContainerContentChangedDelegate, AQPlayerController*, int32);

class UQItemContainerComponent : public UQItemContainerComponentBase
{
    DECLARE_CLASS(UQItemContainerComponent, UQItemContainerComponentBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    void OnUnregister() override;

    int32 GetItemCount(AQPlayerController* player) const override;
    bool AddItem(AQPlayerController* player, const FQInvItemRepData& record) override;
    bool RemoveItem(AQPlayerController* player, const FQInvItemRepData& record) override;
    bool SetItemCount(AQPlayerController* player, const FQInvItemRepData& record, int32 count) override;
    const FQInvItemRepData* FindItemByUniqueID(AQPlayerController* player, uint16 uniqueItemID) const override;
    const FQInvItemRepData* FindItemByBlueprint(AQPlayerController* player, UClass* itemClass) const override;

    // A player's contents arrived on this machine.
    void OnItemContainerContentReplicated(AQPlayerController* pCtrl);

    // The player's records of this container (none: null).
    const FQInvItemRepArray* GetContents(const AQPlayerController* player) const;

    ItemContainerContentChangedDelegate OnItemContainerContentChangedDelegate;
    EQItemContainerComponentType m_type = EQItemContainerComponentType::Unique;

private:
    FQInvItemRepArray* GetContents(AQPlayerController* player, FQItemContainerComponentRepData** r_entry, bool create) const;
    // The storage changed: the entry (unique kind) and the arrays are marked for replication.
    void MarkChanged(AQPlayerController* player, FQInvItemRepArray& items, FQItemContainerComponentRepData* entry, FQInvItemRepData* record) const;

    FDelegateHandle m_replicatedHandle;
};
