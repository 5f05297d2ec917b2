// FQS_CharacterClassDataTableRow: one character class as data; the row name is the class name. The
// player classes table uses the derived row of the player class component, which adds the skills a
// player of the class may unlock.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQS_CharacterClassDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_CharacterClassDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // A ';' list split into names, empty pieces dropped, in the order written.
    static void SplitSkillList(const FString& list, TArray<FName>& outSkills);
    void GetDefaultSkills(TArray<FName>& outSkills) const { SplitSkillList(m_defaultSkills, outSkills); }

    FString m_defaultSkills;  // granted whenever the class is applied, ';' between names
};

struct FQS_PlayerCharacterClassDataTableRow : public FQS_CharacterClassDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQS_PlayerCharacterClassDataTableRow, FQS_CharacterClassDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    void GetUnlockableSkills(TArray<FName>& outSkills) const { SplitSkillList(m_unlockableSkills, outSkills); }

    FString m_unlockableSkills;  // what a player of the class may unlock, ';' between names
};
