// The player controller's reward calls: grants by package (a developer's, from a client), and the
// client's news of grants and unlocked challenges.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Net/RemoteFunction.h"
#include "RKGameModule.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "Statistics/Rewards/QRewardsSystem.h"

#include <cmath>

// Lets a client ask the server for a reward package, and passes reward and challenge news on to
// the systems that handle it. The validate step accepts everything; the implementation does the
// testing, so a bad request is refused there before it reaches FQRewardsSystem. The three Client
// calls keep no state and hand their arguments on, two of them to the same HandleRewardGranted,
// with or without an item.
bool AQPlayerController::ServerGiveRewardsFromPackage_Validate(FName rewardPackageId, float percMultiplier, EQRewardingReason reason, FName reasonId,
                                                              EQRewardTier tier)
{
    return true;
}

void AQPlayerController::ServerGiveRewardsFromPackage_Implementation(FName rewardPackageId, float percMultiplier, EQRewardingReason reason, FName reasonId,
                                                                    EQRewardTier tier)
{
    const auto refuse = [this](const FString& reason) { QPlayerControllerCalls::Refuse(this, "ServerGiveRewardsFromPackage", reason); };
    // rewards are the server's to compute: a client asks for one only as a developer
    if (!CheatManager)
    {
        refuse(FString::Printf("asked for reward package %s without cheats", *rewardPackageId.ToString()));
        return;
    }
    // An empty id ends quietly and is not reported as a refusal.
    if (rewardPackageId.IsNone()) return;
    // The finite test is needed beside the range: NaN compares false both ways and would pass.
    // Both ends are allowed: with a maximum of 5, 0 and 5 pass and 5.5 is refused.
    if (!std::isfinite(percMultiplier) || percMultiplier < 0.0f || percMultiplier > m_maxRewardMultiplier)
    {
        refuse(FString::Printf("asked for reward package %s times %f, outside 0 to %.1f", *rewardPackageId.ToString(), percMultiplier, m_maxRewardMultiplier));
        return;
    }
    // MAX itself is refused too, as only values below it name a reason or a tier.
    if (reason >= EQRewardingReason::MAX || tier >= EQRewardTier::MAX)
    {
        refuse(FString::Printf("asked for reward package %s with reason %d and tier %d", *rewardPackageId.ToString(), static_cast<int32>(reason),
                               static_cast<int32>(tier)));
        return;
    }
    FQRewardsSystem::GiveRewardsFromPackage(rewardPackageId, this, percMultiplier, reason, reasonId, tier);
}

void AQPlayerController::ClientRewardGranted_Implementation(FQRewardData rewardData, FQInvItemRepData repData)
{
    // The pointer is to this call's own parameter, so it holds only until the call returns.
    FQRewardsSystem::HandleRewardGranted(this, &repData, rewardData);
}

void AQPlayerController::ClientRewardGrantedNoItem_Implementation(FQRewardData rewardData)
{
    FQRewardsSystem::HandleRewardGranted(this, nullptr, rewardData);
}

void AQPlayerController::ClientShowChallengeUnlocked_Implementation(FName challengeId, int32 challengeLevel)
{
    // Without a challenges system the message is dropped.
    if (UQChallengesSystem* challenges = UQChallengesSystem::GetInstance(this)) challenges->ShowChallengeCompletedMessage(this, challengeId, challengeLevel);
}
