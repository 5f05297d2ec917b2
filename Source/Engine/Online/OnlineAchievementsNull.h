// FOnlineAchievementsNull: the placeholder service's achievements. It keeps what is written, per user
// id, for the life of the process, and a query answers with what was written for that user (at once,
// on the caller's thread).
#pragma once

#include "Online/OnlineAchievementsInterface.h"

#include <map>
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
    std::map<std::string, FProgressById> m_cached;   // the last query's answer, by user id text
};
