// AQWorldSettings: the game's per-map settings. So far the statistics tables the game mode hands to
// the game state when the map starts and the actor pool setups the world's pool manager loads; the
// rest of the map's settings come with their issue.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/WorldSettings.h"
#include "Statistics/Achievements/QAchievementData.h"
#include "Statistics/Challenges/QChallengeData.h"
#include "Statistics/Rewards/QRewardsSystemData.h"

// base becomes AQAkWorldSettings once the audio module has it
class UQActorPoolSetup;

class AQWorldSettings : public AWorldSettings
{
    DECLARE_CLASS(AQWorldSettings, AWorldSettings)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FQAchievementData m_achievementSystemData;
    FQChallengeData m_challengeSystemData;
    FQRewardsSystemData m_rewardsSystemData;
    // Pool setups (UQActorPoolSetup classes), loaded asynchronously by the actor pool manager and
    // merged in this order.
    TArray<TAssetSubclassOf<UQActorPoolSetup>> m_actorPoolSetup;
};
