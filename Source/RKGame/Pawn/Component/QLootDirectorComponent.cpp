/*
 * Turns the state of the player and the loot lying nearby into need factors, with 1 as the neutral
 * value. It draws on two sources: the query interface, which is the owning player pawn, and the
 * loot query interface, which is the loot manager. OnRegister connects both; when no manager is
 * available yet, it waits for the announcement of a game state and tries again. Either source can
 * be null at any time, because the destroyed handlers clear them, so the queries test the pointer
 * before using it. Searches for nearby loot all go through GatherItemsInRange.
 */
#include "Pawn/Component/QLootDirectorComponent.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Loot/QLootItemInfo.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorQueryInterface.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

DEFINE_LOG_CATEGORY(LogQLootDirector);

IMPLEMENT_CLASS(UQLootDirectorComponent, "/Script/RKGame", CLASS_None)

const FName UQLootDirectorComponent::LuckAttribute("LootRarityLuckModifier");

namespace
{
// Below this radius the nearby search is off.
constexpr float LootDirectorMinSearchRadius = 0.0001f;
}

UQLootDirectorComponent::UQLootDirectorComponent(const FObjectInitializer& init) : Super(init) {}

void UQLootDirectorComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQLootDirectorComponent;
    constexpr EPropertyFlags Setting = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_maxRangeToSearchForSimilarItems", &T::m_maxRangeToSearchForSimilarItems, Setting);
    c.Property("m_lowHealthPct", &T::m_lowHealthPct, Setting);
    c.Property("m_criticalHealthPct", &T::m_criticalHealthPct, Setting);
    c.Property("m_lowAmmoPct", &T::m_lowAmmoPct, Setting);
    c.Property("m_lowHealthNeedModifier", &T::m_lowHealthNeedModifier, Setting);
    c.Property("m_criticalHealthNeedModifier", &T::m_criticalHealthNeedModifier, Setting);
    c.Property("m_equippedNeedModifier", &T::m_equippedNeedModifier, Setting);
    c.Property("m_lowAmmoNeedModifier", &T::m_lowAmmoNeedModifier, Setting);
    c.Property("m_playerClassNeedModifier", &T::m_playerClassNeedModifier, Setting);
    c.Property("m_blueprintCarriedNeedModifier", &T::m_blueprintCarriedNeedModifier, Setting);
    c.Property("m_healthInventoryBlueprint", &T::m_healthInventoryBlueprint, CPF_Transient);
    constexpr EFunctionFlags Query = FUNC_BlueprintCallable | FUNC_BlueprintPure;
    c.Function("GetAmmoNeed", &T::GetAmmoNeed, Query);
    c.Function("GetHealthNeed", &T::GetHealthNeed, Query);
    c.Function("GetEquippedNeed", &T::GetEquippedNeed, Query);
    c.Function("GetItemCarriedNeed", &T::GetItemCarriedNeed, Query);
    c.Function("GetPlayerClassNeed", &T::GetPlayerClassNeed, Query);
    c.Function("GetLuckNeed", &T::GetLuckNeed, Query);
    c.Function("HasItem", &T::HasItem, Query);
    // Dynamic delegates find their handler through its reflected name, so both destroyed handlers
    // have to stay registered here for the AddUniqueDynamic bindings to work.
    c.Function("OnLootQueryInterfaceDestroyed", &T::OnLootQueryInterfaceDestroyed);
    c.Function("OnQueryInterfaceDestroyed", &T::OnQueryInterfaceDestroyed);
}

// ---- need factors -------------------------------------------------------------------------------

float UQLootDirectorComponent::GetHealthNeed(FVector forLocation) const
{
    if (!m_queryInterface) return 1.0f;
    // A health pack already carried or lying in range settles the need, whatever the health is.
    // The carried count comes first because it spares the radius search.
    if (m_queryInterface->GetHealthPackCount() > 0) return 1.0f;
    if (GetNumHealthPacksInRange(forLocation) > 0) return 1.0f;
    // a health exactly at a threshold counts as above it
    const float health = m_queryInterface->GetHealthPercentage();
    // Critical is tested before low, since a critical health is below both thresholds. With
    // thresholds of 0.25 and 0.5, a health of 0.2 takes the critical modifier, 0.25 the low one
    // and 0.5 stays neutral. The thresholds must use the same scale as GetHealthPercentage.
    if (health < m_criticalHealthPct) return m_criticalHealthNeedModifier;
    if (health < m_lowHealthPct) return m_lowHealthNeedModifier;
    return 1.0f;
}

