// AQInventory: items entering the inventory. One core operation (AddInventoryItem) merges into a stack
// or makes a new item object with its id and record; around it the entries by class, soft class, item,
// record and pickup, the common follow-up (activate, HUD message, callback, menu tab) and the capacity
// questions callers ask before they offer an item.
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GUI/HUD/QUiTypes.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/QStatistics.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/QWeapon.h"

// Takes items into the inventory and carries out what follows from their arrival. On the server
// the entries find or build a template object and hand it to AddInventoryItem, which caps the
// amount, merges or copies, publishes the record and broadcasts the change. AQInventoryPlayer
// wraps that step with attribute scaling, feats, quest progress and statistics. A client mirrors
// the server's records instead, and sends a pickup to the server as a request. The order matters
// around an add: the count of held items and the emptiness of the active weapon are noted before
// it, because the follow-up compares against them.
const FName AQInventory::MoneyItemName("dollars");
// Attribute that GetMaximumWeaponCount queries to adjust the base m_maximumWeaponCount.
const FName AQInventory::WeaponCapacityAttribute("InventoryWeaponCapacity");
const FName AQInventory::ResourceGainFeatTrigger("OnResourceGain");
// Key under which the name of the gained item is put into the context of a
// ResourceGainFeatTrigger, so that a feat can tell one resource from another.
const FName AQInventory::ResourceGainContextKey("ResourceName");

namespace
{
const FName NAME_AddingAchievementRtfm("Rtfm");
const FName NAME_AddingAchievementToolsOfTheTrade("ToolsOfTheTrade");
const FName NAME_AddingAchievementCaMillionaire("CaMillionaire");
const FName NAME_AddingAchievementHoarder("Hoarder");
const FName NAME_AddingTutorialPickedUpWeapon("PickedUpWeapon");
constexpr int32 AddingAchievementProgressSource = 2;
constexpr int32 AddingRecipesForRtfm = 51;

// A name for the log; an owned string, so that it outlives the call.
FString AddingNameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}

// Halves round upward; a count stays within int32 however large the factor.
int32 AddingRoundToNearest(float value)
{
    return UE::QInventory::RoundToCount(value);
}

// Yields null when there is no object, no world, or a game state that is not an
// AQGameReplicationInfo, so callers test the result before they use it.
UQAchievementsSystem* AddingAchievementsOf(const UObject* worldContext)
{
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->GetAchievementSystem() : nullptr;
}

// An item the inventory may put in the hands: an equippable that is not hidden.
bool AddingMayHold(const UQInventoryItem* item)
{
    // The cast comes first: it fails for a null item as well, so m_isHidden is never read through
    // a null pointer.
    return Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(item)) && !item->m_isHidden;
}

// An item that may go into an equip slot as it is added: held in the hands, not above the owner's
// level, and a consumable only when it may stand in the drugs slot.
bool AddingMayEquip(const AQInventory* inventory, const UQInventoryItem* item)
{
    if (!AddingMayHold(item) || inventory->IsItemLevelTooHigh(item)) return false;
    // A null cast means the item is no consumable, and then m_canBeEquipped has no say.
    const UQInventoryItem_Consumable* consumable = Cast<UQInventoryItem_Consumable>(const_cast<UQInventoryItem*>(item));
    return !consumable || consumable->m_canBeEquipped;
}

// Equips (into the first free slot) and activates an added item as asked. An item just equipped is
// activated through its slot, any other equippable as the active item.
void AddingEquipAndActivate(AQInventory* inventory, UQInventoryItem* item, bool equip, bool activate)
{
    // When the equip call reports failure, equipped stays false and an activation request falls
    // through to SetActiveItem below: the item is then taken in hand without a slot.
    const bool equipped = equip && inventory->EquipItemFromInventory(item, -1, false);
    if (!activate) return;
    if (equipped) inventory->ActivateEquippedInventoryItem(item);
    else if (Cast<UQInventoryItem_Equippable>(item)) inventory->SetActiveItem(item, -1, false, true);
}
}  // namespace

