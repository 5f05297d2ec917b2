/*
 * Registers the columns of an achievement row as editable properties and formats an achievement
 * record as text.
 */
#include "Statistics/Achievements/QAchievementsDataTableRow.h"

IMPLEMENT_STRUCT(FQAchievementsDataTableRow, "/Script/RKGame")

void FQAchievementsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_title", &FQAchievementsDataTableRow::m_title, CPF_Edit);
    c.Property("m_details", &FQAchievementsDataTableRow::m_details, CPF_Edit);
    c.Property("m_texture", &FQAchievementsDataTableRow::m_texture, CPF_Edit);
    c.Property("m_emberpactEventId", &FQAchievementsDataTableRow::m_emberpactEventId, CPF_Edit);
    c.Property("m_rewardsPackageId", &FQAchievementsDataTableRow::m_rewardsPackageId, CPF_Edit);
}

// Title, icon and unlocked state are left out. An achievement without a reward shows None as its
// package.
FString FQAchievementInfo::ToString() const
{
    return FString::Printf("%s\n\nID: %s\nReward Package: %s", *m_details.ToString(), *m_id.ToString(), *m_rewardsPackageId.ToString());
}
