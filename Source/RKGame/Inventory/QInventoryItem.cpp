/*
 * Gives an inventory item its id, count, prices, salvage, card text and drop behaviour. An item
 * finds its inventory through its outer, and its record in that inventory through its unique id,
 * so the id must be right before the count is written. The item holds the working count, and
 * SetItemCount copies it to the record except on clients. Prices and salvage start from the item
 * data table row named after the item's class, with the world settings and game state doing the
 * calculation. Ids come from one counter shared by the whole process. A drop either spawns an
 * actor directly or registers dynamic loot with the loot manager.
 */
#include "Inventory/QInventoryItem.h"

#include "Components/PrimitiveComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/Actor.h"
#include "Engine/DataTable.h"
#include "Engine/World.h"
#include "Inventory/QCraftingIngredient.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"

#include <bitset>
#include <memory>

IMPLEMENT_ENUM(EQEventTrackerIconType, "/Script/RKGame", EEIT_Ammo, EEIT_Blueprint, EEIT_Consumable, EEIT_CraftingIngredient, EEIT_Medkit, EEIT_Money,
               EEIT_Weapon)
IMPLEMENT_ENUM(EQItemcardTitleIconType, "/Script/RKGame", EQItemcardTitleIconType::Empty, EQItemcardTitleIconType::Vendor,
               EQItemcardTitleIconType::Medikit, EQItemcardTitleIconType::Metal, EQItemcardTitleIconType::Chemical,
               EQItemcardTitleIconType::Flammable, EQItemcardTitleIconType::Electronics, EQItemcardTitleIconType::Medicine,
               EQItemcardTitleIconType::Special, EQItemcardTitleIconType::AmmoPistols, EQItemcardTitleIconType::AmmoShotguns,
               EQItemcardTitleIconType::AmmoRifles, EQItemcardTitleIconType::AmmoCrossbows)
IMPLEMENT_CLASS(UQInventoryItem, "/Script/RKGame", CLASS_None)

void UQInventoryItem::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem;
    c.Property("m_eventTrackerIconType", &T::m_eventTrackerIconType, CPF_Edit);
    c.Property("m_itemCardTitleIconType", &T::m_itemCardTitleIconType, CPF_Edit);
    c.Property("m_canBeQuickLooted", &T::m_canBeQuickLooted, CPF_Edit);
    c.Property("m_itemName", &T::m_itemName, CPF_Edit);
    c.Property("m_itemDisplayName", &T::m_itemDisplayName, CPF_Edit);
    c.Property("m_itemTutorialEntryName", &T::m_itemTutorialEntryName, CPF_Edit);
    // Scripts may read the count but not set it: a change has to pass through SetItemCount, which
    // applies the limits and updates the record.
    c.Property("m_itemCount", &T::m_itemCount, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_pickupToSpawn", &T::m_pickupToSpawn, CPF_Edit);
    c.Property("m_spawnDroppedPickupOnServer", &T::m_spawnDroppedPickupOnServer, CPF_Edit);
    c.Property("m_isStackable", &T::m_isStackable, CPF_Edit);
    c.Property("m_amountIsModifiedByGameplayAttribute", &T::m_amountIsModifiedByGameplayAttribute, CPF_Edit);
    c.Property("m_isTriggeringFeatsOnResourceGain", &T::m_isTriggeringFeatsOnResourceGain, CPF_Edit);
    c.Property("m_isHidden", &T::m_isHidden, CPF_Edit);
    c.Property("m_isSoulbound", &T::m_isSoulbound, CPF_Edit);
    c.Property("m_isUnique", &T::m_isUnique, CPF_Edit);
    c.Property("m_itemDisplayDescription", &T::m_itemDisplayDescription, CPF_Edit);
    // Transient because an id has meaning only beside this process's counter; a saved one could
    // collide with an id handed out later.
    c.Property("m_uniqueItemID", &T::m_uniqueItemID, CPF_Transient);
    c.ScriptEvent("OnAdded");
    c.ScriptEvent("OnRemoved");
    c.Function("GetMaximumItemCount", &T::GetMaximumItemCount, FUNC_BlueprintCallable);
    c.Function("GetItemDisplayName", &T::GetItemDisplayName, FUNC_BlueprintCallable);
}