// Makes these functions known to the reflection system under the given names. The two capacity
// questions are pure, so a Blueprint evaluates them as values and they must stay free of side
// effects. ReceiveInventoryItemPickedUp is an event for scripts, raised by FollowUpPickup.
void AQInventory::DeclareAddingReflection(FClassBuilder& c)
{
    using T = AQInventory;
    c.Function("AddInventoryItemFromClass", &T::AddInventoryItemFromClass, FUNC_BlueprintCallable);
    c.Function("AddInventoryItemFromClassReplicated", &T::AddInventoryItemFromClassReplicated, FUNC_BlueprintCallable);
    c.Function("CanHoldMoreItemsOfType", &T::CanHoldMoreItemsOfType, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetMaximumWeaponCount", &T::GetMaximumWeaponCount, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.ScriptEvent("ReceiveInventoryItemPickedUp");
}

// ---------------------------------------------------------------------------------------------
// the core add
// ---------------------------------------------------------------------------------------------
UQInventoryItem* AQInventory::AddInventoryItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool fromReplicatedData)
{
    UE_LOG(LogQInventory, Verbose, "AQInventory::AddInventoryItem: %s", *AddingNameOf(newInventoryItem));
    if (!ensureMsgf(newInventoryItem != nullptr, "newInventoryItem")) return nullptr;
    // a client mirrors the server's records; it never makes items of its own
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::AddInventoryItem: Not called on server!");
        return nullptr;
    }
    UClass* itemClass = newInventoryItem->GetClass();
    UQInventoryItem* stack = nullptr;
    // An item that is neither stackable nor unique leaves stack null and so gets an object of its
    // own further down. The search includes the rarity: the same class in another rarity is not
    // merged into.
    if (newInventoryItem->m_isStackable || newInventoryItem->m_isUnique)
    {
        stack = GetInventoryItemByBlueprint(itemClass, newInventoryItem->GetItemRarity());
        // a unique item is held at most once per rarity
        if (stack && newInventoryItem->m_isUnique && !newInventoryItem->m_isStackable) return stack;
    }
    const UQInventoryItem* first = GetInventoryItemByClass(itemClass);
    const int64 current = first ? first->m_itemCount : 0;
    // a stack never holds more than its record carries: what is over stays out
    const int64 limit = FMath::Min<int64>(UE::QInventory::MaxRecordCount, stack ? stack->GetMaximumItemCount() : newInventoryItem->GetMaximumItemCount());
    // The sum is made in 64 bits, so a huge request cannot wrap around. With a limit of 100, 95
    // held and 10 asked for, the sum 105 is cut to 100 and toAdd becomes 5.
    const int64 total = FMath::Min(limit, current + FMath::Min(limit, static_cast<int64>(numberToAdd)));
    const int32 toAdd = static_cast<int32>(FMath::Clamp<int64>(total - current, MIN_int32, MAX_int32));
    // Nothing fits or nothing was asked for. The caller gets the untouched stack, or null if there
    // is none, and no change is broadcast; a non-null result therefore does not prove that
    // something was added.
    if (toAdd == 0) return stack;
    // Comes from a negative request or from a count already above the limit: with 5 held and -2
    // asked for, total is 3 and toAdd is -2. This path does not take items away, so it changes
    // nothing.
    if (toAdd < 0)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::AddInventoryItem: Called with invalid quantity: %d item %s", toAdd, *AddingNameOf(newInventoryItem));
        return stack;
    }

    UQInventoryItem* result = stack;
    if (stack)
    {
        // The count is set before UpdateItemRecord, so that the record is refreshed from the new
        // amount.
        stack->SetItemCount(stack->m_itemCount + toAdd);
        UpdateItemRecord(stack);
        // Reports toAdd rather than the requested number, so what the limit kept out earns no
        // achievement progress. Money is tested by name first and never counts as a crafting
        // resource as well.
        if (GetQPlayerController())
        {
            if (stack->m_itemName == MoneyItemName) OnPlayerGotMoney_Rep(toAdd);
            else if (Cast<UQInventoryItem_Crafting>(stack)) OnPlayerGotResources_Rep(toAdd);
        }
    }
    else
    {
        // a copy of the template with the inventory as outer; the template itself stays outside
        UQInventoryItem* item = NewObject<UQInventoryItem>(this, itemClass, NAME_None, RF_NoFlags, newInventoryItem);
        if (!ensureMsgf(item != nullptr, "inventoryItem != nullptr")) return nullptr;
        // The template's state travels to the copy through a record. The id is left out of it,
        // because the template may carry the id of another item or the very id that is about to be
        // assigned.
        FQInvItemRepData state;
        newInventoryItem->FillRepData(state);
        state.m_uniqueItemID = 0;
        item->ApplyRepData(state);
        item->m_uniqueItemID = 0;
        // The new item joins the list while its id is still 0. The search for initialUniqueID
        // below asks for a nonzero id, so it cannot take the new item for another holder of that
        // id.
        m_inventoryItems.Add(item);
        item->SetItemCount(toAdd);
        // an id another item holds already would make two items of one record: the new one gets its own
        if (initialUniqueID != 0 && !GetInventoryItemByUniqueID(initialUniqueID)) item->m_uniqueItemID = initialUniqueID;
        else item->m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
        // Published only once count and id are final, so that no record goes out with id 0.
        // OnItemAdded follows here and not after a merge: it announces new objects, while the
        // broadcasts further down also cover grown stacks.
        PublishItemRecord(item);
        OnItemAdded(item);
        result = item;
    }

    // From here on new items and grown stacks are treated alike. OnAdded gets the amount that
    // really went in, and listeners are told after list and record are up to date.
    result->OnAdded(toAdd, this);
    OnItemsChanged.Broadcast(this, result);
    OnAnyItemChanged.Broadcast(this, result);

    if (UQInventoryItem_Equippable* equippable = Cast<UQInventoryItem_Equippable>(result))
    {
        if (equippable->m_alwaysSpawnItemActor) equippable->SpawnItemActor(GetWorld(), FActorSpawnParameters());
        // the empty-hand item fills every slot that holds nothing
        if (m_emptyEquipSlotItem.Get() && result->GetClass() == m_emptyEquipSlotItem.Get())
        {
            UQInventoryEquipSlots* slots = EquipSlots();
            // Occupied slots are left alone. The same item object is put into each empty slot, by
            // explicit index rather than by the search for a free one.
            for (int32 index = 0; index < slots->GetNumSlots(); ++index)
                if (!slots->HasItemInSlot(index)) EquipItemFromInventory(result, index, false);
        }
    }
    return result;
}

