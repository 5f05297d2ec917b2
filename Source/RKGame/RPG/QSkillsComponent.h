// UQSkillsComponent: the skills a pawn has learnt. So far the names; their effects and the server
// calls come with the RPG progression.
#pragma once

#include "Engine/ActorComponent.h"

// Skills and the fury skills that use them.
DECLARE_LOG_CATEGORY_EXTERN(LogQSkill, Display, All);

class UQSkillsComponent : public UActorComponent
{
    DECLARE_CLASS(UQSkillsComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // True when the skill is held afterwards (also when it already was); false for None.
    bool AddSkill(FName skillName);
    bool HasSkill(FName skillName) const { return m_skills.Contains(skillName); }
    void RemoveSkill(FName skillName) { m_skills.Remove(skillName); }

    TArray<FName> m_skills;
};
