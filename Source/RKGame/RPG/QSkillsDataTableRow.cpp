/*
 * Registers the columns of a skill row for the data table and turns its one text column of feats
 * into a list of names, which is parsed afresh on each call and never stored.
 */
#include "RPG/QSkillsDataTableRow.h"

IMPLEMENT_STRUCT(FQS_SkillsDataTableRow, "/Script/RKGame")

void FQS_SkillsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_SkillsDataTableRow;
    c.Property("m_addFeats", &T::m_addFeats, CPF_Edit);
    c.Property("m_tree", &T::m_tree, CPF_Edit);
    c.Property("m_category", &T::m_category, CPF_Edit);
    c.Property("m_skillDescription", &T::m_skillDescription, CPF_Edit);
    c.Property("m_skillName", &T::m_skillName, CPF_Edit);
    c.Property("m_toolTip", &T::m_toolTip, CPF_Edit);
    c.Property("m_mainSkill", &T::m_mainSkill, CPF_Edit);
    c.Property("m_prerequisiteSkill", &T::m_prerequisiteSkill, CPF_Edit);
    c.Property("m_displayDebugFeats", &T::m_displayDebugFeats, CPF_Edit);
    c.Property("m_tx", &T::m_tx, CPF_Edit);
    c.Property("m_ty", &T::m_ty, CPF_Edit);
    c.Property("m_shapeType", &T::m_shapeType, CPF_Edit);
    c.Property("m_icon", &T::m_icon, CPF_Edit);
    c.Property("m_child", &T::m_child, CPF_Edit);
    c.Property("m_requireLevel", &T::m_requireLevel, CPF_Edit);
    c.Property("m_warningText", &T::m_warningText, CPF_Edit);
}

void FQS_SkillsDataTableRow::GetGrantedFeats(TArray<FName>& outFeats) const
{
    outFeats.Reset();
    TArray<FString> pieces;
    // The last argument drops empty pieces, so a doubled or trailing ';' adds nothing: "Dash;
    // Leap;;" splits into "Dash" and " Leap", and the trim below makes them Dash and Leap. Without
    // the trim the space would stay part of the name.
    m_addFeats.ParseIntoArray(pieces, ";", true);
    // a blank piece survives the split and asks for the empty name, which the feats component refuses
    for (const FString& piece : pieces) outFeats.Add(FName(*piece.TrimStartAndEnd()));
}