// Does the player's share before and after the common add. With fromReplicatedData set, the
// scaling, the feats, the quests and the statistics event are skipped, since a record's amount is
// taken as it stands; the recipe achievement is checked either way.
UQInventoryItem* AQInventoryPlayer::AddInventoryItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool fromReplicatedData)
{
    if (!ensureMsgf(newInventoryItem != nullptr, "newInventoryItem")) return nullptr;
    AQPawn* pawn = GetQPawn();
    int32 count = numberToAdd;
    if (pawn && !fromReplicatedData)
    {
        // looted amounts may be scaled by the pawn's attributes
        const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
        if (!newInventoryItem->m_amountIsModifiedByGameplayAttribute.IsNone() && attributes)
        {
            // The factor starts at 1, the query adjusts it, and the count is rounded after the
            // multiplication. Ten items with a factor of 1.25 give 12.5 and become 13. A factor of
            // exactly 1 skips the float detour, which would lose precision on very large counts.
            float factor = 1.0f;
            if (attributes->AdjustValueByAttributeQuery(newInventoryItem->m_amountIsModifiedByGameplayAttribute, nullptr, factor) && factor != 1.0f)
                count = AddingRoundToNearest(static_cast<float>(count) * factor);
        }
        if (newInventoryItem->m_isTriggeringFeatsOnResourceGain && pawn->m_featsComponent)
        {
            // The context lives on the stack and is passed by address, so it is valid only during
            // the HandleFeatTrigger call.
            QGameplayContextInformation context;
            context.AddNameValue(newInventoryItem->m_itemName, ResourceGainContextKey);
            pawn->m_featsComponent->HandleFeatTrigger(ResourceGainFeatTrigger, &context, nullptr);
        }
        const AQPlayerController* controller = GetQPlayerController();
        // Quest progress is the server's business. The component is tested here because
        // GetQuestsNeedingItem raises an ensure without it.
        if (HasAuthority() && controller && controller->m_questStateComponent)
        {
            TArray<FQS_QuestItem*> quests;
            if (GetQuestsNeedingItem(newInventoryItem->GetClass(), &quests))
            {
                // Quests are credited with the scaled count before the stack limit cuts it. A full
                // stack therefore still advances a quest, which fits CanHoldMoreItemsOfType
                // letting quest items through.
                for (FQS_QuestItem* quest : quests)
                {
                    if (quest->m_contributionKind == FQS_QuestItem::ItemCollectionContribution && quest->CanContribute())
                        quest->m_contribution.ChangeContribution(*quest, count);
                }
            }
        }
    }

    UQInventoryItem* result = Super::AddInventoryItem(newInventoryItem, count, initialUniqueID, fromReplicatedData);

    AQPlayerController* controller = GetQPlayerController();
    // Without a player controller there is nobody to credit; the item has been handled by then and
    // is returned as it is.
    if (!controller) return result;
    if (!fromReplicatedData)
        UQStatistics::PostPlayerPickupItemEvent(controller, UE::QInventory::ToRecordCount16(count), newInventoryItem->GetClass());
    if (Cast<UQInventoryItem_CraftingRecipe>(newInventoryItem) && controller->IsLocalController())
    {
        UQAchievementsSystem* achievements = AddingAchievementsOf(this);
        if (achievements && !achievements->IsAchievementUnlocked(controller, NAME_AddingAchievementRtfm))
        {
            int32 recipes = 0;
            for (const UQInventoryItem* item : m_inventoryItems)
                if (Cast<UQInventoryItem_CraftingRecipe>(const_cast<UQInventoryItem*>(item)) && !item->m_isHidden) ++recipes;
            // The comparison is strict: 51 visible recipes are not enough, the 52nd unlocks. The
            // recipe just taken in is already in m_inventoryItems, because the count runs after
            // the base class's add.
            if (recipes > AddingRecipesForRtfm) achievements->UnlockAchievement(controller, NAME_AddingAchievementRtfm);
        }
    }
    return result;
}