// Clears the id after the properties have been initialised, so that an object built from a
// template does not start with the template's id. 0 means that no id has been given yet.
void UQInventoryItem::PostInitProperties()
{
    Super::PostInitProperties();
    m_uniqueItemID = 0;
}

// Repairs the display name before handing over to Super, so that an archive being written receives
// the repaired text.
void UQInventoryItem::Serialize(FArchive& ar)
{
    // the editor's serialisation probe text must never reach a saved item
    static const FText ProbeText = FText::FromString("Testing Transient serialization detection");
    if (m_itemDisplayName.EqualToCaseIgnored(ProbeText)) m_itemDisplayName = m_itemName.IsNone() ? FText() : FText::FromName(m_itemName);
    // An item without a display name takes its m_itemName; with neither, the text stays empty.
    if (m_itemDisplayName.IsEmpty() && !m_itemName.IsNone()) m_itemDisplayName = FText::FromName(m_itemName);
    Super::Serialize(ar);
}

// ---------------------------------------------------------------------------------------------
// unique ids
// ---------------------------------------------------------------------------------------------
namespace
{
// The last id handed out or raised to. Server and client worlds in one process share it, so ids
// are unique across inventories and not just within one.
uint16 s_lastUniqueItemID = 0;
// Set once the counter went past 65535: from then on a candidate may still be held by a live item.
bool s_uniqueItemIDWrapped = false;

// The ids live items hold now (0 never counts).
std::unique_ptr<std::bitset<65536>> CollectHeldUniqueIDs()
{
    // One bit for each possible uint16 value, 8 KB in all, kept on the heap rather than the stack.
    // Items pending kill are left out below, which frees their ids for reuse.
    auto held = std::make_unique<std::bitset<65536>>();
    for (TObjectIterator<UQInventoryItem> it; it; ++it)
    {
        const UQInventoryItem* item = *it;
        if (item && !item->IsPendingKill() && item->m_uniqueItemID != 0) held->set(item->m_uniqueItemID);
    }
    return held;
}

// Steps the counter and skips 0, which stands for no item. From 65535 the uint16 increment gives
// 0, so the counter becomes 1 and the wrap is remembered.
uint16 NextCounterValue()
{
    if (++s_lastUniqueItemID == 0)
    {
        s_lastUniqueItemID = 1;
        s_uniqueItemIDWrapped = true;
    }
    return s_lastUniqueItemID;
}
}  // namespace

// Returns a fresh id, or 0 when none is free. Until the first wrap this is a plain increment;
// after it, each call walks the live items, which costs far more.
uint16 UQInventoryItem::GenerateUniqueID()
{
    const uint16 candidate = NextCounterValue();
    if (!s_uniqueItemIDWrapped) return candidate;
    // past the wrap the low ids may still be in use: skip every one a live item holds
    const std::unique_ptr<std::bitset<65536>> held = CollectHeldUniqueIDs();
    // Tries each of the 65535 nonzero ids at most once, starting with the candidate. With ids 1
    // and 2 held after a wrap, the counter moves from 1 to 3 and 3 is returned. The counter stays
    // on the returned id, so the next call goes on from there.
    for (int32 tries = 0; tries < MAX_uint16; ++tries)
    {
        if (!held->test(s_lastUniqueItemID)) return s_lastUniqueItemID;
        NextCounterValue();
    }
    UE_LOG(LogQInventory, Error, "UQInventoryItem::GenerateUniqueID: every unique id is held by a live item");
    return 0;
}

// Moves the counter past an id that did not come from GenerateUniqueID. It never lowers it: at 10,
// a call with 500 makes the next candidate 501, while a call with 5 changes nothing.
void UQInventoryItem::RaiseUniqueIDCounter(uint16 atLeast)
{
    if (atLeast > s_lastUniqueItemID) s_lastUniqueItemID = atLeast;
}

// Also forgets the wrap, so the ids that follow are handed out without a check against live items
// until the counter wraps again.
void UQInventoryItem::SetUniqueIDCounterForTesting(uint16 lastId)
{
    s_lastUniqueItemID = lastId;
    s_uniqueItemIDWrapped = false;
}

