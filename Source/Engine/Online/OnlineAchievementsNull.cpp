#include "Online/OnlineAchievementsNull.h"

namespace OnlineAchievementsNull
{
std::string Key(const FUniqueNetId& userId)
{
    return std::string(*userId.ToString());
}
}

void FOnlineAchievementsNull::QueryAchievements(const FUniqueNetId& userId, const FOnQueryAchievementsCompleteDelegate& onComplete)
{
    const std::string user = OnlineAchievementsNull::Key(userId);
    const auto written = m_written.find(user);
    m_cached[user] = written != m_written.end() ? written->second : FProgressById();
    onComplete.ExecuteIfBound(userId, true);
}

bool FOnlineAchievementsNull::GetCachedAchievement(const FUniqueNetId& userId, const FString& achievementId, FOnlineAchievement& outAchievement) const
{
    const auto user = m_cached.find(OnlineAchievementsNull::Key(userId));
    if (user == m_cached.end()) return false;
    const auto entry = user->second.find(std::string(*achievementId));
    if (entry == user->second.end()) return false;
    outAchievement.Id = achievementId;
    outAchievement.Progress = entry->second;
    return true;
}

void FOnlineAchievementsNull::WriteAchievements(const FUniqueNetId& userId, const FOnlineAchievementsWrite& write)
{
    FProgressById& progress = m_written[OnlineAchievementsNull::Key(userId)];
    for (const TPair<FName, float>& property : write.Properties) progress[std::string(*property.Key.ToString())] = property.Value;
}

bool FOnlineAchievementsNull::GetWrittenProgress(const FUniqueNetId& userId, const FString& achievementId, double& outProgress) const
{
    const auto user = m_written.find(OnlineAchievementsNull::Key(userId));
    if (user == m_written.end()) return false;
    const auto entry = user->second.find(std::string(*achievementId));
    if (entry == user->second.end()) return false;
    outProgress = entry->second;
    return true;
}