// Tells whether an active collection quest still wants this class. With a list, matching quests
// are appended to it without clearing it first; with null the search stops at the first match.
// Callers make sure of the quest component and a valid item class beforehand, as either one
// missing trips an ensure.
bool AQInventoryPlayer::GetQuestsNeedingItem(TSubclassOf<UQInventoryItem> itemBlueprint, TArray<FQS_QuestItem*>* r_quests) const
{
    const AQPlayerController* controller = GetQPlayerController();
    const UQQuestStateComponent* questState = controller ? controller->m_questStateComponent : nullptr;
    if (!ensureMsgf(questState != nullptr, "pQuest")) return false;
    UClass* itemClass = itemBlueprint.Get();
    const UQInventoryItem* defaults = itemClass ? Cast<UQInventoryItem>(itemClass->GetDefaultObject()) : nullptr;
    if (!ensureMsgf(defaults != nullptr, "itemBlueprint.GetDefaultObject()")) return false;
    // The name comes from the class defaults, so the answer is the same for each object of a
    // class, whatever a single item has been changed to.
    const FString itemName = defaults->m_itemName.ToString();
    TArray<FQS_QuestItem*> active;
    questState->GetActiveQuests(active, true);
    bool any = false;
    for (FQS_QuestItem* quest : active)
    {
        // A quest of another kind, or one whose contribution is already complete, does not need
        // the item.
        if (quest->m_contributionKind != FQS_QuestItem::ItemCollectionContribution || quest->m_contribution.GetContributionLeft() <= 0) continue;
        // The target only has to contain the item name, in any case: the item dollars matches a
        // target written Dollars.
        if (!quest->m_contributionTargetName.Contains(itemName, ESearchCase::IgnoreCase)) continue;
        if (!r_quests) return true;
        r_quests->Add(quest);
        any = true;
    }
    return any;
}

// ---------------------------------------------------------------------------------------------
// entries
// ---------------------------------------------------------------------------------------------
UQInventoryItem* AQInventory::AddInventoryItemFromClass(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                        bool activateRightAway, uint8 withRarity, bool displayEventTracker)
{
    UClass* itemClass = inventoryItemBlueprint.Get();
    UE_LOG(LogQInventory, Verbose, "AQInventory::AddInventoryItemFromClass: %s", *AddingNameOf(itemClass));
    if (!itemClass)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::AddInventoryItemFromClass: No class specified!");
        return nullptr;
    }
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::AddInventoryItemFromClass: Not called on server! (requested BP: %s)", *itemClass->GetName());
        return nullptr;
    }
    // The class default object serves as the template. AddInventoryItem copies from it and never
    // inserts it, so the defaults of the class stay as they are.
    UQInventoryItem* defaults = Cast<UQInventoryItem>(itemClass->GetDefaultObject());
    if (!defaults) return nullptr;
    // Must be built before the add, as the difference it reports through Of(item) is measured from
    // this moment. The requested itemCount would not do for the message: scaling or the stack
    // limit may have changed it.
    const UE::QInventory::FAddedCount added(*this);
    UQInventoryItem* item = AddInventoryItem(defaults, itemCount, 0, false);
    FQItemAddedCallbackParams params;
    params.m_equipRightAway = equipRightAway;
    params.m_activateRightAway = activateRightAway;
    params.m_displayEventTracker = displayEventTracker;
    if (item)
    {
        if (static_cast<EQItemRarity>(withRarity) != item->GetItemRarity()) item->SetItemRarity(static_cast<EQItemRarity>(withRarity));
        params.m_numAdded = added.Of(item);
    }
    // Called with a null item too; it then logs the failure and does nothing else.
    HandleAddedInventoryItem(item, params);
    return item;
}

