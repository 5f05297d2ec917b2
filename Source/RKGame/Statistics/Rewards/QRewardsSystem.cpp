#include "Statistics/Rewards/QRewardsSystem.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"

#include <cmath>

FQOnRewardGranted FQRewardsSystem::OnRewardGranted;

bool FQRewardsSystem::GiveRewardsFromPackage(FName rewardPackageId, AQPlayerController* controller, float percMultiplier, EQRewardingReason reason,
                                             FName reasonId, EQRewardTier tier)
{
    if (!controller)
    {
        UE_LOG(LogQStatistics, Error, "FQRewardsSystem::GiveRewardsFromPackage: Missing player");
        return false;
    }
    if (!controller->HasAuthority())
    {
        controller->ServerGiveRewardsFromPackage(rewardPackageId, percMultiplier, reason, reasonId, tier);
        return true;
    }
    const UWorld* world = controller->GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    UQDataTable* table = gameState ? gameState->m_rewardsSystemData.m_rewardPackageDataTable : nullptr;
    const FQRewardPackageDataTableRow* package =
        table ? table->FindRowOverride<FQRewardPackageDataTableRow>(rewardPackageId, "FQRewardsSystem::GiveRewardsFromPackage", false) : nullptr;
    if (!package)
    {
        UE_LOG(LogQStatistics, Warning, "FQRewardsSystem::GiveRewardsFromPackage: no reward package %s for %s", *rewardPackageId.ToString(),
               *controller->GetName());
        return false;
    }
    const float factor = std::isfinite(percMultiplier) && percMultiplier > 0.0f ? percMultiplier : 0.0f;
    const auto scaled = [factor](int32 points) { return static_cast<int32>(std::lround(static_cast<double>(points) * factor)); };
    FQRewardData reward;
    reward.m_xp = scaled(package->m_xp);
    reward.m_sp = scaled(package->m_serumPoints);
    reward.m_asp = scaled(package->m_asp);  // the wallet comes with the shops
    reward.m_reason = reason;
    reward.m_reasonId = reasonId;
    reward.m_tier = tier;
    if (AQPlayerReplicationInfo* playerState = controller->GetQPRI())
    {
        reward.m_xp = playerState->GiveXP(reward.m_xp, false, 0);
        reward.m_sp = playerState->GiveSerumPoints(reward.m_sp);
    }
    HandleRewardGranted(controller, nullptr, reward);
    return true;
}

void FQRewardsSystem::HandleRewardGranted(AQPlayerController* controller, const FQInvItemRepData* repData, const FQRewardData& rewardData)
{
    if (!controller)
    {
        UE_LOG(LogQStatistics, Error, "FQRewardsSystem::HandleRewardGranted: Missing player");
        return;
    }
    if (controller->HasAuthority() && !controller->IsLocalController())
    {
        if (repData) controller->ClientRewardGranted(rewardData, *repData);
        else controller->ClientRewardGrantedNoItem(rewardData);
    }
    OnRewardGranted.Broadcast(controller, repData, rewardData);
}