uint16 UQInventoryItem::GetLastUniqueID()
{
    return s_lastUniqueItemID;
}

// ---------------------------------------------------------------------------------------------
// owner and record
// ---------------------------------------------------------------------------------------------
AQInventory* UQInventoryItem::GetOwningInventory() const
{
    // The outer is the only link to the inventory. An item with any other outer, such as a class
    // default object, gets null, and callers must allow for that.
    return Cast<AQInventory>(GetOuter());
}

// Looks the record up by the current unique id, so a caller changing the id must do so first. Null
// without an inventory. Pass markDirty when the record is about to be changed.
FQInvItemRepData* UQInventoryItem::GetRepData(bool markDirty) const
{
    AQInventory* inventory = GetOwningInventory();
    return inventory ? inventory->FindRepDataByUniqueID(m_uniqueItemID, markDirty) : nullptr;
}

// Records flow from server to client, so a client must not write them. Standalone games and both
// kinds of server may; an item outside an inventory has no record to write.
bool UQInventoryItem::ShouldWriteRepData() const
{
    const AQInventory* inventory = GetOwningInventory();
    return inventory && inventory->GetNetMode() != NM_Client;
}

// Row names carry no generated-class suffix: class Foo_C looks up row Foo, and a native class uses
// its name as it is. The item's own class is used, so a subclass needs its own row.
FName UQInventoryItem::GetItemDataTableRowName() const
{
    FString name = GetClass()->GetName();
    if (name.EndsWith(FString("_C"), ESearchCase::IgnoreCase)) name = name.LeftChop(2);
    return FName(*name);
}

// ---------------------------------------------------------------------------------------------
// kind answers
// ---------------------------------------------------------------------------------------------
bool UQInventoryItem::GetItemLevel(int32& outLevel) const
{
    // Zeroed even though the answer is no, because GetSalvagedItems uses the value without looking
    // at the result.
    outLevel = 0;
    return false;
}

int32 UQInventoryItem::GetMaximumItemCount() const
{
    // The stackable answer is not the real ceiling: SetItemCount also holds the count to what a
    // record can carry.
    return m_isStackable ? MAX_int32 : 1;
}

// Falls back to m_itemName here too, since an item that has not been serialised may still have an
// empty display name.
FText UQInventoryItem::GetItemDisplayName(bool /*withMarkup*/) const
{
    if (m_itemDisplayName.IsEmpty() && !m_itemName.IsNone()) return FText::FromName(m_itemName);
    return m_itemDisplayName;
}

// Limits the count and mirrors it into the record. The larger of the present count and the maximum
// is the cap, so an item already above its maximum keeps what it has but can not grow: an
// unstackable item holding 3 and asked for 5 stays at 3, and asked for 2 it drops to 2.
void UQInventoryItem::SetItemCount(int32 count)
{
    // and never more than a record carries: the count the client sees and the profile keeps is the count held
    m_itemCount = FMath::Min(UE::QInventory::MaxRecordCount, FMath::Min(count, FMath::Max(m_itemCount, GetMaximumItemCount())));
    if (!ShouldWriteRepData()) return;
    if (FQInvItemRepData* record = GetRepData(true)) record->m_itemCount = UE::QInventory::ToRecordCount16(m_itemCount);
}

// Takes over a record's id and count and tells whether either differed from what the item held.
bool UQInventoryItem::ApplyRepData(const FQInvItemRepData& repData)
{
    bool changed = false;
    if (repData.m_uniqueItemID != m_uniqueItemID)
    {
        // The id goes first because SetItemCount may look the record up by it; with the old id it
        // would miss the record or write to another one.
        m_uniqueItemID = repData.m_uniqueItemID;
        changed = true;
    }
    if (static_cast<int32>(repData.m_itemCount) != m_itemCount)
    {
        SetItemCount(repData.m_itemCount);
        changed = true;
    }
    return changed;
}

// Writes the id, count and class only; whatever else the record holds is left as the caller had
// it.
void UQInventoryItem::FillRepData(FQInvItemRepData& r_data) const
{
    r_data.m_uniqueItemID = m_uniqueItemID;
    r_data.m_itemCount = UE::QInventory::ToRecordCount16(m_itemCount);
    UClass* cls = GetClass();
    r_data.m_itemBlueprintAsset = cls->IsChildOf(UQInventoryItem::StaticClass()) ? cls : nullptr;
}