// Adds at once when the class is already in memory, otherwise after a streaming request. It
// returns no item in either case, since a caller could not rely on having one when the call ends.
void AQInventory::AddInventoryItemFromClassAsync(const TAssetSubclassOf<UQInventoryItem>& inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                 bool activateRightAway, uint8 withRarity, bool displayEventTracker)
{
    if (UClass* loaded = inventoryItemBlueprint.Get())
    {
        AddInventoryItemFromClass(loaded, itemCount, equipRightAway, activateRightAway, withRarity, displayEventTracker);
        return;
    }
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    // An empty reference or a missing streamer ends here, before the pending counter is touched.
    if (inventoryItemBlueprint.IsNull() || !streamer)
    {
        UE_LOG(LogQInventory, Warning, "AQInventory::AddInventoryItemFromClassAsync: No class specified!");
        return;
    }
    // Counted up before the request, so that an answer arriving within RequestAsyncLoad itself
    // still finds its own count to take back.
    ++m_numPendingAsyncOperations;
    // The weak lambda does not run once the inventory is gone, which makes the captured this
    // usable. The other arguments are captured by value because the caller's frame has ended when
    // the load answers.
    const bool requested = streamer->RequestAsyncLoad(
        inventoryItemBlueprint.ToStringReference(),
        FQContentStreamerDelegate::CreateWeakLambda(
            this,
            [this, itemCount, equipRightAway, activateRightAway, withRarity, displayEventTracker](bool, const TArray<FStringAssetReference>&,
                                                                                                  const TArray<UObject*>& objects) {
                m_numPendingAsyncOperations = FMath::Max(0, m_numPendingAsyncOperations - 1);
                // A failed load, or a loaded object that is no item class, becomes a null class;
                // AddInventoryItemFromClass logs that and adds nothing.
                UClass* itemClass = objects.Num() > 0 ? Cast<UClass>(objects[0]) : nullptr;
                if (itemClass && !itemClass->IsChildOf(UQInventoryItem::StaticClass())) itemClass = nullptr;
                AddInventoryItemFromClass(itemClass, itemCount, equipRightAway, activateRightAway, withRarity, displayEventTracker);
            }),
        "AQInventory::AddInventoryItemFromClassAsync");
    // a load that was never requested never answers
    if (!requested) m_numPendingAsyncOperations = FMath::Max(0, m_numPendingAsyncOperations - 1);
}

// Passes the request on as a server call, so unlike AddInventoryItemFromClass it has no authority
// check and no item to return.
void AQInventory::AddInventoryItemFromClassReplicated(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                      bool activateRightAway, uint8 withRarity, bool displayEventTracker)
{
    ServerAddInventoryItemFromClass(inventoryItemBlueprint.Get(), itemCount, equipRightAway, activateRightAway, withRarity, displayEventTracker);
}

// Treats the given object as a template: it may be one the inventory already holds. Equipping and
// activating go straight to AddingEquipAndActivate, without the level check, HUD message, callback
// and menu tab of HandleAddedInventoryItem.
UQInventoryItem* AQInventory::AddInventoryItemFromItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool equipRightAway,
                                                       bool activateRightAway)
{
    if (!HasAuthority())
    {
        UE_LOG(LogQInventory, Error, "AQInventory::AddInventoryItem: Not called on server!");
        return nullptr;
    }
    if (!newInventoryItem) return nullptr;
    UQInventoryItem* item = AddInventoryItem(newInventoryItem, numberToAdd, initialUniqueID, false);
    if (item) AddingEquipAndActivate(this, item, equipRightAway, activateRightAway);
    return item;
}

UQInventoryItem* AQInventory::AddInventoryItemFromReplicatedData(const FQInvItemRepData& record, bool fromReplicatedData)
{
    UE_LOG(LogQInventory, Verbose, "AQInventory::AddInventoryItemFromReplicatedData: %s", *AddingNameOf(record.GetItemBlueprint()));
    // a class this machine has not loaded, or none: no item, and no noise about it
    UClass* itemClass = record.GetItemBlueprint();
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass())) return nullptr;
    if (!HasAuthority())
    {
        // a client's item mirrors the server's record as it stands: no limits, no merging
        UQInventoryItem* item = NewObject<UQInventoryItem>(this, itemClass);
        if (!item) return nullptr;
        // The client keeps the server's id, since that is what links its copy to the record. A
        // freshly generated id would break later lookups by id.
        item->m_uniqueItemID = record.m_uniqueItemID;
        item->ApplyRepData(record);
        m_inventoryItems.Add(item);
        OnItemAdded(item);
        OnItemsChanged.Broadcast(this, item);
        OnAnyItemChanged.Broadcast(this, item);
        return item;
    }
    // the template: the record's state on an object of the inventory, which is never inserted itself
    UQInventoryItem* templateItem = NewObject<UQInventoryItem>(this, itemClass);
    if (!templateItem) return nullptr;
    FQInvItemRepData state = record;
    // Works on a copy, as the record is const. An id of 0 means none was given yet; the id
    // generated here is used only if the item becomes a new object, because a merge keeps the id
    // of the stack.
    if (state.m_uniqueItemID == 0) state.m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    templateItem->ApplyRepData(state);
    return AddInventoryItem(templateItem, record.m_itemCount, state.m_uniqueItemID, fromReplicatedData);
}

