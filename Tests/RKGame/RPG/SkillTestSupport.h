// What the skill and class tests share: skills and player classes tables made from rows in code. Each table stays rooted
// for the process (a few rows), as content tables stay loaded while a map runs.
#pragma once

#include "DataTable/QDataTable.h"
#include "RPG/QCharacterClassDataTableRow.h"
#include "RPG/QSkillsComponent.h"
#include "RPG/QSkillsDataTableRow.h"

#include <initializer_list>

struct FQTestSkillRow
{
    const char* m_name;
    const char* m_addFeats = "";
    const char* m_tree = "";
};

inline UQDataTable* MakeTestSkillTable(std::initializer_list<FQTestSkillRow> rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->AddToRoot();
    table->SetRowStruct(FQS_SkillsDataTableRow::StaticStruct());
    for (const FQTestSkillRow& row : rows)
    {
        FQS_SkillsDataTableRow data;
        data.m_addFeats = row.m_addFeats;
        data.m_tree = row.m_tree;
        data.m_toolTip = FText::FromString(FString::Printf("About %s", row.m_name));
        table->AddRow(FName(row.m_name), data);
    }
    return table;
}

// Stands in for content that gives the component its skills table: rows without feats.
inline UQDataTable* GiveTestSkillRows(UQSkillsComponent* skills, std::initializer_list<const char*> names)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->AddToRoot();
    table->SetRowStruct(FQS_SkillsDataTableRow::StaticStruct());
    for (const char* name : names) table->AddRow(FName(name), FQS_SkillsDataTableRow());
    skills->SetDataTable(table);
    return table;
}

struct FQTestClassRow
{
    const char* m_name;
    const char* m_defaultSkills = "";
    const char* m_unlockableSkills = "";
};

// A player classes table (rows of the player class component).
inline UQDataTable* MakeTestClassTable(std::initializer_list<FQTestClassRow> rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    table->AddToRoot();
    table->SetRowStruct(FQS_PlayerCharacterClassDataTableRow::StaticStruct());
    for (const FQTestClassRow& row : rows)
    {
        FQS_PlayerCharacterClassDataTableRow data;
        data.m_defaultSkills = row.m_defaultSkills;
        data.m_unlockableSkills = row.m_unlockableSkills;
        table->AddRow(FName(row.m_name), data);
    }
    return table;
}
