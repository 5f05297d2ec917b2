/*
 * Grants reward packages, either from a table row or from an entry that a loader evaluated ahead.
 * The row path forwards a client's request to the server, which pays the points first and then has
 * the loot manager draw the item; the draw's callback adds the item and announces the grant. The
 * entry path does all of this in one call, since its item is already drawn. Both pay through
 * GrantRewardPoints, add items through GiveRewardItem and announce through HandleRewardGranted.
 * The tier decides what is paid: Bronze gets no serum points, and Silver and Bronze get no item.
 */
#include "Statistics/Rewards/QRewardsSystem.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"

#include <cmath>
#include <limits>

// One delegate serves all players, so listeners tell them apart by the controller. The item
// pointer is null for a grant without item and otherwise points into the player's container, so a
// listener that needs the item later must copy it.
FQOnRewardGranted FQRewardsSystem::OnRewardGranted;

namespace QRewardsSystemDetail
{
FString PlayerName(const AQPlayerController* controller) { return controller ? controller->GetName() : FString("None"); }
}

// The table hangs on the game state, so the result is null without a world, without a game state
// of this type (a client has none until it replicates) or when no table is assigned.
UQDataTable* FQRewardsSystem::GetRewardPackageTable(const UObject* worldContextObject)
{
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_rewardsSystemData.m_rewardPackageDataTable : nullptr;
}

// The returned row belongs to the table. Callers use it at once and copy what an asynchronous step
// needs later.
const FQRewardPackageDataTableRow* FQRewardsSystem::GetRewardItems(FName rewardPackageId, const UObject* worldContextObject)
{
    if (rewardPackageId.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GetRewardItems. Unable to get reward items. Reward Packge ID missing.");
        return nullptr;
    }
    if (!worldContextObject)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GetRewardItems. Unable to get reward items. World context object missing. Package: %s",
               *rewardPackageId.ToString());
        return nullptr;
    }
    UQDataTable* table = GetRewardPackageTable(worldContextObject);
    if (!table)
    {
        UE_LOG(LogQAchievements, Warning,
               "FQRewardsSystem::GetRewardItems. Unable to get reward items. Reward packages table not assigned to the world settings. Package: %s",
               *rewardPackageId.ToString());
        return nullptr;
    }
    const FQRewardPackageDataTableRow* row = table->FindRowOverride<FQRewardPackageDataTableRow>(rewardPackageId, "FQRewardsSystem::GetRewardItems", false);
    if (!row)
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GetRewardItem. Unable to get reward items. Package does not exist. Package: %s",
               *rewardPackageId.ToString());
    return row;
}

// r_details is written only once the row is found, so a false result leaves it untouched. The
// points are the row's own, before any multiplier. A None id fails without the warning that
// GetRewardItems would log.
bool FQRewardsSystem::GetRewardPackageDetails(FName rewardPackageId, const UObject* worldContextObject, FQRewardPackageDetails& r_details)
{
    if (rewardPackageId.IsNone()) return false;
    const FQRewardPackageDataTableRow* row = GetRewardItems(rewardPackageId, worldContextObject);
    if (!row) return false;
    r_details.m_asp = row->m_asp;
    r_details.m_xp = row->m_xp;
    r_details.m_serumPoints = row->m_serumPoints;
    r_details.m_itemCategory = row->GetItemCategory();
    r_details.m_rarity = FQRewardPackageDataTableRow::GetRarityEnum(row->m_itemRarity);
    r_details.m_rarityMax = FQRewardPackageDataTableRow::GetRarityEnum(row->m_itemRarityMax);
    return true;
}