// Brings in count items described by a record. If the record's id is already held, that item
// serves as the template for more; otherwise an item is made from the record. Passing true for
// fromReplicatedData on the second path keeps the player's scaling, feats, quests and statistics
// out of it.
UQInventoryItem* AQInventory::AddInventoryItemFromReplicationData(const FQInvItemRepData& record, int32 count, bool equipRightAway, bool activateRightAway)
{
    UE_LOG(LogQInventory, Verbose, "AQInventory::AddInventoryItemFromReplicationData: %s", *AddingNameOf(record.GetItemBlueprint()));
    if (count <= 0) return nullptr;
    if (UQInventoryItem* held = GetInventoryItemByUniqueID(record.m_uniqueItemID))
        return AddInventoryItemFromItem(held, count, 0, equipRightAway, activateRightAway);
    FQInvItemRepData copy = record;
    // The count argument replaces the record's own, fitted to the 16-bit field of the record.
    copy.m_itemCount = UE::QInventory::ToRecordCount16(count);
    UQInventoryItem* item = AddInventoryItemFromReplicatedData(copy, true);
    if (!item)
    {
        ensureMsgf(false, "AQInventory::AddInventoryItemFromReplicationData: AddInventoryItemFromReplicatedData failed to create a valid inventory item from "
                          "the given replication data.");
        return nullptr;
    }
    AddingEquipAndActivate(this, item, equipRightAway, activateRightAway);
    return item;
}

// ---------------------------------------------------------------------------------------------
// follow-ups
// ---------------------------------------------------------------------------------------------
void AQInventory::HandleAddedInventoryItem(UQInventoryItem* addedItem, const FQItemAddedCallbackParams& params)
{
    if (!addedItem)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::HandleAddedInventoryItem: error adding item!");
        return;
    }
    // An item above the owner's level, or a consumable barred from the slots, gets no slot even if
    // equipping was asked for. It can still become the active item directly when activation was
    // requested.
    if (AddingMayEquip(this, addedItem)) AddingEquipAndActivate(this, addedItem, params.m_equipRightAway, params.m_activateRightAway);
    else if (AddingMayHold(addedItem) && params.m_activateRightAway) SetActiveItem(addedItem, -1, false, true);
    // A full stack comes back as a valid item with m_numAdded 0, and then no message appears.
    if (params.m_displayEventTracker && params.m_numAdded > 0) DisplayEventTrackerForAddedItem(addedItem, params.m_numAdded);
    // The object behind the callback may have gone since it was bound, so it is looked up again
    // before the call.
    if (params.m_callback.IsBound() && params.m_callback.GetUObject()) params.m_callback.Execute(addedItem);
    AQPlayerController* controller = GetQPlayerController();
    if (!controller) return;
    // Chooses the tab the in-game menu opens on next: a recipe leads to crafting, a weapon to the
    // inventory. Other items leave the choice as it was.
    if (Cast<UQInventoryItem_CraftingRecipe>(addedItem)) UQKismetFunctionLibrary::SetNextIngameMenuTab(controller, EQIngameMenu::Crafting);
    else if (Cast<UQInventoryItem_Weapon>(addedItem)) UQKismetFunctionLibrary::SetNextIngameMenuTab(controller, EQIngameMenu::Inventory);
}

// Picks one of three forms: weapons show a count against a maximum, other stackable items the
// amount added, and the rest just their name. Without a player controller it ends quietly, as
// there is no HUD to write to.
void AQInventory::DisplayEventTrackerForAddedItem(UQInventoryItem* item, int32 amount)
{
    if (!item)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::DisplayEventTrackerForAddedItem: null item!");
        return;
    }
    AQPlayerController* controller = GetQPlayerController();
    if (!controller) return;
    const int32 icon = static_cast<int32>(item->m_eventTrackerIconType);
    if (Cast<UQInventoryItem_Weapon>(item))
    {
        int32 currentCount = item->m_itemCount;
        int32 maximumCount = item->GetMaximumItemCount();
        if (!item->m_isStackable)
        {
            // Weapons that do not stack are counted across the inventory, not per item: with a
            // maximum of 8 and 3 spare slots the message reads 5 / 8. A stackable weapon shows its
            // own stack against its own limit instead.
            currentCount = GetMaximumWeaponCount() - GetSpareWeaponSlotCount();
            maximumCount = GetMaximumWeaponCount();
        }
        FFormatNamedArguments args;
        args.Add("Message", item->GetItemDisplayName(true));
        args.Add("CurrentCount", FText::AsNumber(currentCount));
        args.Add("MaximumCount", FText::AsNumber(maximumCount));
        const FText text = FText::Format(
            NSLOCTEXT("QInventory", "DisplayItemWithMaxEventTrackerMessage", "{Message} {CurrentCount} / {MaximumCount}"), args);
        UQKismetFunctionLibrary::ShowEventTrackerMessage(this, EEMT_Info, text, icon, 0, controller);
    }
    else if (item->m_isStackable)
        UQKismetFunctionLibrary::ShowEventTrackerMessage(this, EEMT_Amount, item->GetItemDisplayName(true), icon, amount, controller);
    else
        UQKismetFunctionLibrary::ShowEventTrackerMessage(this, EEMT_Info, item->GetItemDisplayName(true), icon, 0, controller);
}

void AQInventory::OnItemAdded(UQInventoryItem* item)
{
    // the owner's player may earn something for a new weapon
    UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(item);
    // The pawn is looked up for weapons alone; for other items it stays null and the call ends
    // without effect. A pawn not driven by an AQPlayerController earns nothing either.
    const AQPawn* pawn = weapon ? GetQPawn() : nullptr;
    if (AQPlayerController* player = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr) player->OnWeaponItemAdded(weapon);
}

