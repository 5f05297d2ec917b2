// FQRewardsSystem: grants reward packages to players and tells the reward screens of each grant.
// A grant runs on the server; one started on a client is sent to the server through the player's
// controller. The package's points go to the player at once; its item draw comes with the loot pools.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Statistics/Rewards/QRewardData.h"

class AQPlayerController;
struct FQInvItemRepData;

// A player was granted a reward: the player, the item record [opt] and what he got.
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnRewardGranted, AQPlayerController*, const FQInvItemRepData*, const FQRewardData&);

struct FQRewardsSystem
{
    // Grants the package: without authority sends the controller's ServerGiveRewardsFromPackage with
    // the same values and returns true; with it, looks the package up in the game state's reward table
    // and gives its points times percMultiplier (1: the whole package). False for a missing player or
    // package.
    static bool GiveRewardsFromPackage(FName rewardPackageId, AQPlayerController* controller, float percMultiplier, EQRewardingReason reason,
                                       FName reasonId, EQRewardTier tier);
    // A grant happened: a server's remote player hears of it through his client call (with the item
    // when there is one); then the notification is broadcast here.
    static void HandleRewardGranted(AQPlayerController* controller, const FQInvItemRepData* repData, const FQRewardData& rewardData);

    static FQOnRewardGranted OnRewardGranted;
};