// ---------------------------------------------------------------------------------------------
// value and salvage
// ---------------------------------------------------------------------------------------------
void UQInventoryItem::GetBasePrice(FQItemPriceValue& value, TArray<FQItemPriceValue>& modValues, int32& numMods, const UWorld* forWorld) const
{
    // All outputs are reset before the first exit, so a caller reusing its variables never sees an
    // earlier item's price. Without world settings these defaults are the result.
    value = FQItemPriceValue();
    modValues.Reset();
    numMods = 0;
    const AQWorldSettings* settings = forWorld ? Cast<AQWorldSettings>(forWorld->GetWorldSettings(false, false)) : nullptr;
    if (!settings) return;
    const UQDataTable* table = settings->GetItemsDataTable();
    const FQItemDataTable* row = table ? table->FindRow<FQItemDataTable>(GetItemDataTableRowName(), FString("UQInventoryItem::GetBasePrice"), false) : nullptr;
    if (!table)
        UE_LOG(LogQInventory, Error, "UQInventoryItem::GetBasePrice: no item data table");
    else if (!row)
        UE_LOG(LogQInventory, Error, "UQInventoryItem::GetBasePrice: no entry for item %s", *GetName());
    // A missing table or row is logged but does not stop pricing: the item is worth
    // DefaultBasePrice.
    value.m_basePrice = row ? row->m_baseCost : DefaultBasePrice;
    const EQItemRarity rarity = GetItemRarity();
    // The power level starts at 1: no rarity gives 1, otherwise it is the enum value plus one, so
    // a rarity with value 2 gives 3.
    value.m_powerLevel = rarity == QIR_None ? 1 : static_cast<int32>(rarity) + 1;
}

// Hidden and soulbound items can not be salvaged. The early exits leave itemsOut untouched, so
// only a true result says that the list was filled for this item.
bool UQInventoryItem::GetSalvagedItems(bool resourcesOnly, const UWorld* forWorld, TArray<FQCraftingIngredient>& itemsOut) const
{
    if (m_isHidden || m_isSoulbound) return false;
    const AQWorldSettings* settings = forWorld ? Cast<AQWorldSettings>(forWorld->GetWorldSettings(false, false)) : nullptr;
    if (!settings) return false;
    const AQInventory* inventory = GetOwningInventory();
    const AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    // Stays null for an item without an inventory or pawn; salvage is then calculated without a
    // pawn's attributes.
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->FindComponentByClass<UQGameplayAttributeComponent>() : nullptr;
    int32 level = 0;
    GetItemLevel(level);
    // The level is clamped before the cast, as -1 would otherwise become 4294967295.
    return settings->GetSalvagedItems(GetItemDataTableRowName(), itemsOut, static_cast<uint32>(FMath::Max(level, 0)), GetItemRarity(), resourcesOnly,
                                      attributes);
}

// ---------------------------------------------------------------------------------------------
// prices and card text
// ---------------------------------------------------------------------------------------------
namespace
{
// The price data the game state's price events take: base value, level (at least 1), mod values.
struct FQShopPriceInput
{
    FQItemPriceValue m_value;
    TArray<FQItemPriceValue> m_modValues;
    int32 m_numMods = 0;
    int32 m_level = 1;
};

// Gathers the input shared by the buy and sale prices. An item with no level, or one of 0 or less,
// is priced as level 1.
FQShopPriceInput MakeShopPriceInput(const UQInventoryItem& item, const UWorld* world)
{
    FQShopPriceInput input;
    item.GetBasePrice(input.m_value, input.m_modValues, input.m_numMods, world);
    int32 level = 0;
    if (item.GetItemLevel(level) && level > 0) input.m_level = level;
    return input;
}
}  // namespace

// What the shop asks for the item. 0 means no price, here for want of a world or game state.
// Soulbound items are not excluded, unlike in GetShopPrice.
uint16 UQInventoryItem::GetShopBuyPrice(const UWorld* world) const
{
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return 0;
    const FQShopPriceInput input = MakeShopPriceInput(*this, world);
    // a price a record's 16 bits can not carry is the largest one, never a wrapped small one
    return UE::QInventory::ToRecordCount16(gameState->CalculateItemBuyPrice(input.m_value.m_basePrice, input.m_level, input.m_modValues, input.m_numMods));
}