// Body of the call made by AddInventoryItem when a money stack grows. The amount is what the stack
// accepted, and it counts toward a goal of 1000000.
void AQInventory::OnPlayerGotMoney_Rep_Implementation(int32 amount)
{
    AQPlayerController* controller = GetQPlayerController();
    if (UQAchievementsSystem* achievements = controller ? AddingAchievementsOf(this) : nullptr)
        achievements->IncrementProgress(controller, AddingAchievementProgressSource, NAME_AddingAchievementCaMillionaire, amount, 1000000);
}

// The counterpart for crafting stacks, with a goal of 10000.
void AQInventory::OnPlayerGotResources_Rep_Implementation(int32 amount)
{
    AQPlayerController* controller = GetQPlayerController();
    if (UQAchievementsSystem* achievements = controller ? AddingAchievementsOf(this) : nullptr)
        achievements->IncrementProgress(controller, AddingAchievementProgressSource, NAME_AddingAchievementHoarder, amount, 10000);
}

// ---------------------------------------------------------------------------------------------
// pickups
// ---------------------------------------------------------------------------------------------
UQInventoryItem* AQInventory::AddInventoryItemFromPickup(const FQInvItemRepData& repData)
{
    UClass* itemClass = repData.GetItemBlueprint();
    UE_LOG(LogQInventory, Verbose, "AQInventory::AddInventoryItemFromPickup: %s", *AddingNameOf(itemClass));
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
    {
        UE_LOG(LogQInventory, Error, "AQInventory::AddInventoryItemFromPickup: null itemBP");
        return nullptr;
    }
    const UQInventoryItem* defaults = Cast<UQInventoryItem>(itemClass->GetDefaultObject());
    if (!defaults)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::AddInventoryItemFromPickup: null default item: %s", *itemClass->GetName());
        return nullptr;
    }
    AQPlayerController* controller = GetQPlayerController();
    // the messages and the progress belong to the player who took it, on his machine
    const bool local = controller && controller->IsLocalController();
    if (local && !defaults->m_itemTutorialEntryName.IsNone())
        UQKismetFunctionLibrary::ShowTutorialMessage(controller, defaults->m_itemTutorialEntryName, this, false, -1.0f);
    // The class defaults are enough for these questions, so the messages need no item object,
    // which a client would not have at this point.
    if (Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(defaults)))
    {
        if (local) UQKismetFunctionLibrary::ShowTutorialMessage(controller, NAME_AddingTutorialPickedUpWeapon, this, false, -1.0f);
        // Stackable weapons are left out of this progress; each pickup of another weapon counts as
        // 1 toward 100.
        if (controller && !defaults->m_isStackable)
        {
            if (UQAchievementsSystem* achievements = AddingAchievementsOf(this))
                achievements->IncrementProgress(controller, AddingAchievementProgressSource, NAME_AddingAchievementToolsOfTheTrade, 1, 100);
        }
    }
    // the server adds what the pickup carries; a client asks it (and it checks the pickup is there)
    UQInventoryItem* item = nullptr;
    if (HasAuthority()) item = AddPickedUpRecord(repData);
    else ServerAddInventoryItemFromPickup(repData);
    // Reached on the client as well. There item is still null, so a null result means that the
    // request went to the server, not that the pickup failed.
    if (controller && Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(defaults))) controller->RecordEquippablePickupTime();
    return item;
}

// Takes the record by value because it rewrites the id and the count. Clearing the id makes
// AddInventoryItemFromReplicatedData generate a fresh one, so two pickups made from the same
// record do not share an id.
UQInventoryItem* AQInventory::AddPickedUpRecord(FQInvItemRepData record)
{
    // the server gives the item its id; a pickup without a count carries one
    record.m_uniqueItemID = 0;
    record.m_itemCount = FMath::Max<uint16>(1, record.m_itemCount);
    // Scaling and the stack limit may both change the amount: a record of 10 scaled to 13, with
    // room for 5, is reported as 5.
    const UE::QInventory::FAddedCount added(*this);
    // noted before the items arrive: ammunition picked up would fill the reserve it asks about
    const bool weaponWasEmpty = IsActiveWeaponEmpty();
    // Passing false marks this as loot, so scaling, feats, quest progress and statistics apply.
    UQInventoryItem* item = AddInventoryItemFromReplicatedData(record, false);
    if (!item) return nullptr;
    FollowUpPickup(item, added.Of(item), weaponWasEmpty);
    return item;
}

