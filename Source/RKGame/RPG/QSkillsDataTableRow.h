// FQS_SkillsDataTableRow: one skill as data; the row name is the skill's name. The skills component
// reads the feats it grants and its tree (a class respec refunds serum and fury skills apart); the
// other columns serve the skill screen of the player's interface.
#pragma once

#include "Core/Strings/Text.h"
#include "Engine/DataTableRowBase.h"

struct FQS_SkillsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_SkillsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The feat names of m_addFeats in the order written: split at ';', each piece trimmed; empty
    // pieces dropped, a piece of white space only kept as the empty name.
    void GetGrantedFeats(TArray<FName>& outFeats) const;

    FString m_addFeats;  // feat names, ';' between them
    FString m_tree;      // "SerumSkill" and "FurySkill" are refunded as serum skill points
    FString m_category;
    FText m_skillDescription;
    FText m_skillName;  // display name
    FText m_toolTip;
    FName m_mainSkill;
    FName m_prerequisiteSkill;
    bool m_displayDebugFeats = false;  // handed to every feat the skill grants
    FString m_tx;
    FString m_ty;
    FString m_shapeType;
    FString m_icon;
    FString m_child;
    FString m_requireLevel;
    FString m_warningText;
};