// Rounds up, so a positive amount with a positive multiplier pays at least 1: 15 at 0.5 is 7.5 and
// pays 8, and 1 at 0.01 also pays 1. Zero or negative input, and a multiplier that is infinite or
// not a number, pay 0.
int32 FQRewardsSystem::ScalePoints(int32 points, float multiplier)
{
    if (points <= 0 || !std::isfinite(multiplier) || multiplier <= 0.0f) return 0;
    const float scaled = std::ceil(static_cast<float>(points) * multiplier);
    // As a float the int32 maximum becomes 2147483648, so the strict comparison lets through only
    // values that fit; converting a larger float to int32 would be undefined. For example,
    // 2000000000 at 2.0 is held at 2147483647.
    if (!(scaled < static_cast<float>(std::numeric_limits<int32>::max()))) return std::numeric_limits<int32>::max();
    return static_cast<int32>(scaled);
}

// Writes into r_rewardData what was really handed out, so a kind of points that is skipped keeps
// the amount the caller initialized it with. Experience and serum points go to the player state,
// ASP to the pawn, and either target may be null.
void FQRewardsSystem::GrantRewardPoints(int32 asp, int32 xp, int32 serumPoints, float multiplier, EQRewardTier tier, AQPlayerReplicationInfo* playerState,
                                        AQPawn* pawn, FQRewardData& r_rewardData)
{
    r_rewardData.m_tier = tier;
    // A bad multiplier becomes 0 instead of ending the call, because serum points do not depend on
    // it and are still paid.
    if (!std::isfinite(multiplier) || multiplier < 0.0f)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GrantRewardPoints. Multiplier %f is no finite number of at least 0: no experience or ASP",
               multiplier);
        multiplier = 0.0f;
    }
    if (playerState)
    {
        if (xp > 0)
        {
            r_rewardData.m_xp = ScalePoints(xp, multiplier);
            if (r_rewardData.m_xp > 0) playerState->GiveXP(r_rewardData.m_xp, true, 0);
        }
        // The comparison relies on the order of EQRewardTier: None (0), Gold (1) and Silver (2)
        // pass, Bronze (3) does not. Reordering the enumerators would change who is paid.
        if (tier <= EQRewardTier::Silver && serumPoints > 0)
        {
            playerState->GiveSerumPoints(serumPoints);
            // Serum points are recorded as given, without the multiplier: 2 points at 0.5 stay 2.
            r_rewardData.m_sp = serumPoints;
        }
    }
    // ASP needs an AQPawnPlayer; another kind of pawn, or none, leaves m_asp as it was.
    if (AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn); player && asp > 0)
    {
        r_rewardData.m_asp = ScalePoints(asp, multiplier);
        if (r_rewardData.m_asp > 0) player->GiveAsp(r_rewardData.m_asp);
    }
}

// A client gets true as soon as its request is sent, whatever the server then does. With
// authority, true says that an item draw has started; the points have been dealt with by then.
bool FQRewardsSystem::GiveRewardsFromPackage(FName rewardPackageId, AQPlayerController* controller, float percMultiplier, EQRewardingReason reason,
                                             FName reasonId, EQRewardTier tier)
{
    if (!controller)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant reward package %s: no player", *rewardPackageId.ToString());
        return false;
    }
    // the server looks the package up in its own table: a client need not have loaded one
    if (!controller->HasAuthority() && !rewardPackageId.IsNone())
    {
        // A None id is not worth a server call: it falls through to GetRewardItems, which warns
        // and fails here.
        controller->ServerGiveRewardsFromPackage(rewardPackageId, percMultiplier, reason, reasonId, tier);
        return true;
    }
    const FQRewardPackageDataTableRow* package = GetRewardItems(rewardPackageId, controller);
    if (!package)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant reward package. Reward package not found: %s. Player: %s",
               *rewardPackageId.ToString(), *QRewardsSystemDetail::PlayerName(controller));
        return false;
    }
    FQRewardData reward;
    reward.m_reason = reason;
    reward.m_reasonId = reasonId;
    reward.m_tier = tier;
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(controller->PlayerState);
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    // A missing player state or pawn costs the points but does not end the call; the item draw
    // below is still tried, with the controller as world context if there is no pawn.
    if (playerState && pawn)
        GrantRewardPoints(package->m_asp, package->m_xp, package->m_serumPoints, percMultiplier, tier, playerState, pawn, reward);
    else
        UE_LOG(LogQAchievements, Warning,
               "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant reward package. Player state or pawn does not exist. Package: %s. Player: %s",
               *rewardPackageId.ToString(), *controller->GetName());

    // None (0) and Gold (1) pass this test, Silver (2) and Bronze (3) do not. As with the serum
    // points, it depends on the order of the enumerators.
    if (tier <= EQRewardTier::Gold && !package->m_lootPoolDataTable.IsNull())
    {
        if (UQLootManager::GetInstance(pawn ? static_cast<const UObject*>(pawn) : controller))
            return StartItemReward(controller, pawn, *package, reward);
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant item reward: no loot manager");
    }
    return false;
}

