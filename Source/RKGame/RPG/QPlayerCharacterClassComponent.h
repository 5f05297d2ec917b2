// UQPlayerCharacterClassComponent: the character class component of player pawns. So far what the
// class index of the four player classes needs and the classes' data records (read by the rage
// component's fury mode); the profile, skills and putting the class meshes on come with the RPG
// progression.
#pragma once

#include "RPG/QCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassData.h"

class UQPlayerCharacterClassComponent : public UQCharacterClassComponent
{
    DECLARE_CLASS(UQPlayerCharacterClassComponent, UQCharacterClassComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The first entry of m_classMeshes of that class; null when none.
    const FQPlayerCharacterClassData* GetClassData(FName className) const;
    const FQPlayerCharacterClassData* GetCurrentClassData() const { return GetClassData(m_appliedClass); }
    const FQPlayerCharacterClassData* GetAppliedClassData() const override { return GetCurrentClassData(); }

    // Puts the applied class's character mesh on the owning pawn (when the class has one that is
    // loaded) and tells OnMeshSet.
    void SetupMesh();

    // 0 "Berserker", 1 "Speeder", 2 "VuroRiz", 3 "Support", 4 for any other applied class.
    int32 GetPlayerClassIndex() const;

    // ---- class skills (m_skillsAdded) ----
    // Takes every skill of the current class away and gives its start skills again.
    void ResetAllClassSkills();
    void UnlockAllClassSkills();
    // Gives the skill; false (nothing changes) when it is not a skill of the current class.
    bool UnlockClassSkill(FName classSkillName, bool bFlag = false);

    TArray<FQPlayerCharacterClassData> m_classMeshes;  // one per class
};
