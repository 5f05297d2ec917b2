// UQAchievementsSystem: the achievements of the running map, built from its achievements table. It
// lives on the game state, which initialises it on the server and, after replication, on clients.
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Achievements/QAchievementData.h"

class UQAchievementsSystem : public UActorComponent
{
    DECLARE_CLASS(UQAchievementsSystem, UActorComponent)

public:
    using Super::Super;

    // Builds the achievement entries from the setting's table.
    void Initialize(const FQAchievementData& setting);
    // How often Initialize ran, and with what last (what the game state's callers can check).
    int32 GetInitializeCount() const { return m_initializeCount; }
    const FQAchievementData& GetSetting() const { return m_setting; }

private:
    FQAchievementData m_setting;
    int32 m_initializeCount = 0;
};