// Starts the draw without waiting for the item. The row is read only during this call, while the
// callback keeps its own copy of the reward data, because the caller's is a local that may be gone
// by then.
bool FQRewardsSystem::StartItemReward(AQPlayerController* controller, AQPawn* pawn, const FQRewardPackageDataTableRow& package, const FQRewardData& rewardData)
{
    UQLootManager* lootManager = UQLootManager::GetInstance(pawn ? static_cast<const UObject*>(pawn) : controller);
    if (!lootManager) return false;
    QLootEvaluationParams params;
    if (AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn)) params.m_lootDirector = player->m_lootDirectorComponent;
    params.m_worldContextObject = pawn ? static_cast<UObject*>(pawn) : static_cast<UObject*>(controller);
    params.SetLootRarity(FQRewardPackageDataTableRow::GetRarityEnum(package.m_itemRarity));
    // The draw may outlast the player, so the callback holds the controller weakly and
    // OnGiveRewardLootDefLoaded checks it again.
    const TWeakObjectPtr<AQPlayerController> weakPlayer(controller);
    FQLootDefinitionCreatedDelegate callback = FQLootDefinitionCreatedDelegate::CreateLambda(
        [weakPlayer, rewardData](const FQLootDefinition& definition) { OnGiveRewardLootDefLoaded(definition.m_lootItemSetup, weakPlayer, rewardData); });
    if (lootManager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(package.m_lootPoolDataTable), std::move(params), std::move(callback))) return true;
    UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::StartItemReward. Unable to grant item reward: the loot pool %s could not be evaluated. Player: %s",
           *package.m_lootPoolDataTable.ToString(), *controller->GetName());
    return false;
}

// Runs when the draw is done. The player and pawn are tested anew, since both can have gone in the
// meantime, and the grant is announced only after the item is in the container.
void FQRewardsSystem::OnGiveRewardLootDefLoaded(const FQInvItemRepData& item, TWeakObjectPtr<AQPlayerController> player, FQRewardData rewardData)
{
    AQPlayerController* controller = player.Get();
    if (!controller)
    {
        UE_LOG(LogQAchievements, Error,
               "FQRewardsSystem::OnGiveRewardLootDefLoaded. Unable to grant item reward: Asset streamer passed no player or player got destroyed before load finished.");
        return;
    }
    if (!controller->GetPawn()) return;
    UClass* itemClass = item.GetItemBlueprint();
    if (!itemClass || !itemClass->IsChildOf(UQInventoryItem::StaticClass()))
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::OnGiveRewardLootDefLoaded. Unable to grant item reward. Item blueprint missing");
        return;
    }
    GiveRewardItem(controller, item);
    UE_LOG(LogQAchievements, Log, "Added reward item to player's global item container. Player: %s, Item blueprint: %s", *controller->GetName(),
           *itemClass->GetName());
    // GiveRewardItem appends, so the last record is the one just given. It is announced in place
    // of the drawn item because it carries the new unique id.
    const FQInvItemRepData& given = controller->m_globalItemContainerRepData.m_items.Last();
    HandleRewardGranted(controller, &given, rewardData);
}