// What the shop pays for the item; 0 for a soulbound one, whatever its base price.
uint16 UQInventoryItem::GetShopPrice(const UWorld* world) const
{
    if (m_isSoulbound) return 0;
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return 0;
    const FQShopPriceInput input = MakeShopPriceInput(*this, world);
    return UE::QInventory::ToRecordCount16(gameState->CalculateItemSalePrice(input.m_value.m_basePrice, input.m_level, input.m_modValues, input.m_numMods));
}

FString UQInventoryItem::GetRarityText(EQItemRarity rarity)
{
    switch (rarity)
    {
    case QIR_Common: return NSLOCTEXT("QInventory", "Rarity_Common", "Common").ToString();
    case QIR_Uncommon: return NSLOCTEXT("QInventory", "Rarity_Uncommon", "Uncommon").ToString();
    case QIR_Rare: return NSLOCTEXT("QInventory", "Rarity_Rare", "Rare").ToString();
    case QIR_Unique: return NSLOCTEXT("QInventory", "Rarity_Unique", "Unique").ToString();
    case QIR_Legendary: return NSLOCTEXT("QInventory", "Rarity_Legendary", "Legendary").ToString();
    case QIR_None: return FString();
    // Catches a value outside the known rarities, for example a number cast to the enum, so that
    // it shows up in the text.
    default: return NSLOCTEXT("QInventory", "Rarity_Unknown", "UNKNOWN").ToString();
    }
}

