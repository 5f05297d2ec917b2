/*
 * Keeps achievements in two maps by user id text: writes go straight to m_written, and m_cached
 * changes only when a query's posted answer runs. A write therefore shows in GetWrittenProgress at
 * once, but in GetCachedAchievement only after a later query has been answered.
 */
#include "Online/OnlineAchievementsNull.h"

#include "Core/Platform/GameThreadTasks.h"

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
    // A copy, so writes made between the question and the answer stay out of it. A user with
    // nothing written gets an empty map, and the query still reports success.
    FProgressById answer = written != m_written.end() ? written->second : FProgressById();
    std::weak_ptr<int> alive = m_alive;
    // the caller's id need not outlive the call: the answer names the user by his text, as this service keeps him
    FGameThreadTasks::Post([this, alive, user, answer = std::move(answer), onComplete]() mutable {
        // Tested before anything touches this, which the task holds as a bare pointer.
        if (alive.expired()) return;
        // Replaces the user's whole cached map, and does so before the delegate runs, so the
        // delegate can read the new entries.
        m_cached[user] = std::move(answer);
        onComplete.ExecuteIfBound(FUniqueNetIdString(FString(user.c_str())), true);
    });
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
    // Merges into what the user already has: ids not named keep their progress, and for a named
    // one the last value wins, so 100 followed by 50 leaves 50.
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
