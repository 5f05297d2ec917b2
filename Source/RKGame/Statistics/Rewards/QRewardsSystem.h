// FQRewardsSystem: grants reward packages to players and tells the reward screens of each grant.
// A grant runs on the server; one started on a client is sent to the server through the player's
// controller. A grant by id gives the package's points at once and draws its item through the loot
// manager, given when the draw arrives; a grant from preloaded data (FQRewardPackageLoader) gives
// both in one step. Only the item step tells the client and raises OnRewardGranted.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Statistics/Rewards/QRewardData.h"
#include "Statistics/Rewards/QRewardPackageData.h"

class AQPawn;
class AQPlayerController;
class AQPlayerReplicationInfo;
class UObject;
class UQDataTable;
struct FQInvItemRepData;
struct FQRewardPackageDataTableRow;

// A player was granted a reward: the player, the item record [opt] and what he got.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnRewardGranted, AQPlayerController*, const FQInvItemRepData*, const FQRewardData&);

struct FQRewardsSystem
{
    // The package row of the context's world (the game state's table), or null with a warning.
    static const FQRewardPackageDataTableRow* GetRewardItems(FName rewardPackageId, const UObject* worldContextObject);
    static bool GetRewardPackageDetails(FName rewardPackageId, const UObject* worldContextObject, FQRewardPackageDetails& r_details);
    static UQDataTable* GetRewardPackageTable(const UObject* worldContextObject);

    // Grant by id. A client sends ServerGiveRewardsFromPackage and returns true. The server gives the
    // points (experience and ASP times percMultiplier, rounded up) and starts the item draw when the
    // package has a loot pool and the tier allows an item: true only when a draw was started.
    static bool GiveRewardsFromPackage(FName rewardPackageId, AQPlayerController* controller, float percMultiplier, EQRewardingReason reason,
                                       FName reasonId, EQRewardTier tier);
    // Grant from a loaded loader entry (server only): points and item in one step; false for data
    // that is not loaded or a player without state or pawn.
    static bool GiveRewardsFromPackage(const FQRewardPackageData& data, AQPlayerController* controller, EQRewardingReason reason, FName reasonId);
    // A grant happened: a server's remote player hears of it through his client call (with the item
    // when there is one); then the notification is broadcast here.
    static void HandleRewardGranted(AQPlayerController* controller, const FQInvItemRepData* repData, const FQRewardData& rewardData);

    // The points step. Experience and ASP are times the multiplier, rounded up; serum points (tier up
    // to Silver) are not multiplied. A multiplier that is no finite number of at least 0 gives nothing.
    static void GrantRewardPoints(int32 asp, int32 xp, int32 serumPoints, float multiplier, EQRewardTier tier, AQPlayerReplicationInfo* playerState,
                                  AQPawn* pawn, FQRewardData& r_rewardData);
    // ceil(points x multiplier) in single precision, within 0..INT32_MAX.
    static int32 ScalePoints(int32 points, float multiplier);
    // Puts a copy of the item with a fresh unique id into the player's global item container.
    static void GiveRewardItem(AQPlayerController* controller, const FQInvItemRepData& item);

    static FQOnRewardGranted OnRewardGranted;

private:
    static bool StartItemReward(AQPlayerController* controller, AQPawn* pawn, const FQRewardPackageDataTableRow& package, const FQRewardData& rewardData);
    static void OnGiveRewardLootDefLoaded(const FQInvItemRepData& item, TWeakObjectPtr<AQPlayerController> player, FQRewardData rewardData);
};
