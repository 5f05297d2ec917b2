// An achievements table with the named rows (no rewards) handed to one machine's achievements
// system, as the map's table asset would be on that machine: a test's worlds have no such asset, and
// without a table no achievement exists. The table is kept alive while the scope lives.
//
//   FAchievementRowsScope rows(ClientGameState(0)->GetAchievementSystem(), {"Woops"});
#pragma once

#include "CoreUObject/Package.h"
#include "DataTable/QDataTable.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

#include <initializer_list>

class FAchievementRowsScope
{
public:
    FAchievementRowsScope(UQAchievementsSystem* system, std::initializer_list<const char*> ids)
    {
        m_table = NewObject<UQDataTable>(GetTransientPackage());
        m_table->AddToRoot();
        m_table->SetRowStruct(FQAchievementsDataTableRow::StaticStruct());
        for (const char* id : ids) m_table->AddRow(FName(id), FQAchievementsDataTableRow());
        FQAchievementData setting;
        setting.m_achievementsDataTable = m_table;
        if (system) system->Initialize(setting);
    }
    ~FAchievementRowsScope() { m_table->RemoveFromRoot(); }
    FAchievementRowsScope(const FAchievementRowsScope&) = delete;
    FAchievementRowsScope& operator=(const FAchievementRowsScope&) = delete;

    UQDataTable* GetTable() const { return m_table; }

private:
    UQDataTable* m_table = nullptr;
};
