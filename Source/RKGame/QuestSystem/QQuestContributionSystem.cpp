#include "QuestSystem/QQuestContributionSystem.h"

#include "QuestSystem/QQuestItem.h"

IMPLEMENT_ENUM(EQQuestContributionSystemType, "/Script/RKGame", None, Explicit, Completion, AutoCompletion, Kill, EQQuestContributionSystemType_MAX)

int16 FQQuestContributionSystem::GetContributionLeft() const
{
    ensureMsgf(m_combined <= m_maximum, "FQQuestContributionSystem::GetContributionLeft: Combined contribution exceeds maximum contribution");
    return static_cast<int16>(static_cast<int32>(m_maximum) - static_cast<int32>(m_combined));
}

int32 FQQuestContributionSystem::ChangeContribution(FQS_QuestItem& item, int32 delta)
{
    if (delta == 0) return 0;
    const int32 left = FMath::Max(0, static_cast<int32>(m_maximum) - static_cast<int32>(m_combined));
    const int32 applied = FMath::Clamp(delta, -static_cast<int32>(m_own), left);
    if (applied == 0) return 0;
    m_own = static_cast<uint16>(m_own + applied);
    m_combined = static_cast<uint16>(FMath::Max(0, static_cast<int32>(m_combined) + applied));
    return applied;
}
