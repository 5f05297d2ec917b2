#include "RPG/QSkillsComponent.h"

DEFINE_LOG_CATEGORY(LogQSkill);

IMPLEMENT_CLASS(UQSkillsComponent, "/Script/RKGame", CLASS_None)

void UQSkillsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_skills", &UQSkillsComponent::m_skills, CPF_Transient);
}

bool UQSkillsComponent::AddSkill(FName skillName)
{
    if (skillName.IsNone()) return false;
    m_skills.AddUnique(skillName);
    return true;
}