bool AQInventory::IsActiveWeaponEmpty() const
{
    const AQWeapon* weapon = GetActiveWeapon();
    // Empty means nothing in the magazine and nothing in reserve: an empty magazine with 30 rounds
    // in reserve does not count. No active weapon, or one without an ammo component, also gives
    // false, so neither is asked to reload.
    return weapon && weapon->GetAmmoComponent() && !weapon->HasAmmoInMagazine() && weapon->GetAmmoInReserve() <= 0;
}

// Runs the follow-up for an item added elsewhere. The emptiness is read at the moment of this
// call, whereas AddPickedUpRecord reads it before its add.
void AQInventory::HandleAddedInventoryItemFromPickup(UQInventoryItem* addedItem, int32 numPickedUp)
{
    FollowUpPickup(addedItem, numPickedUp, IsActiveWeaponEmpty());
}

void AQInventory::FollowUpPickup(UQInventoryItem* addedItem, int32 numPickedUp, bool weaponWasEmpty)
{
    // a pickup of ammunition refills a completely empty weapon
    AQWeapon* weapon = GetActiveWeapon();
    if (addedItem)
    {
        // Scripts hear of the pickup first, before the item is equipped or taken in hand.
        ReceiveInventoryItemPickedUp(addedItem);
        FQItemAddedCallbackParams params;
        params.m_equipRightAway = true;
        params.m_displayEventTracker = true;
        params.m_numAdded = numPickedUp;
        HandleAddedInventoryItem(addedItem, params);
        if (AddingMayHold(addedItem))
        {
            // with something in hand it waits for the quick-activate input; empty hands take it now
            const AQEquippableActor* inHand = GetActiveItemActor(QIST_MainHand);
            // An actor without an inventory item counts as empty hands. The id is kept rather than
            // a pointer, so it does not hold on to an item that leaves the inventory in the
            // meantime.
            if (inHand && inHand->GetInventoryItem()) m_lastPickupUniqueID = addedItem->m_uniqueItemID;
            else SetActiveItem(addedItem, -1, false, false);
        }
    }
    // The weapon was fetched before the follow-up, which may put another item in hand; the reload
    // thus goes to the weapon whose emptiness was tested. This also runs when addedItem is null.
    if (weaponWasEmpty && weapon) weapon->StartReload(false);
}

// ---------------------------------------------------------------------------------------------
// capacity
// ---------------------------------------------------------------------------------------------
int32 AQInventory::GetMaximumWeaponCount() const
{
    // the game state's demo type (a world without our game state runs no demo)
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // The demo limit returns before the attributes are read, so no capacity bonus can raise it.
    if (gameState && gameState->GetDemoType() == FQDemoType::EventDemo) return 4;
    const AQPawn* pawn = GetQPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return m_maximumWeaponCount;
    // The query adjusts the value in place, starting from the base count. If it changes nothing
    // the base comes back; a value of 9.5 is rounded to 10.
    float value = static_cast<float>(m_maximumWeaponCount);
    attributes->AdjustValueByAttributeQuery(WeaponCapacityAttribute, nullptr, value);
    return AddingRoundToNearest(value);
}

// Asks whether at least one more would fit, not whether a whole offer does: with 99 of 100 held
// the answer is true, and an add of 10 then takes 1. A null or foreign class is logged and
// answered with true, so this check does not block it.
bool AQInventory::CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const
{
    UClass* itemClass = itemBlueprint.Get();
    if (!itemClass)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::CanHoldMoreItemsOfType: null blueprint!");
        return true;
    }
    const UQInventoryItem* defaults = itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? Cast<UQInventoryItem>(itemClass->GetDefaultObject()) : nullptr;
    if (!defaults)
    {
        UE_LOG(LogQInventory, Error, "AQInventory::CanHoldMoreItemsOfType: blueprint not an inventory item!");
        return true;
    }
    if (defaults->m_isStackable)
    {
        const UQInventoryItem* stack = GetInventoryItemByBlueprint(itemClass);
        // With no stack yet, the class defaults supply the limit, and a limit of 0 means the item
        // cannot be held at all.
        return stack ? stack->m_itemCount < stack->GetMaximumItemCount() : defaults->GetMaximumItemCount() > 0;
    }
    // Weapons that do not stack compete for the shared weapon slots. Other items that do not stack
    // have no limit here.
    if (Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(defaults))) return GetSpareWeaponSlotCount() > 0;
    return true;
}

bool AQInventoryPlayer::CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const
{
    // a quest that still needs the item always takes it
    const AQPlayerController* controller = GetQPlayerController();
    // The component and the class are checked first because GetQuestsNeedingItem raises an ensure
    // without them. The null list lets it stop at the first quest that matches, as a yes or no is
    // enough here.
    if (controller && controller->m_questStateComponent && itemBlueprint.Get() && itemBlueprint.Get()->IsChildOf(UQInventoryItem::StaticClass()) &&
        GetQuestsNeedingItem(itemBlueprint, nullptr))
        return true;
    return Super::CanHoldMoreItemsOfType(itemBlueprint);
}
