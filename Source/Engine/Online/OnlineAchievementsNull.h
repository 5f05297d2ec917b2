// FOnlineAchievementsNull: the placeholder service's achievements. It keeps what is written, per user
// id, for the life of the process. A query takes what was written for that user when it was asked
// and answers at the next pump of the game thread's tasks, as a real service answers later.
#pragma once

#include "Online/OnlineAchievementsInterface.h"

#include <map>
#include <memory>
#include <string>

class FOnlineAchievementsNull : public IOnlineAchievements
{
public:
    void QueryAchievements(const FUniqueNetId& userId, const FOnQueryAchievementsCompleteDelegate& onComplete) override;
    bool GetCachedAchievement(const FUniqueNetId& userId, const FString& achievementId, FOnlineAchievement& outAchievement) const override;
    void WriteAchievements(const FUniqueNetId& userId, const FOnlineAchievementsWrite& write) override;

    // What was written for the user (progress by id), for the operator's tools and tests.
    bool GetWrittenProgress(const FUniqueNetId& userId, const FString& achievementId, double& outProgress) const;

private:
    using FProgressById = std::map<std::string, double>;
    std::map<std::string, FProgressById> m_written;  // by user id text
    std::map<std::string, FProgressById> m_cached;   // the last answered query's, by user id text
    // pending answers hold this weakly: once the service is gone they do nothing
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