float UQLootDirectorComponent::GetAmmoNeed(const FVector& forLocation, const FName& ammoTypeName) const
{
    if (!m_queryInterface) return 1.0f;
    int32 current = 0;
    int32 maximum = 0;
    m_queryInterface->GetAmmo(ammoTypeName, current, maximum);
    // A maximum of 0 means there is nothing to fill for this type, and it would be the divisor
    // below.
    if (maximum <= 0) return 1.0f;
    // Ammo on the ground counts as if carried, so the need fades once enough of it lies around the
    // location.
    const int32 available = current + GetAmmoCountInRange(forLocation, ammoTypeName);
    // The casts matter: an integer division would give 0 for any partly filled supply. With a
    // maximum of 100, 10 carried and 15 nearby, the share is 0.25; at a threshold of 0.25 that is
    // still enough, and the factor is 1.
    return static_cast<float>(available) / static_cast<float>(maximum) >= m_lowAmmoPct ? 1.0f : m_lowAmmoNeedModifier;
}

float UQLootDirectorComponent::GetEquippedNeed(FName inventoryItemName) const
{
    if (!m_queryInterface) return 0.0f;
    return m_queryInterface->IsItemEquipped(inventoryItemName) ? m_equippedNeedModifier : 1.0f;
}

float UQLootDirectorComponent::GetItemCarriedNeed(FName inventoryItemName, uint8 ofRarity) const
{
    // Without a query interface HasItem is false, so the factor is the neutral 1.
    return HasItem(inventoryItemName, ofRarity) ? m_blueprintCarriedNeedModifier : 1.0f;
}

float UQLootDirectorComponent::GetPlayerClassNeed(FName className) const
{
    return IsPlayerClass(className) ? m_playerClassNeedModifier : 1.0f;
}

float UQLootDirectorComponent::GetLuckNeed() const
{
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetOwner());
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return 1.0f;
    const QGameplayContextInformation emptyContext;
    float luck = 1.0f;
    // The queried value counts only when the query succeeds; an attribute the component does not
    // know leaves the factor at 1.
    return attributes->QueryAttributeForValue(LuckAttribute, &emptyContext, luck) ? luck : 1.0f;
}

// ---- questions of the exclude conditions --------------------------------------------------------

bool UQLootDirectorComponent::HasItem(FName inventoryItemName, uint8 ofRarity) const
{
    return m_queryInterface && m_queryInterface->HasItem(inventoryItemName, ofRarity);
}

bool UQLootDirectorComponent::IsPlayerClass(FName className) const
{
    if (!m_queryInterface) return false;
    // Rejected before the comparison, because an empty name would otherwise match a player whose
    // class name is empty too.
    if (!className.IsValid() || className.IsNone())
    {
        UE_LOG(LogQLootDirector, Warning, "Passed a null ClassName while trying to evaluate Player Class");
        return false;
    }
    return className == m_queryInterface->GetPlayerClassName();
}

// ---- the player ---------------------------------------------------------------------------------

int32 UQLootDirectorComponent::GetPlayerLevel() const
{
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetOwner());
    if (!pawn)
    {
        // content may place a director on another pawn: its loot is drawn at level 0
        UE_LOG(LogQLootDirector, Error, "UQLootDirectorComponent::GetPlayerLevel: %s is not on a player pawn (owner %s); level 0", *GetName(),
               GetOwner() ? *GetOwner()->GetName() : "None");
        return 0;
    }
    return pawn->GetLevel(pawn->GetControllingPlayerController());
}

void UQLootDirectorComponent::SetQueryInterface(IQLootDirectorQueryInterface* queryInterface)
{
    m_queryInterface = queryInterface;
    // A null disconnects the player and leaves the stored health class as it was. That does no
    // harm, as GetNumHealthPacksInRange tests the interface before it looks at the class.
    if (!queryInterface) return;
    UClass* healthClass = queryInterface->GetHealthItemClass();
    m_healthInventoryBlueprint = TSubclassOf<UQInventoryItem>(healthClass);
    // A missing or unsuitable class is only reported; the interface stays connected.
    // GetNumHealthPacksInRange then answers 0, so GetHealthNeed goes by the carried packs and the
    // health alone.
    if (!healthClass || !healthClass->IsChildOf(UQInventoryItem::StaticClass()))
        UE_LOG(LogQLoot, Warning, "UQLootDirectorComponent::SetQueryInterface: No health blueprint!");
}

// ---- what lies near -----------------------------------------------------------------------------

void UQLootDirectorComponent::GatherItemsInRange(const FVector& location, TArray<FQLootItemInfo>& r_items) const
{
    // Emptied before the early return, so a skipped search leaves the caller with no items rather
    // than old ones.
    r_items.Reset();
    // A location of exactly zero counts as no location and turns the search off, just like a tiny
    // range or a missing loot manager.
    if (location.IsZero() || m_maxRangeToSearchForSimilarItems < LootDirectorMinSearchRadius || !m_lootQueryInterface) return;
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetOwner());
    AQPlayerController* player = pawn ? pawn->GetControllingPlayerController() : nullptr;
    // The radius is handed over squared: a range of 500 is passed as 250000. The player may be
    // null here.
    m_lootQueryInterface->GetAllItemsInRadius(r_items, player, location, m_maxRangeToSearchForSimilarItems * m_maxRangeToSearchForSimilarItems);
}

