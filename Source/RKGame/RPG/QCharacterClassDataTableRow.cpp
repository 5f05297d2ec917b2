/*
 * Registers both class rows with the reflection system and turns their ';' lists into skill names.
 */
#include "RPG/QCharacterClassDataTableRow.h"

IMPLEMENT_STRUCT(FQS_CharacterClassDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_PlayerCharacterClassDataTableRow, "/Script/RKGame")

void FQS_CharacterClassDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_defaultSkills", &FQS_CharacterClassDataTableRow::m_defaultSkills, CPF_Edit);
}

void FQS_PlayerCharacterClassDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_unlockableSkills", &FQS_PlayerCharacterClassDataTableRow::m_unlockableSkills, CPF_Edit);
}

void FQS_CharacterClassDataTableRow::SplitSkillList(const FString& list, TArray<FName>& outSkills)
{
    outSkills.Reset();
    TArray<FString> pieces;
    // Pieces are not trimmed and not checked for repeats: "A;;B;A" gives A, B, A, and an empty
    // list gives no names.
    list.ParseIntoArray(pieces, ";", true);
    for (const FString& piece : pieces) outSkills.Add(FName(*piece));
}
