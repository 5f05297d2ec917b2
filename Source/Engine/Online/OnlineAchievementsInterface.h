// IOnlineAchievements: the platform's achievements of a signed-in user. A query fills the service's
// cache for the user and tells its delegate; the cached entries are then read one by one. A write sets
// the progress of the named achievements (100.0: unlocked) and is fire and forget.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Templates/SharedPointer.h"
#include "GameFramework/OnlineReplStructs.h"

struct FOnlineAchievement
{
    FString Id;
    double Progress = 0.0;  // 0..100
};

// What one write sets: achievement ids with their progress.
class FOnlineAchievementsWrite
{
public:
    void SetFloatStat(const FName& id, float value)
    {
        for (TPair<FName, float>& property : Properties)
        {
            if (property.Key == id)
            {
                property.Value = value;
                return;
            }
        }
        Properties.Add(TPair<FName, float>(id, value));
    }

    TArray<TPair<FName, float>> Properties;
};

// the user asked for, and whether the query succeeded
DECLARE_DELEGATE_TwoParams(FOnQueryAchievementsCompleteDelegate, const FUniqueNetId&, bool);

class IOnlineAchievements
{
public:
    virtual ~IOnlineAchievements() = default;

    virtual void QueryAchievements(const FUniqueNetId& userId, const FOnQueryAchievementsCompleteDelegate& onComplete) = 0;
    // The cached entry of the last query for the user; false when there is none.
    virtual bool GetCachedAchievement(const FUniqueNetId& userId, const FString& achievementId, FOnlineAchievement& outAchievement) const = 0;
    virtual void WriteAchievements(const FUniqueNetId& userId, const FOnlineAchievementsWrite& write) = 0;
};

typedef TSharedPtr<IOnlineAchievements> IOnlineAchievementsPtr;
