// Items drawn from item-randomizer tables: the loot manager evaluates the table, the inventory adds
// the record it yields.
#include "DataTable/QDataTable.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Loot/QLootManager.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

namespace
{
// Both public adds below end here. The options are captured by value, because the evaluation may
// answer after the caller's frame is gone; they come back unchanged in OnItemRandomiserEvaluated.
// The call name serves the log lines alone.
void RandomiserAdd(AQInventory& inventory, const char* call, const TAssetPtr<UQDataTable>& table, int32 forRarity, const FQItemAddedCallbackParams& options)
{
    const FString tableName = table.ToStringReference().ToString();
    if (!inventory.HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::%s: Not called on server! (requested datatable: %s)", call, *tableName);
        return;
    }
    UE_LOG(LogQInventory, Verbose, "AQInventory::%s: %s", call, *tableName);
    UQLootManager* lootManager = UQLootManager::GetInstance(&inventory);
    // a world without a loot manager is a set-up fault, not a client's: nothing is added
    if (!ensureMsgf(lootManager != nullptr, "lootManager")) return;

    QLootEvaluationParams params;
    // Without a pawn the evaluation keeps the default player level of the params.
    if (AQPawn* pawn = inventory.GetQPawn()) params.m_playerLevel = pawn->GetLevel(inventory.GetQPlayerController());
    params.SetLootRarity(forRarity);

    // Counted before the request goes out, because OnItemRandomiserEvaluated lowers the count.
    // Were an answer to come inside the request itself, counting afterwards would clamp 0 - 1 to 0
    // and then add 1, and the inventory would wait for good.
    int32& pendingOperations = inventory.m_numPendingAsyncOperations;
    ++pendingOperations;
    TWeakObjectPtr<AQInventory> weakInventory(&inventory);
    const bool requested =
        lootManager->EvaluateLootDatatableAsync(table, params, FQLootDefinitionCreatedDelegate::CreateLambda([weakInventory, options](const FQLootDefinition& definition) {
            AQInventory* target = weakInventory.Get();
            if (!target) return;
            target->OnItemRandomiserEvaluated(definition.m_lootItemSetup, options);
        }));
    // a request dropped at once never answers: the owner must not wait for it
    if (!requested) pendingOperations = FMath::Max(0, pendingOperations - 1);
}
}  // namespace

void AQInventory::AddInventoryItemFromItemRandomiserASync(const TAssetPtr<UQDataTable>& itemRandomizerDT, int32 forRarity, bool equipRightAway,
                                                          bool activateRightAway, bool displayEventTracker, bool forceToOwnerLevel)
{
    FQItemAddedCallbackParams options;
    options.m_equipRightAway = equipRightAway;
    options.m_activateRightAway = activateRightAway;
    options.m_displayEventTracker = displayEventTracker;
    options.m_forceToOwnerLevel = forceToOwnerLevel;
    options.m_numAdded = 1;
    RandomiserAdd(*this, "AddInventoryItemFromItemRandomiserASync", itemRandomizerDT, forRarity, options);
}

// The callback travels inside the options to HandleAddedInventoryItem. This variant leaves
// m_forceToOwnerLevel at its default, so it offers no choice about the item's level.
void AQInventory::AddInventoryItemFromItemRandomiserASyncWithCallback(const TAssetPtr<UQDataTable>& itemRandomizerDT, int32 forRarity,
                                                                      FQOnInventoryItemAdded itemAddedCallback, bool equipRightAway, bool activateRightAway,
                                                                      bool displayEventTracker)
{
    FQItemAddedCallbackParams options;
    options.m_equipRightAway = equipRightAway;
    options.m_activateRightAway = activateRightAway;
    options.m_displayEventTracker = displayEventTracker;
    options.m_numAdded = 1;
    options.m_callback = itemAddedCallback;
    RandomiserAdd(*this, "AddInventoryItemFromItemRandomiserASyncWithCallback", itemRandomizerDT, forRarity, options);
}

void AQInventory::OnItemRandomiserEvaluated(FQInvItemRepData record, FQItemAddedCallbackParams options)
{
    // RemoveAllItems may have set the count to 0 while this answer was on its way, so the clamp
    // keeps it from reaching -1.
    m_numPendingAsyncOperations = FMath::Max(0, m_numPendingAsyncOperations - 1);
    UClass* itemClass = record.GetItemBlueprint();
    // Taken before the add, because a stackable item comes back with its whole stack count. With 3
    // held and 2 drawn the item reads 5, and 5 - 3 reports 2 added; an item that does not stack
    // reports 1.
    const int32 before = itemClass ? GetInventoryItemCountByBlueprint(itemClass) : 0;
    // The record keeps its level in 16 bits; without the clamp a level of 65536 would wrap to 0.
    if (options.m_forceToOwnerLevel)
        if (const AQPawn* pawn = GetQPawn()) record.m_itemLevel = static_cast<uint16>(FMath::Clamp(pawn->GetLevel(GetQPlayerController()), 0, 65535));
    UQInventoryItem* item = AddInventoryItemFromReplicatedData(record, false);
    if (!item) return;
    options.m_numAdded = item->m_isStackable ? item->m_itemCount - before : 1;
    HandleAddedInventoryItem(item, options);
}