// Builds the card text line by line. A factor of 0 or less leaves out its price line, and hidden
// or soulbound items show neither price.
FString UQInventoryItem::GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const
{
    FString text = GetRarityText(GetItemRarity()) + "\n";
    const bool priced = !m_isSoulbound && !m_isHidden;
    if (buyFactor > 0.0f && priced)
    {
        // A price of 0 prints no line. The factor is applied to the 16-bit price and rounded down:
        // 15 at a factor of 0.5 shows 7.
        if (const uint16 price = GetShopBuyPrice(world))
            text += NSLOCTEXT("QInventory", "BuyPrice", "Buy Price: ").ToString() + FString::Printf("%d\n", FMath::FloorToInt(price * buyFactor));
    }
    if (sellFactor > 0.0f && priced)
    {
        if (const uint16 price = GetShopPrice(world))
            text += NSLOCTEXT("QInventory", "SellPrice", "Sell Price: ").ToString() + FString::Printf("%d\n", FMath::FloorToInt(price * sellFactor));
    }
    int32 level = 0;
    if (GetItemLevel(level)) text += NSLOCTEXT("QInventory", "Level", "Level: ").ToString() + FString::Printf("%d\n", level);
    if (!m_isSoulbound)
    {
        FQItemPriceValue value;
        TArray<FQItemPriceValue> modValues;
        int32 numMods = 0;
        GetBasePrice(value, modValues, numMods, world);
        text += FString::Printf("BasePrice: %d PowerLevel %d NumActualMods %d\n", value.m_basePrice, value.m_powerLevel, numMods);
        for (const FQItemPriceValue& mod : modValues) text += FString::Printf("Mod: BasePrice: %d PowerLevel %d\n", mod.m_basePrice, mod.m_powerLevel);
    }
    TArray<FQCraftingIngredient> salvage;
    // True asks for resources only. The heading appears only when salvage succeeds, so an item
    // that can not be salvaged gets no empty section.
    if (GetSalvagedItems(true, world, salvage))
    {
        text += NSLOCTEXT("QInventory", "Salvagedfor", "Salvaged for:\n").ToString();
        for (const FQCraftingIngredient& entry : salvage)
        {
            UClass* cls = entry.m_itemBlueprint.Get();
            // The name is read from the ingredient class's default object, so no item has to be
            // created. If the class is not available, the quantity is still printed with a blank
            // name.
            const UQInventoryItem* defaults = cls ? Cast<UQInventoryItem>(cls->GetDefaultObject()) : nullptr;
            const FString name = defaults ? defaults->GetItemDisplayName(true).ToString() : FString();
            text += FString::Printf("%d x %s; ", entry.m_itemQuantity, *name);
        }
        text += "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// UQInventoryItem::SpawnPickup
// ---------------------------------------------------------------------------------------------
int32 UQInventoryItem::SpawnPickup(const FVector& location, const FRotator& rotation, int32 count, UWorld* world)
{
    if (m_pickupToSpawn.IsNull())
    {
        UE_LOG(LogQInventory, Warning, "UQInventoryItem::SpawnPickup: no pickup to spawn specified for %s", *m_itemName.ToString());
        return -1;
    }
    AQInventory* inventory = GetOwningInventory();
    AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    // This way spawns the actor at once and works without an inventory; the loot manager's way
    // further down needs one.
    if (m_spawnDroppedPickupOnServer)
    {
        UClass* pickupClass = m_pickupToSpawn.LoadSynchronous();
        if (!pickupClass)
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem::SpawnPickup: no pickup to spawn BP for %s!", *m_itemName.ToString());
            return -1;
        }
        FVector at = location;
        FRotator facing = rotation;
        if (const AQPickup* pickupDefaults = Cast<AQPickup>(pickupClass->GetDefaultObject()))
        {
            // The class's own offset is added along the world axes; it is not turned by the
            // requested rotation.
            at += pickupDefaults->m_pickupSpawnOffset;
            facing += pickupDefaults->m_pickupSpawnRotation;
        }
        AActor* actor = world ? world->SpawnActor(pickupClass, &at, &facing) : nullptr;
        if (!actor)
        {
            UE_LOG(LogQInventory, Error, "UQInventoryItem::SpawnPickup: unable to spawn pickup on server");
            return -1;
        }
        // Announced only once the actor exists, so a failed spawn raises no drop event. The pawn
        // passed on may be null.
        if (inventory) OnItemDropped.Broadcast(pawn);
        actor->SetReplicates(true);
        if (AQPickup* pickup = Cast<AQPickup>(actor))
        {
            FQInvItemRepData record;
            FillRepData(record);
            // FillRepData wrote the whole held count; the pickup must carry the dropped amount
            // instead.
            record.m_itemCount = UE::QInventory::ToRecordCount16(count);
            // The id belongs to the item in the inventory, which may live on after a partial drop,
            // so the pickup's record goes without one.
            record.m_uniqueItemID = 0;
            // through the pickup's own setter: a weapon pickup shows the weapon it now carries
            pickup->SetupItemFromRepData(record);
            pickup->m_destroyWhenPickedUp = true;
            pickup->SetIsPhysicalised(true);
        }
        else if (UPrimitiveComponent* root = Cast<UPrimitiveComponent>(actor->GetRootComponent()))
        {
            // An actor that is not an AQPickup gets its physics set up here. The blocking
            // responses come before simulation starts, so the body rests on the world instead of
            // falling through it.
            root->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
            root->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
            root->SetSimulatePhysics(true);
        }
        // The spawn succeeded, but there is no loot entry to return. Callers must not read -1 as
        // failure.
        return -1;
    }
    if (!inventory) return -1;
    UQLootManager* lootManager = UQLootManager::GetInstance(world);
    if (!lootManager)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem::SpawnPickup: No loot manager!");
        return -1;
    }
    FQDynamicLootPosition position;
    position.m_lootTransform = FTransform(FQuat(rotation), location, FVector::OneVector);
    position.m_onlyOneItem = true;
    FQLootDefinition definition;
    UClass* pickupClass = m_pickupToSpawn.LoadSynchronous();
    if (!pickupClass) UE_LOG(LogQInventory, Error, "UQInventoryItem::SpawnPickup: no pickup to spawn BP for %s!", *m_itemName.ToString());
    definition.SetLootActorAsset(pickupClass);
    FillRepData(definition.m_lootItemSetup);
    // No more than the held count goes into the loot: asked for 10 while holding 3, it carries 3.
    definition.m_lootItemSetup.m_itemCount = UE::QInventory::ToRecordCount16(FMath::Min(m_itemCount, count));
    OnItemDropped.Broadcast(pawn);
    return lootManager->AddDynamicLoot(position, definition);
}