int32 UQLootDirectorComponent::GetAmmoCountInRange(const FVector& location, FName ammoTypeName) const
{
    TArray<FQLootItemInfo> items;
    GatherItemsInRange(location, items);
    int32 count = 0;
    for (const FQLootItemInfo& item : items)
    {
        if (!item.m_itemClass || !item.m_itemClass->IsChildOf(UQInventoryItem::StaticClass())) continue;
        // The entries carry classes, not live items, so the ammo type is read from the class
        // default object.
        const UQInventoryItem_Ammo* ammo = Cast<UQInventoryItem_Ammo>(item.m_itemClass->GetDefaultObject());
        // A negative count adds nothing, so it can't reduce what other piles contribute.
        if (ammo && ammo->m_itemName == ammoTypeName) count += FMath::Max(0, item.m_itemCount);
    }
    return count;
}

int32 UQLootDirectorComponent::GetNumHealthPacksInRange(const FVector& location) const
{
    if (!m_queryInterface) return 0;
    UClass* healthClass = m_healthInventoryBlueprint.Get();
    if (!healthClass || !healthClass->IsChildOf(UQInventoryItem::StaticClass())) return 0;
    TArray<FQLootItemInfo> items;
    GatherItemsInRange(location, items);
    int32 count = 0;
    // Each matching entry counts as one pack, whatever its m_itemCount, and the class must match
    // exactly: a subclass of the health item is not counted.
    for (const FQLootItemInfo& item : items)
        if (item.m_itemClass == healthClass) ++count;
    return count;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void UQLootDirectorComponent::OnRegister()
{
    Super::OnRegister();
    if (AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetOwner()))
    {
        // luck is 1 until a modifier (a feat, an item) changes it
        if (UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent()) attributes->AddAttribute(LuckAttribute, 1.0f);
        SetQueryInterface(pawn);
        m_queryInterfaceOwner = pawn;
        // A component can be registered more than once; the unique add keeps the handler bound a
        // single time.
        pawn->OnDestroyed.AddUniqueDynamic(this, &UQLootDirectorComponent::OnQueryInterfaceDestroyed);
    }
    // Still set from an earlier registration, since OnUnregister does not clear it.
    if (m_lootQueryInterface) return;
    // The manager is tried first, and the subscription is made only when that fails. The handle
    // check prevents a second subscription, whose handle would overwrite the first and leave that
    // one impossible to remove.
    if (!ConnectLootManager() && !m_gameStateCreatedHandle.IsValid())
        m_gameStateCreatedHandle =
            AQGameReplicationInfo::OnGameReplicationInfoCreated.AddUObject(this, &UQLootDirectorComponent::OnGameReplicationInfoCreated);
}

void UQLootDirectorComponent::OnUnregister()
{
    // The announcement is a static delegate that outlives this component's registration, so an
    // unregistered director has to leave it.
    StopWaitingForGameState();
    Super::OnUnregister();
}

bool UQLootDirectorComponent::ConnectLootManager()
{
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager) return false;
    m_lootQueryInterface = manager;
    // The interface pointer does not notice the manager going away; the destroyed event of the
    // manager's owner is what clears it.
    if (AActor* managerOwner = manager->GetOwner())
    {
        m_lootQueryInterfaceOwner = managerOwner;
        managerOwner->OnDestroyed.AddUniqueDynamic(this, &UQLootDirectorComponent::OnLootQueryInterfaceDestroyed);
    }
    return true;
}

void UQLootDirectorComponent::StopWaitingForGameState()
{
    if (!m_gameStateCreatedHandle.IsValid()) return;
    AQGameReplicationInfo::OnGameReplicationInfoCreated.Remove(m_gameStateCreatedHandle);
    // An invalid handle stands for not waiting. Resetting it makes a repeated call harmless and
    // lets a later OnRegister subscribe again.
    m_gameStateCreatedHandle.Reset();
}

void UQLootDirectorComponent::OnGameReplicationInfoCreated(AQGameReplicationInfo* /*repInfo*/)
{
    // the announcement reaches every world's directors: only this world's game state serves
    if (m_lootQueryInterface || !ConnectLootManager()) return;
    // Reached only after a successful connection. Giving up the subscription after a failed try
    // would leave the director without nearby loot when its own game state is announced later.
    StopWaitingForGameState();
}

void UQLootDirectorComponent::OnLootQueryInterfaceDestroyed(AActor* /*destroyedActor*/)
{
    // From here on GatherItemsInRange returns no items, so ammo and health needs are judged by
    // what the player carries, until a manager is connected again.
    m_lootQueryInterface = nullptr;
    m_lootQueryInterfaceOwner.Reset();
}

void UQLootDirectorComponent::OnQueryInterfaceDestroyed(AActor* /*destroyedActor*/)
{
    // Luck and level are not affected by this: they go through GetOwner instead of the query
    // interface.
    m_queryInterface = nullptr;
    m_queryInterfaceOwner.Reset();
}