// Adds a copy of the item to the player's global container. It does not check for authority
// itself, so callers must see to that.
void FQRewardsSystem::GiveRewardItem(AQPlayerController* controller, const FQInvItemRepData& item)
{
    if (!controller) return;
    FQInvItemRepData copy = item;
    // The source may carry ids from elsewhere. Clearing the replication id makes the copy a new
    // element for replication, and a fresh unique id keeps two grants of the same item apart.
    copy.ReplicationID = INDEX_NONE;
    copy.m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    // a fresh id never equals a record already there: the copy is appended
    FQInvItemRepArray& container = controller->m_globalItemContainerRepData;
    container.m_items.Add(copy);
    // The element inside the container is marked, not the local copy, since replication works on
    // the stored one; this therefore has to follow the Add.
    container.MarkItemDirty(container.m_items.Last());
    // The change is made here rather than received over the network, so local listeners are told
    // directly.
    AQPlayerController::OnGlobalItemContainerReplicated.Broadcast(controller);
}

// Every check comes before the first change, so false means that nothing was given. The entry is
// not marked as granted: a second call with the same data pays again, and the requester has to
// remove it.
bool FQRewardsSystem::GiveRewardsFromPackage(const FQRewardPackageData& data, AQPlayerController* controller, EQRewardingReason reason, FName reasonId)
{
    // internal callers only: a missing player or a client is a fault of the caller, answered with nothing
    if (!controller)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardsSystem::GiveRewardsFromPackage. Player missing.");
        return false;
    }
    if (!controller->HasAuthority())
    {
        UE_LOG(LogQAchievements, Error, "FQRewardsSystem::GiveRewardsFromPackage. Not implemented for clients");
        return false;
    }
    // A package without item also counts as loaded, so points alone can be granted.
    if (!data.m_isLoaded)
    {
        UE_LOG(LogQAchievements, Warning, "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant reward package based on data. Data not loaded yet. Player: %s",
               *controller->GetName());
        return false;
    }
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(controller->PlayerState);
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    if (!playerState || !pawn)
    {
        UE_LOG(LogQAchievements, Warning,
               "FQRewardsSystem::GiveRewardsFromPackage. Unable to grant reward package based on data. Player state or pawn does not exist. Player: %s",
               *controller->GetName());
        return false;
    }
    FQRewardData reward;
    reward.m_reason = reason;
    reward.m_reasonId = reasonId;
    // The entry's contribution is the multiplier: with 0.25, 100 experience pays 25. The tier is
    // copied into the reward by this call.
    GrantRewardPoints(data.m_asp, data.m_xp, data.m_serumPoints, data.m_relativeContribution, data.m_tier, playerState, pawn, reward);
    const FQInvItemRepData* given = nullptr;
    // An item can have been drawn for a Silver or Bronze entry too; it is then left out and only
    // the points are announced.
    if (data.m_tier <= EQRewardTier::Gold && data.m_isInvItemSet)
    {
        GiveRewardItem(controller, data.m_data);
        // This points into the container's array and holds only until the array changes, so it is
        // passed on at once.
        given = &controller->m_globalItemContainerRepData.m_items.Last();
    }
    HandleRewardGranted(controller, given, reward);
    return true;
}

// Tells the owning client, then the listeners on this machine. A null repData stands for a grant
// without item.
void FQRewardsSystem::HandleRewardGranted(AQPlayerController* controller, const FQInvItemRepData* repData, const FQRewardData& rewardData)
{
    if (!controller)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardsSystem::HandleRewardGranted: Missing player");
        return;
    }
    // On the server, an autonomous proxy as remote role means that the player sits at another
    // machine. A listen server's own player does not match and is reached by the broadcast below.
    if (controller->HasAuthority() && controller->GetRemoteRole() == ROLE_AutonomousProxy)
    {
        // The item crosses the network by value and cannot be null there, hence a separate call
        // for a grant without one.
        if (repData) controller->ClientRewardGranted(rewardData, *repData);
        else controller->ClientRewardGrantedNoItem(rewardData);
    }
    OnRewardGranted.Broadcast(controller, repData, rewardData);
}
